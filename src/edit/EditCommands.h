#pragma once

class TextArea;

// The edit commands on a document's text area: the shell passes the active document's (or, for
// Time/Date, that of the window whose menu was used). Each does nothing when given nullptr: the
// toolbar may ask while no document window is open.

// The clipboard commands, shared by the Edit menu and the toolbar.
void CutSelection(TextArea* text);
void CopySelection(TextArea* text);
void PasteText(TextArea* text);

// Works in the text area that holds the typing focus; with the focus elsewhere, in document.
void deleteCommand(TextArea* document);
void selectAllCommand(TextArea* text);
void timeDateCommand(TextArea* text);
