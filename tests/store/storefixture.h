#pragma once

#include <QByteArray>
#include <QString>

// Fixtures the store tests make themselves: pictures, film files and collection files.
namespace storefixture {

// Bytes of a w x h picture in format ("PNG", "JPEG").
QByteArray picture(int w, int h, const char *format);

// Makes a short real mp4 at path with ffmpeg; false when ffmpeg is absent or fails.
bool makeFilm(const QString &path);

bool haveFfmpeg();

} // namespace storefixture
