#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

class Document;
class TextModel;
struct JournalFile;

// The journal of one document window: while the document has unsaved changes, what rebuilds its
// text exactly is on the disk, kJournalIntervalMs after a change at the latest. The first write
// after the document was saved or opened holds the whole text; each later one only the range that
// changed since the one before (all in front of the first edit's start and behind every edit's end
// is as it was), until the changes written add up to more than the text, when it is written whole
// again. Documents larger than the editor reads keep none.
class DocumentJournal : public QObject {
    Q_OBJECT

  public:
    DocumentJournal(Document& document, TextModel& model, QObject* parent = nullptr);
    ~DocumentJournal() override;

    // The document was saved or its window closed: the journal goes, and a later change begins
    // a new one.
    void discard();
    // What changed since the last write, written now rather than at the next tick.
    void writeNow();
    // A write did not reach the disk: the text is written whole at the next try.
    void writeFailed();

    // Every document window's journal, oldest first.
    static QList<DocumentJournal*> all();

  private:
    void contentsChanged(int from, int removed, int added);
    void write();
    void writeWhole(int length);
    void forgetChanges(int length);
    void dropFile();

    Document& document_;
    TextModel& model_;
    QTimer timer_;
    std::shared_ptr<JournalFile> file_;
    bool wholeWanted_ = true;
    qint64 changesWritten_ = 0;
    // The text as the journal last had it was this long; everything in front of unchangedFront_
    // and the last unchangedBack_ characters are the same in the text now.
    int lengthWritten_ = 0;
    int unchangedFront_ = 0;
    int unchangedBack_ = 0;
    bool changed_ = false;
    // How much the document grew by the changes seen since the program's thread last went back
    // to its events: a change handled inside another's was made after it, and may have moved it.
    qint64 grownInEvent_ = 0;
};
