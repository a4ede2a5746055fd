#pragma once

// Modeless, one of each: a second Show brings the open one to the front.
void ShowAbout();
void ShowUnderConstruction();
