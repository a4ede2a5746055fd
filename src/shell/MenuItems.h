#pragma once

#include <QKeySequence>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QWidget;

// The pieces both menu bars are built from: items carry the control's name as their object name,
// so tests and screen readers find them.

QMenu* AddMenu(QWidget* owner, const char* name, const QString& caption);
QMenu* AddSubMenu(QMenu* parent, const char* name, const QString& caption);
QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& key = QKeySequence());
QAction* AddSeparator(QMenu* menu, const char* name);

// mnuRecentFile: item 0 a separator, items 1 to 4 hidden until the list fills them.
std::array<QAction*, 5> AddRecentFileItems(QMenu* menu, bool separatorShown);
