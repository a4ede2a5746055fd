#pragma once

class frmAbout;
class frmUnderConstruction;
class QWidget;

// Modeless, one of each, owned by the frame given: a second Show brings the open one to the
// front. Closing one ends it; the next Show builds it afresh.
void showAbout(QWidget* frame);
void showUnderConstruction(QWidget* frame);

// The open one, or nullptr.
frmAbout* aboutDialog();
frmUnderConstruction* underConstructionNotice();
