#include "edit/Search.h"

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

void SearchNext() {}
