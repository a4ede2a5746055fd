#pragma once

class frmNotePad;

// The question before a changed document closes. True keeps the window open (and stops a frame
// close): the user chose Cancel, or chose Yes and the save did not happen.
bool closePrompt(frmNotePad* window);
