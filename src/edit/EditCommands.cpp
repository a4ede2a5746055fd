#include "edit/EditCommands.h"

#include "platform/Clipboard.h"
#include "platform/DateTime.h"
#include "text/TextArea.h"

#include <QApplication>

void CutSelection(TextArea* text) {
    if (!text) return;
    setClipboardText(text->SelText());
    text->SetSelText(QString());
}

void CopySelection(TextArea* text) {
    if (text) setClipboardText(text->SelText());
}

void PasteText(TextArea* text) {
    if (text) text->SetSelText(getClipboardText());
}

void deleteCommand(TextArea* document) {
    // The Del key works where the typing focus is; with the focus elsewhere, in the document.
    TextArea* text = qobject_cast<TextArea*>(QApplication::focusWidget());
    if (!text) text = document;
    if (!text) return;
    const int start = text->SelStart();
    if (start == text->textLength()) return;
    if (text->SelLength() == 0) {
        text->SetSelLength(1);
        // A CR LF break goes as one; a lone CR that came from a file goes alone, so the character
        // behind it stays.
        if (text->charAt(start) == u'\r' && text->charAt(start + 1) == u'\n') text->SetSelLength(2);
    }
    text->SetSelText(QString());
}

void selectAllCommand(TextArea* text) {
    if (!text) return;
    text->SetSelStart(0);
    text->SetSelLength(text->textLength());
}

void timeDateCommand(TextArea* text) {
    if (text) text->SetSelText(generalDateNow());
}
