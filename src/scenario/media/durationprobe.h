#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QObject>
#include <QString>

class MediaDiscoverer;

// Reads the length of media files with the media framework's discoverer, on its own threads, a
// few files at a time: the window never waits for the back-end. Only regular files reach the
// framework (a named pipe would block it for ever); a missing or unreadable file, or one whose
// length is not known within the time limit, is "0:00:00", and so is a picture, without asking.
class DurationProbe : public QObject
{
    Q_OBJECT
public:
    explicit DurationProbe(QObject *parent = nullptr);
    ~DurationProbe() override;

    // Calls done later, on this object's thread, with the duration as a time text. Nobody waits
    // for it: a caller that needs the length now uses what its slot already holds.
    void getDurationMedia(const QString &path, std::function<void(const QString &)> done);

    int pending() const { return m_waiting.size(); }
    void setParallel(int discoverers);
    void setTimeout(int milliseconds);

signals:
    // The last pending probe has answered.
    void idle();

private:
    void answered(quint64 id, const QString &duration);

    std::unique_ptr<MediaDiscoverer> m_discoverer;
    QHash<quint64, std::function<void(const QString &)>> m_waiting;
    quint64 m_next = 0;
};
