#pragma once

#include <QByteArray>
#include <QtGlobal>

// The byte codes and number helpers the scenario reader and writer share.
namespace ScnsCodes {

enum Code : uchar {
    PROTO = 0x80,
    STOP = 0x2E,
    EMPTY_LIST = 0x5D,
    MARK = 0x28,
    APPEND = 0x61,
    APPENDS = 0x65,
    BINUNICODE = 0x58,
    BININT1 = 0x4B,
    BININT2 = 0x4D,
    BININT = 0x4A,
    LONG1 = 0x8A,
    NONE = 0x4E,
    NEWTRUE = 0x88,
    NEWFALSE = 0x89,
    BINPUT = 0x71,
    LONG_BINPUT = 0x72,
    BINGET = 0x68,
    LONG_BINGET = 0x6A,
};

inline constexpr int version = 3;
inline constexpr int batchSize = 1000;

// Drops sign bytes that the byte below already implies.
inline void trimTwosComplement(QByteArray &bytes)
{
    int n = bytes.size();
    while (n > 1) {
        const auto top = uchar(bytes[n - 1]);
        const bool belowNegative = uchar(bytes[n - 2]) & 0x80;
        if ((top == 0x00 && !belowNegative) || (top == 0xFF && belowNegative))
            --n;
        else
            break;
    }
    bytes.truncate(n);
}

inline qint64 signExtend(const uchar *bytes, int n)
{
    if (n == 0)
        return 0;
    quint64 v = (bytes[n - 1] & 0x80) ? ~quint64(0) : 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return qint64(v);
}

} // namespace ScnsCodes
