#include "edit/EditCommands.h"

void CutSelection() {}
void CopySelection() {}
void PasteText() {}
void DeleteCommand() {}
void SelectAllCommand() {}
void TimeDateCommand(TextArea*) {}
