#include "files/FileDialogs.h"

#include "shell/frmMDI.h"

QString AskSaveName(const QString& suggestion) {
    CommonDialog& dialog = MDIFrame()->CMDialog1;
    dialog.FileName = suggestion;
    if (dialog.ShowSave() == CommonDialog::CdlCancel) return QString();
    return dialog.FileName;
}
