#pragma once

class frmAbout;
class frmUnderConstruction;
class QWidget;

// Modeless, one of each, owned by the frame given: a second Show brings the open one to the
// front. Closing one ends it; the next Show builds it afresh.
void ShowAbout(QWidget* frame);
void ShowUnderConstruction(QWidget* frame);

// The open one, or nullptr.
frmAbout* AboutDialog();
frmUnderConstruction* UnderConstructionNotice();
