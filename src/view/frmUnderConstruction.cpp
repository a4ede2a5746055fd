/*
 * Fills an InfoWindow with an icon, a bold heading and a text that sends the user to Ctrl+S or the
 * File menu.
 */
#include "view/frmUnderConstruction.h"

#include <QLabel>

frmUnderConstruction::frmUnderConstruction(QWidget* parent)
    : InfoWindow(parent, QStringLiteral("frmUnderConstruction"),
                 QStringLiteral("Under Construction!"), QIcon(QStringLiteral(":/cone.ico")), 1770,
                 2520, 3255, 1860) {
    const QFont heading = sansSerif(12, true);
    const QFont body = sansSerif(9.75, false);
    // Added first and without text, its rectangle takes in Label3's: 720 + 2535 = 3255 across and
    // 600 + 1335 = 1935 down.
    Label2 = addLabel("Label2", 0, 0, 3375, 2055);
    Image1 = addIcon("Image1", 120, 120, 480, 480, QStringLiteral("Traffic cone"));
    Label1 =
        addLabel("Label1", 600, 240, 2895, 375, QStringLiteral("Under Construction!"), &heading);
    Label3 = addLabel("Label3", 720, 600, 2535, 1335,
                      QStringLiteral("but you can still save documents by hitting 'Ctrl+S' or "
                                     "going to the 'File' pull-down menu and selecting 'Save'."),
                      &body);
}
