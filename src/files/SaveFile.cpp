#include "files/SaveFile.h"

#include "files/Document.h"
#include "files/FileDialogs.h"
#include "files/RecentFiles.h"
#include "platform/BusyPointer.h"
#include "platform/CodePage.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"

void SaveCommand(Document* document) {
    SetWindowPointer(document->windowWidget(), true);
    // The path as it was chosen, not the upper-case caption: on this file system they may name
    // two different files.
    const QString name = document->IsUntitled() ? AskSaveName(QString()) : document->FilePath();
    if (!name.isEmpty()) WriteDocument(document, name);
    SetWindowPointer(document->windowWidget(), false);
}

void SaveAsCommand(Document* document) {
    const QString name =
        AskSaveName(document->IsUntitled() ? QStringLiteral("Untitled.txt") : document->FilePath());
    if (name.isEmpty()) return;
    WriteDocument(document, name);
    NoteRecentFile(name);
}

void WriteDocument(Document* document, const QString& path) {
    QByteArray bytes = document->textArea()->EncodedText();
    bytes.append("\r\n", 2);
    SetBusyPointer(true);
    const QString failure = WriteWholeFile(path, bytes);
    SetBusyPointer(false);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbExclamation, AppTitle());
        return;
    }
    document->SetCaption(UpperCase(path));
    document->SetFilePath(path);
    document->SetChanged(false);
}
