/*
 * Picks a path's kind by comparing its lower-cased ending with fixed tables in order, so the first
 * table holding the ending decides; anything unmatched is None.
 */
#include "scenario/file/filekind.h"

#include <initializer_list>

FileKind fileKind(const QString &path)
{
    const QString lower = path.right(4).toLower();
    if (lower == QLatin1String("scns"))
        return FileKind::Scenario;
    // Only three characters are compared: "film.WEBM" ends in "ebm" and "clip.ts" in ".ts", both
    // Video.
    const QString last = lower.right(3);
    auto among = [&last](std::initializer_list<const char *> endings) {
        for (const char *ending : endings) {
            if (last == QLatin1String(ending))
                return true;
        }
        return false;
    };
    if (among({"htm", "tml"}))
        return FileKind::Html;
    if (among({"png", "jpg", "tif", "bmp", "svg", "gif"}))
        return FileKind::Image;
    if (among({"mp4", ".ts", "m4v", "mkv", "mov", "avi", "mpg", "ebm", "flv", "vob"}))
        return FileKind::Video;
    if (among({"mp3", "ogg", "wav", "m4a"}))
        return FileKind::Audio;
    if (last == QLatin1String("txt"))
        return FileKind::Text;
    return FileKind::None;
}
