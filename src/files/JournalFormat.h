#pragma once

#include "platform/JournalFolder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// A journal: what rebuilds the text of an unsaved document exactly. A header names the format and
// the document; then records, each checked by a CRC-32 of its own: a whole text, or a range of the
// text before it replaced by new text. Text is the code page's bytes, as a save writes them, or
// where the document holds a character the code page lacks, UTF-16. Reading takes every record
// that is whole, in order, and stops at the first that is not.

struct JournalMeta {
    bool titled = false;
    QString path;    // the file, for a titled document
    QString caption; // as the window showed it
    // The file as it was when the journal began: one that differs now was changed since.
    std::optional<FileStamp> stamp;
};

enum class JournalText : quint8 { CodePage = 0, Utf16 = 1 };

// The start of a journal: the format's mark and the document's record.
QByteArray journalStart(const JournalMeta& meta);

// A record around text that is not copied: head, then the text, then tail.
struct JournalRecord {
    QByteArray head;
    QByteArrayView text;
    QByteArray tail;
    qint64 size() const { return head.size() + text.size() + tail.size(); }
};
// The whole text.
JournalRecord wholeTextRecord(QByteArrayView text, JournalText kind);
// The text from position from, removed characters long, replaced by text.
JournalRecord replaceRecord(qint64 from, qint64 removed, QByteArrayView text, JournalText kind);

struct JournalReading {
    bool known = false; // the mark and the document's record were read
    bool whole = false; // every byte of it was read as a record, and it holds a text
    JournalMeta meta;
    QString text; // as far as the records that are whole rebuild it
};
// A text that would grow past maxLength characters is taken as damaged there.
JournalReading readJournal(QByteArrayView bytes, qint64 maxLength);

quint32 crc32Of(QByteArrayView bytes, quint32 crc = 0);
