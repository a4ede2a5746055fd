#pragma once

#include <QString>

// The one search state, shared by every document window and the find dialog.
extern QString SearchText;
extern int MatchCase;       // 0 or 1, as the Match Case box
extern int SearchDirection; // 1 down, 0 up
extern int LastFoundStart;  // the caret the last search left
extern bool FreshSearch;    // from the Find command until the next search

void ResetSearchState();

// Searches the frame's active document once, from the caret, in SearchDirection.
void SearchNext();
