#include "scenario/media/lengthreader.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/oggflacfile.h>
#include <taglib/oggpageheader.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include "scenario/media/mediaheader.h"

namespace LengthReader {

namespace {

// A length past a week is no lesson material; a header that states one is not trusted.
constexpr qint64 longestMs = qint64(7) * 24 * 3600 * 1000;

bool plausible(qint64 milliseconds)
{
    return milliseconds > 0 && milliseconds <= longestMs;
}

enum class OggCodec { None, Vorbis, Opus, Flac };

// An Ogg stream names its codec in the first packet of its first page: after the page's 27 bytes
// of header and its table of segment sizes.
OggCodec oggCodec(QFile &file)
{
    const QByteArray head = file.read(27 + 255 + 8);
    if (head.size() < 28 || !head.startsWith("OggS"))
        return OggCodec::None;
    const int packet = 27 + uchar(head.at(26));
    const QByteArray first = head.mid(packet, 8);
    if (first.startsWith("\x01vorbis"))
        return OggCodec::Vorbis;
    if (first.startsWith("OpusHead"))
        return OggCodec::Opus;
    if (first.startsWith("\x7f"
                         "FLAC"))
        return OggCodec::Flac;
    return OggCodec::None;
}

qint64 oggLength(QFile &file, const QByteArray &name)
{
    switch (oggCodec(file)) {
    case OggCodec::Vorbis: {
        const TagLib::Ogg::Vorbis::File read(name.constData(), true, TagLib::AudioProperties::Fast);
        return read.isValid() && read.audioProperties() ? read.audioProperties()->lengthInMilliseconds() : 0;
    }
    case OggCodec::Opus: {
        const TagLib::Ogg::Opus::File read(name.constData(), true, TagLib::AudioProperties::Fast);
        return read.isValid() && read.audioProperties() ? read.audioProperties()->lengthInMilliseconds() : 0;
    }
    case OggCodec::Flac: {
        TagLib::Ogg::FLAC::File read(name.constData(), true, TagLib::AudioProperties::Fast);
        if (!read.isValid() || !read.audioProperties())
            return 0;
        if (const int stated = read.audioProperties()->lengthInMilliseconds(); stated > 0)
            return stated;
        // A stream written as it was made leaves the sample count of its FLAC header at 0; the
        // last page's position counts the samples up to its end.
        const TagLib::Ogg::PageHeader *last = read.lastPageHeader();
        const int rate = read.audioProperties()->sampleRate();
        if (!last || rate <= 0 || last->absoluteGranularPosition() <= 0 ||
            last->absoluteGranularPosition() > longestMs / 1000 * rate)
            return 0;
        return last->absoluteGranularPosition() * 1000 / rate;
    }
    case OggCodec::None:
        return 0;
    }
    return 0;
}

// The length a sound states in its own headers, read by TagLib; 0 when it states none.
qint64 taggedLength(QFile &file, const QString &suffix)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    if (suffix == QLatin1String("ogg")) {
        file.seek(0);
        return oggLength(file, name);
    }
    if (suffix != QLatin1String("wav") && suffix != QLatin1String("mp3"))
        return 0;
    const TagLib::FileRef read(name.constData(), true, TagLib::AudioProperties::Fast);
    return read.isNull() || !read.audioProperties() ? 0 : read.audioProperties()->lengthInMilliseconds();
}

} // namespace

Stated statedLength(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {Stated::Outcome::NotAFile, 0};
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {Stated::Outcome::AskDiscoverer, 0};
    if (const std::optional<qint64> stated = MediaHeader::durationMs(file); stated && plausible(*stated))
        return {Stated::Outcome::Stated, *stated};
    if (const qint64 tagged = taggedLength(file, info.suffix().toLower()); plausible(tagged))
        return {Stated::Outcome::Stated, tagged};
    return {Stated::Outcome::AskDiscoverer, 0};
}

} // namespace LengthReader
