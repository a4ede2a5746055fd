#include "files/SaveFile.h"

#include "files/FileDialogs.h"
#include "files/RecentFiles.h"
#include "platform/BusyPointer.h"
#include "platform/CodePage.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "shell/DocumentTable.h"
#include "shell/frmNotePad.h"

void SaveCommand(frmNotePad* window) {
    SetWindowPointer(window, true);
    // The path as it was chosen, not the upper-case caption: on this file system they may name
    // two different files.
    const QString name = window->IsUntitled() ? AskSaveName(QString()) : window->FilePath();
    if (!name.isEmpty()) WriteDocument(window, name);
    SetWindowPointer(window, false);
}

void SaveAsCommand(frmNotePad* window) {
    const QString name =
        AskSaveName(window->IsUntitled() ? QStringLiteral("Untitled.txt") : window->FilePath());
    if (name.isEmpty()) return;
    WriteDocument(window, name);
    NoteRecentFile(name);
}

void WriteDocument(frmNotePad* window, const QString& path) {
    QByteArray bytes = window->Text1->EncodedText();
    bytes.append("\r\n", 2);
    SetBusyPointer(true);
    const QString failure = WriteWholeFile(path, bytes);
    SetBusyPointer(false);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbExclamation, AppTitle());
        return;
    }
    window->SetCaption(UpperCase(path));
    window->SetFilePath(path);
    SetChanged(window->Slot(), false);
}
