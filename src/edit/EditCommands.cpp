#include "edit/EditCommands.h"

#include "platform/Clipboard.h"
#include "platform/DateTime.h"
#include "platform/TextArea.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QApplication>

namespace {

// The text area of the document the user works in; nullptr while no document window is open.
TextArea* ActiveText() {
    frmMDI* frame = MDIFrame();
    if (!frame) return nullptr;
    frmNotePad* document = frame->ActiveDocument();
    return document ? document->Text1 : nullptr;
}

} // namespace

void CutSelection() {
    TextArea* text = ActiveText();
    if (!text) return;
    SetClipboardText(text->SelText());
    text->SetSelText(QString());
}

void CopySelection() {
    if (TextArea* text = ActiveText()) SetClipboardText(text->SelText());
}

void PasteText() {
    if (TextArea* text = ActiveText()) text->SetSelText(GetClipboardText());
}

void DeleteCommand() {
    // The Del key works where the typing focus is; with the focus elsewhere, in the active
    // document.
    TextArea* text = qobject_cast<TextArea*>(QApplication::focusWidget());
    if (!text) text = ActiveText();
    if (!text) return;
    const int start = text->SelStart();
    if (start == text->TextLength()) return;
    if (text->SelLength() == 0) {
        text->SetSelLength(1);
        // A CR LF break goes as one; a lone CR that came from a file goes alone, so the character
        // behind it stays.
        if (text->CharAt(start) == u'\r' && text->CharAt(start + 1) == u'\n') text->SetSelLength(2);
    }
    text->SetSelText(QString());
}

void SelectAllCommand() {
    TextArea* text = ActiveText();
    if (!text) return;
    text->SetSelStart(0);
    text->SetSelLength(text->TextLength());
}

void TimeDateCommand(TextArea* text) {
    if (text) text->SetSelText(GeneralDateNow());
}
