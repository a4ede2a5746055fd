#include "view/InfoDialogs.h"

void ShowAbout() {}
void ShowUnderConstruction() {}
