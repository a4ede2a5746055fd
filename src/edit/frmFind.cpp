#include "edit/frmFind.h"

void FindCommand(frmNotePad*) {}
void FindNextCommand(frmNotePad*) {}
void BringFindDialogToFront() {}
