#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Documents are 8-bit text in Windows-1252. Every byte maps to one character and back, the five
// bytes the code page leaves undefined to the control characters of the same number, so a file
// always comes back byte for byte.

// The character that byte b stands for.
QChar charForByte(unsigned char b);

// True when c is one of the 256 characters a document can hold.
bool codePageHolds(QChar c);

// The byte for a character outside Latin-1's own range; '?' when the code page cannot hold it.
unsigned char byteForOtherChar(QChar c);

// The byte for c; '?' for a character the code page cannot hold. Inline, as a save turns every
// character of the document with it.
inline unsigned char byteForChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    return byteForOtherChar(c);
}

// Writes the byte for each character of text to out, text.size() bytes, and gives the end.
char* encodeInto(QStringView text, char* out);

// Writes the character for each byte to out, bytes.size() characters, and gives the end.
QChar* decodeInto(QByteArrayView bytes, QChar* out);

QString decodeBytes(const QByteArray& bytes);
QByteArray encodeText(const QString& text);

// text with every character the code page cannot hold replaced by '?'.
QString toCodePage(const QString& text);
