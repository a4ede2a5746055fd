#pragma once

#include "view/InfoWindow.h"

// The notice behind the toolbar's Save button, which saves nothing: it tells where saving is.
class frmUnderConstruction : public InfoWindow {
    Q_OBJECT

  public:
    explicit frmUnderConstruction(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
};
