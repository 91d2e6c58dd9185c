#pragma once

#include <QString>

// The dictionary keys are Windows-1251 bytes; these convert between them and Qt strings.
namespace cp1251 {

// The byte for one UTF-16 code unit, or 0 when the character has none.
unsigned char fromUnicode(char16_t c);
char16_t toUnicode(unsigned char byte);

// Encodes the whole text into out (at most capacity bytes); false when a character has no byte,
// is a control character (which keys never hold) or the text does not fit.
bool encode(const QString &text, unsigned char *out, int capacity, int *length);
QString decode(const unsigned char *bytes, int length);

} // namespace cp1251
