#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;
struct MessageRequest;

// Message box styles and answers, as the editor's messages use them.
enum MsgBoxStyle { vbOKOnly = 0, vbYesNoCancel = 3, vbExclamation = 48 };
enum MsgBoxAnswer { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Modal. Style 0: OK alone; 48: OK with the exclamation icon; 51: Yes, No and Cancel with it,
// Yes the default. No title: the application title. The box belongs to dialogOwner().
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

// The box MsgBox shows, built but not shown: its text shown as plain text, line for line, over
// the owner and with the owner's icon.
std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest& request, QWidget* owner);
// The text as the box shows it: every line break (CR LF, LF CR, a lone CR or LF) one line break.
QString shownMessageText(const QString& text);
