#pragma once

#include <QString>

// Message box styles and answers, as the editor's messages use them.
enum MsgBoxStyle { vbOKOnly = 0, vbYesNoCancel = 3, vbExclamation = 48 };
enum MsgBoxAnswer { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Modal. Style 0: OK alone; 48: OK with the exclamation icon; 51: Yes, No and Cancel with it,
// Yes the default. No title: the application title.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
