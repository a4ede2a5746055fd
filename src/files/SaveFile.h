#pragma once

#include <QString>

class frmNotePad;

void SaveCommand(frmNotePad* window);
void SaveAsCommand(frmNotePad* window);

// Writes the window's text and CR LF to path; on success the caption names the file and the
// document is unchanged. A failure is reported and changes nothing.
void WriteDocument(frmNotePad* window, const QString& path);
