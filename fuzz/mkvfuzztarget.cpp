#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>

#include "scenario/media/mediaheader.h"

// The length in a Matroska or WebM file's segment information, read from any bytes: never negative and never
// past a week.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const std::optional<qint64> length = MediaHeader::matroskaDurationMs(file);
    if (!length)
        return 0;
    constexpr qint64 week = qint64(7) * 24 * 3600 * 1000;
    if (*length < 0 || *length > week)
        std::abort();
    return 0;
}
