#include "files/RecentFiles.h"

void NoteRecentFile(const QString&) {}
bool IsListedRecent(const QString&) {
    return false;
}
void PushRecentFile(const QString&) {}
void ShowRecentFiles() {}
void RecentFileClicked(const std::array<QAction*, 5>&, int) {}
