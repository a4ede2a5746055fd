#include "view/FontMenus.h"

#include "shell/DocumentMenuBar.h"

#include <QAction>

void MarkInitialFont(DocumentMenus& menus) {
    menus.mnuFontName[1]->setChecked(true);
    menus.mnuFontSize[1]->setChecked(true);
}

void FontNameClicked(frmNotePad*, int) {}
void FontSizeClicked(frmNotePad*, int) {}
