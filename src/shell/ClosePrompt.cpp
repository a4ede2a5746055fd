#include "shell/ClosePrompt.h"

#include "files/FileDialogs.h"
#include "files/SaveFile.h"
#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

bool ClosePrompt(frmNotePad* window) {
    const int slot = window->Slot();
    if (slot == 0 || !SlotStates[slot].Changed) return false;
    // The two lines are joined by a line feed and then a carriage return, in that order.
    const QString message = QStringLiteral("The text in [") + window->Caption() +
                            QStringLiteral("] has changed.") + QChar(10) + QChar(13) +
                            QStringLiteral("Do you want to save the changes?");
    switch (MsgBox(message, vbYesNoCancel | vbExclamation, MDIFrame()->windowTitle())) {
    case vbYes: {
        const QString name =
            window->IsUntitled() ? AskSaveName(QStringLiteral("untitled.txt")) : window->FilePath();
        // A cancelled save dialog still lets the window close: the user said Yes, then no name.
        if (name.isEmpty()) return false;
        WriteDocument(window, name);
        // A write that failed has been reported; closing now would lose the very edits the user
        // asked to keep, so the window stays (and a frame close stops) with its text unchanged.
        return SlotStates[slot].Changed;
    }
    case vbNo:
        return false;
    default:
        return true;
    }
}
