#pragma once

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

// The open and save dialog of the frame. Callers set FileName, show it, and read FileName back;
// a cancel is the distinct result CdlCancel.
class CommonDialog {
  public:
    static constexpr int CdlCancel = 32755;

    explicit CommonDialog(QWidget* owner);
    ~CommonDialog();

    QString FileName;
    QString Filter;     // "description|patterns|description|patterns", the first entry selected
    QString DefaultExt; // added after a dot to a name typed without an extension

    // 0 when a name was chosen (then in FileName), CdlCancel when the user cancelled.
    int ShowOpen();
    int ShowSave();

  private:
    int show(bool save);
    QFileDialog* dialog();

    QWidget* owner_;
    QPointer<QFileDialog> dialog_; // built on first use: it costs more than the rest of start-up
};
