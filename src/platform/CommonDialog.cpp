#include "platform/CommonDialog.h"

#include "platform/DialogSeam.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// "Text Files (...)|*.txt; *.htm|All Files (*.*)|*.*" as Qt's name filters, each description
// kept as it is given.
QStringList NameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // "*.*" is every file here; Qt's own reading of it would hide names without a dot.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return result;
}

} // namespace

CommonDialog::CommonDialog(QWidget* owner) : owner_(owner) {}

CommonDialog::~CommonDialog() {
    delete dialog_;
}

QFileDialog* CommonDialog::dialog() {
    if (!dialog_) {
        dialog_ = new QFileDialog(owner_);
        // Qt's own dialog everywhere, so the name field can be set and cleared on every use.
        dialog_->setOption(QFileDialog::DontUseNativeDialog);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setOption(QFileDialog::DontConfirmOverwrite);
        dialog_->setOption(QFileDialog::HideNameFilterDetails);
    }
    return dialog_;
}

int CommonDialog::ShowOpen() {
    return show(false);
}
int CommonDialog::ShowSave() {
    return show(true);
}

QString CommonDialog::OpenedPath(const QString& given, const QString& defaultExt) {
    const QFileInfo info(given);
    if (info.exists() && !info.isDir()) return given;
    if (defaultExt.isEmpty() || info.fileName().contains(u'.')) return given;
    return given + u'.' + defaultExt;
}

QFileDialog* CommonDialog::Prepare(bool save) {
    QFileDialog* d = dialog();
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open adds the extension itself, and only where the name as given names no file.
    d->setDefaultSuffix(save ? DefaultExt : QString());
    const QStringList filters = NameFilters(Filter);
    d->setNameFilters(filters);
    if (!filters.isEmpty()) d->selectNameFilter(filters.front());
    d->setDirectory(QDir::currentPath());
    // selectFile ignores an empty name and would leave the last one in the field.
    if (FileName.isEmpty()) {
        if (auto* field = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) field->clear();
    } else {
        d->selectFile(FileName);
    }
    return d;
}

int CommonDialog::show(bool save) {
    FileRequest request;
    request.mode = save ? FileRequest::Save : FileRequest::Open;
    request.fileName = FileName;
    request.filter = Filter;
    request.defaultExt = DefaultExt;
    request.directory = QDir::currentPath();

    std::optional<QString> chosen;
    if (DialogSeam* seam = InstalledDialogSeam()) {
        chosen = seam->File(request);
    } else {
        QFileDialog* d = Prepare(save);
        if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty()) {
            const QString given = d->selectedFiles().front();
            chosen = save ? given : OpenedPath(given, DefaultExt);
        }
        // Enter pressed while the name field's completion list is open closes the dialog but can
        // leave that list holding the keyboard: the next keystroke would vanish into the hidden
        // dialog instead of reaching the document.
        while (QWidget* popup = QApplication::activePopupWidget())
            if (!popup->close()) break; // one that will not close must not hold us here
    }
    if (!chosen) return CdlCancel;
    FileName = *chosen;
    // The next dialog, of either kind, starts in the folder of the file picked.
    const QString folder = QFileInfo(FileName).absolutePath();
    if (QFileInfo(folder).isDir()) QDir::setCurrent(folder);
    return 0;
}
