/*
 * Runs the host's one shared dialog, so the suggestion replaces the name an earlier command left
 * there.
 */
#include "files/FileDialogs.h"

#include "files/FileHost.h"
#include "platform/CommonDialog.h"

QString AskSaveName(const QString& suggestion) {
    CommonDialog& dialog = fileHost()->commonDialog();
    dialog.FileName = suggestion;
    if (dialog.ShowSave() == CommonDialog::cdlCancel) return QString();
    return dialog.FileName;
}
