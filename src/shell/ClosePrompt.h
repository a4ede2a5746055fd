#pragma once

class frmNotePad;

// The question before a changed document closes. True when the user chose Cancel: the window
// stays open (and a frame close stops).
bool ClosePrompt(frmNotePad* window);
