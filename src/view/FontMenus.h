#pragma once

#include <QString>
#include <array>

class QAction;
class TextArea;

// The Font Style and Font Size ticks of one window: which item of each menu is ticked. A new
// window ticks "Arial" (item 1; item 0 of Font Style only holds the array's place) and "10".
struct FontMarks {
    int face = 1;
    int size = 1;
};

// The text area takes the chosen face or size (the chosen item's caption), and the tick follows
// what it reports back in use. A report that names none of the items leaves the tick as it was.
// The document itself, and whether it changed, are not touched.
void chooseFontFace(TextArea& text, FontMarks& marks, int index, const QString& face);
void chooseFontSize(TextArea& text, FontMarks& marks, int index, const QString& caption);

// The ticks on a menu's items: the marked one ticked, the others not.
void showFontMarks(const FontMarks& marks, const std::array<QAction*, 4>& faces,
                   const std::array<QAction*, 5>& sizes);

// A size in points to the nearest whole number, a half going to the even neighbour.
int nearestWholePoints(double points);
