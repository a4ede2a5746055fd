#include "files/OpenFile.h"

void RunOpenCommand() {}

void LoadDocument(const QString&) {}
