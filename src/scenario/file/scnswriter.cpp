/*
 * Turns a Value into stream bytes and writes them to a file. encode puts PROTO and the version,
 * lets Encoder::value walk the value depth first, and closes with STOP. Encoder writes through a
 * raw pointer into a byte array that grows ahead of m_size and is cut to size in finish. Each text
 * and each list takes the next memo index straight after it is written, so the indexes follow the
 * order in which the values are met. writeFile encodes everything before touching the file.
 */
#include "scenario/file/scnsstream.h"

#include <cstring>
#include <limits>

#include <QSaveFile>
#include <QtEndian>

#include "scenario/file/scnscodes.h"

using namespace ScnsCodes;

namespace {

// Appends the UTF-8 form of a text; a lone surrogate takes its three-byte form so that the text
// comes back exactly as it was.
char *putUtf8(char *out, const QChar *in, qsizetype n)
{
    // UTF-8 by range: one byte below 0x80, two below 0x800, four for a high surrogate followed by
    // a low one, and three for everything else.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && in[i + 1].isLowSurrogate()) {
            // E.g. the pair 0xD83D 0xDE00 combines into U+1F600.
            const char32_t c = QChar::surrogateToUcs4(u, in[i + 1].unicode());
            // Skips the low half, which is already written.
            ++i;
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    // Points past the last byte written, so the caller derives the length from it.
    return out;
}

class Encoder
{
public:
    QByteArray finish()
    {
        // Drops the spare room that reserve added beyond m_size.
        m_bytes.truncate(int(m_size));
        return std::move(m_bytes);
    }
    void put(uchar byte)
    {
        reserve(1);
        m_bytes.data()[m_size++] = char(byte);
    }
    // Writes the n low bytes, low first: 0x1234 with n = 2 gives 34 12.
    void putLe(quint32 value, int n)
    {
        reserve(n);
        for (int i = 0; i < n; ++i)
            m_bytes.data()[m_size++] = char((value >> (8 * i)) & 0xFF);
    }
    void value(const ScnsStream::Value &value);

private:
    // Grows to at least double plus 64, so many single-byte puts cost little; every raw write must
    // reserve first.
    void reserve(qsizetype n)
    {
        if (m_size + n > m_bytes.size())
            m_bytes.resize(int(std::max<qsizetype>(m_size + n, qsizetype(m_bytes.size()) * 2 + 64)));
    }
    void memoStore()
    {
        // Indexes below 256 take the one-byte BINPUT form and all later ones take LONG_BINPUT with
        // four bytes.
        if (m_memo < 256) {
            put(BINPUT);
            put(uchar(m_memo));
        } else {
            put(LONG_BINPUT);
            putLe(m_memo, 4);
        }
        ++m_memo;
    }
    void integer(const ScnsStream::Value &value);
    void text(const QString &text);

    QByteArray m_bytes;
    qsizetype m_size = 0;
    quint32 m_memo = 0;
};

void Encoder::integer(const ScnsStream::Value &value)
{
    // Picks the shortest form: 0–255 takes BININT1, up to 65535 BININT2, any other signed 32-bit
    // value BININT, and the rest LONG1. E.g. 300 takes BININT2 and -1 takes BININT with FF FF FF
    // FF.
    if (value.fitsInt64()) {
        const qint64 v = value.toInt64();
        if (v >= 0 && v <= 0xFF) {
            put(BININT1);
            put(uchar(v));
            return;
        }
        if (v >= 0 && v <= 0xFFFF) {
            put(BININT2);
            putLe(quint32(v), 2);
            return;
        }
        if (v >= -0x80000000LL && v <= 0x7FFFFFFFLL) {
            put(BININT);
            putLe(quint32(v), 4);
            return;
        }
    }
    // Big integers and 64-bit ones outside 32 bits get a single length byte followed by their
    // minimal bytes.
    const QByteArray bytes = value.twosComplement();
    put(LONG1);
    put(uchar(bytes.size()));
    reserve(bytes.size());
    std::memcpy(m_bytes.data() + m_size, bytes.constData(), size_t(bytes.size()));
    m_size += bytes.size();
}

void Encoder::text(const QString &text)
{
    // Worst case is three UTF-8 bytes per UTF-16 unit plus the code and a four-byte length. A
    // surrogate pair takes four bytes for two units, so three per unit always suffices.
    reserve(5 + 3 * qsizetype(text.size()));
    char *start = m_bytes.data() + m_size;
    // The text goes in five bytes ahead, and its code and length are filled in behind it once its
    // size is known; e.g. "é" gives a length of 2.
    char *end = putUtf8(start + 5, text.constData(), text.size());
    const auto length = quint32(end - start - 5);
    start[0] = char(BINUNICODE);
    qToLittleEndian(length, start + 1);
    m_size += end - start;
    memoStore();
}

void Encoder::value(const ScnsStream::Value &value)
{
    switch (value.type()) {
    case ScnsStream::Value::Type::Null:
        put(NONE);
        break;
    case ScnsStream::Value::Type::Bool:
        put(value.toBool() ? NEWTRUE : NEWFALSE);
        break;
    case ScnsStream::Value::Type::Integer:
        integer(value);
        break;
    case ScnsStream::Value::Type::Text:
        text(value.text());
        break;
    case ScnsStream::Value::Type::List: {
        put(EMPTY_LIST);
        memoStore();
        const auto &items = value.list();
        // One item uses APPEND with no MARK, and an empty list stays a bare EMPTY_LIST.
        if (items.size() == 1) {
            this->value(items.front());
            put(APPEND);
        } else if (items.size() > 1) {
            // Items go in groups of batchSize, each its own MARK … APPENDS; only the last group
            // can be shorter.
            for (size_t start = 0; start < items.size(); start += batchSize) {
                put(MARK);
                const size_t end = std::min(items.size(), start + batchSize);
                for (size_t i = start; i < end; ++i)
                    this->value(items[i]);
                put(APPENDS);
            }
        }
        break;
    }
    }
}

} // namespace

QByteArray ScnsStream::encode(const Value &value)
{
    Encoder encoder;
    encoder.put(PROTO);
    encoder.put(version);
    encoder.value(value);
    encoder.put(STOP);
    return encoder.finish();
}

ScnsStream::WriteResult ScnsStream::writeFile(const QString &path, const Value &value)
{
    const QByteArray bytes = encode(value);
    QSaveFile file(path);
    WriteResult result;
    // A failure at open or a short write skips commit, and a QSaveFile that is never committed
    // discards its temporary file, so the previous file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        result.error = Error::WriteFailed;
        result.detail = file.errorString();
    }
    return result;
}
