#include "scenario/mediaheader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace MediaHeader {

namespace {

// A box: its type, where its content starts and where it ends.
struct Box
{
    quint32 type = 0;
    qint64 content = 0;
    qint64 end = 0;
};

constexpr quint32 fourCc(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 |
           quint32(uchar(name[3]));
}

// Reads the box header at pos; nothing when it runs past limit or cannot be a box.
std::optional<Box> boxAt(QFile &file, qint64 pos, qint64 limit)
{
    if (pos + 8 > limit || !file.seek(pos))
        return std::nullopt;
    uchar head[16];
    if (file.read(reinterpret_cast<char *>(head), 8) != 8)
        return std::nullopt;
    Box box;
    const quint64 size32 = qFromBigEndian<quint32>(head);
    box.type = qFromBigEndian<quint32>(head + 4);
    quint64 size = size32;
    qint64 headerSize = 8;
    if (size32 == 1) {
        if (pos + 16 > limit || file.read(reinterpret_cast<char *>(head + 8), 8) != 8)
            return std::nullopt;
        size = qFromBigEndian<quint64>(head + 8);
        headerSize = 16;
    } else if (size32 == 0) {
        size = quint64(limit - pos); // the box runs to the end of what holds it
    }
    if (size < quint64(headerSize) || size > quint64(limit - pos))
        return std::nullopt;
    box.content = pos + headerSize;
    box.end = pos + qint64(size);
    return box;
}

// The first box of a type among the boxes from begin to end.
std::optional<Box> findBox(QFile &file, qint64 begin, qint64 end, quint32 type)
{
    // A real file holds a handful of top-level boxes; a crafted one is not walked for ever.
    constexpr int boxLimit = 4096;
    qint64 pos = begin;
    for (int i = 0; i < boxLimit && pos < end; ++i) {
        const std::optional<Box> box = boxAt(file, pos, end);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        pos = box->end;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> durationMs(const QString &path)
{
    // Opening a named pipe would wait for a writer; only regular files are read.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // The family starts with its file-type box; anything else goes to the back-end.
    const std::optional<Box> first = boxAt(file, 0, size);
    if (!first || first->type != fourCc("ftyp"))
        return std::nullopt;
    const std::optional<Box> moov = findBox(file, 0, size, fourCc("moov"));
    if (!moov)
        return std::nullopt;
    const std::optional<Box> mvhd = findBox(file, moov->content, moov->end, fourCc("mvhd"));
    if (!mvhd || !file.seek(mvhd->content))
        return std::nullopt;
    uchar fields[32];
    const qint64 available = qMin<qint64>(sizeof(fields), mvhd->end - mvhd->content);
    if (available < 20 || file.read(reinterpret_cast<char *>(fields), available) != available)
        return std::nullopt;
    quint64 timescale = 0;
    quint64 duration = 0;
    if (fields[0] == 0) {
        timescale = qFromBigEndian<quint32>(fields + 12);
        duration = qFromBigEndian<quint32>(fields + 16);
        if (duration == 0xFFFFFFFFu)
            return std::nullopt; // "unknown"
    } else if (fields[0] == 1 && available >= 32) {
        timescale = qFromBigEndian<quint32>(fields + 20);
        duration = qFromBigEndian<quint64>(fields + 24);
        if (duration == ~quint64(0))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // A fragmented file states no length here; a length past a week is no lesson material.
    if (timescale == 0 || duration == 0 || duration / timescale > 7 * 24 * 3600)
        return std::nullopt;
    return qint64(duration * 1000 / timescale);
}

} // namespace MediaHeader
