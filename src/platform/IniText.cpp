#include "platform/IniText.h"

#include "platform/IniValues.h"

#include <QHash>
#include <algorithm>

namespace {

const QByteArrayView kByteOrderMark("\xef\xbb\xbf");

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Offsets into the scanned text; no bytes are copied.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // from the line's start; -1 when there is none
};

qsizetype pastLineSpace(QByteArrayView data, qsizetype i) {
    while (i < data.size() && isLineSpace(data[i]))
        ++i;
    return i;
}

// Past a comment line and the blanks behind it.
qsizetype pastComment(QByteArrayView data, qsizetype i) {
    while (i < data.size() && data[i] != '\n' && data[i] != '\r')
        ++i;
    return pastLineSpace(data, i);
}

// Past the character a backslash at i escapes; an escaped CR LF or LF CR is one break.
qsizetype pastEscape(QByteArrayView data, qsizetype i) {
    if (++i >= data.size()) return i;
    const char escaped = data[i++];
    if (i < data.size() &&
        ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
        ++i;
    return i;
}

// One logical line: leading blanks and comment lines skipped, a quoted value or an escaped line
// end running on over line breaks, a comment after the value cut off.
bool nextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    qsizetype start = pastLineSpace(data, pos);
    while (start < data.size() && data[start] == ';')
        start = pastComment(data, start);
    bool inQuotes = false;
    qsizetype equals = -1;
    qsizetype i = start;
    while (i < data.size()) {
        const char c = data[i];
        if (c == '\\') {
            i = pastEscape(data, i);
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == '\n' || c == '\r' || c == ';'))
            break;
        else if (!inQuotes && c == '=' && equals == -1)
            equals = i - start;
        ++i;
    }
    pos = i;
    line = {start, i - start, equals};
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
    for (const QString& key : scan.keys) {
        if (key.contains(u'/')) continue; // a key of a group below this section
        const QByteArray& line = scan.lines[key];
        result.pairs.append(
            {key, unescapedIniValue(QByteArrayView(line).sliced(line.indexOf('=') + 1))});
    }
    return result;
}

QByteArray withIniValues(QByteArrayView text, const QString& section, const IniPairs& values) {
    const QByteArrayView data = withoutMark(text);
    Scan scan = scanText(data, section);
    for (const auto& [key, value] : values) {
        if (!scan.lines.contains(key)) scan.keys.append(key);
        scan.lines.insert(key, escapedKey(key) + '=' + escapedIniValue(value));
    }
    // QSettings writes a section's keys in name order.
    std::sort(scan.keys.begin(), scan.keys.end());

    QByteArray block = '[' + escapedKey(section) + "]\n";
    for (const QString& key : scan.keys)
        block += scan.lines[key] + '\n';

    if (scan.spans.isEmpty()) {
        QByteArray result = data.toByteArray();
        if (data.trimmed().isEmpty()) return block;
        if (!result.endsWith('\n') && !result.endsWith('\r')) result += '\n';
        return result + '\n' + block;
    }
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
