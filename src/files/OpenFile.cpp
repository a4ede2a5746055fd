#include "files/OpenFile.h"

#include "files/Document.h"
#include "files/FileHost.h"
#include "files/RecentFiles.h"
#include "platform/BusyPointer.h"
#include "platform/CodePage.h"
#include "platform/CommonDialog.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "view/Toolbar.h"

namespace {

enum class LoadOutcome { Opened, Failed, TooLarge };

void sayTooLarge() {
    MsgBox(QStringLiteral("The file is too large to open."));
}

// LoadDocument, reading no more than limit bytes.
LoadOutcome loadWithin(const QString& path, qint64 limit) {
    setBusyPointer(true);
    FileReadResult file = readWholeFile(path, limit);
    if (file.tooLarge) {
        setBusyPointer(false);
        sayTooLarge();
        return LoadOutcome::TooLarge;
    }
    // A file that cannot be read whole opens no window: an empty one bearing the file's name
    // would write an empty file over it on the next Save.
    if (!file.opened || !file.complete) {
        setBusyPointer(false);
        MsgBox(QStringLiteral("Can't open file: ") + path);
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

} // namespace

void RunOpenCommand() {
    CommonDialog& dialog = fileHost()->commonDialog();
    dialog.FileName = QString();
    if (dialog.ShowOpen() == CommonDialog::cdlCancel) return;
    openChosenFile(dialog.FileName);
}

void openChosenFile(const QString& path) {
    // A name with no file behind it (or one that cannot be examined) is said to be what it is,
    // rather than too large, and nothing more happens.
    const std::optional<qint64> size = fileLen(path);
    if (!size) {
        MsgBox(QStringLiteral("Can't open file: ") + path);
        return;
    }
    if (*size > maxOpenSize) {
        sayTooLarge();
        return;
    }

    // The limit holds for what is actually read, which the size taken by name may not tell: the
    // file may say 0, or be another by now. Found too large, it is refused as above.
    if (loadWithin(path, maxOpenSize) == LoadOutcome::TooLarge) return;
    NoteRecentFile(path);
    if (EditButtonsHidden) {
        showEditButtons();
        EditButtonsHidden = false;
    }
}

void openDroppedFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        // Open would only say it cannot open the name; a folder dropped by mistake is common
        // enough to be named for what it is.
        if (isFolder(path))
            MsgBox(QStringLiteral("Can't open file: %1\nIt is a folder, not a file.").arg(path));
        else
            openChosenFile(path);
    }
}

void LoadDocument(const QString& path) {
    loadWithin(path, maxLoadSize);
}
