#include "edit/Search.h"

#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

QString SearchText;
int MatchCase = 0;
int SearchDirection = 0;
int LastFoundStart = 0;
bool FreshSearch = false;

void ResetSearchState() {
    SearchText.clear();
    MatchCase = 0;
    SearchDirection = 0;
    LastFoundStart = 0;
    FreshSearch = false;
}

namespace {

// The 0-based index where the first occurrence of pattern at or after from begins; -1 for none.
qsizetype FindDown(QStringView subject, QStringView pattern, qsizetype from) {
    if (from > subject.size()) return -1;
    return subject.indexOf(pattern, from);
}

// The 0-based index of the nearest occurrence that begins at or before last, looking backwards;
// -1 for none. A piece cut short by the end of the text never equals the pattern, so only whole
// occurrences count.
qsizetype FindUp(QStringView subject, QStringView pattern, qsizetype last) {
    // lastIndexOf reads a negative start as counted from the end.
    if (last < 0 || subject.isEmpty()) return -1;
    return subject.lastIndexOf(pattern, std::min(last, subject.size() - 1));
}

bool HoldsBreak(QStringView pattern) {
    for (const QChar c : pattern)
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) return true;
    return false;
}

} // namespace

void SearchNext() {
    frmMDI* frame = MDIFrame();
    frmNotePad* document = frame ? frame->ActiveDocument() : nullptr;
    if (!document) return;
    TextArea* text = document->Text1;

    // A repeat from the match just found starts one character on; a fresh search, or one from a
    // caret the user moved, starts at the caret.
    const int caret = text->SelStart();
    const int offset = (caret == LastFoundStart && !FreshSearch) ? 1 : 0;
    const qsizetype start = qsizetype(caret) + offset;

    const bool folded = !MatchCase;
    const QString pattern = folded ? UpperCase(SearchText) : SearchText;
    const bool down = SearchDirection == 1;
    // Caret position Start is character position Start + 1: downwards the match may begin there;
    // upwards the first position looked at is Start - 1, that is index Start - 2.
    qsizetype found = -1;
    if (pattern.isEmpty() || HoldsBreak(pattern)) {
        // A pattern that may run across line breaks is looked for in the whole text, breaks and
        // all, folded once per search; upper-casing keeps every character in its place.
        QString subject = text->Text();
        if (folded) subject = UpperCase(subject);
        found = down ? FindDown(subject, pattern, start) : FindUp(subject, pattern, start - 2);
    } else {
        found = down ? text->FindForward(pattern, int(start), folded)
                     : text->FindBackward(pattern, int(start - 2), folded);
    }
    if (found >= 0) {
        text->SetSelStart(int(found));
        text->SetSelLength(int(pattern.size()));
    } else {
        MsgBox(QStringLiteral("Cannot find \"") + SearchText + u'"', vbOKOnly, AppTitle());
    }
    LastFoundStart = text->SelStart();
    FreshSearch = false;
}
