#include "view/FontMenus.h"

#include "text/TextArea.h"

#include <QAction>
#include <cmath>

namespace {

// A checkable item flips its own mark as it is chosen, before its handler runs, and says so in
// triggered(checked). The ticks are the items' own marks: putting the chosen one back to
// !checked leaves every tick as the program last set it.
void undoOwnFlip(QAction* chosen, bool checked) {
    chosen->setChecked(!checked);
}

// Ticks item `index` of items first to last and unticks the others among them.
template <std::size_t N>
void tickOnly(const std::array<QAction*, N>& items, std::size_t first, std::size_t index) {
    for (std::size_t i = first; i < N; ++i)
        items[i]->setChecked(i == index);
}

} // namespace

void markInitialFont(const std::array<QAction*, 4>& names, const std::array<QAction*, 5>& sizes) {
    names[1]->setChecked(true);
    sizes[1]->setChecked(true);
}

int nearestWholePoints(double points) {
    const double below = std::floor(points);
    const double fraction = points - below;
    if (fraction < 0.5) return static_cast<int>(below);
    if (fraction > 0.5) return static_cast<int>(below) + 1;
    return std::fmod(below, 2.0) == 0 ? static_cast<int>(below) : static_cast<int>(below) + 1;
}

void fontNameClicked(TextArea& text, const std::array<QAction*, 4>& items, int index,
                     bool checked) {
    // Item 0 is a placeholder that is never chosen.
    if (index < 1 || index > 3) return;
    undoOwnFlip(items[index], checked);
    text.SetFontName(items[index]->text());
    const QString face = text.FontName();
    const char* const faces[] = {"Arial", "Courier", "MS Sans Serif"};
    for (std::size_t i = 1; i <= 3; ++i)
        if (face == QLatin1String(faces[i - 1])) {
            tickOnly(items, 1, i);
            return;
        }
}

void fontSizeClicked(TextArea& text, const std::array<QAction*, 5>& items, int index,
                     bool checked) {
    if (index < 0 || index > 4) return;
    undoOwnFlip(items[index], checked);
    text.SetFontSize(items[index]->text().toDouble());
    const int size = nearestWholePoints(text.FontSize());
    const int sizes[] = {8, 10, 12, 14, 16};
    for (std::size_t i = 0; i < 5; ++i)
        if (size == sizes[i]) {
            tickOnly(items, 0, i);
            return;
        }
}
