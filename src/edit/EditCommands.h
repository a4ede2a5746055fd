#pragma once

class TextArea;

// The clipboard commands, shared by the Edit menu and the toolbar; they work on the text area of
// the frame's active document window, and do nothing while none is open.
void CutSelection();
void CopySelection();
void PasteText();

void DeleteCommand();
void SelectAllCommand();
void TimeDateCommand(TextArea* text);
