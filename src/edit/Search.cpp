#include "edit/Search.h"

#include "edit/TextSearch.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "text/TextArea.h"

#include <QPointer>

QString SearchText;
int MatchCase = 0;
int SearchDirection = 0;
int LastFoundStart = 0;
int lastMatchStart = 0;
bool FreshSearch = false;

namespace {
// The text area lastMatchStart belongs to: another document's caret at LastFoundStart moves on
// from its own caret.
QPointer<TextArea> lastSearched;
} // namespace

void resetSearchState() {
    SearchText.clear();
    MatchCase = 0;
    SearchDirection = 0;
    LastFoundStart = 0;
    lastMatchStart = 0;
    lastSearched = nullptr;
    FreshSearch = false;
}

namespace {

// Where a repeat from caret counts from: the last match's real start when it lies inside the CR LF
// the caret stands in front of, in the text area searched last; otherwise the caret itself.
int repeatOrigin(const TextArea* text, int caret) {
    if (text == lastSearched && lastMatchStart == caret + 1 && text->charAt(caret) == u'\r' &&
        text->charAt(caret + 1) == u'\n')
        return lastMatchStart;
    return caret;
}

} // namespace

void SearchNext(TextArea* text) {
    if (!text) return;

    // A repeat from the match just found starts one character past where that match began, also
    // when its selection had to start earlier, at the CR of a break; a fresh search, or one from
    // a caret the user moved, starts at the caret.
    const int caret = text->SelStart();
    const bool repeat = caret == LastFoundStart && !FreshSearch;
    const int origin = repeat ? repeatOrigin(text, caret) : caret;
    const qsizetype start = qsizetype(origin) + (repeat ? 1 : 0);

    const bool folded = !MatchCase;
    const bool down = SearchDirection == 1;
    // Caret position Start is character position Start + 1: downwards the match may begin there;
    // upwards the first position looked at is Start - 1, that is index Start - 2.
    const int found = down ? findForward(text->model(), SearchText, int(start), folded)
                           : findBackward(text->model(), SearchText, int(start - 2), folded);
    if (found >= 0) {
        // A match that begins or ends inside a CR LF shows with the whole break selected.
        text->SetSelStart(int(found));
        text->SetSelLength(found + int(SearchText.size()) - text->SelStart());
        lastMatchStart = found;
    } else {
        MsgBox(QStringLiteral("Cannot find \"") + SearchText + u'"', vbOKOnly, appTitle());
        lastMatchStart = origin;
    }
    LastFoundStart = text->SelStart();
    lastSearched = text;
    FreshSearch = false;
}
