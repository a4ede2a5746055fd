#pragma once

#include <QByteArray>

// Documents for the benchmarks: words of mixed case, some Windows-1252 letters, lines of uneven
// length, the same bytes for the same arguments on every run.
enum class Breaks { CrLf, Mixed };

QByteArray makeDocumentBytes(qsizetype size, Breaks breaks, unsigned seed = 1);

// A piece of text that makeDocumentBytes never produces: a search for it finds nothing.
constexpr const char* kAbsentWord = "Xylophone!";
