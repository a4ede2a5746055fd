#include "view/FontMenus.h"

#include "text/TextArea.h"

#include <QAction>
#include <cmath>

int nearestWholePoints(double points) {
    const double below = std::floor(points);
    const double fraction = points - below;
    if (fraction < 0.5) return static_cast<int>(below);
    if (fraction > 0.5) return static_cast<int>(below) + 1;
    return std::fmod(below, 2.0) == 0 ? static_cast<int>(below) : static_cast<int>(below) + 1;
}

void chooseFontFace(TextArea& text, FontMarks& marks, int index, const QString& face) {
    // Item 0 is a placeholder that is never chosen.
    if (index < 1 || index > 3) return;
    text.SetFontName(face);
    const QString inUse = text.FontName();
    const char* const faces[] = {"Arial", "Courier", "MS Sans Serif"};
    for (int i = 1; i <= 3; ++i)
        if (inUse == QLatin1String(faces[i - 1])) marks.face = i;
}

void chooseFontSize(TextArea& text, FontMarks& marks, int index, const QString& caption) {
    if (index < 0 || index > 4) return;
    text.SetFontSize(caption.toDouble());
    const int size = nearestWholePoints(text.FontSize());
    const int sizes[] = {8, 10, 12, 14, 16};
    for (int i = 0; i < 5; ++i)
        if (size == sizes[i]) marks.size = i;
}

// A checkable item flips its own mark as it is chosen; this puts every tick back as the marks
// have it. Item 0 of Font Style is never ticked.
void showFontMarks(const FontMarks& marks, const std::array<QAction*, 4>& faces,
                   const std::array<QAction*, 5>& sizes) {
    for (int i = 0; i < 4; ++i)
        faces[i]->setChecked(i != 0 && i == marks.face);
    for (int i = 0; i < 5; ++i)
        sizes[i]->setChecked(i == marks.size);
}
