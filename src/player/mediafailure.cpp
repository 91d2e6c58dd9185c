#include "player/mediafailure.h"

#include <QFile>
#include <QFileInfo>

namespace MediaFailure {

Kind ofError(QMediaPlayer::Error error, const QString &path)
{
    switch (error) {
    case QMediaPlayer::FormatError:
        return Kind::Unsupported;
    case QMediaPlayer::ResourceError:
        break;
    default:
        return Kind::Unopened;
    }
    if (path.isEmpty())
        return Kind::Damaged;
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    // The back-end reads what it is given: a file that opens and still fails is damaged or holds
    // something else than a medium; one that does not open is the system's refusal.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unopened;
    return Kind::Damaged;
}

Kind ofPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() ? Kind::Unopened : Kind::Missing;
}

QString stageText(Kind kind, bool sound)
{
    switch (kind) {
    case Kind::Missing:
        return QString::fromUtf8("Файл не найден");
    case Kind::Damaged:
        return sound ? QString::fromUtf8("Файл повреждён или это не звук")
                     : QString::fromUtf8("Файл повреждён или это не видео");
    case Kind::Unsupported:
        return QString::fromUtf8("Формат не поддерживается");
    case Kind::Changed:
        return QString::fromUtf8("Пособие изменилось, звук остановлен");
    case Kind::Unopened:
        break;
    }
    return QString::fromUtf8("Не удалось открыть файл");
}

} // namespace MediaFailure
