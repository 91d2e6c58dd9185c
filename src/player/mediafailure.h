#pragma once

#include <QMediaPlayer>
#include <QString>

// Why a medium could not be played, in the few words the class may read on the stage. The
// back-end's own text is for standard error: it is English and often long.
namespace MediaFailure {

// Changed: a collection's sound stopped because its collection file was replaced or rewritten.
enum class Kind { Missing, Damaged, Unsupported, Unopened, Changed };

// A failure the back-end reported for the file at path (empty for a sound read from a collection).
Kind ofError(QMediaPlayer::Error error, const QString &path);
// A path that is no regular file is refused before it reaches the back-end.
Kind ofPath(const QString &path);
// sound: the medium has no picture, so a damaged one is not called "no video".
QString stageText(Kind kind, bool sound = false);

} // namespace MediaFailure
