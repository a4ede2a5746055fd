#pragma once

#include <QByteArray>
#include <QString>

// Documents for the benchmarks: words of mixed case, some Windows-1252 letters, lines of uneven
// length, the same bytes for the same arguments on every run.
enum class Breaks { CrLf, Mixed };

QByteArray makeDocumentBytes(qsizetype size, Breaks breaks, unsigned seed = 1);

// A piece of text that makeDocumentBytes never produces: a search for it finds nothing.
constexpr const char* kAbsentWord = "Xylophone!";

// Lines of one letter each, a to z in turn, each ending in CR LF or, for Breaks::Mixed, in a lone
// CR, a lone LF and CR LF in turn ("a\rb\nc\r\n"): the most lines a document of that size holds.
QByteArray makeShortLines(qsizetype size, Breaks breaks);

// The same lines with every break a lone LF, for a bare text edit: as many lines, the same letters.
QString sameLinesForQt(const QByteArray& bytes);

// Words and spaces with no line break at all: one line of that size.
QByteArray makeOneLine(qsizetype size, unsigned seed = 1);

// The bytes with every letter outside ASCII made 'e': a text every other editor opens as it is.
QByteArray plainAscii(QByteArray bytes);
