#include "edit/Search.h"

#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QPointer>

QString SearchText;
int MatchCase = 0;
int SearchDirection = 0;
int LastFoundStart = 0;
int LastMatchStart = 0;
bool FreshSearch = false;

namespace {
// The text area LastMatchStart belongs to: another document's caret at LastFoundStart moves on
// from its own caret.
QPointer<TextArea> LastSearched;
} // namespace

void ResetSearchState() {
    SearchText.clear();
    MatchCase = 0;
    SearchDirection = 0;
    LastFoundStart = 0;
    LastMatchStart = 0;
    LastSearched = nullptr;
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

// Where a repeat from caret counts from: the last match's real start when it lies inside the CR LF
// the caret stands in front of, in the text area searched last; otherwise the caret itself.
int RepeatOrigin(const TextArea* text, int caret) {
    if (text == LastSearched && LastMatchStart == caret + 1 && text->CharAt(caret) == u'\r' &&
        text->CharAt(caret + 1) == u'\n')
        return LastMatchStart;
    return caret;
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

    // A repeat from the match just found starts one character past where that match began, also
    // when its selection had to start earlier, at the CR of a break; a fresh search, or one from
    // a caret the user moved, starts at the caret.
    const int caret = text->SelStart();
    const bool repeat = caret == LastFoundStart && !FreshSearch;
    const int origin = repeat ? RepeatOrigin(text, caret) : caret;
    const qsizetype start = qsizetype(origin) + (repeat ? 1 : 0);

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
        // A match that begins or ends inside a CR LF shows with the whole break selected.
        text->SetSelStart(int(found));
        text->SetSelLength(int(found + pattern.size()) - text->SelStart());
        LastMatchStart = int(found);
    } else {
        MsgBox(QStringLiteral("Cannot find \"") + SearchText + u'"', vbOKOnly, AppTitle());
        LastMatchStart = origin;
    }
    LastFoundStart = text->SelStart();
    LastSearched = text;
    FreshSearch = false;
}
