#include "files/SaveFile.h"

void SaveCommand(frmNotePad*) {}
void SaveAsCommand(frmNotePad*) {}
void WriteDocument(frmNotePad*, const QString&) {}
