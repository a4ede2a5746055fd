#pragma once

#include <QString>
#include <array>

class QAction;

void NoteRecentFile(const QString& path);
bool IsListedRecent(const QString& path);
void PushRecentFile(const QString& path);
void ShowRecentFiles();

// A click on item index (1 to 4) of a menu's recent-file items.
void RecentFileClicked(const std::array<QAction*, 5>& items, int index);
