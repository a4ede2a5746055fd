#pragma once

#include <QString>
#include <optional>

// The one way into the editor's modal dialogs. Normally nothing is installed and the real
// message box and file dialog show; tests install a script that answers them and records what
// was asked.
struct MessageRequest {
    QString text;
    int style = 0;
    QString title;
};

struct FileRequest {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString fileName; // the name field as the dialog opens
    QString filter;   // "description|patterns|description|patterns"
    QString defaultExt;
    QString directory; // where the dialog starts
};

class DialogSeam {
  public:
    virtual ~DialogSeam() = default;
    // The code of the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
    virtual int message(const MessageRequest& request) = 0;
    // The chosen full path, or nothing for a cancel.
    virtual std::optional<QString> file(const FileRequest& request) = 0;
};

// nullptr puts the real dialogs back.
void installDialogSeam(DialogSeam* seam);
DialogSeam* installedDialogSeam();
