#pragma once

#include <QString>
#include <array>

class QAction;

// The four files last opened with Open or saved with Save As, newest first, kept in the settings
// store and shown at the end of the File menu of the frame and of every open document window.

// Lists the path unless the frame's menu already shows it, then refreshes the menus.
void NoteRecentFile(const QString& path);
// True when one of the frame's recent-file items carries exactly this path.
bool IsListedRecent(const QString& path);
// Puts the path first in the store, moving the others down; the fourth drops off.
void PushRecentFile(const QString& path);
// Fills the recent-file items of the frame and of every open document window from the store.
void ShowRecentFiles();

// A click on item index (1 to 4) of a menu's recent-file items.
void recentFileClicked(const std::array<QAction*, 5>& items, int index);

// Item index (1 to 4) of a menu's recent-file items shows the path, and the separator in front.
void showRecentItem(const std::array<QAction*, 5>& items, int index, const QString& path);

// A recent-file item's caption is a path: shown as it is, with no access key taken from a '&' in
// it, and read back exactly.
void setRecentCaption(QAction* item, const QString& path);
QString recentCaption(const QAction* item);

// Frame start-up: a new run has told the user nothing yet.
void resetRecentFilesState();
