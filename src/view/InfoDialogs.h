#pragma once

class frmAbout;
class frmUnderConstruction;

// Modeless, one of each: a second Show brings the open one to the front. Closing one ends it;
// the next Show builds it afresh.
void ShowAbout();
void ShowUnderConstruction();

// The open one, or nullptr.
frmAbout* AboutDialog();
frmUnderConstruction* UnderConstructionNotice();
