#include "files/JournalStore.h"

#include "files/DocumentJournal.h"
#include "platform/BackgroundQueue.h"
#include "platform/JournalFolder.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/WriteSteps.h"

#include <QCoreApplication>
#include <QPointer>

struct JournalFile {
    QByteArray name;
    QPointer<DocumentJournal> owner; // read on the program's thread only
    // The writing thread's own from here on.
    Fd fd;
    qint64 size = 0;
    bool failed = false; // the file does not hold what was asked of it: only a whole text mends it
    bool stampTaken = false;
    std::optional<FileStamp> stamp;
    // The program's thread's: whether it counts among the journals written.
    bool counted = false;
};

namespace {

struct Store {
    int nextNumber = 1;
    int written = 0; // journals with a file, on the program's thread
    bool toldNotKept = false;
    // The writing thread's own.
    JournalFolder folder;
    // Last, so that it ends first, with every write done.
    BackgroundQueue queue;
};

Store& store() {
    static Store s;
    return s;
}

void tellNotKept(const QString& why) {
    Store& s = store();
    if (s.toldNotKept) return;
    s.toldNotKept = true;
    MsgBox(QStringLiteral("Unsaved changes cannot be kept: %1\nThe editor goes on working and "
                          "keeps trying, but until it can, what has not been saved is lost if the "
                          "editor is ended without asking about it.")
               .arg(why),
           vbExclamation, appTitle());
}

// From the writing thread: the file did not take what it was given. On the program's thread its
// window writes it whole again later, and the user hears of it once.
void reportFailure(const std::shared_ptr<JournalFile>& file, const QString& why) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [file, why] {
            if (file->owner) file->owner->writeFailed();
            tellNotKept(why);
        },
        Qt::QueuedConnection);
}

QString failureReason(const QString& folder, int code) {
    return QStringLiteral("%1 (%2)").arg(writeReason(code), folder);
}

} // namespace

std::shared_ptr<JournalFile> newJournalFile(DocumentJournal* owner) {
    auto file = std::make_shared<JournalFile>();
    file->name = "document-" + QByteArray::number(store().nextNumber++) + kJournalSuffix;
    file->owner = owner;
    return file;
}

bool journalsHaveAPlace() {
    if (!userStateFolder().isEmpty()) return true;
    tellNotKept(QStringLiteral("there is no home folder to keep them in (neither HOME nor "
                               "XDG_STATE_HOME names one)."));
    return false;
}

void writeWholeJournal(const std::shared_ptr<JournalFile>& file, const JournalMeta& meta,
                       QByteArray text, JournalText kind) {
    Store& s = store();
    const QString stateFolder = userStateFolder();
    if (!std::exchange(file->counted, true)) ++s.written;
    s.queue.post([file, meta, text = std::move(text), kind, stateFolder] {
        Store& s = store();
        // Removed under the editor: the journals go to a new folder, each written whole again as
        // its next change fails.
        if (s.folder.gone()) s.folder.forget();
        if (!s.folder.isOpen()) {
            if (const int code = s.folder.open(stateFolder)) {
                file->failed = true;
                reportFailure(file, failureReason(journalsFolderIn(stateFolder), code));
                return;
            }
        }
        JournalMeta withStamp = meta;
        // The file as it was when the journal began; a later whole text keeps that.
        if (!std::exchange(file->stampTaken, true))
            file->stamp = meta.titled ? fileStamp(meta.path) : std::nullopt;
        withStamp.stamp = file->stamp;
        const QByteArray start = journalStart(withStamp);
        const JournalRecord whole = wholeTextRecord(text, kind);
        const QByteArrayView parts[] = {start, whole.head, whole.text, whole.tail};
        const int code = s.folder.writeFresh(file->name, parts, file->fd, file->size);
        file->failed = code != 0;
        if (code) reportFailure(file, failureReason(s.folder.path(), code));
    });
}

void writeJournalChange(const std::shared_ptr<JournalFile>& file, qint64 from, qint64 removed,
                        QByteArray text, JournalText kind) {
    store().queue.post([file, from, removed, text = std::move(text), kind] {
        if (file->failed || !file->fd.valid()) return;
        const JournalRecord change = replaceRecord(from, removed, text, kind);
        const QByteArrayView parts[] = {change.head, change.text, change.tail};
        const int code = JournalFolder::appendSynced(file->fd.get(), file->size, parts);
        if (code) {
            file->failed = true;
            reportFailure(file, failureReason(store().folder.path(), code));
        }
    });
}

void removeJournal(const std::shared_ptr<JournalFile>& file) {
    Store& s = store();
    if (!std::exchange(file->counted, false)) return;
    const bool last = --s.written == 0;
    s.queue.post([file, last] {
        Store& s = store();
        file->fd.close();
        if (s.folder.isOpen()) s.folder.remove(file->name);
        if (last) s.folder.removeWhole();
    });
}

void forgetJournalOwner(const std::shared_ptr<JournalFile>& file) {
    file->owner = nullptr;
}

void completeJournals() {
    for (DocumentJournal* journal : DocumentJournal::all())
        journal->writeNow();
    store().queue.waitIdle();
}

void endJournals() {
    for (DocumentJournal* journal : DocumentJournal::all())
        journal->discard();
    Store& s = store();
    s.queue.post([] { store().folder.removeWhole(); });
    s.queue.waitIdle();
}

void resetJournalState() {
    store().toldNotKept = false;
}
