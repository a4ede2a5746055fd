#include "files/OpenFile.h"

#include "files/Document.h"
#include "files/FileHost.h"
#include "files/RecentFiles.h"
#include "platform/BusyPointer.h"
#include "platform/CommonDialog.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

namespace {

enum class LoadOutcome { Opened, Failed, TooLarge };

const QString kTooLarge = QStringLiteral("The file is too large to open.");

// More files than this at once are asked about first: each opens a window of its own.
constexpr qsizetype kManyFiles = 20;
// The names a message of failures lists before it only counts the rest.
constexpr qsizetype kNamesListed = 20;

// LoadDocument, reading no more than limit bytes; says nothing of a failure.
LoadOutcome loadWithin(const QString& path, qint64 limit) {
    setBusyPointer(true);
    FileReadResult file = readWholeFile(path, limit);
    if (file.tooLarge) {
        setBusyPointer(false);
        return LoadOutcome::TooLarge;
    }
    // A file that cannot be read whole opens no window: an empty one bearing the file's name
    // would write an empty file over it on the next Save.
    if (!file.opened || !file.complete) {
        setBusyPointer(false);
        return LoadOutcome::Failed;
    }

    Document* document = fileHost()->newDocument();
    document->setCaption(upperCase(path));
    document->setFilePath(path);
    {
        const QString text = decodeBytes(file.bytes);
        file.bytes = QByteArray(); // a large file is not kept twice over
        document->textArea()->SetText(text);
    }
    // Putting the text in marked the document changed; a freshly opened one is not.
    document->SetChanged(false);
    document->activate();
    setBusyPointer(false);
    return LoadOutcome::Opened;
}

// Why a name did not open; Opened when it did.
enum class OpenOutcome { Opened, CannotOpen, TooLarge, Folder };

// openChosenFile, saying nothing of a failure.
OpenOutcome openQuietly(const QString& path) {
    // A name with no file behind it (or one that cannot be examined) is said to be what it is,
    // rather than too large, and nothing more happens.
    const std::optional<qint64> size = fileLen(path);
    if (!size) return OpenOutcome::CannotOpen;
    if (*size > maxOpenSize) return OpenOutcome::TooLarge;

    // The limit holds for what is actually read, which the size taken by name may not tell: the
    // file may say 0, or be another by now. Found too large, it is refused as above.
    const LoadOutcome loaded = loadWithin(path, maxOpenSize);
    if (loaded == LoadOutcome::TooLarge) return OpenOutcome::TooLarge;
    // A file that could not be read still goes on as the Open command always has: onto the
    // recent list, and its host told that the command reached its end.
    NoteRecentFile(path);
    if (FileHost* host = fileHost()) host->openCommandEnded();
    return loaded == LoadOutcome::Opened ? OpenOutcome::Opened : OpenOutcome::CannotOpen;
}

// The message for one name that did not open, as Open says it.
QString failureMessage(const QString& path, OpenOutcome outcome) {
    switch (outcome) {
    case OpenOutcome::TooLarge:
        return kTooLarge;
    case OpenOutcome::Folder:
        return QStringLiteral("Can't open file: %1\nIt is a folder, not a file.").arg(path);
    default:
        return QStringLiteral("Can't open file: ") + path;
    }
}

// One line of the message that lists several names.
QString failureLine(const QString& path, OpenOutcome outcome) {
    switch (outcome) {
    case OpenOutcome::TooLarge:
        return path + QStringLiteral(" (too large)");
    case OpenOutcome::Folder:
        return path + QStringLiteral(" (a folder)");
    default:
        return path;
    }
}

struct Failure {
    QString path;
    OpenOutcome outcome;
};

void tellFailures(const QList<Failure>& failures) {
    if (failures.isEmpty()) return;
    if (failures.size() == 1) {
        MsgBox(failureMessage(failures[0].path, failures[0].outcome));
        return;
    }
    QString text = QStringLiteral("Can't open %1 of the files:").arg(failures.size());
    const qsizetype listed = std::min(failures.size(), kNamesListed);
    for (qsizetype i = 0; i < listed; ++i)
        text += QLatin1Char('\n') + failureLine(failures[i].path, failures[i].outcome);
    if (failures.size() > listed)
        text += QStringLiteral("\nand %1 more.").arg(failures.size() - listed);
    MsgBox(text);
}

} // namespace

void RunOpenCommand() {
    CommonDialog& dialog = fileHost()->commonDialog();
    dialog.FileName = QString();
    if (dialog.ShowOpen() == CommonDialog::cdlCancel) return;
    openChosenFile(dialog.FileName);
}

void openChosenFile(const QString& path) {
    const OpenOutcome outcome = openQuietly(path);
    if (outcome != OpenOutcome::Opened) MsgBox(failureMessage(path, outcome));
}

void openDroppedFiles(const QStringList& paths) {
    if (paths.size() > kManyFiles) {
        const QString question =
            QStringLiteral("Do you want to open all %1 files?\nEach one opens in a window of "
                           "its own.")
                .arg(paths.size());
        if (MsgBox(question, vbYesNoCancel + vbExclamation) != vbYes) return;
    }
    QList<Failure> failures;
    for (const QString& path : paths) {
        // Open would only say it cannot open the name; a folder dropped by mistake is common
        // enough to be named for what it is.
        const OpenOutcome outcome = isFolder(path) ? OpenOutcome::Folder : openQuietly(path);
        if (outcome != OpenOutcome::Opened) failures.append({path, outcome});
    }
    tellFailures(failures);
}

void LoadDocument(const QString& path) {
    const LoadOutcome loaded = loadWithin(path, maxLoadSize);
    if (loaded != LoadOutcome::Opened)
        MsgBox(failureMessage(path, loaded == LoadOutcome::TooLarge ? OpenOutcome::TooLarge
                                                                    : OpenOutcome::CannotOpen));
}
