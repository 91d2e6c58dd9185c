#include "scenario/media/slotthumbnails.h"

#include "scenario/media/slotbuilder.h"
#include "scenario/media/videostill.h"
#include "store/itemroles.h"

namespace {
// As large as the card painter ever asks for.
const QSize bound(300, 300);
} // namespace

SlotThumbnails::SlotThumbnails(QObject *parent)
    : QObject(parent)
{
    // Two at a time: decoders have threads of their own, and the duration probe works meanwhile.
    m_workers.setMaxThreadCount(2);
}

SlotThumbnails::~SlotThumbnails()
{
    m_workers.clear();
    m_workers.waitForDone();
}

void SlotThumbnails::fetch(const QString &path, int kind, std::function<void(const QImage &)> done)
{
    if (kind != Kind::Image && kind != Kind::VideoFragment) {
        done(QImage());
        return;
    }
    ++m_pending;
    // The destructor waits for the workers, so this outlives every one of them; an answer still
    // on its way when it goes is dropped with its event.
    m_workers.start([this, path, kind, done = std::move(done)] {
        const QImage picture =
            kind == Kind::Image ? SlotBuilder::pictureImage(path, bound) : VideoStill::grab(path, bound);
        QMetaObject::invokeMethod(
            this,
            [this, picture, done] {
                done(picture);
                if (--m_pending == 0)
                    emit idle();
            },
            Qt::QueuedConnection);
    });
}
