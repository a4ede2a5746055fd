#pragma once

#include <array>

class QAction;
class TextArea;

// A new document window ticks "Arial" and "10".
void markInitialFont(const std::array<QAction*, 4>& names, const std::array<QAction*, 5>& sizes);

// The Font Style and Font Size items of a window: the text area takes the chosen face or size,
// and the ticks follow what it reports back in use. A report that names none of the items leaves
// every tick as it was. The document itself, and whether it changed, are not touched. checked is
// what the chosen item's triggered(bool) carried: its mark after Qt flipped it.
void fontNameClicked(TextArea& text, const std::array<QAction*, 4>& items, int index, bool checked);
void fontSizeClicked(TextArea& text, const std::array<QAction*, 5>& items, int index, bool checked);

// A size in points to the nearest whole number, a half going to the even neighbour.
int nearestWholePoints(double points);
