#pragma once

#include <QString>

// The one search state, shared by every document window and the find dialog.
extern QString SearchText;
extern int MatchCase;       // 0 or 1, as the Match Case box
extern int SearchDirection; // 1 down, 0 up
extern int LastFoundStart;  // the caret the last search left
extern bool FreshSearch;    // from the Find command until the next search
// Where the last match really began, or where a search that found nothing counted from. One
// past LastFoundStart when the match began on the LF of a CR LF: the caret cannot stand inside
// the break, so the selection starts at its CR.
extern int lastMatchStart;

void resetSearchState();

class TextArea;

// Searches the text area once, from the caret, in SearchDirection; nothing for none.
void SearchNext(TextArea* text);
