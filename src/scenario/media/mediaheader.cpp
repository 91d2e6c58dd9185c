#include "scenario/media/mediaheader.h"

#include <cmath>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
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
std::optional<Box> boxAt(QIODevice &file, qint64 pos, qint64 limit)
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
std::optional<Box> findBox(QIODevice &file, qint64 begin, qint64 end, quint32 type)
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

// A length past a week is no lesson material (nor is it in an MP4 below).
constexpr double longestMs = 7 * 24 * 3600 * 1000.0;

// Matroska and WebM are trees of elements, each an ID and a size written as integers of variable
// length.
struct Element
{
    quint32 id = 0;
    qint64 content = 0;
    qint64 end = 0;
};

constexpr quint32 ebmlId = 0x1A45DFA3;
constexpr quint32 segmentId = 0x18538067;
constexpr quint32 infoId = 0x1549A966;
constexpr quint32 clusterId = 0x1F43B675;
constexpr quint32 timestampScaleId = 0x2AD7B1;
constexpr quint32 durationId = 0x4489;
// A muxer writes a handful of elements before the ones read here; a crafted file is not walked
// for ever.
constexpr int elementLimit = 64;

// The integer of variable length at pos, with its length marker when it is an ID; unknown is
// set for a size of all ones ("not known yet").
std::optional<quint64> varInt(QIODevice &file, qint64 &pos, qint64 limit, bool isId, bool *unknown = nullptr)
{
    uchar bytes[8];
    if (pos >= limit || !file.seek(pos) || file.read(reinterpret_cast<char *>(bytes), 1) != 1)
        return std::nullopt;
    int length = 1;
    while (length <= 8 && !(bytes[0] & (0x80 >> (length - 1))))
        ++length;
    if (length > (isId ? 4 : 8) || pos + length > limit ||
        (length > 1 && file.read(reinterpret_cast<char *>(bytes + 1), length - 1) != length - 1))
        return std::nullopt;
    quint64 value = isId ? bytes[0] : bytes[0] & (0xFFu >> length);
    bool allOnes = value == (0xFFu >> length);
    for (int i = 1; i < length; ++i) {
        value = value << 8 | bytes[i];
        allOnes = allOnes && bytes[i] == 0xFF;
    }
    if (unknown)
        *unknown = !isId && allOnes;
    pos += length;
    return value;
}

// The element at pos inside an element that ends at limit. Only a segment may leave its size
// unknown; it then runs to limit.
std::optional<Element> elementAt(QIODevice &file, qint64 pos, qint64 limit)
{
    bool unknown = false;
    const std::optional<quint64> id = varInt(file, pos, limit, true);
    const std::optional<quint64> size = id ? varInt(file, pos, limit, false, &unknown) : std::nullopt;
    if (!size || (unknown && *id != segmentId) || (!unknown && *size > quint64(limit - pos)))
        return std::nullopt;
    return Element{quint32(*id), pos, unknown ? limit : pos + qint64(*size)};
}

// A big-endian number of the element's size: an unsigned integer, or a float of 4 or 8 bytes.
std::optional<quint64> unsignedIn(QIODevice &file, const Element &element)
{
    const qint64 size = element.end - element.content;
    uchar bytes[8];
    if (size < 1 || size > 8 || !file.seek(element.content) ||
        file.read(reinterpret_cast<char *>(bytes), size) != size)
        return std::nullopt;
    quint64 value = 0;
    for (qint64 i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return value;
}

std::optional<double> floatIn(QIODevice &file, const Element &element)
{
    const qint64 size = element.end - element.content;
    const std::optional<quint64> bits = size == 4 || size == 8 ? unsignedIn(file, element) : std::nullopt;
    if (!bits)
        return std::nullopt;
    if (size == 4) {
        const quint32 narrow = quint32(*bits);
        float value;
        std::memcpy(&value, &narrow, sizeof(value));
        return double(value);
    }
    double value;
    std::memcpy(&value, &*bits, sizeof(value));
    return value;
}

// The segment's information states its length in units of its time-stamp scale (nanoseconds).
std::optional<qint64> matroskaDuration(QIODevice &file, qint64 size)
{
    const std::optional<Element> head = elementAt(file, 0, size);
    if (!head || head->id != ebmlId)
        return std::nullopt;
    const std::optional<Element> segment = elementAt(file, head->end, size);
    if (!segment || segment->id != segmentId)
        return std::nullopt;
    std::optional<Element> info;
    qint64 pos = segment->content;
    for (int i = 0; i < elementLimit && pos < segment->end && !info; ++i) {
        const std::optional<Element> element = elementAt(file, pos, segment->end);
        // The information comes before the first cluster of frames in any file a muxer writes.
        if (!element || element->id == clusterId)
            return std::nullopt;
        if (element->id == infoId)
            info = element;
        pos = element->end;
    }
    if (!info)
        return std::nullopt;
    quint64 scale = 1000000;
    std::optional<double> duration;
    pos = info->content;
    for (int i = 0; i < elementLimit && pos < info->end; ++i) {
        const std::optional<Element> element = elementAt(file, pos, info->end);
        if (!element)
            return std::nullopt;
        if (element->id == timestampScaleId) {
            const std::optional<quint64> stated = unsignedIn(file, *element);
            if (!stated)
                return std::nullopt;
            scale = *stated;
        } else if (element->id == durationId) {
            duration = floatIn(file, *element);
        }
        pos = element->end;
    }
    if (!duration || !std::isfinite(*duration) || *duration <= 0 || scale == 0)
        return std::nullopt;
    const double ms = *duration * double(scale) / 1e6;
    if (ms > longestMs)
        return std::nullopt;
    return qint64(ms);
}

std::optional<qint64> mp4Duration(QIODevice &file, qint64 size)
{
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
    // A fragmented file states no length here.
    if (timescale == 0 || duration == 0 || duration / timescale > 7 * 24 * 3600)
        return std::nullopt;
    return qint64(duration * 1000 / timescale);
}

// An AVI file is a RIFF file: chunks of a four-character code and a little-endian size, each
// padded to an even length; a LIST chunk starts with its list type and holds chunks of its own.
struct Chunk
{
    quint32 id = 0;
    qint64 content = 0;
    qint64 end = 0;
};

constexpr quint32 riffCc(const char (&name)[5])
{
    return quint32(uchar(name[0])) | quint32(uchar(name[1])) << 8 | quint32(uchar(name[2])) << 16 |
           quint32(uchar(name[3])) << 24;
}

// The header lists of a file a muxer writes hold a few chunks per stream; a crafted one is not
// walked for ever.
constexpr int chunkLimit = 256;

// The little-endian numbers of count bytes at pos (count a multiple of four, at most 64).
bool wordsAt(QIODevice &file, qint64 pos, int count, quint32 *words)
{
    uchar bytes[64];
    if (count > int(sizeof(bytes)) || !file.seek(pos) ||
        file.read(reinterpret_cast<char *>(bytes), count) != count)
        return false;
    for (int i = 0; i < count / 4; ++i)
        words[i] = qFromLittleEndian<quint32>(bytes + 4 * i);
    return true;
}

std::optional<Chunk> chunkAt(QIODevice &file, qint64 pos, qint64 limit)
{
    quint32 head[2];
    if (pos + 8 > limit || !wordsAt(file, pos, 8, head) || head[1] > quint64(limit - pos - 8))
        return std::nullopt;
    return Chunk{head[0], pos + 8, pos + 8 + head[1]};
}

qint64 nextChunk(const Chunk &chunk)
{
    return chunk.end + ((chunk.end - chunk.content) & 1);
}

// The list type of a LIST chunk, 0 for any other chunk.
quint32 listType(QIODevice &file, const Chunk &chunk)
{
    quint32 type = 0;
    if (chunk.id != riffCc("LIST") || chunk.end - chunk.content < 4 ||
        !wordsAt(file, chunk.content, 4, &type))
        return 0;
    return type;
}

// The first chunk of an id among the chunks of a list.
std::optional<Chunk> chunkIn(QIODevice &file, const Chunk &list, quint32 id)
{
    qint64 pos = list.content + 4;
    for (int i = 0; i < chunkLimit && pos < list.end; ++i) {
        const std::optional<Chunk> chunk = chunkAt(file, pos, list.end);
        if (!chunk)
            return std::nullopt;
        if (chunk->id == id)
            return chunk;
        pos = nextChunk(*chunk);
    }
    return std::nullopt;
}

bool isAvi(QIODevice &file, qint64 size)
{
    quint32 head[3];
    return size >= 12 && wordsAt(file, 0, 12, head) && head[0] == riffCc("RIFF") && head[2] == riffCc("AVI ");
}

// A stream's header: what it holds, and its length in units of scale / rate seconds.
struct StreamHeader
{
    quint32 type = 0;
    quint32 scale = 0;
    quint32 rate = 0;
    quint32 length = 0;
};

// The main header states the frame count and the microseconds per frame; a file of more than one
// RIFF part (OpenDML) states the frames of all parts in its extended header, the main one only
// those of the first part. The count is checked against the film stream's own header, whose
// length counts the same frames: a header that does not agree with it goes to the back-end.
std::optional<qint64> aviDuration(QIODevice &file, qint64 size)
{
    quint32 riffSize = 0;
    if (!wordsAt(file, 4, 4, &riffSize) || riffSize < 4)
        return std::nullopt;
    const qint64 limit = qMin(size, 8 + qint64(riffSize));
    std::optional<Chunk> headers;
    qint64 pos = 12;
    // The header list comes first; a muxer may put padding before it, never the frames.
    for (int i = 0; i < 16 && pos < limit && !headers; ++i) {
        const std::optional<Chunk> chunk = chunkAt(file, pos, limit);
        if (!chunk || listType(file, *chunk) == riffCc("movi"))
            return std::nullopt;
        if (listType(file, *chunk) == riffCc("hdrl"))
            headers = chunk;
        pos = nextChunk(*chunk);
    }
    if (!headers)
        return std::nullopt;

    std::optional<quint32> microsPerFrame;
    std::optional<quint32> frames;
    std::optional<quint32> allFrames;
    std::optional<StreamHeader> film;
    pos = headers->content + 4;
    for (int i = 0; i < chunkLimit && pos < headers->end; ++i) {
        const std::optional<Chunk> chunk = chunkAt(file, pos, headers->end);
        if (!chunk)
            return std::nullopt;
        const quint32 list = listType(file, *chunk);
        quint32 words[9];
        if (chunk->id == riffCc("avih") && !microsPerFrame) {
            if (chunk->end - chunk->content < 20 || !wordsAt(file, chunk->content, 20, words))
                return std::nullopt;
            microsPerFrame = words[0];
            frames = words[4];
        } else if (list == riffCc("strl") && !film) {
            const std::optional<Chunk> strh = chunkIn(file, *chunk, riffCc("strh"));
            if (strh && strh->end - strh->content >= 36 && wordsAt(file, strh->content, 36, words) &&
                words[0] == riffCc("vids"))
                film = StreamHeader{words[0], words[5], words[6], words[8]};
        } else if (list == riffCc("odml")) {
            const std::optional<Chunk> dmlh = chunkIn(file, *chunk, riffCc("dmlh"));
            if (dmlh && dmlh->end - dmlh->content >= 4 && wordsAt(file, dmlh->content, 4, words))
                allFrames = words[0];
        }
        pos = nextChunk(*chunk);
    }
    if (!microsPerFrame || !film)
        return std::nullopt;
    const quint32 count = allFrames.value_or(*frames);
    if (count == 0 || *microsPerFrame == 0 || film->scale == 0 || film->rate == 0)
        return std::nullopt;
    const double ms = double(count) * double(*microsPerFrame) / 1000.0;
    const double streamMs = double(film->length) * double(film->scale) * 1000.0 / double(film->rate);
    // The main header rounds a frame's time to whole microseconds: over an hour at 29.97 frames a
    // second that adds up to a frame or so.
    const double frameMs = double(*microsPerFrame) / 1000.0;
    if (ms > longestMs || std::abs(ms - streamMs) > frameMs + ms / 1000.0)
        return std::nullopt;
    return qint64(ms);
}

} // namespace

std::optional<qint64> mp4DurationMs(QIODevice &file)
{
    const qint64 size = file.size();
    const std::optional<Box> first = boxAt(file, 0, size);
    if (!first || first->type != fourCc("ftyp"))
        return std::nullopt;
    return mp4Duration(file, size);
}

std::optional<qint64> matroskaDurationMs(QIODevice &file)
{
    return matroskaDuration(file, file.size());
}

std::optional<qint64> durationMs(QIODevice &file)
{
    const qint64 size = file.size();
    // Each family starts with its own first box, chunk or element; anything else goes to the
    // back-end.
    const std::optional<Box> first = boxAt(file, 0, size);
    if (first && first->type == fourCc("ftyp"))
        return mp4Duration(file, size);
    if (isAvi(file, size))
        return aviDuration(file, size);
    return matroskaDuration(file, size);
}

std::optional<qint64> durationMs(const QString &path)
{
    // Opening a named pipe would wait for a writer; only regular files are read.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return durationMs(file);
}

std::optional<qint64> aviDurationMs(QIODevice &file)
{
    const qint64 size = file.size();
    if (!isAvi(file, size))
        return std::nullopt;
    return aviDuration(file, size);
}

} // namespace MediaHeader
