#pragma once

#include "view/InfoWindow.h"

// The About dialog: the program's name, version and purpose, its maker and a rights notice.
class frmAbout : public InfoWindow {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label6 = nullptr;
};
