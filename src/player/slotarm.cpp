#include "player/slotarm.h"

#include <QMediaPlayer>
#include <QModelIndex>

#include "player/mediadeck.h"
#include "player/videoframesurface.h"
#include "store/itemroles.h"

namespace {

// The deck that came off the stage keeps its medium this long for the next item before it lets
// go of it; opening the next item replaces it anyway.
constexpr int releaseAfterMs = 1000;
// The preview fits into this box.
const QSize previewBox(160, 90);

QImage previewOf(const QImage &image)
{
    if (image.isNull())
        return QImage();
    return image.scaled(previewBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

SlotArm::SlotArm(QObject *parent)
    : QObject(parent)
{
    m_decoder.setMaxThreadCount(1);
    m_release.setSingleShot(true);
    m_release.setInterval(releaseAfterMs);
    connect(&m_release, &QTimer::timeout, this, &SlotArm::release);
}

SlotArm::~SlotArm()
{
    m_decoder.waitForDone();
}

void SlotArm::setEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        drop();
}

QVariantList SlotArm::keyOf(const QModelIndex &index)
{
    QVariantList key;
    for (int role : {int(Role::UIN), int(Role::MType), int(Role::FOU), int(Role::VideoID), int(Role::TimeIn),
                     int(Role::TimeOut), int(Role::ProductUrl)})
        key << index.data(role);
    return key;
}

bool SlotArm::covers(const QModelIndex &index) const
{
    // A collection that changed since its sound was armed is read again.
    return m_enabled && m_state != State::Empty && m_index.isValid() && m_index == index &&
           keyOf(index) == m_key && !(m_deck && m_deck->isOutdated());
}

bool SlotArm::holds(const QModelIndex &index) const
{
    return m_state != State::Failed && covers(index);
}

QString SlotArm::name() const
{
    return m_index.data(Qt::DisplayRole).toString().trimmed();
}

void SlotArm::begin(const QModelIndex &index)
{
    drop();
    m_index = index;
    m_key = keyOf(index);
    m_state = State::Arming;
}

MediaDeck *SlotArm::beginMedium(const QModelIndex &index, qint64 inMs, qint64 outMs)
{
    if (!m_enabled)
        return nullptr;
    begin(index);
    m_release.stop();
    if (!m_spare)
        m_spare = new MediaDeck(nullptr, this);
    m_deck = m_spare;
    m_spare = nullptr;
    // The medium's first frame comes before the seek applies; the gate holds it back.
    m_deck->surface()->gate().setWindow(inMs * 1000, outMs * 1000);
    m_cueMs = inMs;
    watch(m_deck);
    return m_deck;
}

void SlotArm::cue()
{
    if (!m_deck)
        return;
    m_deck->seek(m_cueMs);
    m_deck->player()->pause();
    emit changed();
}

void SlotArm::beginPicture(const QModelIndex &index, const PictureSource &source, const QSize &box)
{
    if (!m_enabled)
        return;
    begin(index);
    decode(source, box);
    emit changed();
}

void SlotArm::addCover(const PictureSource &source, const QSize &box)
{
    if (!m_deck || source.isNull())
        return;
    m_coverPending = true;
    decode(source, box);
}

void SlotArm::beginStill(const QModelIndex &index)
{
    if (!m_enabled)
        return;
    begin(index);
    setState(State::Ready);
}

void SlotArm::decode(const PictureSource &source, const QSize &box)
{
    m_pictureSource = source;
    const quint64 generation = m_generation;
    m_decoder.start([this, source, box, generation] {
        const QImage image = source.read(box);
        QMetaObject::invokeMethod(
            this, [this, generation, image] { pictureDecoded(generation, image); }, Qt::QueuedConnection);
    });
}

void SlotArm::pictureDecoded(quint64 generation, const QImage &image)
{
    if (generation != m_generation || m_state == State::Empty)
        return;
    m_coverPending = false;
    if (image.isNull()) {
        // A picture that does not decode is presented the usual way, which tells why. A sound
        // plays without its cover all the same.
        if (!m_deck)
            setState(State::Failed);
        else if (m_soundOpen)
            setState(State::Ready);
        return;
    }
    m_picture = QPixmap::fromImage(image);
    if (m_preview.isNull())
        m_preview = previewOf(image);
    if (!m_deck || m_soundOpen)
        setState(State::Ready);
    else
        emit changed();
}

void SlotArm::watch(MediaDeck *deck)
{
    unwatch();
    QMediaPlayer *player = deck->player();
    m_watching = {connect(deck->surface(), &VideoFrameSurface::frameChanged, this, &SlotArm::frameArrived),
                  connect(player, &QMediaPlayer::mediaStatusChanged, this, &SlotArm::statusChanged),
                  // Told on the stage only if the item is presented, the usual way.
                  connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
                          [this] { setState(State::Failed); })};
}

void SlotArm::unwatch()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_watching))
        disconnect(connection);
    m_watching.clear();
}

void SlotArm::frameArrived()
{
    if (!m_deck || m_state != State::Arming)
        return;
    QVideoFrame frame = m_deck->surface()->frame();
    if (!frame.isValid() || !frame.map(QAbstractVideoBuffer::ReadOnly))
        return;
    const QImage image(frame.bits(), frame.width(), frame.height(), frame.bytesPerLine(),
                       QVideoFrame::imageFormatFromPixelFormat(frame.pixelFormat()));
    // The picture's own proportions, whatever its pixels' shape.
    const QSize shown =
        m_deck->surface()->nativeSize().isEmpty() ? image.size() : m_deck->surface()->nativeSize();
    m_preview = image.scaled(shown.scaled(previewBox, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    frame.unmap();
    setState(State::Ready);
}

void SlotArm::statusChanged()
{
    if (!m_deck || m_state != State::Arming)
        return;
    const QMediaPlayer *player = m_deck->player();
    switch (player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        setState(State::Failed);
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        // A film is ready with its first frame; a sound once it is open. The back-end may tell
        // of a film's picture only after it is loaded, so the deck's medium says which it is.
        if (m_deck->isSound()) {
            // With its cover, once that is decoded too.
            m_soundOpen = true;
            if (!m_coverPending)
                setState(State::Ready);
        }
        break;
    default:
        break;
    }
}

void SlotArm::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

MediaDeck *SlotArm::takeDeck()
{
    MediaDeck *deck = m_deck;
    unwatch();
    m_deck = nullptr;
    forget();
    emit changed();
    return deck;
}

void SlotArm::forget()
{
    m_index = QPersistentModelIndex();
    m_key.clear();
    m_picture = QPixmap();
    m_pictureSource = PictureSource();
    m_preview = QImage();
    ++m_generation;
    m_coverPending = false;
    m_soundOpen = false;
    m_state = State::Empty;
}

void SlotArm::giveBack(MediaDeck *deck)
{
    if (!deck)
        return;
    deck->setParent(this);
    if (m_spare && m_spare != deck)
        m_spare->deleteLater();
    m_spare = deck;
    m_release.start();
}

void SlotArm::drop()
{
    const bool had = m_state != State::Empty;
    if (m_deck) {
        unwatch();
        // A medium that failed is let go at once; it would fail again.
        if (m_state == State::Failed)
            m_deck->unload();
        else
            m_deck->pause();
        m_spare = m_deck;
        m_deck = nullptr;
    }
    forget();
    m_release.start();
    if (had)
        emit changed();
}

void SlotArm::release()
{
    if (m_spare && m_spare->hasMedium())
        m_spare->unload();
}
