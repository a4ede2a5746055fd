#include "TestSupport.h"

#include "platform/CommonDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

bool writeBytesTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// QVERIFY2 returns from this helper alone: a failed open marks the test as failed, but init()
// still goes on to the next name.
void makeFile(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x\r\n");
}

// The names the dialog's list shows, and whether each can be picked.
QMap<QString, bool> listedNames(QFileDialog* dialog) {
    QMap<QString, bool> names;
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    // Without the view the map is empty, so a caller waiting for a name runs into its timeout
    // rather than a null pointer.
    if (!view) return names;
    const QAbstractItemModel* model = view->model();
    // The model is a tree, and the view's root index is the folder on show; its rows are the names
    // in the list.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // The enabled flag is kept because a file system model can either hide what its name
        // filters reject or show it greyed out.
        names[index.data().toString()] = model->flags(index).testFlag(Qt::ItemIsEnabled);
    }
    return names;
}

// The names the list offers for picking, in order.
QStringList pickableNames(QFileDialog* dialog) {
    const QMap<QString, bool> listed = listedNames(dialog);
    QStringList names;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        if (it.value()) names << it.key();
    return names;
}

// The dialog's reading of folders, which goes on in the background. Made as soon as the dialog is
// prepared, before any event is handled, so that no folder read through is missed.
class ListingWatch {
  public:
    explicit ListingWatch(QFileDialog* dialog)
        : model_(dialog->findChild<QFileSystemModel*>()),
          loaded_(model_, &QFileSystemModel::directoryLoaded) {}
    bool isValid() const { return loaded_.isValid(); }
    // Told just after the file type was changed: the list is filtered anew by a sort that the
    // change queues.
    void typeChanged() { sorted_.emplace(model_, &QAbstractItemModel::layoutChanged); }
    // Until the folder has been read through and, after a change of type, the list sorted again.
    bool waitFor(const QString& folder) {
        const auto read = [&] {
            for (const QList<QVariant>& arguments : std::as_const(loaded_))
                if (QDir(arguments.at(0).toString()) == QDir(folder)) return true;
            return false;
        };
        return QTest::qWaitFor(read) &&
               (!sorted_ || QTest::qWaitFor([&] { return !sorted_->isEmpty(); }));
    }

  private:
    QFileSystemModel* model_;
    QSignalSpy loaded_;
    std::optional<QSignalSpy> sorted_;
};

// Each listed name's type, as the detail view's column shows it.
QMap<QString, QString> listedTypes(QFileDialog* dialog) {
    QMap<QString, QString> types;
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!view) return types;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        types[model->index(row, 0, root).data().toString()] =
            model->index(row, 2, root).data().toString();
    return types;
}

// Every file opened in the folders watched, as inotify tells it; the folders' own opens (to list
// them) are left out.
class OpenWatch {
  public:
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watch(const QString& folder) {
        const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
        if (wd < 0) return false;
        folders_[wd] = folder;
        return true;
    }
    QStringList opened() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    opened_ << folders_.value(event->wd) + u'/' + QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opened_;
    }

  private:
    int fd_;
    QHash<int, QString> folders_;
    QStringList opened_;
};

} // namespace

class tst_filedialog : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void openedPath_data();
    void openedPath();
    void fileTypes_data();
    void fileTypes();
    void typedNameComesBack_data();
    void typedNameComesBack();
    void dialogBelongsToTheFrame();
    void listingOpensNoFile_data();
    void listingOpensNoFile();

  private:
    QString folder_;
    // The current folder belongs to the whole process, so cleanup() puts this one back.
    QString oldCurrent_;
};

void tst_filedialog::init() {
    startEditor();
    oldCurrent_ = QDir::currentPath();
    folder_ = sandbox->path(QStringLiteral("work.d"));
    QVERIFY(QDir().mkpath(folder_));
    for (const char* name :
         {"README", "Makefile", "notes.txt", "page.shtml", "pagestm", "data.bin"})
        makeFile(folder_ + u'/' + QLatin1String(name));
    QVERIFY(QDir::setCurrent(folder_));
}

void tst_filedialog::cleanup() {
    // fileTypes() ends with its dialog still on screen, so it is hidden before the editor goes
    // down.
    if (QFileDialog* d = frame->CMDialog1.prepare(false)) d->hide();
    QDir::setCurrent(oldCurrent_);
    stopEditor();
}

void tst_filedialog::openedPath_data() {
    QTest::addColumn<QString>("given"); // in the work folder, whose name holds a dot
    QTest::addColumn<QString>("opened");
    QTest::newRow("a file without a dot") << "README"
                                          << "README";
    QTest::newRow("another one") << "Makefile"
                                 << "Makefile";
    QTest::newRow("a file with its extension") << "notes.txt"
                                               << "notes.txt";
    QTest::newRow("no such file, no dot") << "LICENSE"
                                          << "LICENSE.TXT";
    QTest::newRow("no such file, with a dot") << "missing.md"
                                              << "missing.md";
    QTest::newRow("a name that is a folder's") << "sub"
                                               << "sub.TXT";
}

void tst_filedialog::openedPath() {
    QFETCH(QString, given);
    QFETCH(QString, opened);
    // Makes "sub" an existing folder: its row shows that only a file keeps a name without a dot,
    // not just anything that exists.
    QVERIFY(QDir(folder_).mkdir(QStringLiteral("sub")));
    const QString path = folder_ + u'/' + given;
    // The dot in "work.d" must not count as one in the file name: "work.d/LICENSE" still becomes
    // "work.d/LICENSE.TXT".
    QCOMPARE(CommonDialog::openedPath(path, QStringLiteral("TXT")), folder_ + u'/' + opened);
    // With no extension to add, every row's path comes back unchanged.
    QCOMPARE(CommonDialog::openedPath(path, QString()), path);
}

void tst_filedialog::fileTypes_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // "pagestm" has no dot and is still listed, so the stm pattern goes by the ending of the name
    // alone.
    QTest::newRow("Text Files") << 0 << QStringList{"notes.txt", "page.shtml", "pagestm"}
                                << QStringList{"README", "Makefile", "data.bin"};
    QTest::newRow("All Files") << 1 << QStringList{"README",     "Makefile", "notes.txt",
                                                   "page.shtml", "pagestm",  "data.bin"}
                               << QStringList{};
}

// The file types read as the frame gives them; each lists what its patterns name.
void tst_filedialog::fileTypes() {
    QFETCH(int, entry);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFileDialog* dialog = frame->CMDialog1.prepare(false);
    ListingWatch listing(dialog);
    QVERIFY(listing.isValid());
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList descriptions;
    for (int i = 0; i < types->count(); ++i)
        descriptions << types->itemText(i);
    QCOMPARE(descriptions, (QStringList{"Text Files (txt, html, htm, shtml, stm, pl, cgi, bat)",
                                        "All Files (*.*)"}));
    QCOMPARE(types->currentIndex(), 0);
    types->setFocus();
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    if (entry != 0) listing.typeChanged();
    QCOMPARE(types->currentIndex(), entry);

    QVERIFY(listing.waitFor(folder_));
    // The whole listing: the type's names offered for picking and no others; what else is listed
    // is one of the names it hides, greyed out.
    shown.sort();
    QCOMPARE(pickableNames(dialog), shown);
    const QMap<QString, bool> listed = listedNames(dialog);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        QVERIFY2(it.value() || hidden.contains(it.key()), qPrintable(it.key() + " is listed"));
}

void tst_filedialog::typedNameComesBack_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("open, a file without a dot") << false << "README"
                                                << "README";
    // The dialog has to accept a name that no file has, or accepted() would never come.
    QTest::newRow("open, no such file") << false << "LICENSE"
                                        << "LICENSE.TXT";
    QTest::newRow("open, a file with its extension") << false << "notes.txt"
                                                     << "notes.txt";
    // README exists, yet saving adds the extension; opening takes the same name as typed.
    QTest::newRow("save, a name without a dot") << true << "README"
                                                << "README.TXT";
    QTest::newRow("save, a new name") << true << "letter"
                                      << "letter.TXT";
}

// What a person types into the real dialog and confirms with Enter is the file that comes back.
void tst_filedialog::typedNameComesBack() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFileDialog* dialog = frame->CMDialog1.prepare(save);
    dialog->setWindowModality(Qt::NonModal);
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    // keyClicks() adds to what the field holds, so it has to start empty.
    QCOMPARE(field->text(), QString());
    field->setFocus();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(frame->CMDialog1.answer(dialog, save),
             std::optional<QString>(folder_ + u'/' + chosen));
}

void tst_filedialog::dialogBelongsToTheFrame() {
    QFileDialog* dialog = frame->CMDialog1.prepare(false);
    QCOMPARE(dialog->parentWidget(), frame.get());
    // The frame is the parent, yet the dialog is a window of its own and not a panel inside the
    // frame.
    QCOMPARE(dialog->window(), dialog);
    // QIcon has no comparison operator, so both icons are drawn at one size and the images
    // compared.
    QCOMPARE(dialog->windowIcon().pixmap(32, 32).toImage(),
             QIcon(QStringLiteral(":/ludwen.ico")).pixmap(32, 32).toImage());
    QCOMPARE(dialog->directory().absolutePath(), QDir(folder_).absolutePath());
}

void tst_filedialog::listingOpensNoFile_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("details");
    QTest::newRow("open, list") << false << false;
    QTest::newRow("open, details") << false << true;
    QTest::newRow("save, list") << true << false;
}

// The list, its icons and types and the name field's completion take names and what stat says,
// never a file's content: a file in a folder shown may be one whose read never returns.
void tst_filedialog::listingOpensNoFile() {
    QFETCH(bool, save);
    QFETCH(bool, details);
    const QString sub = folder_ + QStringLiteral("/sub");
    QVERIFY(QDir().mkpath(sub));
    for (const char* name : {"inside", "inside.txt", "more.dat", "script", "page.htm"})
        makeFile(sub + u'/' + QLatin1String(name));
    QVERIFY(writeBytesTo(folder_ + QStringLiteral("/#!script"), "#!/bin/sh\necho\n"));
    OpenWatch watch;
    QVERIFY(watch.watch(folder_) && watch.watch(sub));

    QFileDialog* dialog = frame->CMDialog1.prepare(save);
    ListingWatch listing(dialog);
    QVERIFY(listing.isValid());
    dialog->setWindowModality(Qt::NonModal);
    dialog->setViewMode(details ? QFileDialog::Detail : QFileDialog::List);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // "All Files", so that every name is listed.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    listing.typeChanged();
    QVERIFY(listing.waitFor(folder_));
    QStringList everything{"README",  "Makefile", "notes.txt", "page.shtml",
                           "pagestm", "data.bin", "#!script",  "sub"};
    everything.sort();
    QCOMPARE(pickableNames(dialog), everything);

    // The name field's completion lists the folder typed.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    field->setFocus();
    QTest::keyClicks(field, sub + QStringLiteral("/in"));
    auto* completer = field->completer();
    QVERIFY(completer);
    QTRY_VERIFY(completer->completionCount() == 2);
    QTest::keyClick(field, Qt::Key_Escape);
    field->clear();
    // Both folders read through: what the listing would open, it has opened by now.
    QVERIFY(listing.waitFor(sub));
    if (details) {
        // Types from the name: a script is known by its name, not by its first line.
        const QMap<QString, QString> shown = listedTypes(dialog);
        QCOMPARE(shown.value(QStringLiteral("sub")), QStringLiteral("Folder"));
        QCOMPARE(shown.value(QStringLiteral("notes.txt")), QStringLiteral("plain text document"));
        QCOMPARE(shown.value(QStringLiteral("pagestm")), QStringLiteral("File"));
        QCOMPARE(shown.value(QStringLiteral("#!script")), QStringLiteral("File"));
    }
    const QStringList opened = watch.opened();
    QVERIFY2(opened.isEmpty(), qPrintable(QStringLiteral("opened: ") + opened.join(u' ')));
}

QTEST_MAIN(tst_filedialog)
#include "tst_filedialog.moc"
