// Saving files: Save, Save As and the write itself, whole or not at all.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/SaveFile.h"
#include "platform/CodePage.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QApplication>
#include <QDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A full disk, for this process: files may not grow beyond the limit. The signal such a write
// raises is ignored so the write fails instead of ending the process. Restored on destruction.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

mode_t ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void Type(frmNotePad* window, const QString& text) {
    window->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Text1, text);
}

} // namespace

class tst_save : public QObject, EditorFixtureWith<PointerWatchingDialogs> {
    Q_OBJECT

  private slots:
    void init() { StartEditor(); }
    void cleanup() { StopEditor(); }
    void openThenSaveAddsCrLf_data();
    void openThenSaveAddsCrLf();
    void typedTextSavesWithCrLf();
    void saveOfUntitledAsksForAName();
    void saveOfFileWritesWithoutDialog();
    void saveAsSuggestions();
    void cancelledDialogWritesNothing_data();
    void cancelledDialogWritesNothing();
    void saveAsToANewName();
    void mixedCaseFolderIsSavedToItself();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void saveKeepsPermissions_data();
    void saveKeepsPermissions();
    void saveKeepsOwner();
    void saveThroughLinkKeepsLink();
    void refusedWithoutPermission_data();
    void refusedWithoutPermission();
};

void tst_save::openThenSaveAddsCrLf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray limit;
    while (limit.size() < 65000)
        limit += AllByteValues() + "\r\n\n\r";
    limit.truncate(65000);
    QTest::newRow("every byte value") << AllByteValues();
    QTest::newRow("NUL alone") << QByteArray(1, '\0');
    QTest::newRow("mixed line breaks") << QByteArray("a\r\nb\rc\nd\n\re\r\r\n\n");
    QTest::newRow("ends in a lone CR") << QByteArray("x\r");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("exactly 65,000 bytes") << limit;
}

// Every byte comes back as it was; each open-and-save adds one more CR LF, and a second Save in
// the same window adds nothing.
void tst_save::openThenSaveAddsCrLf() {
    QFETCH(QByteArray, bytes);
    const QString path = sandbox->Path(QStringLiteral("round-trip.txt"));
    QVERIFY(WriteBytes(path, bytes));

    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), bytes + "\r\n");
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), bytes + "\r\n");

    // Reopened as a recent item would, since the file may now be over the Open command's limit.
    LoadDocument(path);
    frmNotePad* again = frame->ActiveDocument();
    QVERIFY(again != window);
    again->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), bytes + "\r\n\r\n");
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(dialogs->files.size(), 1); // the open; Save of a file asks nothing
}

void tst_save::typedTextSavesWithCrLf() {
    frmNotePad* window = frame->DocumentWindows().front();
    Type(window, QStringLiteral("abc"));
    QVERIFY(SlotStates[1].Changed);
    const QString path = sandbox->Path(QStringLiteral("abc.txt"));
    dialogs->fileAnswers.push_back(path);
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("abc\r\n"));

    // An empty document is the two bytes 13, 10.
    CreateBlankDocument();
    const QString empty = sandbox->Path(QStringLiteral("empty.txt"));
    dialogs->fileAnswers.push_back(empty);
    frame->ActiveDocument()->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(empty), QByteArray("\r\n"));
}

void tst_save::saveOfUntitledAsksForAName() {
    frmNotePad* window = frame->DocumentWindows().front();
    dialogs->watched = window;
    Type(window, QStringLiteral("text"));
    const QString path = sandbox->Path(QStringLiteral("Chosen Name.txt"));
    dialogs->fileAnswers.push_back(path);
    window->Menus.mnuFSave->trigger();

    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(dialogs->files[0].mode, FileRequest::Save);
    QCOMPARE(dialogs->files[0].fileName, QString());
    QCOMPARE(dialogs->files[0].defaultExt, QStringLiteral("TXT"));
    QVERIFY(dialogs->files[0].filter.startsWith(
        QStringLiteral("Text Files (txt, html, htm, shtml, stm, pl, cgi, bat)|")));
    // The window's own pointer is busy while the dialog is up, and normal afterwards.
    QCOMPARE(dialogs->windowPointerDuringDialog, QList<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(!window->testAttribute(Qt::WA_SetCursor));
    QVERIFY(!QApplication::overrideCursor());

    QCOMPARE(window->Caption(), UpperCase(path));
    QCOMPARE(window->FilePath(), path);
    QVERIFY(!SlotStates[1].Changed);
    // Save leaves the recent-file list alone.
    QVERIFY(ShownRecent(frame->Menus.mnuRecentFile).isEmpty());
    QVERIFY(!QFileInfo::exists(sandbox->SettingsFile()));
}

void tst_save::saveOfFileWritesWithoutDialog() {
    const QString path = sandbox->Path(QStringLiteral("kept.txt"));
    QVERIFY(WriteBytes(path, "kept"));
    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    QVERIFY(WriteBytes(path, "changed on disk meanwhile"));
    window->Menus.mnuFSave->trigger(); // nothing edited: it writes all the same
    QCOMPARE(ReadBytes(path), QByteArray("kept\r\n"));
    QCOMPARE(dialogs->files.size(), 1);
}

void tst_save::saveAsSuggestions() {
    frame->DocumentWindows().front()->Menus.mnuFSaveAs->trigger();
    CreateBlankDocument();
    frame->ActiveDocument()->Menus.mnuFSaveAs->trigger();
    const QString path = sandbox->Path(QStringLiteral("Some Notes.txt"));
    QVERIFY(WriteBytes(path, "n"));
    OpenThroughCommand(*dialogs, path)->Menus.mnuFSaveAs->trigger();

    QCOMPARE(dialogs->files.size(), 4);
    QCOMPARE(dialogs->files[0].fileName, QStringLiteral("Untitled.txt"));
    QCOMPARE(dialogs->files[1].fileName, QStringLiteral("Untitled.txt"));
    // The path as it was opened, not its upper-case caption, which may name no file at all.
    QCOMPARE(dialogs->files[3].mode, FileRequest::Save);
    QCOMPARE(dialogs->files[3].fileName, path);
}

void tst_save::cancelledDialogWritesNothing_data() {
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Save") << false;
    QTest::newRow("Save As") << true;
}

void tst_save::cancelledDialogWritesNothing() {
    QFETCH(bool, saveAs);
    frmNotePad* window = frame->DocumentWindows().front();
    Type(window, QStringLiteral("unsaved"));
    (saveAs ? window->Menus.mnuFSaveAs : window->Menus.mnuFSave)->trigger();
    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(QDir(sandbox->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(window->Caption(), QStringLiteral("Untitled"));
    QVERIFY(SlotStates[1].Changed);
    QVERIFY(ShownRecent(frame->Menus.mnuRecentFile).isEmpty());
    QVERIFY(!window->testAttribute(Qt::WA_SetCursor));
}

void tst_save::saveAsToANewName() {
    const QString oldPath = sandbox->Path(QStringLiteral("old.txt"));
    QVERIFY(WriteBytes(oldPath, "old"));
    frmNotePad* window = OpenThroughCommand(*dialogs, oldPath);
    QVERIFY(window);
    Type(window, QStringLiteral(" and new"));

    const QString newPath = sandbox->Path(QStringLiteral("New Name.txt"));
    dialogs->fileAnswers.push_back(newPath);
    window->Menus.mnuFSaveAs->trigger();
    QCOMPARE(ReadBytes(newPath), QByteArray("old and new\r\n"));
    QCOMPARE(ReadBytes(oldPath), QByteArray("old"));
    QCOMPARE(window->Caption(), UpperCase(newPath));
    QVERIFY(!SlotStates[window->Slot()].Changed);
    QCOMPARE(ShownRecent(frame->Menus.mnuRecentFile), (QStringList{newPath, oldPath}));
    QCOMPARE(ShownRecent(window->Menus.mnuRecentFile), (QStringList{newPath, oldPath}));

    // Later Saves go to the new file.
    Type(window, QStringLiteral("!"));
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(newPath), QByteArray("old and new!\r\n"));
    QCOMPARE(ReadBytes(oldPath), QByteArray("old"));
}

// On a file system that tells case apart, the upper-case caption names another file: Save, and
// Save As's suggestion, use the path as it was opened.
void tst_save::mixedCaseFolderIsSavedToItself() {
    QDir root(sandbox->dir.path());
    QVERIFY(root.mkdir(QStringLiteral("Mixed")) && root.mkdir(QStringLiteral("MIXED")));
    const QString path = sandbox->Path(QStringLiteral("Mixed/notes.txt"));
    const QString twin = sandbox->Path(QStringLiteral("MIXED/NOTES.TXT"));
    QVERIFY(WriteBytes(path, "mine"));
    QVERIFY(WriteBytes(twin, "twin"));
    QCOMPARE(UpperCase(path).right(15), QStringLiteral("MIXED/NOTES.TXT"));

    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    Type(window, QStringLiteral(" edited"));
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("mine edited\r\n"));
    QCOMPARE(ReadBytes(twin), QByteArray("twin"));
    QCOMPARE(window->FilePath(), path);

    dialogs->fileAnswers.push_back(std::nullopt);
    window->Menus.mnuFSaveAs->trigger();
    QCOMPARE(dialogs->files.back().fileName, path);
}

// A failed save leaves the old file byte for byte, and the caption and Changed as they were.
void tst_save::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("target"); // empty: Save to the document's own file
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk, small text")
        << QString() << qint64(64) << 500 << QStringLiteral("not enough room");
    QTest::newRow("full disk, large text")
        << QString() << qint64(1000) << 100000 << QStringLiteral("not enough room");
    QTest::newRow("missing folder") << QStringLiteral("no-such-folder/x.txt") << qint64(0) << 5
                                    << QStringLiteral("does not exist");
    QTest::newRow("path is a folder")
        << QStringLiteral("folder") << qint64(0) << 5 << QStringLiteral("is a folder");
    QTest::newRow("folder is a file")
        << QStringLiteral("doc.txt/x.txt") << qint64(0) << 5 << QStringLiteral("is not a folder");
    QTest::newRow("path is a pipe")
        << QStringLiteral("pipe") << qint64(0) << 5 << QStringLiteral("not an ordinary file");
}

void tst_save::failedSaveChangesNothing() {
    QFETCH(QString, target);
    QFETCH(qint64, sizeLimit);
    QFETCH(int, typed);
    QFETCH(QString, reason);
    QVERIFY(QDir(sandbox->dir.path()).mkpath(QStringLiteral("work/folder")));
    const QString work = sandbox->Path(QStringLiteral("work"));
    QCOMPARE(::mkfifo(QFile::encodeName(work + QStringLiteral("/pipe")).constData(), 0600), 0);
    const QString path = work + QStringLiteral("/doc.txt");
    const QByteArray original = "the original\r\ncontent";
    QVERIFY(WriteBytes(path, original));
    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Text1->moveCursor(QTextCursor::End);
    window->Text1->SetSelText(QString(typed, u'z'));
    const QString caption = window->Caption();

    const QString failing = target.isEmpty() ? path : work + u'/' + target;
    if (sizeLimit > 0) {
        FileSizeLimit limit(static_cast<rlim_t>(sizeLimit));
        QVERIFY(limit.active());
        window->Menus.mnuFSave->trigger();
    } else {
        dialogs->fileAnswers.push_back(failing);
        window->Menus.mnuFSaveAs->trigger();
    }

    QCOMPARE(ReadBytes(path), original);
    QCOMPARE(window->Caption(), caption);
    QCOMPARE(window->FilePath(), path);
    QVERIFY(SlotStates[window->Slot()].Changed);
    QCOMPARE(dialogs->messages.size(), 1);
    const MessageRequest& message = dialogs->messages[0];
    QCOMPARE(message.style, 48);
    QCOMPARE(message.title, QStringLiteral("Ludwen"));
    QVERIFY2(message.text.startsWith(QStringLiteral("Can't save file: ") + failing + u'\n'),
             qPrintable(message.text));
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    QCOMPARE(dialogs->busyDuringMessage, QList<bool>{false});
    QVERIFY(!QApplication::overrideCursor());
    // No temporary file is left behind, and the folder and the pipe are what they were.
    QCOMPARE(
        QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
        (QStringList{QStringLiteral("doc.txt"), QStringLiteral("folder"), QStringLiteral("pipe")}));
    QVERIFY(QFileInfo(work + QStringLiteral("/folder")).isDir());
    QVERIFY(!QFileInfo(work + QStringLiteral("/pipe")).isFile());
    // Save As lists the name even when the write failed; a failed Save lists nothing new.
    QCOMPARE(ShownRecent(frame->Menus.mnuRecentFile),
             target.isEmpty() ? QStringList{path} : (QStringList{failing, path}));
}

void tst_save::saveKeepsPermissions_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0751") << 0751;
    QTest::newRow("0604") << 0604;
}

void tst_save::saveKeepsPermissions() {
    QFETCH(int, mode);
    const QString path = sandbox->Path(QStringLiteral("mode.txt"));
    QVERIFY(WriteBytes(path, "m"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("m\r\n"));
    QCOMPARE(int(ModeOf(path)), mode);
}

// The superuser saving someone else's file leaves it theirs.
void tst_save::saveKeepsOwner() {
    if (geteuid() != 0) QSKIP("only the superuser can give a file to someone else");
    const QString path = sandbox->Path(QStringLiteral("theirs.txt"));
    QVERIFY(WriteBytes(path, "theirs"));
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Menus.mnuFSave->trigger();
    QCOMPARE(ReadBytes(path), QByteArray("theirs\r\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(4321));
    QCOMPARE(st.st_gid, gid_t(4322));
    QCOMPARE(int(st.st_mode & 07777), 0444);
}

void tst_save::saveThroughLinkKeepsLink() {
    const QString target = sandbox->Path(QStringLiteral("target.txt"));
    const QString link = sandbox->Path(QStringLiteral("link.txt"));
    QVERIFY(WriteBytes(target, "t"));
    QVERIFY(QFile::link(target, link));
    frmNotePad* window = OpenThroughCommand(*dialogs, link);
    QVERIFY(window);
    window->Menus.mnuFSave->trigger();
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadBytes(target), QByteArray("t\r\n"));
}

// Permissions bind only an ordinary user; run as one, these show a read-only file and a
// read-only folder refusing the save and keeping the file.
void tst_save::refusedWithoutPermission_data() {
    QTest::addColumn<bool>("lockFolder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}

void tst_save::refusedWithoutPermission() {
    QFETCH(bool, lockFolder);
    if (geteuid() == 0) QSKIP("permissions do not bind the superuser");
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("locked")));
    const QString folder = sandbox->Path(QStringLiteral("locked"));
    const QString path = sandbox->Path(QStringLiteral("locked/doc.txt"));
    QVERIFY(WriteBytes(path, "keep me"));
    frmNotePad* window = OpenThroughCommand(*dialogs, path);
    QVERIFY(window);
    Type(window, QStringLiteral("x"));
    ::chmod(QFile::encodeName(lockFolder ? folder : path).constData(), lockFolder ? 0555 : 0444);
    window->Menus.mnuFSave->trigger();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(ReadBytes(path), QByteArray("keep me"));
    QVERIFY(SlotStates[window->Slot()].Changed);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].style, 48);
    QVERIFY(dialogs->messages[0].text.startsWith(QStringLiteral("Can't save file: ") + path));
}

QTEST_MAIN(tst_save)
#include "tst_save.moc"
