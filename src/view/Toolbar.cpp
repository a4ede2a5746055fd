#include "view/Toolbar.h"

#include "platform/Twips.h"
#include "shell/frmMDI.h"

#include <QAction>

bool EditButtonsHidden = false;

picToolbar::picToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picToolbar"));
    setFixedHeight(Px(405));
}

void ResetToolbarState() {
    EditButtonsHidden = false;
}
void ShowEditButtons() {}
void HideEditButtons() {}

void ToggleToolbar(QWidget* window, QAction* mnuOToolbar) {
    frmMDI* frame = MDIFrame();
    // A checkable item has flipped its own mark by the time its click arrives.
    const bool marked = mnuOToolbar->isChecked();
    if (window != frame) frame->Menus.mnuOToolbar->setChecked(marked);
    frame->Toolbar->setVisible(marked);
}

void RefreshToolbarMark(QAction* mnuOToolbar) {
    mnuOToolbar->setChecked(MDIFrame()->Toolbar->isVisible());
}
