#include "files/Recovery.h"

#include "files/Document.h"
#include "files/FileHost.h"
#include "files/JournalFormat.h"
#include "files/JournalStore.h"
#include "files/OpenFile.h"
#include "platform/BusyPointer.h"
#include "platform/FileAccess.h"
#include "platform/JournalFolder.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

#include <vector>

namespace {

// A journal holds the text whole at least once, and changes that add up to no more than it
// again, each with a few bytes of its own: anything far larger is not one this editor wrote.
constexpr qint64 kLargestJournal = 6 * maxLoadSize;
// How much of an untitled document's first line names it in the question.
constexpr int kNameLength = 40;

struct Found {
    JournalReading reading;
    bool fileChanged = false;
    bool fileGone = false;
};

Found readFound(const QString& path) {
    Found found;
    const FileReadResult file = readWholeFile(path, kLargestJournal);
    if (file.opened && !file.tooLarge) found.reading = readJournal(file.bytes, maxLoadSize);
    if (!file.complete) found.reading.whole = false;
    const JournalMeta& meta = found.reading.meta;
    if (meta.titled) {
        const std::optional<FileStamp> now = fileStamp(meta.path);
        found.fileGone = !now && meta.stamp.has_value();
        found.fileChanged = !found.fileGone && now != meta.stamp;
    }
    return found;
}

bool recoverable(const Found& found) {
    return found.reading.known && !found.reading.text.isNull();
}

// An untitled document by the start of its text, as far as it is one line of print.
QString untitledName(const QString& text) {
    QString line;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || line.size() > kNameLength) break;
        line += c.isPrint() ? c : QChar(u' ');
    }
    line = line.trimmed();
    if (line.isEmpty()) return QStringLiteral("Untitled (%1 characters)").arg(text.size());
    if (line.size() > kNameLength) line = line.left(kNameLength) + QStringLiteral("...");
    return QStringLiteral("Untitled, beginning \"%1\"").arg(line);
}

QString question(const std::vector<Found>& found, int unreadable) {
    const qsizetype count = qsizetype(found.size());
    QString text = count == 1
                       ? QStringLiteral("The editor did not end normally last time, and kept "
                                        "the unsaved changes of one document:\n")
                       : QStringLiteral("The editor did not end normally last time, and kept "
                                        "the unsaved changes of %1 documents:\n")
                             .arg(count);
    for (const Found& f : found) {
        const JournalReading& r = f.reading;
        QString line = r.meta.titled ? r.meta.path : untitledName(r.text);
        if (f.fileChanged) line += QStringLiteral(" (the file has changed on disk since)");
        if (f.fileGone) line += QStringLiteral(" (the file is no longer on the disk)");
        if (!r.whole) line += QStringLiteral(" (damaged: its end may be missing)");
        text += QStringLiteral("\n") + line;
    }
    if (unreadable > 0)
        text += QStringLiteral("\n\n%1 more could not be read at all.").arg(unreadable);
    text += count == 1
                ? QStringLiteral("\n\nOpen it again? Yes opens it in a window of its own, No "
                                 "discards it, Cancel keeps it for the next start.")
                : QStringLiteral("\n\nOpen them again? Yes opens each in a window of its "
                                 "own, No discards them, Cancel keeps them for the next "
                                 "start.");
    return text;
}

void openRecovered(const Found& found) {
    const JournalReading& r = found.reading;
    Document* document = r.meta.titled ? fileHost()->newDocument() : fileHost()->newBlankDocument();
    if (r.meta.titled) {
        document->setCaption(upperCase(r.meta.path));
        document->setFilePath(r.meta.path);
    }
    document->textArea()->SetText(r.text);
    // Unsaved, as it was left: the close prompt and Save treat it as any changed document.
    document->SetChanged(true);
    document->activate();
}

} // namespace

void offerLeftJournals() {
    std::vector<std::unique_ptr<LeftFolder>> left = takeLeftFolders(userStateFolder());
    if (left.empty()) return;
    setBusyPointer(true);
    std::vector<Found> found;
    int unreadable = 0;
    for (const auto& folder : left)
        for (const QString& path : folder->journals) {
            Found f = readFound(path);
            if (recoverable(f))
                found.push_back(std::move(f));
            else
                ++unreadable;
        }
    setBusyPointer(false);
    if (found.empty()) {
        // An editor killed before its first journal was written leaves an empty folder. One that
        // holds only what cannot be read (another version's) is left as it is.
        if (unreadable == 0)
            for (const auto& folder : left)
                removeLeftFolder(*folder);
        return;
    }
    const int answer =
        MsgBox(question(found, unreadable), vbYesNoCancel | vbExclamation, appTitle());
    if (answer == vbCancel) return;
    if (answer == vbYes) {
        setBusyPointer(true);
        for (const Found& f : found)
            openRecovered(f);
        // The documents' own journals are on the disk before the ones they came from go.
        completeJournals();
        setBusyPointer(false);
    }
    for (const auto& folder : left)
        removeLeftFolder(*folder);
}
