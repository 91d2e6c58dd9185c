#include "remote/remotetext.h"

#include <QTextCodec>

namespace RemoteText {

std::optional<QString> decode(const QByteArray &bytes)
{
    static QTextCodec *const utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    // Overlong forms, surrogates and stray bytes count as invalid; a sequence cut off at the end
    // is left over as remaining.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

namespace {

// Continuation bytes (10xxxxxx) belong to the character that starts before them.
bool continues(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of bytes of at most limit bytes that does not end inside a character, backing off
// at most maxBack bytes.
QByteArray cut(QByteArray bytes, int limit, int maxBack)
{
    if (bytes.size() <= limit)
        return bytes;
    int end = qMax(limit, 0);
    for (int back = 0; back < maxBack && end > 0 && continues(bytes.at(end)); ++back)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

std::optional<QString> command(const QByteArray &datagram)
{
    // A character takes at most four bytes; a longer run of continuation bytes is no UTF-8 and
    // stays for decode to refuse.
    return decode(cut(datagram, MaxCommandBytes, 3));
}

QByteArray encode(const QString &text, int limit)
{
    return cut(text.toUtf8(), limit, limit);
}

} // namespace RemoteText
