#pragma once

class frmNotePad;

void FindCommand(frmNotePad* window);
void FindNextCommand(frmNotePad* window);
// Keeps the find dialog above the frame when a document takes the focus.
void BringFindDialogToFront();
