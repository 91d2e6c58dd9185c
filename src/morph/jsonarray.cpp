/*
 * Reads a JSON array of strings byte by byte and hands each decoded string to a callback. It stops
 * at the first malformed byte, or as soon as the callback returns false.
 */
#include "morph/jsonarray.h"

#include <QByteArray>
#include <QString>

namespace jsonarray {

bool forEachString(const char *data, qint64 size, const std::function<bool(const std::string &)> &f)
{
    const char *const p = data;
    const qint64 n = size;
    qint64 i = 0;
    auto skipSpace = [&] {
        while (i < n && (p[i] == ' ' || p[i] == '\n' || p[i] == '\r' || p[i] == '\t'))
            ++i;
    };
    skipSpace();
    if (i >= n || p[i] != '[')
        return false;
    ++i;
    skipSpace();
    // An empty array succeeds without calling f.
    if (i < n && p[i] == ']')
        return true;
    std::string s;
    while (true) {
        skipSpace();
        if (i >= n || p[i] != '"')
            return false;
        ++i;
        s.clear();
        while (true) {
            if (i >= n)
                return false;
            const char c = p[i++];
            if (c == '"')
                break;
            // Unescaped bytes are copied as they are, so UTF-8 in the file passes through
            // unchanged.
            if (c != '\\') {
                s.push_back(c);
                continue;
            }
            if (i >= n)
                return false;
            const char e = p[i++];
            // Only these escapes are understood. Any other, the b, f and r escapes included, fails
            // the read.
            switch (e) {
            case '"':
            case '\\':
            case '/':
                s.push_back(e);
                break;
            case 'n':
                s.push_back('\n');
                break;
            case 't':
                s.push_back('\t');
                break;
            case 'u': {
                if (i + 4 > n)
                    return false;
                bool ok = false;
                const uint code = QByteArray(p + i, 4).toUInt(&ok, 16);
                if (!ok)
                    return false;
                i += 4;
                // The four hex digits become one UTF-16 code unit, which is appended as UTF-8.
                s += QString(QChar(static_cast<char16_t>(code))).toUtf8().toStdString();
                break;
            }
            default:
                return false;
            }
        }
        if (!f(s))
            return false;
        skipSpace();
        // After a comma another string must follow, so a trailing comma before the closing bracket
        // fails the read.
        if (i < n && p[i] == ',') {
            ++i;
            continue;
        }
        // Bytes after the closing bracket are not looked at.
        if (i < n && p[i] == ']')
            return true;
        return false;
    }
}

} // namespace jsonarray
