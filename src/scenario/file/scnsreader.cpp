#include "scenario/file/scnsstream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "scenario/file/scnscodes.h"

using namespace ScnsCodes;

namespace {

constexpr quint64 highBits = 0x8080808080808080ULL;

// Eight bytes with the first in the lowest bits, whatever the machine's byte order.
quint64 loadWord(const uchar *p)
{
    return qFromLittleEndian<quint64>(p);
}

// Number of bytes whose flag bit (0x80) is set in a word of 0x80 or 0x00 bytes.
int countFlags(quint64 flags)
{
    return int(((flags >> 7) * 0x0101010101010101ULL) >> 56);
}

// UTF-16 units that n bytes of UTF-8 make when valid: one per byte that is no continuation, one
// more for each four-byte lead. Counted a word at a time because every text passes through here.
qsizetype countUnits(const uchar *in, qsizetype n)
{
    qsizetype units = n;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const quint64 w = loadWord(in + i);
        if (!(w & highBits))
            continue;
        units -= countFlags(w & ~(w << 1) & highBits);
        units += countFlags(w & (w << 1) & (w << 2) & (w << 3) & highBits);
    }
    for (; i < n; ++i)
        units += -((in[i] & 0xC0) == 0x80) + (in[i] >= 0xF0);
    return units;
}

// Strict UTF-8: no overlong forms, nothing beyond U+10FFFF; surrogates in their three-byte form
// are let through as single UTF-16 units.
bool takeUtf8(const uchar *in, qsizetype n, QString *text)
{
    qsizetype ascii = 0;
    while (ascii + 8 <= n && !(loadWord(in + ascii) & highBits))
        ascii += 8;
    while (ascii < n && in[ascii] < 0x80)
        ++ascii;
    if (ascii == n) {
        *text = QString::fromLatin1(reinterpret_cast<const char *>(in), int(n));
        return true;
    }
    // Sized exactly, so that a text takes no more memory than it needs.
    QString result(int(ascii + countUnits(in + ascii, n - ascii)), Qt::Uninitialized);
    // Every unit written below belongs to a lead byte counted above, so the writes stay in bounds.
    // QChar is laid out as the ushort it holds, the same units QString::utf16() exposes.
    ushort *out = reinterpret_cast<ushort *>(result.data());
    for (qsizetype i = 0; i < ascii; ++i)
        *out++ = in[i];
    const uchar *p = in + ascii;
    const uchar *end = in + n;
    auto cont = [](uchar b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        // Scenario texts are mostly Russian and plain ASCII; eight bytes of either take one step.
        if (end - p >= 8) {
            const quint64 w = loadWord(p);
            if (!(w & highBits)) {
                for (int k = 0; k < 8; ++k)
                    out[k] = p[k];
                out += 8;
                p += 8;
                continue;
            }
            // Four two-byte sequences: leads 110xxxxx above C1, each followed by a continuation.
            constexpr quint64 pairMask = 0xC0E0C0E0C0E0C0E0ULL;
            constexpr quint64 pairBits = 0x80C080C080C080C0ULL;
            constexpr quint64 leadLow = 0x001E001E001E001EULL;
            if ((w & pairMask) == pairBits &&
                (((w & leadLow) + 0x007F007F007F007FULL) & 0x0080008000800080ULL) == 0x0080008000800080ULL) {
                const quint64 units = ((w & 0x001F001F001F001FULL) << 6) | ((w >> 8) & 0x003F003F003F003FULL);
                for (int k = 0; k < 4; ++k)
                    out[k] = ushort(units >> (16 * k));
                out += 4;
                p += 8;
                continue;
            }
        }
        const uchar b = *p;
        if (b < 0x80) {
            *out++ = b;
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (end - p < 2 || !cont(p[1]))
                return false;
            *out++ = ushort(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (end - p < 3 || !cont(p[1]) || !cont(p[2]) || (b == 0xE0 && p[1] < 0xA0))
                return false;
            *out++ = ushort(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (end - p < 4 || !cont(p[1]) || !cont(p[2]) || !cont(p[3]) || (b == 0xF0 && p[1] < 0x90) ||
                (b == 0xF4 && p[1] > 0x8F))
                return false;
            const char32_t c =
                ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            p += 4;
        } else {
            return false;
        }
    }
    *text = std::move(result);
    return true;
}

// Scenario files repeat short texts (a collection's uin in each of its slots, good answers that copy
// answers); a repeat shares the QString made the first time, which spares its allocation, its
// memory and its decoding. The table is small and fixed, so a hostile file cannot grow it.
class TextCache
{
public:
    bool take(const uchar *begin, const uchar *in, quint32 n, QString *text)
    {
        if (n == 0 || n > maxLength)
            return takeUtf8(in, n, text);
        Slot &slot = m_slots[hash(in, n)];
        if (slot.length == n && std::memcmp(begin + slot.offset, in, n) == 0) {
            *text = slot.text;
            return true;
        }
        if (!takeUtf8(in, n, text))
            return false;
        slot.offset = quint32(in - begin);
        slot.length = n;
        slot.text = *text;
        return true;
    }

private:
    static constexpr quint32 maxLength = 64;
    static constexpr int slotBits = 10;

    static size_t hash(const uchar *in, quint32 n)
    {
        constexpr quint64 k = 0x9E3779B97F4A7C15ULL;
        quint64 h = n * k;
        quint32 i = 0;
        for (; i + 8 <= n; i += 8)
            h = (h ^ loadWord(in + i)) * k;
        if (i < n) {
            uchar tail[8] = {};
            std::memcpy(tail, in + i, n - i);
            h = (h ^ loadWord(tail)) * k;
        }
        return size_t(h >> (64 - slotBits));
    }

    struct Slot
    {
        quint32 offset = 0;
        quint32 length = 0; // 0 for a slot never filled
        QString text;
    };
    std::array<Slot, size_t(1) << slotBits> m_slots;
};

class Decoder
{
public:
    Decoder(const QByteArray &bytes)
        : m_begin(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_p(m_begin)
        , m_end(m_begin + bytes.size())
    {
    }

    ScnsStream::ReadResult run();

private:
    using Error = ScnsStream::Error;
    using Value = ScnsStream::Value;

    struct Entry
    {
        Entry(Value &&v, int d, qint32 s)
            : value(std::move(v))
            , depth(d)
            , source(s)
        {
        }
        Value value;
        int depth;     // 0 for anything but a list
        qint32 source; // offset of the code that made the value; -1 for a list
    };
    static constexpr qint32 listSource = -1;

    bool take(qsizetype n, const uchar **at)
    {
        if (m_end - m_p < n)
            return false;
        *at = m_p;
        m_p += n;
        return true;
    }
    size_t fence() const { return m_marks.empty() ? 0 : m_marks.back(); }
    Error append(size_t listAt);
    Error store(quint32 index);
    Error fetch(quint32 index);
    bool push(const uchar *code, const uchar **fail);
    bool refuse(Error error)
    {
        m_pushError = error;
        return false;
    }

    const uchar *m_begin;
    const uchar *m_p;
    const uchar *m_end;
    std::vector<Entry> m_stack;
    std::vector<size_t> m_marks;
    // The memo keeps where a value was made rather than the value: values other than lists never
    // change, and a fetch is rare next to the store that follows every text and list. Writers number
    // the memo from 0 upwards; other indexes go to the sparse map so that a large index cannot make
    // us allocate a large table.
    std::vector<qint32> m_memo;
    std::unordered_map<quint32, qint32> m_sparseMemo;
    TextCache m_texts;
    Error m_pushError = Error::None;
};

// Moves the values above listAt into the list there.
ScnsStream::Error Decoder::append(size_t listAt)
{
    Entry &target = m_stack[listAt];
    if (!target.value.isList())
        return Error::NoListBelow;
    Value::List &list = target.value.list();
    list.reserve(list.size() + (m_stack.size() - listAt - 1));
    for (size_t i = listAt + 1; i < m_stack.size(); ++i) {
        Entry &item = m_stack[i];
        if (item.depth + 1 > target.depth) {
            target.depth = item.depth + 1;
            if (target.depth > ScnsStream::maxDepth)
                return Error::TooDeep;
        }
        list.push_back(std::move(item.value));
    }
    m_stack.erase(m_stack.begin() + std::ptrdiff_t(listAt) + 1, m_stack.end());
    return Error::None;
}

ScnsStream::Error Decoder::store(quint32 index)
{
    if (m_stack.size() <= fence())
        return Error::StackUnderflow;
    const qint32 source = m_stack.back().source;
    if (index < m_memo.size())
        m_memo[index] = source;
    else if (index == m_memo.size())
        m_memo.push_back(source);
    else
        m_sparseMemo[index] = source;
    return Error::None;
}

ScnsStream::Error Decoder::fetch(quint32 index)
{
    qint32 source = 0;
    if (index < m_memo.size()) {
        source = m_memo[index];
    } else {
        const auto it = m_sparseMemo.find(index);
        if (it == m_sparseMemo.end())
            return Error::MemoMissing;
        source = it->second;
    }
    if (source == listSource)
        return Error::MemoHoldsList;
    // The code there was read once already, so reading it again cannot fail.
    const uchar *resume = m_p;
    m_p = m_begin + source;
    const uchar *code = m_p++;
    const uchar *ignored = nullptr;
    const bool pushed = push(code, &ignored);
    m_p = resume;
    return pushed ? Error::None : Error::MemoMissing;
}

// Pushes the value that a code makes, for the codes that make one; false, with *fail at the faulty
// code and the reason in m_pushError, when the bytes are at fault.
bool Decoder::push(const uchar *code, const uchar **fail)
{
    const uchar *at = nullptr;
    const auto source = qint32(code - m_begin);
    *fail = code;
    switch (*code) {
    case BINUNICODE: {
        if (!take(4, &at))
            return refuse(Error::Truncated);
        const quint32 length = qFromLittleEndian<quint32>(at);
        if (quint64(length) > quint64(m_end - m_p))
            return refuse(Error::LengthPastEnd);
        take(length, &at);
        QString text;
        if (!m_texts.take(m_begin, at, length, &text))
            return refuse(Error::BadUtf8);
        m_stack.emplace_back(Value(std::move(text)), 0, source);
        return true;
    }
    case BININT1:
        if (!take(1, &at))
            return refuse(Error::Truncated);
        m_stack.emplace_back(Value(qint64(at[0])), 0, source);
        return true;
    case BININT2:
        if (!take(2, &at))
            return refuse(Error::Truncated);
        m_stack.emplace_back(Value(qint64(qFromLittleEndian<quint16>(at))), 0, source);
        return true;
    case BININT:
        if (!take(4, &at))
            return refuse(Error::Truncated);
        m_stack.emplace_back(Value(qint64(qFromLittleEndian<qint32>(at))), 0, source);
        return true;
    case LONG1: {
        if (!take(1, &at))
            return refuse(Error::Truncated);
        const int n = at[0];
        if (!take(n, &at))
            return refuse(Error::LengthPastEnd);
        if (n <= 8)
            m_stack.emplace_back(Value(signExtend(at, n)), 0, source);
        else
            m_stack.emplace_back(Value::fromTwosComplement(QByteArray(reinterpret_cast<const char *>(at), n)),
                                 0, source);
        return true;
    }
    case NONE:
        m_stack.emplace_back(Value(), 0, source);
        return true;
    case NEWTRUE:
    case NEWFALSE:
        m_stack.emplace_back(Value(*code == NEWTRUE), 0, source);
        return true;
    default:
        return refuse(Error::UnknownCode);
    }
}

ScnsStream::ReadResult Decoder::run()
{
    ScnsStream::ReadResult result;
    auto fail = [&](Error error, const uchar *at) {
        result.error = error;
        result.offset = at - m_begin;
        return result;
    };
    const uchar *at = nullptr;
    if (m_p == m_end)
        return fail(Error::Truncated, m_p);
    if (!take(2, &at) || at[0] != PROTO || at[1] != version)
        return fail(Error::BadVersion, m_begin);
    // Offsets are kept in 32 bits; a scenario file is never near 2 GiB.
    if (m_end - m_begin > std::numeric_limits<qint32>::max())
        return fail(Error::LengthPastEnd, m_begin);
    m_stack.reserve(1024);

    while (true) {
        const uchar *code = m_p;
        if (m_p == m_end)
            return fail(Error::Truncated, code);
        ++m_p;
        Error error = Error::None;
        switch (*code) {
        case STOP:
            if (m_stack.size() != 1 || !m_marks.empty())
                return fail(Error::BadStackAtStop, code);
            result.value = std::move(m_stack.back().value);
            return result;
        case EMPTY_LIST:
            m_stack.emplace_back(Value(Value::List()), 1, listSource);
            break;
        case MARK:
            m_marks.push_back(m_stack.size());
            break;
        case APPEND:
            // The list must lie above the last marker, with one value on top of it.
            if (m_stack.size() < fence() + 2)
                return fail(Error::NoListBelow, code);
            error = append(m_stack.size() - 2);
            break;
        case APPENDS: {
            if (m_marks.empty())
                return fail(Error::NoMark, code);
            const size_t mark = m_marks.back();
            m_marks.pop_back();
            if (mark == 0 || mark - 1 < fence())
                return fail(Error::NoListBelow, code);
            error = append(mark - 1);
            break;
        }
        case BINPUT:
            if (!take(1, &at))
                return fail(Error::Truncated, code);
            error = store(at[0]);
            break;
        case LONG_BINPUT:
            if (!take(4, &at))
                return fail(Error::Truncated, code);
            error = store(qFromLittleEndian<quint32>(at));
            break;
        case BINGET:
            if (!take(1, &at))
                return fail(Error::Truncated, code);
            error = fetch(at[0]);
            break;
        case LONG_BINGET:
            if (!take(4, &at))
                return fail(Error::Truncated, code);
            error = fetch(qFromLittleEndian<quint32>(at));
            break;
        default:
            if (!push(code, &at))
                return fail(m_pushError, at);
        }
        if (error != Error::None)
            return fail(error, code);
    }
}

} // namespace

ScnsStream::ReadResult ScnsStream::decode(const QByteArray &bytes)
{
    return Decoder(bytes).run();
}

ScnsStream::ReadResult ScnsStream::decodeScenario(const QByteArray &bytes)
{
    ReadResult result = decode(bytes);
    if (!result.ok())
        return result;
    const bool listOfLists =
        result.value.isList() && std::all_of(result.value.list().begin(), result.value.list().end(),
                                             [](const Value &record) { return record.isList(); });
    if (!listOfLists) {
        result.error = Error::NotListOfLists;
        result.value = Value();
    }
    return result;
}

ScnsStream::ReadResult ScnsStream::readFile(const QString &path)
{
    ReadResult result;
    // Opening a named pipe for reading waits for a writer that may never come.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.error = Error::NotAFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = Error::OpenFailed;
        result.detail = file.errorString();
        return result;
    }
    const QByteArray head = file.peek(2);
    if (head.size() == 2 && (uchar(head[0]) != PROTO || uchar(head[1]) != version)) {
        result.error = Error::BadVersion;
        result.offset = 0;
        return result;
    }
    if (file.size() > maxFileSize) {
        result.error = Error::TooLarge;
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = Error::OpenFailed;
        result.detail = file.errorString();
        return result;
    }
    return decodeScenario(bytes);
}
