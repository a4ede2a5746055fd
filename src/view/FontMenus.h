#pragma once

struct DocumentMenus;
class frmNotePad;

// A new document window ticks "Arial" and "10".
void MarkInitialFont(DocumentMenus& menus);
void FontNameClicked(frmNotePad* window, int index);
void FontSizeClicked(frmNotePad* window, int index);
