#pragma once

#include <functional>

#include <QImage>
#include <QObject>
#include <QThreadPool>

// The pictures of file slots for their cards, made off the GUI thread: a picture file scaled
// down, a video file's still. Opening a lesson of many files does not wait for them; each
// arrives on this object's thread when it is ready.
class SlotThumbnails : public QObject
{
    Q_OBJECT
public:
    explicit SlotThumbnails(QObject *parent = nullptr);
    ~SlotThumbnails() override;

    // Calls done later with the picture of the file of that kind (3 picture, 1 video), a null
    // image when there is none; other kinds get none at once.
    void fetch(const QString &path, int kind, std::function<void(const QImage &)> done);

    int pending() const { return m_pending; }

signals:
    // The last picture asked for has arrived.
    void idle();

private:
    QThreadPool m_workers;
    int m_pending = 0;
};
