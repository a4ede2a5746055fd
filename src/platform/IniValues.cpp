#include "platform/IniValues.h"

#include <algorithm>

namespace {

// The escapes a letter stands for; QSettings writes the ones marked, and reads them all.
struct NamedEscape {
    char letter;
    char16_t stands;
    bool written;
};

constexpr NamedEscape kNamedEscapes[] = {
    {'a', u'\a', true},  {'b', u'\b', true}, {'f', u'\f', true},  {'n', u'\n', true},
    {'r', u'\r', true},  {'t', u'\t', true}, {'v', u'\v', true},  {'"', u'"', true},
    {'\\', u'\\', true}, {'?', u'?', false}, {'\'', u'\'', false}};

const NamedEscape* escapeNamed(char letter) {
    const auto* found = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                     [letter](const NamedEscape& e) { return e.letter == letter; });
    return found == std::end(kNamedEscapes) ? nullptr : found;
}

const NamedEscape* escapeWrittenFor(char16_t c) {
    const auto* found =
        std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                     [c](const NamedEscape& e) { return e.written && e.stands == c; });
    return found == std::end(kNamedEscapes) ? nullptr : found;
}

bool isHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digit's value in base 16 or 8; -1 for a character that is none.
int digitValue(char c, int base) {
    if (c >= '0' && c <= '7') return c - '0';
    if (base == 8) return -1;
    if (c >= '8' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBreakPair(char first, char second) {
    return (first == '\n' && second == '\r') || (first == '\r' && second == '\n');
}

void chopTrailingBlanks(QString& text, qsizetype limit) {
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
        --n;
    text.truncate(n);
}

// The digits from i on, in the base, as one character, added to result; like QSettings, a value
// too large for 16 bits keeps its low ones. Returns the position behind the digits.
qsizetype appendNumber(QByteArrayView raw, qsizetype i, int base, char16_t value, QString& result) {
    for (; i < raw.size(); ++i) {
        const int digit = digitValue(raw[i], base);
        if (digit < 0) break;
        value = char16_t(value * base + digit);
    }
    result += QChar(value);
    return i;
}

// The escape whose letter is at i, behind a backslash: what it stands for added to result.
// Returns the position behind it. A letter it does not know, or "\x" without a digit, stands
// for nothing; an escaped line break joins the lines, CR LF or LF CR as one break.
qsizetype appendEscaped(QByteArrayView raw, qsizetype i, QString& result) {
    const char letter = raw[i++];
    const bool more = i < raw.size();
    if (const NamedEscape* named = escapeNamed(letter)) {
        result += QChar(named->stands);
        return i;
    }
    if (letter == 'x' && more && digitValue(raw[i], 16) != -1)
        return appendNumber(raw, i, 16, 0, result);
    if (digitValue(letter, 8) != -1)
        return appendNumber(raw, i, 8, char16_t(digitValue(letter, 8)), result);
    return more && isBreakPair(letter, raw[i]) ? i + 1 : i;
}

// Reads a value's text from front to back.
struct TextReader {
    QByteArrayView raw;
    qsizetype at = 0;
    QString result;
    qsizetype kept = 0; // trailing blanks are trimmed back to here, no further
    bool inQuotes = false;
    bool quoted = false;

    void skipBlanks() {
        while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t'))
            ++at;
    }
    // An escaped character is never trimmed, nor a blank in front of it.
    void readEscape() {
        if (++at < raw.size()) at = appendEscaped(raw, at, result);
        kept = result.size();
    }
    // Blanks behind a closing quote are left out.
    void readQuote() {
        ++at;
        quoted = true;
        inQuotes = !inQuotes;
        if (inQuotes) return;
        skipBlanks();
        kept = result.size();
    }
    // Up to the next character that means more than itself.
    void readPlain() {
        qsizetype end = at + 1;
        while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',')
            ++end;
        result += QString::fromUtf8(raw.sliced(at, end - at));
        at = end;
    }
};

// The text of a value: quotes and backslash escapes resolved, blanks around it trimmed. A comma
// outside quotes makes QSettings read a list; then the value is its raw text instead.
QString unescapedText(QByteArrayView raw) {
    TextReader reader;
    reader.raw = raw;
    reader.skipBlanks();
    while (reader.at < raw.size()) {
        const char c = raw[reader.at];
        if (c == ',' && !reader.inQuotes) return QString::fromUtf8(raw.trimmed());
        if (c == '\\')
            reader.readEscape();
        else if (c == '"')
            reader.readQuote();
        else
            reader.readPlain();
    }
    if (!reader.quoted) chopTrailingBlanks(reader.result, reader.kept);
    return reader.result;
}

// How QSettings writes a character that does not stand as itself, or nothing for one that does.
// After an escape by number, a hex digit must be escaped too, or it would read as part of it.
QByteArray escapeFor(char16_t c, bool& byNumber) {
    byNumber = c == u'\0' || (c <= 0x1F && !escapeWrittenFor(c));
    if (c == u'\0') return QByteArrayLiteral("\\0");
    if (const NamedEscape* named = escapeWrittenFor(c)) return QByteArray("\\") + named->letter;
    if (byNumber) return "\\x" + QByteArray::number(c, 16);
    return QByteArray();
}

} // namespace

// "@@" stands for "@", "@Invalid()" and the other "@Type(...)" forms hold no text.
QString unescapedIniValue(QByteArrayView raw) {
    const QString text = unescapedText(raw);
    if (!text.startsWith(u'@')) return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(QLatin1String("@ByteArray("))) return text.sliced(11).chopped(1);
        if (text.startsWith(QLatin1String("@String("))) return text.sliced(8).chopped(1);
        for (const char* form : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
            if (text.startsWith(QLatin1String(form))) return QString();
        if (text == QLatin1String("@Invalid()")) return QString();
    }
    return text.startsWith(QLatin1String("@@")) ? text.sliced(1) : text;
}

QByteArray escapedIniValue(QString text) {
    if (text.contains(QChar(0)))
        text = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    const bool needsQuotes = text.contains(u';') || text.contains(u',') || text.contains(u'=');
    QByteArray result;
    bool afterNumber = false;
    QString run; // plain characters, written as UTF-8 in one piece
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (afterNumber && isHexDigit(c)) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        const QByteArray escape = escapeFor(c, afterNumber);
        if (escape.isEmpty()) {
            run += qc;
            if (qc.isHighSurrogate()) continue; // its low half follows
        }
        result += run.toUtf8();
        run.clear();
        result += escape;
    }
    result += run.toUtf8();
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' ')) result = '"' + result + '"';
    return result;
}
