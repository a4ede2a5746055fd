#pragma once

#include <QPointer>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

// The open and save dialog of the frame. Callers set FileName, show it, and read FileName back;
// a cancel is the distinct result cdlCancel.
class CommonDialog {
  public:
    static constexpr int cdlCancel = 32755;

    explicit CommonDialog(QWidget* owner);
    ~CommonDialog();

    QString FileName;
    QString filter;     // "description|patterns|description|patterns", the first entry selected
    QString defaultExt; // added after a dot to a name typed without an extension

    // 0 when a name was chosen (then in FileName), cdlCancel when the user cancelled.
    int ShowOpen();
    int ShowSave();

    // The real dialog set up as ShowOpen or ShowSave shows it, but not shown.
    QFileDialog* prepare(bool save);
    // The file an open dialog's answer names: the name as given when a file has it, else (when it
    // has no extension) the name with the default extension.
    static QString openedPath(const QString& given, const QString& defaultExt);
    // The file a save dialog's answer names: the default extension added to a name without one.
    static QString savedPath(const QString& given, const QString& defaultExt);
    // The file chosen in a dialog that Prepare set up and the user confirmed; nothing if none.
    std::optional<QString> answer(QFileDialog* dialog, bool save) const;

  private:
    int show(bool save);
    QFileDialog* dialog();

    QWidget* owner_;
    QPointer<QFileDialog> dialog_; // built on first use: it costs more than the rest of start-up
};
