#pragma once

#include <QKeySequence>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QWidget;

// The pieces both menu bars are built from: items carry the control's name as their object name,
// so tests and screen readers find them.

QMenu* addMenu(QWidget* owner, const char* name, const QString& caption);
QMenu* addSubMenu(QMenu* parent, const char* name, const QString& caption);
QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& key = QKeySequence());
QAction* addSeparator(QMenu* menu, const char* name);

// mnuRecentFile: item 0 a separator, items 1 to 4 hidden until the list fills them.
std::array<QAction*, 5> addRecentFileItems(QMenu* menu, bool separatorShown);
