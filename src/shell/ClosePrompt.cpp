#include "shell/ClosePrompt.h"

#include "files/FileDialogs.h"
#include "files/SaveFile.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "shell/frmNotePad.h"

bool closePrompt(frmNotePad* window) {
    if (!window->Changed()) return false;
    // The two lines are joined by a line feed and then a carriage return, in that order.
    const QString message = QStringLiteral("The text in [") + window->caption() +
                            QStringLiteral("] has changed.") + QChar(10) + QChar(13) +
                            QStringLiteral("Do you want to save the changes?");
    // The program's own title: the frame's caption grows the document's name while one is
    // maximized.
    switch (MsgBox(message, vbYesNoCancel | vbExclamation, appTitle())) {
    case vbYes: {
        const QString name =
            window->isUntitled() ? AskSaveName(QStringLiteral("untitled.txt")) : window->filePath();
        // The user asked to keep the edits: without a name, or after a write that failed (and was
        // reported), closing would lose them, so the window stays and a frame close stops.
        if (name.isEmpty()) return true;
        WriteDocument(window, name);
        return window->Changed();
    }
    case vbNo:
        return false;
    default:
        return true;
    }
}
