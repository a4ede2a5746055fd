#include "files/SaveFile.h"

#include "files/Document.h"
#include "files/FileDialogs.h"
#include "files/RecentFiles.h"
#include "platform/BusyPointer.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

void saveCommand(Document* document) {
    setWindowPointer(document->windowWidget(), true);
    // The path as it was chosen, not the upper-case caption: on this file system they may name
    // two different files.
    const QString name = document->isUntitled() ? AskSaveName(QString()) : document->filePath();
    if (!name.isEmpty()) WriteDocument(document, name);
    setWindowPointer(document->windowWidget(), false);
}

void saveAsCommand(Document* document) {
    const QString name =
        AskSaveName(document->isUntitled() ? QStringLiteral("Untitled.txt") : document->filePath());
    if (name.isEmpty()) return;
    WriteDocument(document, name);
    NoteRecentFile(name);
}

void WriteDocument(Document* document, const QString& path) {
    setBusyPointer(true);
    // The text's pieces as the model holds them, and the line break a save ends with: the
    // document's bytes are never copied into one.
    std::vector<QByteArrayView> parts = document->textArea()->encodedPieces();
    parts.push_back(QByteArrayView("\r\n", 2));
    const FileWriteResult result = writeWholeFile(path, parts);
    setBusyPointer(false);
    if (!result.written) {
        MsgBox(result.message, vbExclamation, appTitle());
        return;
    }
    document->setCaption(upperCase(path));
    document->setFilePath(path);
    document->SetChanged(false);
    // Saved all the same: the disk holds the new text, though it may not keep it.
    if (!result.message.isEmpty()) MsgBox(result.message, vbExclamation, appTitle());
}
