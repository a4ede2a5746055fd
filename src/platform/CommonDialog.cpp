#include "platform/CommonDialog.h"

#include "platform/DialogSeam.h"
#include "platform/FileIconsByName.h"
#include "platform/ModalState.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

// "Text Files (...)|*.txt; *.htm|All Files (*.*)|*.*" as Qt's name filters, each description
// kept as it is given.
QStringList nameFilters(const QString& filter) {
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

// What a name typed into the field stands for: a full path, one from the user's home ("~/..."),
// or one in the folder shown.
QString typedPath(const QString& typed, const QDir& folder) {
    if (typed == u'~' || typed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + typed.mid(1);
    return QFileInfo(folder, typed).absoluteFilePath();
}

// Qt's own file dialog with one change: the name in the field is what Open and Save take.
//
// Qt decides both whether its Open button may be pressed and which file it means from the name
// field, the list's selection and the folder's listing, which it reads in the background; keys
// typed fast can leave that verdict behind the field (a full path typed, and Open greyed out, or
// taken for the folder last selected). So a typed name may always be confirmed, and the one
// typed is the one chosen; folder names and wildcards still go to Qt, which opens the folder or
// filters the list.
class FileDialog : public QFileDialog {
  public:
    explicit FileDialog(QWidget* owner) : QFileDialog(owner) {
        setOption(QFileDialog::DontUseNativeDialog);
        field_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (field_) connect(field_, &QLineEdit::textChanged, this, &FileDialog::keepOpenLater);
    }

    // Empty when the field named no file of its own and Qt's answer stands.
    QString typed() const { return typed_; }

    // Called as each use starts: the accept button is made anew with each change of mode.
    void begin() {
        typed_.clear();
        if (QPushButton* button = acceptButton()) button->installEventFilter(this);
        keepOpenLater();
    }

    void accept() override {
        const QString text = field_ ? field_->text().trimmed() : QString();
        const bool plainName = !text.isEmpty() && !text.contains(u'"') && !text.contains(u'*') &&
                               !text.contains(u'?') && text != QLatin1String("..");
        const QString path = plainName ? typedPath(text, directory()) : QString();
        if (path.isEmpty() || QFileInfo(path).isDir()) {
            QFileDialog::accept();
            return;
        }
        typed_ = path;
        QDialog::accept();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && watched == acceptButton()) keepOpenLater();
        return QFileDialog::eventFilter(watched, event);
    }

  private:
    QPushButton* acceptButton() const {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!box) return nullptr;
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) return open;
        return box->button(QDialogButtonBox::Save);
    }
    // After Qt's own handlers of the same change have had their say.
    void keepOpenLater() {
        QMetaObject::invokeMethod(this, &FileDialog::keepOpen, Qt::QueuedConnection);
    }
    void keepOpen() {
        QPushButton* button = acceptButton();
        if (button && field_ && !button->isEnabled() && !field_->text().trimmed().isEmpty())
            button->setEnabled(true);
    }

    QLineEdit* field_ = nullptr;
    QString typed_;
};

} // namespace

CommonDialog::CommonDialog(QWidget* owner) : owner_(owner) {}

CommonDialog::~CommonDialog() {
    delete dialog_;
}

QFileDialog* CommonDialog::dialog() {
    if (!dialog_) {
        // Qt's dialog keeps what it remembers (folders visited, its columns) in QtProject.conf,
        // which belongs in the same folder as the editor's store. With none, a folder that cannot
        // be made: nothing of it is kept, rather than written under "/.config".
        const QString config = userConfigFolder();
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope,
                               config.isEmpty() ? QStringLiteral("/dev/null") : config);
        // Qt's own dialog everywhere, so the name field can be set and cleared on every use.
        dialog_ = new FileDialog(owner_);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setOption(QFileDialog::DontConfirmOverwrite);
        dialog_->setOption(QFileDialog::HideNameFilterDetails);
        // Outlives every dialog: Qt's model asks it for icons until the model is gone.
        static FileIconsByName icons;
        dialog_->setIconProvider(&icons);
    }
    return dialog_;
}

int CommonDialog::ShowOpen() {
    return show(false);
}
int CommonDialog::ShowSave() {
    return show(true);
}

QString CommonDialog::openedPath(const QString& given, const QString& defaultExt) {
    const QFileInfo info(given);
    if (info.exists() && !info.isDir()) return given;
    if (defaultExt.isEmpty() || info.fileName().contains(u'.')) return given;
    return given + u'.' + defaultExt;
}

QString CommonDialog::savedPath(const QString& given, const QString& defaultExt) {
    if (defaultExt.isEmpty() || QFileInfo(given).fileName().contains(u'.')) return given;
    return given + u'.' + defaultExt;
}

std::optional<QString> CommonDialog::answer(QFileDialog* dialog, bool save) const {
    QString given = static_cast<FileDialog*>(dialog)->typed();
    if (given.isEmpty()) {
        // Picked in the list, or a name Qt resolved itself; Qt has added the extension for save.
        if (dialog->selectedFiles().isEmpty()) return std::nullopt;
        given = dialog->selectedFiles().front();
        return save ? given : openedPath(given, defaultExt);
    }
    return save ? savedPath(given, defaultExt) : openedPath(given, defaultExt);
}

QFileDialog* CommonDialog::prepare(bool save) {
    QFileDialog* d = dialog();
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    static_cast<FileDialog*>(d)->begin();
    // Open adds the extension itself, and only where the name as given names no file.
    d->setDefaultSuffix(save ? defaultExt : QString());
    const QStringList filters = nameFilters(filter);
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
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.directory = QDir::currentPath();

    std::optional<QString> chosen;
    const ModalScope asking;
    if (DialogSeam* seam = installedDialogSeam()) {
        chosen = seam->file(request);
    } else {
        QFileDialog* d = prepare(save);
        if (d->exec() == QDialog::Accepted) {
            if (const std::optional<QString> given = answer(d, save)) chosen = *given;
        }
        // Enter pressed while the name field's completion list is open closes the dialog but can
        // leave that list holding the keyboard: the next keystroke would vanish into the hidden
        // dialog instead of reaching the document.
        while (QWidget* popup = QApplication::activePopupWidget())
            if (!popup->close()) break; // one that will not close must not hold us here
    }
    if (!chosen) return cdlCancel;
    FileName = *chosen;
    // The next dialog, of either kind, starts in the folder of the file picked.
    const QString folder = QFileInfo(FileName).absolutePath();
    if (QFileInfo(folder).isDir()) QDir::setCurrent(folder);
    return 0;
}
