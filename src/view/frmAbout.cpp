#include "view/frmAbout.h"

#include "view/ProgramIcon.h"

#include <QLabel>

// No request for payment and no postal, e-mail or web address: the editor asks nothing of its
// users and names no address it cannot vouch for. The rights line names the licence; the sign
// stands for the word "Copyright" so the line fits its box at the face's own size.
frmAbout::frmAbout(QWidget* parent)
    : InfoWindow(parent, QStringLiteral("frmAbout"), QStringLiteral("About Ludwen..."),
                 programIcon(), 1515, 1800, 3945, 3750) {
    const QFont title = sansSerif(13.5, true);
    const QFont tagline = sansSerif(8.25, true);
    const QFont credit = sansSerif(9.75, false);
    Label1 = addLabel("Label1", 0, 0, 3855, 3735);
    Image1 = addIcon("Image1", 120, 120, 480, 480, QStringLiteral("Ludwen"));
    Label2 = addLabel("Label2", 720, 240, 1575, 375, QStringLiteral("Ludwen 0.4"), &title, true);
    Label3 = addLabel("Label3", 840, 600, 2775, 255,
                      QStringLiteral("A Text Editor for Programmers!"), &tagline);
    Label7 = addLabel("Label7", 960, 840, 1815, 255, QStringLiteral("by Brantel"), &credit, true);
    Label6 = addLabel("Label6", 960, 3480, 2415, 255,
                      QStringLiteral("\u00a9 2026 Brantel, GPL-3.0-or-later"), nullptr, true);
}
