/*
 * Reads and rewrites one section of a text in QSettings' INI format. nextLine cuts the text into
 * logical lines, and scanText walks them once, noting where the wanted section stands and the raw
 * line of each of its keys. readIniSection decodes those lines into pairs; withIniValues replaces
 * the lines of the given keys, writes the section as one block and puts the text outside the
 * section's spans around it. The escaping and unescaping helpers belong together: what one writes,
 * the other must read back. Positions are offsets into the text after withoutMark.
 */
#include "platform/IniText.h"

#include <QHash>
#include <algorithm>

namespace {

const QByteArrayView kByteOrderMark("\xef\xbb\xbf");

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters that can change nextLine's state; it steps over the others.
bool isSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

bool isHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int octValue(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// Offsets into the scanned text; no bytes are copied.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // from the line's start; -1 when there is none
};

// One logical line: leading blanks and comments skipped, a quoted value or an escaped line end
// running on over line breaks, a comment after the value cut off.
bool nextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    qsizetype equals = -1;
    qsizetype start = pos;
    while (start < size && isLineSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i];
        if (!isSpecial(c)) {
            ++i;
            continue;
        }
        ++i;
        if (c == '=') {
            // Only the first '=' outside quotes splits key from value, so a=b=c has the value b=c.
            if (!inQuotes && equals == -1) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // The line end is left unread: it closes this line, and the next call skips it as
                // a leading blank.
                --i;
                break;
            }
        } else if (c == '\\') {
            // The escaped character is passed over whatever it is, so \" does not toggle the
            // quotes, and an escaped CR LF pair goes as one line end.
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (i == start + 1) { // ';' opening a comment line
            // start moves past the comment and the blanks after it, so the line begins at the next
            // content. For "; note\nkey=1 ; x" the line starts at 7, is 6 long and has equals at
            // 3.
            while (i < size && data[i] != '\n' && data[i] != '\r')
                ++i;
            while (i < size && isLineSpace(data[i]))
                ++i;
            start = i;
        } else if (!inQuotes) {
            // The line ends before the ';', where the next call starts and takes the rest for a
            // comment line.
            --i;
            break;
        }
    }
    pos = i;
    line = {start, i - start, equals == -1 ? -1 : equals - start};
    // The length is zero only at the end of the text, which stops scanText's loop.
    return line.length > 0;
}

// Keys and section names: "%XX" and "%UXXXX" stand for a character, '\' for '/'.
QString unescapedKey(QByteArrayView key) {
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == size - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        // Too few digits or wrong ones leave the '%' standing as text, and reading goes on right
        // after it: "%41" gives A, "%4" stays "%4".
        bool ok = first + digits <= size;
        const ushort value = ok ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(value);
        i = first + digits;
    }
    return result;
}

// The reverse of unescapedKey: a space becomes %20, U+20AC becomes %U20AC, and '=' becomes %3D, so
// that it cannot be taken for the end of the key. A character that needs a surrogate pair goes out
// as two %U units, which unescapedKey puts side by side again.
QByteArray escapedKey(const QString& key) {
    QByteArray result;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            result += char(c);
        } else if (c <= 0xFF) {
            result += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        } else {
            result += "%U" + QByteArray::number(c, 16).rightJustified(4, '0').toUpper();
        }
    }
    return result;
}

// Blanks before limit stay, because they came from an escape and not from loose spacing.
void chopTrailingBlanks(QString& text, qsizetype limit) {
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
        --n;
    text.truncate(n);
}

// The text of a value: quotes and backslash escapes resolved, blanks around it trimmed. A comma
// outside quotes makes QSettings read a list; then the value is its raw text instead.
QString unescapedText(QByteArrayView raw) {
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const qsizetype size = raw.size();
    QString result;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    skipBlanks();
    // The length of result that trimming must leave alone. For a, the escape \t and a plain space
    // it is 2: the space goes, the tab stays.
    qsizetype chopLimit = 0;
    while (i < size) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= size) return result;
            const char e = raw[i++];
            const auto* named = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                             [e](const char(&p)[2]) { return p[0] == e; });
            if (named != std::end(kEscapes)) {
                result += QLatin1Char(named[0][1]);
                chopLimit = result.size();
                continue;
            }
            if (e == 'x' || octValue(e) != -1) {
                const bool hex = e == 'x';
                if (hex && (i >= size || hexValue(raw[i]) == -1)) {
                    if (i >= size) return result;
                    chopLimit = result.size();
                    continue;
                }
                char16_t value = hex ? 0 : char16_t(octValue(e));
                // Takes as many digits as follow and keeps the low 16 bits, so \x41 gives A and
                // \x1b is one character, not two. This is why escapedValue also escapes a hex
                // digit that comes after such an escape.
                while (i < size && (hex ? hexValue(raw[i]) : octValue(raw[i])) != -1)
                    value = char16_t((value << (hex ? 4 : 3)) +
                                     (hex ? hexValue(raw[i++]) : octValue(raw[i++])));
                result += QChar(value);
                chopLimit = result.size();
                continue;
            }
            // A backslash before a line break joins the two lines, CR LF counting as one break.
            // Any other character without a meaning here is dropped along with its backslash.
            if ((e == '\n' || e == '\r') && i < size && (raw[i] == '\n' || raw[i] == '\r') &&
                raw[i] != e)
                ++i;
            chopLimit = result.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = result.size();
            }
        } else if (c == ',' && !inQuotes) {
            // What was decoded so far is discarded; quotes and backslashes in such a value stay in
            // it as written.
            return QString::fromUtf8(raw.trimmed());
        } else {
            qsizetype j = i + 1;
            // The run stops only at ASCII bytes, so no UTF-8 sequence is split between two
            // decodings.
            while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            result += QString::fromUtf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted) chopTrailingBlanks(result, chopLimit);
    return result;
}

// What QSettings makes of a value's text as a string: "@@" stands for "@", "@Invalid()" and the
// other "@Type(...)" forms hold no text.
QString unescapedValue(QByteArrayView raw) {
    // The '@' forms are judged on the decoded text: @ByteArray(ab) gives ab, and @@home gives
    // @home.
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

// The reverse of unescapedValue. A text holding a NUL is wrapped in @String(...); otherwise a
// leading '@' is doubled, so that it is not read back as a type form.
QByteArray escapedValue(QString text) {
    if (text.contains(QChar(0)))
        text = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    QString run; // plain characters, written as UTF-8 in one piece
    const auto flush = [&] {
        result += run.toUtf8();
        run.clear();
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        // Character 1 followed by b would otherwise be written \x1b and read back as one
        // character; it becomes \x1\x62. The flag stays set, so a further hex digit is escaped
        // too.
        if (escapeNextIfDigit && isHexDigit(c)) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        const char* named = nullptr;
        switch (c) {
        case '\0':
            named = "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            named = "\\a";
            break;
        case '\b':
            named = "\\b";
            break;
        case '\f':
            named = "\\f";
            break;
        case '\n':
            named = "\\n";
            break;
        case '\r':
            named = "\\r";
            break;
        case '\t':
            named = "\\t";
            break;
        case '\v':
            named = "\\v";
            break;
        case '"':
            named = "\\\"";
            break;
        case '\\':
            named = "\\\\";
            break;
        default:
            break;
        }
        if (named) {
            flush();
            result += named;
        } else if (c <= 0x1F) {
            flush();
            result += "\\x" + QByteArray::number(c, 16);
            escapeNextIfDigit = true;
        } else {
            run += qc;
            // The first half of a surrogate pair waits for the second, since neither can be
            // encoded as UTF-8 alone.
            if (!qc.isHighSurrogate()) flush();
        }
    }
    flush();
    // Unquoted, a ';' would cut the value off, a ',' would make it a list, and blanks at its ends
    // would be trimmed.
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' ')) result = '"' + result + '"';
    return result;
}

// A General header, in any case, gives the empty name, under which QSettings' keys outside a group
// are found; %General stands for a section really called General.
QString sectionName(QByteArrayView header) {
    const QByteArrayView name = header.trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1));
    return unescapedKey(name);
}

// Where the section stands in the text and what it holds.
struct Scan {
    bool wellFormed = true;
    QList<QPair<qsizetype, qsizetype>> spans; // each of its headers up to the next header
    QList<QString> keys;                      // in their first place
    // Kept raw, so that withIniValues can write an untouched key back in its own spelling.
    QHash<QString, QByteArray> lines;         // each key's last line
};

// A section may have several headers; the keys below all of them are gathered as one section.
Scan scanText(QByteArrayView data, const QString& section) {
    Scan scan;
    bool inSection = false;
    qsizetype pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        const QByteArrayView text = data.sliced(line.start, line.length);
        if (text.startsWith('[')) {
            // The next header, whatever its name, closes the span; a span still open at the end
            // runs to data.size().
            if (inSection) scan.spans.back().second = line.start;
            qsizetype close = text.indexOf(']');
            if (close < 0) {
                scan.wellFormed = false;
                // An unclosed header still starts a section, named by the rest of its line: "[abc"
                // gives abc.
                close = text.size();
            }
            inSection = sectionName(text.sliced(1, close - 1)) == section;
            if (inSection) scan.spans.append({line.start, data.size()});
            continue;
        }
        if (line.equals < 0) {
            // Other sections are written back as they stand; a line of this one would be lost.
            if (inSection && !text.startsWith(';')) scan.wellFormed = false;
            continue;
        }
        if (!inSection) continue;
        // Keys are matched decoded, so %41 and A are the same key. A repeat replaces the line but
        // not the key's place.
        const QString key = unescapedKey(text.first(line.equals).trimmed());
        if (!scan.lines.contains(key)) scan.keys.append(key);
        scan.lines.insert(key, text.toByteArray());
    }
    return scan;
}

// With the mark in front, a header on the first line would not start with '[' and would be missed.
QByteArrayView withoutMark(QByteArrayView text) {
    return text.startsWith(kByteOrderMark) ? text.sliced(kByteOrderMark.size()) : text;
}

} // namespace

IniSection readIniSection(QByteArrayView text, const QString& section) {
    const Scan scan = scanText(withoutMark(text), section);
    IniSection result;
    result.wellFormed = scan.wellFormed;
    // A key written sub\x decodes to sub/x and is passed over here, yet withIniValues still writes
    // it back with the section.
    for (const QString& key : scan.keys) {
        if (key.contains(u'/')) continue; // a key of a group below this section
        const QByteArray& line = scan.lines[key];
        result.pairs.append(
            {key, unescapedValue(QByteArrayView(line).sliced(line.indexOf('=') + 1))});
    }
    return result;
}

// The scan's wellFormed is not looked at here; a caller learns from readIniSection beforehand
// whether lines would be lost.
QByteArray withIniValues(QByteArrayView text, const QString& section, const IniPairs& values) {
    const QByteArrayView data = withoutMark(text);
    Scan scan = scanText(data, section);
    // Keys of the section that values does not name keep the lines the scan found.
    for (const auto& [key, value] : values) {
        if (!scan.lines.contains(key)) scan.keys.append(key);
        scan.lines.insert(key, escapedKey(key) + '=' + escapedValue(value));
    }
    // QSettings writes a section's keys in name order.
    std::sort(scan.keys.begin(), scan.keys.end());

    QByteArray block = '[' + escapedKey(section) + "]\n";
    for (const QString& key : scan.keys)
        block += scan.lines[key] + '\n';

    // There is no such section yet: the block goes to the end after a blank line, or is the whole
    // result when the text is blank.
    if (scan.spans.isEmpty()) {
        QByteArray result = data.toByteArray();
        if (data.trimmed().isEmpty()) return block;
        if (!result.endsWith('\n') && !result.endsWith('\r')) result += '\n';
        return result + '\n' + block;
    }
    // Joins what lies behind and between the spans. With headers [a] [b] [a] [c] and section a,
    // rest holds [b] and [c]; the keys of both [a] parts are already in block, which goes where
    // the first [a] stood.
    QByteArray rest;
    for (qsizetype i = 0; i < scan.spans.size(); ++i) {
        const qsizetype from = scan.spans[i].second;
        const qsizetype to = i + 1 < scan.spans.size() ? scan.spans[i + 1].first : data.size();
        rest += data.sliced(from, to - from);
    }
    QByteArray result = data.first(scan.spans.front().first).toByteArray() + block;
    if (!rest.isEmpty()) result += '\n' + rest;
    return result;
}
