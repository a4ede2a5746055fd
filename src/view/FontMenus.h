#pragma once

struct DocumentMenus;
class frmNotePad;

// A new document window ticks "Arial" and "10".
void MarkInitialFont(DocumentMenus& menus);

// The Font Style and Font Size items of a window: the text area takes the chosen face or size,
// and the ticks follow what it reports back in use. A report that names none of the items leaves
// every tick as it was. The document itself, and whether it changed, are not touched.
void FontNameClicked(frmNotePad* window, int index);
void FontSizeClicked(frmNotePad* window, int index);

// A size in points to the nearest whole number, a half going to the even neighbour.
int NearestWholePoints(double points);
