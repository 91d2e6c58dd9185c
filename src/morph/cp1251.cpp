/*
 * Converts between UTF-16 code units and Windows-1251 bytes, one byte per code unit, using the
 * table below for the bytes 0x80..0xBF.
 */
#include "morph/cp1251.h"

#include <array>

namespace cp1251 {
namespace {

// Code points of the bytes 0x80..0xBF; 0x98 has none.
constexpr char16_t upperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

unsigned char fromUnicode(char16_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // The letters U+0410..U+044F map in order onto 0xC0..0xFF, so U+0411 gives 0xC1.
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<unsigned char>(c - 0x0410 + 0xC0);
    // Any other character is searched for in the table. The empty 0x98 slot never matches, because
    // c is at least 0x80 here.
    for (int i = 0; i < 64; ++i) {
        if (upperHalf[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

char16_t toUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return static_cast<char16_t>(byte - 0xC0 + 0x0410);
    const char16_t c = upperHalf[byte - 0x80];
    // The byte 0x98 has no character and decodes to U+FFFD.
    return c ? c : char16_t(0xFFFD);
}

bool encode(const QString &text, unsigned char *out, int capacity, int *length)
{
    const int n = text.size();
    if (n > capacity)
        return false;
    const QChar *chars = text.constData();
    for (int i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        const unsigned char b = fromUnicode(c);
        // A result below 0x20 rejects the whole text; this covers both 0 for an unmapped character
        // and the control characters. out may then hold a partial write.
        if (b < 0x20)
            return false;
        out[i] = b;
    }
    *length = n;
    return true;
}

QString decode(const unsigned char *bytes, int length)
{
    // Every byte decodes to exactly one character.
    QString s(length, Qt::Uninitialized);
    QChar *d = s.data();
    for (int i = 0; i < length; ++i)
        d[i] = QChar(toUnicode(bytes[i]));
    return s;
}

} // namespace cp1251
