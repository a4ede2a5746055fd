#include "view/FontMenus.h"

#include "platform/TextArea.h"
#include "shell/DocumentMenuBar.h"
#include "shell/frmNotePad.h"

#include <QAction>
#include <cmath>

namespace {

// The ticks the program has set. A checkable item flips its own mark as it is chosen, before its
// handler runs; the handler puts the marks back to these and then sets what the text area says.
const char* const kTick = "ludwenTick";

void SetTick(QAction* item, bool ticked) {
    item->setProperty(kTick, ticked);
    item->setChecked(ticked);
}

template <std::size_t N> void RestoreTicks(const std::array<QAction*, N>& items) {
    for (QAction* item : items)
        item->setChecked(item->property(kTick).toBool());
}

// Ticks item `index` of items first to last and unticks the others among them.
template <std::size_t N>
void TickOnly(const std::array<QAction*, N>& items, std::size_t first, std::size_t index) {
    for (std::size_t i = first; i < N; ++i)
        SetTick(items[i], i == index);
}

} // namespace

void MarkInitialFont(DocumentMenus& menus) {
    SetTick(menus.mnuFontName[1], true);
    SetTick(menus.mnuFontSize[1], true);
}

int NearestWholePoints(double points) {
    const double below = std::floor(points);
    const double fraction = points - below;
    if (fraction < 0.5) return static_cast<int>(below);
    if (fraction > 0.5) return static_cast<int>(below) + 1;
    return std::fmod(below, 2.0) == 0 ? static_cast<int>(below) : static_cast<int>(below) + 1;
}

void FontNameClicked(frmNotePad* window, int index) {
    std::array<QAction*, 4>& items = window->Menus.mnuFontName;
    RestoreTicks(items);
    // Item 0 is a placeholder that is never chosen.
    if (index < 1 || index > 3) return;
    window->Text1->SetFontName(items[index]->text());
    const QString face = window->Text1->FontName();
    const char* const faces[] = {"Arial", "Courier", "MS Sans Serif"};
    for (std::size_t i = 1; i <= 3; ++i)
        if (face == QLatin1String(faces[i - 1])) {
            TickOnly(items, 1, i);
            return;
        }
}

void FontSizeClicked(frmNotePad* window, int index) {
    std::array<QAction*, 5>& items = window->Menus.mnuFontSize;
    RestoreTicks(items);
    if (index < 0 || index > 4) return;
    window->Text1->SetFontSize(items[index]->text().toDouble());
    const int size = NearestWholePoints(window->Text1->FontSize());
    const int sizes[] = {8, 10, 12, 14, 16};
    for (std::size_t i = 0; i < 5; ++i)
        if (size == sizes[i]) {
            TickOnly(items, 0, i);
            return;
        }
}
