#include <algorithm>
#include <cstdio>

#include <QFile>
#include <QTextCodec>

#include "commands.h"
#include "scenario/file/scnsstream.h"

// `scns dump FILE` prints a scenario file's records as JSON; `scns write FILE` reads such JSON on
// standard input and writes the file. Integers are exact JSON numbers of any size: as strings they
// could not be told from texts, and a dump written back would change the file.
namespace {

using Value = ScnsStream::Value;

// Reasons for failing go to standard error in the local encoding, after the tool's name.
void fail(const QString &message)
{
    std::fprintf(stderr, "loventa-tool: %s\n", message.toLocal8Bit().constData());
}

void putText(QByteArray &out, const QString &text)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        auto escape = [&](char16_t unit) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += digits[(unit >> shift) & 0xF];
        };
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\n";
        } else if (u == u'\t') {
            out += "\\t";
        } else if (u == u'\r') {
            out += "\\r";
        } else if (u < 0x20) {
            escape(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate has no UTF-8 form; the escape keeps it.
            escape(u);
        } else {
            out += QStringView(text).mid(i, 1).toUtf8();
        }
    }
    out += '"';
}

// Integers go out through toDecimal, so there is no size limit and no rounding. List items are
// separated by ", ", and nested lists are written recursively.
void putValue(QByteArray &out, const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case Value::Type::Integer:
        out += value.toDecimal().toLatin1();
        break;
    case Value::Type::Text:
        putText(out, value.text());
        break;
    case Value::Type::List: {
        out += '[';
        bool first = true;
        for (const Value &item : value.list()) {
            if (!first)
                out += ", ";
            first = false;
            putValue(out, item);
        }
        out += ']';
        break;
    }
    }
}

// JSON holding lists, texts, integers, null and booleans; nothing else is a scenario value.
class JsonReader
{
public:
    explicit JsonReader(QString text)
        : m_text(std::move(text))
    {
    }

    // The whole text must be exactly one value, with only spaces, tabs and line breaks around it;
    // on false, errorMessage() says where reading stopped.
    bool read(Value *value)
    {
        skipSpace();
        if (!parse(value, 0))
            return false;
        skipSpace();
        return m_pos == m_text.size() || error(QStringLiteral("unexpected text after the records"));
    }
    QString errorMessage() const { return m_error; }

private:
    bool error(const QString &what)
    {
        const QStringView before = QStringView(m_text).left(m_pos);
        const int line = int(before.count(QLatin1Char('\n'))) + 1;
        const int column = m_pos - (before.lastIndexOf(QLatin1Char('\n')) + 1) + 1;
        m_error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
        return false;
    }
    // Past the end, a null QChar matches none of the characters callers test for; this is how
    // parse arrives at "unexpected end".
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    void skipSpace()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == QLatin1Char(' ') || m_text[m_pos] == QLatin1Char('\n') ||
                m_text[m_pos] == QLatin1Char('\t') || m_text[m_pos] == QLatin1Char('\r')))
            ++m_pos;
    }
    // mid past the end yields a shorter view, so a cut-off literal such as "nul" fails the
    // comparison instead of reading beyond the text.
    bool word(const char *literal, Value result, Value *value)
    {
        const QLatin1String w(literal);
        if (QStringView(m_text).mid(m_pos, w.size()) != w)
            return error(QStringLiteral("unexpected character"));
        m_pos += w.size();
        *value = std::move(result);
        return true;
    }
    bool parse(Value *value, int depth);
    bool parseList(Value *value, int depth);
    bool parseText(Value *value);
    bool parseNumber(Value *value);

    QString m_text;
    int m_pos = 0;
    QString m_error;
};

// Picks the value kind from its first character; callers skip white space before calling. Depth
// grows only on entering a list, so a top-level array has depth 1.
bool JsonReader::parse(Value *value, int depth)
{
    const QChar c = peek();
    if (c == QLatin1Char('['))
        return parseList(value, depth + 1);
    if (c == QLatin1Char('"'))
        return parseText(value);
    if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return parseNumber(value);
    if (c == QLatin1Char('n'))
        return word("null", Value(), value);
    if (c == QLatin1Char('t'))
        return word("true", Value(true), value);
    if (c == QLatin1Char('f'))
        return word("false", Value(false), value);
    if (c == QLatin1Char('{'))
        return error(QStringLiteral("objects are not scenario values"));
    return error(m_pos == m_text.size() ? QStringLiteral("unexpected end")
                                        : QStringLiteral("unexpected character"));
}

bool JsonReader::parseList(Value *value, int depth)
{
    // Checked before the '[' is consumed, so deeply nested input stops here instead of recursing
    // further.
    if (depth > ScnsStream::maxDepth)
        return error(QStringLiteral("lists nested too deep"));
    ++m_pos;
    Value::List items;
    skipSpace();
    if (peek() == QLatin1Char(']')) {
        ++m_pos;
        *value = Value(std::move(items));
        return true;
    }
    while (true) {
        skipSpace();
        Value item;
        if (!parse(&item, depth))
            return false;
        items.push_back(std::move(item));
        skipSpace();
        // After a comma the loop parses another item, so a trailing comma, as in [1,], reaches
        // parse at ']' and fails as an unexpected character.
        if (peek() == QLatin1Char(',')) {
            ++m_pos;
        } else if (peek() == QLatin1Char(']')) {
            ++m_pos;
            *value = Value(std::move(items));
            return true;
        } else {
            return error(QStringLiteral("expected \",\" or \"]\""));
        }
    }
}

bool JsonReader::parseText(Value *value)
{
    ++m_pos;
    QString text;
    while (true) {
        if (m_pos >= m_text.size())
            return error(QStringLiteral("unterminated text"));
        const QChar c = m_text[m_pos++];
        if (c == QLatin1Char('"'))
            break;
        // Raw control characters are not allowed inside JSON strings; they must come escaped.
        if (c.unicode() < 0x20)
            return error(QStringLiteral("control character in a text"));
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        if (m_pos >= m_text.size())
            return error(QStringLiteral("unterminated text"));
        const QChar e = m_text[m_pos++];
        switch (e.unicode()) {
        case u'"':
        case u'\\':
        case u'/':
            text += e;
            break;
        case u'b':
            text += QLatin1Char('\b');
            break;
        case u'f':
            text += QLatin1Char('\f');
            break;
        case u'n':
            text += QLatin1Char('\n');
            break;
        case u'r':
            text += QLatin1Char('\r');
            break;
        case u't':
            text += QLatin1Char('\t');
            break;
        case u'u': {
            if (m_pos + 4 > m_text.size())
                return error(QStringLiteral("bad \\u escape"));
            uint unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit =
                    QStringLiteral("0123456789abcdef").indexOf(m_text[m_pos + i], 0, Qt::CaseInsensitive);
                if (digit < 0)
                    return error(QStringLiteral("bad \\u escape"));
                unit = unit * 16 + uint(digit);
            }
            m_pos += 4;
            // Escaped surrogates are kept unit by unit, so lone ones survive.
            text += QChar(char16_t(unit));
            break;
        }
        default:
            return error(QStringLiteral("bad escape"));
        }
    }
    *value = Value(std::move(text));
    return true;
}

bool JsonReader::parseNumber(Value *value)
{
    // Follows the JSON integer grammar: an optional minus, then digits with no leading zero unless
    // the zero stands alone. So 0 and -0 pass, while 01 and a bare - fail. A fraction or exponent
    // is refused outright. The short-circuit reads m_text[digitsStart] only after at least one
    // digit was found.
    const int start = m_pos;
    if (peek() == QLatin1Char('-'))
        ++m_pos;
    const int digitsStart = m_pos;
    while (peek() >= QLatin1Char('0') && peek() <= QLatin1Char('9'))
        ++m_pos;
    if (m_pos == digitsStart || (m_text[digitsStart] == QLatin1Char('0') && m_pos - digitsStart > 1))
        return error(QStringLiteral("bad number"));
    if (peek() == QLatin1Char('.') || peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
        return error(QStringLiteral("only integers are scenario values"));
    // The minus sign is part of the text handed to fromDecimal, which returns nothing for an
    // integer too large to hold.
    const std::optional<Value> number = Value::fromDecimal(QStringView(m_text).mid(start, m_pos - start));
    if (!number)
        return error(QStringLiteral("integer too large"));
    *value = *number;
    return true;
}

// Prints the records as one JSON array, a record per line indented by two spaces, and no records
// as "[]". Example: two records print as "[\n  A,\n  B\n]\n".
int dump(const QString &path)
{
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    if (!read.ok()) {
        fail(path + QStringLiteral(": unreadable scenario file: ") + read.message());
        return 1;
    }
    QByteArray out = "[";
    const Value::List &records = read.value.list();
    for (size_t i = 0; i < records.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        putValue(out, records[i]);
    }
    out += records.empty() ? "]\n" : "\n]\n";
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Every check runs before ScnsStream::writeFile, so input that fails a check leaves FILE
// untouched.
int write(const QString &path)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read standard input"));
        return 1;
    }
    const QByteArray bytes = in.readAll();
    QTextCodec::ConverterState state;
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts malformed bytes; remainingChars is non-zero when the input ends inside a
    // multi-byte sequence.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        fail(QStringLiteral("standard input is not UTF-8; nothing written"));
        return 1;
    }
    JsonReader reader(text);
    Value value;
    if (!reader.read(&value)) {
        fail(QStringLiteral("unreadable records on standard input: ") + reader.errorMessage() +
             QStringLiteral("; nothing written"));
        return 1;
    }
    // Each record must itself be an array. An empty top-level array passes, since all_of is true
    // when there are no elements.
    const bool listOfLists =
        value.isList() && std::all_of(value.list().begin(), value.list().end(),
                                      [](const Value &record) { return record.isList(); });
    if (!listOfLists) {
        fail(QStringLiteral("the records must be one array of arrays; nothing written"));
        return 1;
    }
    const ScnsStream::WriteResult result = ScnsStream::writeFile(path, value);
    if (!result.ok()) {
        fail(path + QStringLiteral(": ") + result.message());
        return 1;
    }
    return 0;
}

} // namespace

int runScnsCommand(const QStringList &args)
{
    // dump and write need exactly FILE after them; pack and check get the remaining words and
    // print their own usage.
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return dump(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("write"))
        return write(args[1]);
    if (!args.isEmpty() && args[0] == QLatin1String("pack"))
        return runScnsPackCommand(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("check"))
        return runScnsCheckCommand(args.mid(1));
    std::fputs("usage: loventa-tool scns dump FILE\n"
               "       loventa-tool scns write FILE   (JSON records on standard input)\n"
               "       loventa-tool scns pack FILE [--clear]\n"
               "       loventa-tool scns check FILE\n",
               stderr);
    return 2;
}
