#pragma once

#include <QString>

// Shows the save dialog with the suggested name in its name field. The chosen full path, or empty
// text when the user cancelled.
QString AskSaveName(const QString& suggestion);
