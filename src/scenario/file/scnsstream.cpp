/*
 * Converts integers between a 64-bit value, the fewest little-endian two's complement bytes and
 * decimal text, and supplies the Value accessors and the error texts. fromTwosComplement decides
 * the stored form: after trimming, eight bytes or fewer become an ordinary integer and longer ones
 * are kept as Big bytes. fromDecimal builds base 2^32 limbs and turns them into bytes before
 * handing them to fromTwosComplement. toDecimal goes back the other way, with magnitudeLimbs
 * turning the bytes into limbs that are divided by 10^9 repeatedly. Both result types build their
 * one-line message through errorText.
 */
#include "scenario/file/scnsstream.h"

#include <algorithm>
#include <limits>

#include <QtEndian>

#include "scenario/file/scnscodes.h"

using namespace ScnsCodes;

namespace {

// Magnitude of a two's complement number as base 2^32 limbs, least significant first.
std::vector<quint32> magnitudeLimbs(QByteArray bytes, bool *negative)
{
    *negative = !bytes.isEmpty() && (uchar(bytes.back()) & 0x80);
    // A negative number is negated in place (invert each byte, then add one with the carry) so
    // that the limbs hold its magnitude; e.g. {0xFF} (-1) becomes {0x01}, and {0x80} (-128)
    // becomes {0x80}, read as unsigned 128.
    if (*negative) {
        int carry = 1;
        for (char &c : bytes) {
            const int v = int(uchar(~uchar(c))) + carry;
            c = char(v & 0xFF);
            carry = v >> 8;
        }
    }
    // Four bytes go into each limb, and the count rounds up, so 9 bytes need 3 limbs.
    std::vector<quint32> limbs((bytes.size() + 3) / 4, 0);
    for (int i = 0; i < bytes.size(); ++i)
        limbs[i / 4] |= quint32(uchar(bytes[i])) << (8 * (i % 4));
    // High zero limbs are dropped so that an empty vector means zero, which is what ends the
    // division loop in toDecimal.
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
    return limbs;
}

} // namespace

// The case numbers follow the order of the variant's alternatives; both qint64 (2) and Big (3)
// report Integer.
ScnsStream::Value::Type ScnsStream::Value::type() const
{
    switch (m_data.index()) {
    case 0:
        return Type::Null;
    case 1:
        return Type::Bool;
    case 2:
    case 3:
        return Type::Integer;
    case 4:
        return Type::Text;
    default:
        return Type::List;
    }
}

ScnsStream::Value ScnsStream::Value::fromTextList(const QStringList &texts)
{
    List list;
    list.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        list.emplace_back(text);
    return Value(std::move(list));
}

// Trimming first means Big is only ever built from more than eight bytes that are already minimal,
// so equal numbers always compare equal through operator==.
ScnsStream::Value ScnsStream::Value::fromTwosComplement(const QByteArray &littleEndian)
{
    QByteArray bytes = littleEndian;
    trimTwosComplement(bytes);
    if (bytes.size() <= 8)
        return Value(signExtend(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()));
    Value value;
    value.m_data = Big{bytes};
    return value;
}

std::optional<ScnsStream::Value> ScnsStream::Value::fromDecimal(QStringView digits)
{
    // Only a single leading minus is taken: "+5" fails the digit check and "-" alone is empty and
    // refused.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits = digits.mid(1);
    // 255 bytes hold at most 614 decimal digits; longer texts are refused before any arithmetic.
    if (digits.isEmpty() || digits.size() > 620)
        return std::nullopt;
    std::vector<quint32> limbs;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Each digit multiplies the whole number by ten and adds itself, limb by limb with
        // carries; "123" goes 1, 12, 123. Leading zeros add no limb, so "007" gives the same limbs
        // as "7".
        quint64 carry = quint64(c.unicode() - u'0');
        for (quint32 &limb : limbs) {
            const quint64 v = quint64(limb) * 10 + carry;
            limb = quint32(v);
            carry = v >> 32;
        }
        if (carry)
            limbs.push_back(quint32(carry));
    }
    // One zero byte more than the limbs need keeps the top bit clear before negation; 2147483648
    // is the limb 0x80000000, and without that byte it would read as negative.
    QByteArray bytes(int(limbs.size() * 4 + 1), '\0');
    for (size_t i = 0; i < limbs.size(); ++i)
        qToLittleEndian(limbs[i], bytes.data() + 4 * i);
    // Negating the magnitude gives the two's complement of the negative number; "-0" wraps back to
    // all zeros.
    if (negative) {
        int carry = 1;
        for (char &c : bytes) {
            const int v = int(uchar(~uchar(c))) + carry;
            c = char(v & 0xFF);
            carry = v >> 8;
        }
    }
    trimTwosComplement(bytes);
    // The encoder writes the byte count of a large integer in a single byte, so anything longer is
    // refused here.
    if (bytes.size() > 255)
        return std::nullopt;
    // Passing through fromTwosComplement turns small results into the 64-bit form, so "42" and
    // Value(42) compare equal.
    return fromTwosComplement(bytes);
}

QByteArray ScnsStream::Value::twosComplement() const
{
    // Big bytes are stored already trimmed and are returned as they are; any other value,
    // including a non-integer, goes through toInt64.
    if (m_data.index() == 3)
        return std::get<Big>(m_data).bytes;
    QByteArray bytes(8, '\0');
    qToLittleEndian(toInt64(), bytes.data());
    trimTwosComplement(bytes);
    return bytes;
}

QString ScnsStream::Value::toDecimal() const
{
    if (fitsInt64())
        return QString::number(toInt64());
    if (!isInteger())
        return QString();
    bool negative = false;
    std::vector<quint32> limbs = magnitudeLimbs(twosComplement(), &negative);
    QString digits;
    while (!limbs.empty()) {
        quint64 rest = 0;
        // Long division from the most significant limb: rest stays below 10^9, so (rest << 32) |
        // limb fits in 64 bits.
        for (size_t i = limbs.size(); i-- > 0;) {
            const quint64 v = (rest << 32) | limbs[i];
            limbs[i] = quint32(v / 1000000000u);
            rest = v % 1000000000u;
        }
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
        QString chunk = QString::number(rest);
        // Every chunk except the most significant is padded to nine digits, so a remainder of 42
        // under a nonzero quotient becomes "000000042".
        if (!limbs.empty())
            chunk = QString(9 - chunk.size(), QLatin1Char('0')) + chunk;
        digits.prepend(chunk);
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

const QString &ScnsStream::Value::text() const
{
    static const QString none;
    // A static empty string lets a caller keep the returned reference whatever the value holds.
    return isText() ? std::get<QString>(m_data) : none;
}

const ScnsStream::Value::List &ScnsStream::Value::list() const
{
    static const List none;
    return isList() ? std::get<List>(m_data) : none;
}

ScnsStream::Value::List &ScnsStream::Value::list()
{
    // Any other value, an integer or a text included, is thrown away and replaced by an empty
    // list.
    if (!isList())
        m_data = List();
    return std::get<List>(m_data);
}

QString ScnsStream::errorText(Error error)
{
    // Each text reads as a predicate that follows a subject such as a file name, e.g. "cannot be
    // read".
    switch (error) {
    case Error::None:
        return QStringLiteral("no error");
    case Error::OpenFailed:
        return QStringLiteral("cannot be read");
    case Error::BadVersion:
        return QStringLiteral("does not start with version 3");
    case Error::UnknownCode:
        return QStringLiteral("holds a code that is not accepted");
    case Error::Truncated:
        return QStringLiteral("ends before STOP");
    case Error::LengthPastEnd:
        return QStringLiteral("has a length running past its end");
    case Error::BadUtf8:
        return QStringLiteral("holds text bytes that are not UTF-8");
    case Error::MemoMissing:
        return QStringLiteral("fetches a memo index never stored");
    case Error::MemoHoldsList:
        return QStringLiteral("fetches a memo index that holds a list");
    case Error::NoListBelow:
        return QStringLiteral("appends where no list stands below the values");
    case Error::NoMark:
        return QStringLiteral("appends values without a marker");
    case Error::StackUnderflow:
        return QStringLiteral("stores a memo with nothing on the stack");
    case Error::BadStackAtStop:
        return QStringLiteral("does not leave exactly one value at STOP");
    case Error::TooDeep:
        return QStringLiteral("nests lists too deep");
    case Error::NotListOfLists:
        return QStringLiteral("is not a list of lists");
    case Error::WriteFailed:
        return QStringLiteral("could not be written");
    case Error::NotAFile:
        return QStringLiteral("is not a regular file");
    case Error::TooLarge:
        return QStringLiteral("is too large for a scenario");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString ScnsStream::ReadResult::message() const
{
    QString text = errorText(error);
    // The offset defaults to -1, so it appears only when the bytes were at fault, e.g. "ends
    // before STOP (byte 12)".
    if (offset >= 0)
        text += QStringLiteral(" (byte %1)").arg(offset);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

QString ScnsStream::WriteResult::message() const
{
    return detail.isEmpty() ? errorText(error) : errorText(error) + QStringLiteral(": ") + detail;
}
