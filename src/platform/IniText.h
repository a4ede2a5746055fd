#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// The settings store's text, read and written the way QSettings' INI format has it, so that a
// store written by either reads the same in both. Only one section is ever changed; every other
// byte of the store is kept as it was.

using IniPairs = QList<QPair<QString, QString>>;

struct IniSection {
    // False when a line of the section is neither a key with '=' nor a comment, or a section
    // header is not closed: writing the section anew would drop such a line.
    bool wellFormed = true;
    // The section's own keys in the order they stand in the text; a key given twice keeps its
    // first place and its last value, as QSettings reads it. A value QSettings would take as a list
    // is its raw text.
    IniPairs pairs;
};

IniSection readIniSection(QByteArrayView text, const QString& section);

// The text with the section's keys set to the values, the section's keys in name order as
// QSettings writes them. A byte-order mark is dropped, as QSettings drops it.
QByteArray withIniValues(QByteArrayView text, const QString& section, const IniPairs& values);
