// Saving files: Save, Save As and the write itself, whole or not at all.

#include "FileTestHelpers.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "files/SaveFile.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/WriteSignals.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A full disk, for this process: files may not grow beyond the limit. The signal such a write
// raises is the program's own business (see initTestCase). Restored on destruction.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    bool active() const { return active_; }

  private:
    rlimit previous_{};
    bool active_ = false;
};

// For its life, the process acts as an ordinary user, whom permissions bind: itself when it is
// one, otherwise "nobody" (with no other groups but otherGroup, if given), able to come back as
// it keeps the superuser as its saved user.
class OrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;
    explicit OrdinaryUser(std::optional<gid_t> otherGroup = std::nullopt) {
        if (geteuid() != 0) return;
        groups_.resize(size_t(std::max(getgroups(0, nullptr), 0)));
        groups_.resize(size_t(std::max(getgroups(int(groups_.size()), groups_.data()), 0)));
        std::vector<gid_t> groups{kNobody};
        if (otherGroup) groups.push_back(*otherGroup);
        switched_ = setgroups(groups.size(), groups.data()) == 0 &&
                    setresgid(kNobody, kNobody, 0) == 0 && setresuid(kNobody, kNobody, 0) == 0;
    }
    ~OrdinaryUser() {
        if (geteuid() == 0 && !switched_) return;
        if (switched_) {
            [[maybe_unused]] const bool back = setresuid(0, 0, 0) == 0 && setresgid(0, 0, 0) == 0 &&
                                               setgroups(groups_.size(), groups_.data()) == 0;
        }
    }
    // Permissions bind the process now.
    bool active() const { return geteuid() != 0; }

  private:
    std::vector<gid_t> groups_;
    bool switched_ = false;
};

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Every name in a folder, hidden ones too, so a temporary file left behind shows.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System |
                                  QDir::Hidden);
}

// Another user must reach the sandbox to work in a folder inside it, and write the settings
// store there.
void openSandboxToOthers(const TestSandbox& sandbox) {
    ::chmod(QFile::encodeName(sandbox.dir.path()).constData(), 0777);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void type(frmNotePad* window, const QString& text) {
    window->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Text1, text);
}

} // namespace

class tst_save : public QObject, EditorFixtureWith<PointerWatchingDialogs> {
    Q_OBJECT

  private slots:
    // The program's own start-up, as the editor's main() does it.
    void initTestCase();
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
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
    void saveKeepsOwnerAndGroup_data();
    void saveKeepsOwnerAndGroup();
    void saveThroughLinkKeepsLink();
    void refusedWithoutPermission_data();
    void refusedWithoutPermission();
    void editorSurvivesFileSizeLimit_data();
    void editorSurvivesFileSizeLimit();
    void editorIgnoresWriteSignals();
    void longNamesSave_data();
    void longNamesSave();
    void inPlaceKeepsWhatTheFileIs_data();
    void inPlaceKeepsWhatTheFileIs();
    void inPlaceOnFullDiskKeepsOldContent();
    void faultInEachCall_data();
    void faultInEachCall();
    void inPlaceFailureNamesTheCopy_data();
    void inPlaceFailureNamesTheCopy();
    void faultAfterTheRenameStillSaves();
    void strandedTemporariesAreRemoved();
    void killedSaveLeavesAWholeFile_data();
    void killedSaveLeavesAWholeFile();
    void killedAtRandomLeavesAWholeFile_data();
    void killedAtRandomLeavesAWholeFile();

  private:
    QTemporaryDir cache_;
};

// The copies a save in place puts in the user's cache go to a folder of the test's own.
void tst_save::initTestCase() {
    ignoreWriteSignals(); // the program's own start-up, as the editor's main() does it
    QVERIFY(cache_.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
}

void tst_save::openThenSaveAddsCrLf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray limit;
    while (limit.size() < 65000)
        limit += allByteValues() + "\r\n\n\r";
    limit.truncate(65000);
    QTest::newRow("every byte value") << allByteValues();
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
    const QString path = sandbox->path(QStringLiteral("round-trip.txt"));
    QVERIFY(writeBytes(path, bytes));

    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), bytes + "\r\n");
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), bytes + "\r\n");

    // Reopened as a recent item would, since the file may now be over the Open command's limit.
    LoadDocument(path);
    frmNotePad* again = frame->activeDocument();
    QVERIFY(again != window);
    barFor(again).mnuFSave->trigger();
    QCOMPARE(readBytes(path), bytes + "\r\n\r\n");
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(dialogs->files.size(), 1); // the open; Save of a file asks nothing
}

void tst_save::typedTextSavesWithCrLf() {
    frmNotePad* window = frame->documentWindows().front();
    type(window, QStringLiteral("abc"));
    QVERIFY(SlotStates[1].Changed);
    const QString path = sandbox->path(QStringLiteral("abc.txt"));
    dialogs->fileAnswers.push_back(path);
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("abc\r\n"));

    // An empty document is the two bytes 13, 10.
    CreateBlankDocument();
    const QString empty = sandbox->path(QStringLiteral("empty.txt"));
    dialogs->fileAnswers.push_back(empty);
    documentBar().mnuFSave->trigger();
    QCOMPARE(readBytes(empty), QByteArray("\r\n"));
}

void tst_save::saveOfUntitledAsksForAName() {
    frmNotePad* window = frame->documentWindows().front();
    dialogs->watched = window;
    type(window, QStringLiteral("text"));
    const QString path = sandbox->path(QStringLiteral("Chosen Name.txt"));
    dialogs->fileAnswers.push_back(path);
    barFor(window).mnuFSave->trigger();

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

    QCOMPARE(window->caption(), upperCase(path));
    QCOMPARE(window->filePath(), path);
    QVERIFY(!SlotStates[1].Changed);
    // Save leaves the recent-file list alone.
    QVERIFY(shownRecent(frame->menus.mnuRecentFile).isEmpty());
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

void tst_save::saveOfFileWritesWithoutDialog() {
    const QString path = sandbox->path(QStringLiteral("kept.txt"));
    QVERIFY(writeBytes(path, "kept"));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    QVERIFY(writeBytes(path, "changed on disk meanwhile"));
    barFor(window).mnuFSave->trigger(); // nothing edited: it writes all the same
    QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
    QCOMPARE(dialogs->files.size(), 1);
}

void tst_save::saveAsSuggestions() {
    barFor(frame->documentWindows().front()).mnuFSaveAs->trigger();
    CreateBlankDocument();
    documentBar().mnuFSaveAs->trigger();
    const QString path = sandbox->path(QStringLiteral("Some Notes.txt"));
    QVERIFY(writeBytes(path, "n"));
    barFor(openThroughCommand(*dialogs, path)).mnuFSaveAs->trigger();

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
    frmNotePad* window = frame->documentWindows().front();
    type(window, QStringLiteral("unsaved"));
    (saveAs ? barFor(window).mnuFSaveAs : barFor(window).mnuFSave)->trigger();
    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(QDir(sandbox->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    QCOMPARE(window->caption(), QStringLiteral("Untitled"));
    QVERIFY(SlotStates[1].Changed);
    QVERIFY(shownRecent(frame->menus.mnuRecentFile).isEmpty());
    QVERIFY(!window->testAttribute(Qt::WA_SetCursor));
}

void tst_save::saveAsToANewName() {
    const QString oldPath = sandbox->path(QStringLiteral("old.txt"));
    QVERIFY(writeBytes(oldPath, "old"));
    frmNotePad* window = openThroughCommand(*dialogs, oldPath);
    QVERIFY(window);
    type(window, QStringLiteral(" and new"));

    const QString newPath = sandbox->path(QStringLiteral("New Name.txt"));
    dialogs->fileAnswers.push_back(newPath);
    barFor(window).mnuFSaveAs->trigger();
    QCOMPARE(readBytes(newPath), QByteArray("old and new\r\n"));
    QCOMPARE(readBytes(oldPath), QByteArray("old"));
    QCOMPARE(window->caption(), upperCase(newPath));
    QVERIFY(!SlotStates[window->slot()].Changed);
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), (QStringList{newPath, oldPath}));
    QCOMPARE(shownRecent(documentBar().mnuRecentFile), (QStringList{newPath, oldPath}));

    // Later Saves go to the new file.
    type(window, QStringLiteral("!"));
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(newPath), QByteArray("old and new!\r\n"));
    QCOMPARE(readBytes(oldPath), QByteArray("old"));
}

// On a file system that tells case apart, the upper-case caption names another file: Save, and
// Save As's suggestion, use the path as it was opened.
void tst_save::mixedCaseFolderIsSavedToItself() {
    QDir root(sandbox->dir.path());
    QVERIFY(root.mkdir(QStringLiteral("Mixed")) && root.mkdir(QStringLiteral("MIXED")));
    const QString path = sandbox->path(QStringLiteral("Mixed/notes.txt"));
    const QString twin = sandbox->path(QStringLiteral("MIXED/NOTES.TXT"));
    QVERIFY(writeBytes(path, "mine"));
    QVERIFY(writeBytes(twin, "twin"));
    QCOMPARE(upperCase(path).right(15), QStringLiteral("MIXED/NOTES.TXT"));

    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    type(window, QStringLiteral(" edited"));
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("mine edited\r\n"));
    QCOMPARE(readBytes(twin), QByteArray("twin"));
    QCOMPARE(window->filePath(), path);

    dialogs->fileAnswers.push_back(std::nullopt);
    barFor(window).mnuFSaveAs->trigger();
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
    const QString work = sandbox->path(QStringLiteral("work"));
    QCOMPARE(::mkfifo(QFile::encodeName(work + QStringLiteral("/pipe")).constData(), 0600), 0);
    const QString path = work + QStringLiteral("/doc.txt");
    const QByteArray original = "the original\r\ncontent";
    QVERIFY(writeBytes(path, original));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Text1->moveCursor(QTextCursor::End);
    window->Text1->SetSelText(QString(typed, u'z'));
    const QString caption = window->caption();

    const QString failing = target.isEmpty() ? path : work + u'/' + target;
    if (sizeLimit > 0) {
        FileSizeLimit limit(static_cast<rlim_t>(sizeLimit));
        QVERIFY(limit.active());
        barFor(window).mnuFSave->trigger();
    } else {
        dialogs->fileAnswers.push_back(failing);
        barFor(window).mnuFSaveAs->trigger();
    }

    QCOMPARE(readBytes(path), original);
    QCOMPARE(window->caption(), caption);
    QCOMPARE(window->filePath(), path);
    QVERIFY(SlotStates[window->slot()].Changed);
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
    QCOMPARE(entriesOf(work), (QStringList{QStringLiteral("doc.txt"), QStringLiteral("folder"),
                                           QStringLiteral("pipe")}));
    QVERIFY(QFileInfo(work + QStringLiteral("/folder")).isDir());
    QVERIFY(!QFileInfo(work + QStringLiteral("/pipe")).isFile());
    // Save As lists the name even when the write failed; a failed Save lists nothing new.
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile),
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
    const QString path = sandbox->path(QStringLiteral("mode.txt"));
    QVERIFY(writeBytes(path, "m"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    const ino_t before = statOf(path).st_ino;
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("m\r\n"));
    QCOMPARE(int(modeOf(path)), mode);
    QVERIFY(statOf(path).st_ino != before); // replaced, so the mode was given
}

// The file that takes the old one's place is given its owner and group: the superuser saving
// someone else's file leaves it theirs, and an ordinary user saving a file of another of their
// groups leaves it that group's.
void tst_save::saveKeepsOwnerAndGroup_data() {
    QTest::addColumn<bool>("superuser");
    QTest::newRow("the superuser saves another user's file") << true;
    QTest::newRow("a user saves a file of another of their groups") << false;
}

void tst_save::saveKeepsOwnerAndGroup() {
    QFETCH(bool, superuser);
    const bool root = geteuid() == 0;
    if (superuser) {
        if (!root) QSKIP("only the superuser can give a file to someone else");
        const QString path = sandbox->path(QStringLiteral("theirs.txt"));
        QVERIFY(writeBytes(path, "theirs"));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        frmNotePad* window = openThroughCommand(*dialogs, path);
        QVERIFY(window);
        const ino_t before = statOf(path).st_ino;
        barFor(window).mnuFSave->trigger();
        QCOMPARE(readBytes(path), QByteArray("theirs\r\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(4322));
        QCOMPARE(int(st.st_mode & 07777), 0444);
        QVERIFY(st.st_ino != before); // replaced, so the owner and group were given
        return;
    }

    // The superuser saves as "nobody" with one more group; an ordinary user as themself, with a
    // group of their own that a new file of theirs does not get.
    std::optional<gid_t> group;
    if (root) {
        group = 4322;
    } else {
        std::vector<gid_t> mine(size_t(std::max(getgroups(0, nullptr), 0)));
        mine.resize(size_t(std::max(getgroups(int(mine.size()), mine.data()), 0)));
        for (gid_t candidate : mine)
            if (candidate != getegid()) group = candidate;
        if (!group) QSKIP("this user belongs to no group but their own, so has none to keep");
    }
    openSandboxToOthers(*sandbox);
    const QString path = sandbox->path(QStringLiteral("ours.txt"));
    QVERIFY(writeBytes(path, "ours"));
    const uid_t owner = root ? OrdinaryUser::kNobody : geteuid();
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, *group), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    const ino_t before = statOf(path).st_ino;
    {
        OrdinaryUser user(group);
        QVERIFY(user.active());
        QVERIFY(getegid() != *group); // a new file would be given another group
        barFor(window).mnuFSave->trigger();
    }
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(readBytes(path), QByteArray("ours\r\n"));
    const struct stat after = statOf(path);
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_gid, *group);
    QCOMPARE(int(after.st_mode & 07777), 0664);
    // Replaced, not written in place: the owner and group were given, not merely left.
    QVERIFY(after.st_ino != before);
}

void tst_save::saveThroughLinkKeepsLink() {
    const QString target = sandbox->path(QStringLiteral("target.txt"));
    const QString link = sandbox->path(QStringLiteral("link.txt"));
    QVERIFY(writeBytes(target, "t"));
    QVERIFY(QFile::link(target, link));
    frmNotePad* window = openThroughCommand(*dialogs, link);
    QVERIFY(window);
    barFor(window).mnuFSave->trigger();
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("t\r\n"));
}

// Permissions bind only an ordinary user, as whom these run: a read-only file, a new file in a
// read-only folder, and one in a folder that cannot be reached, refuse the save and keep what was
// there.
void tst_save::refusedWithoutPermission_data() {
    QTest::addColumn<bool>("lockFolder");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("inner"); // the new file's folder inside the locked one, if any
    QTest::newRow("read-only file") << false << 0 << QString();
    QTest::newRow("new file in a read-only folder") << true << 0555 << QString();
    QTest::newRow("new file in a folder inside one that cannot be entered")
        << true << 0 << QStringLiteral("inner");
}

void tst_save::refusedWithoutPermission() {
    QFETCH(bool, lockFolder);
    QFETCH(int, folderMode);
    QFETCH(QString, inner);
    openSandboxToOthers(*sandbox);
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("locked")));
    const QString folder = sandbox->path(QStringLiteral("locked"));
    const QString path = sandbox->path(QStringLiteral("locked/doc.txt"));
    if (!inner.isEmpty()) QVERIFY(QDir(folder).mkdir(inner));
    const QString fresh =
        folder + u'/' + (inner.isEmpty() ? QString() : inner + u'/') + QStringLiteral("new.txt");
    QVERIFY(writeBytes(path, "keep me"));
    frmNotePad* opened = openThroughCommand(*dialogs, path);
    QVERIFY(opened);
    // A new file is the untitled document's, saved under a name in the locked folder.
    frmNotePad* window = lockFolder ? frame->documentWindows().front() : opened;
    QVERIFY(window);
    type(window, QStringLiteral("x"));
    const QString caption = window->caption();
    ::chmod(QFile::encodeName(lockFolder ? folder : path).constData(),
            lockFolder ? mode_t(folderMode) : 0444);
    if (lockFolder) dialogs->fileAnswers.push_back(fresh);
    {
        OrdinaryUser user;
        QVERIFY(user.active());
        barFor(window).mnuFSave->trigger();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(readBytes(path), QByteArray("keep me"));
    QStringList entries{QStringLiteral("doc.txt")};
    if (!inner.isEmpty()) {
        entries << inner;
        QCOMPARE(entriesOf(folder + u'/' + inner), QStringList());
    }
    QCOMPARE(entriesOf(folder), entries);
    QCOMPARE(window->caption(), caption);
    QVERIFY(SlotStates[window->slot()].Changed);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].style, 48);
    const QString failing = lockFolder ? fresh : path;
    QVERIFY2(
        dialogs->messages[0].text.startsWith(QStringLiteral("Can't save file: ") + failing + u'\n'),
        qPrintable(dialogs->messages[0].text));
    if (lockFolder)
        QVERIFY2(dialogs->messages[0].text.endsWith(
                     QStringLiteral("You have no permission to write there.")),
                 qPrintable(dialogs->messages[0].text));
}

namespace {

// What the editor started as a child of the test does: open the file, replace its text with
// typed letters, save, and print every message. Its exit code tells the parent whether the
// document was still marked changed.
constexpr char kChildFile[] = "LUDWEN_TEST_SAVE_FILE";
constexpr char kChildTyped[] = "LUDWEN_TEST_SAVE_TYPED";

int saveAsChild(int argc, char** argv) {
    QApplication app(argc, argv);
    ignoreWriteSignals(); // the program's own start-up, as main() does it
    EditorFixture editor;
    editor.startEditor();
    const QString path = qEnvironmentVariable(kChildFile);
    frmNotePad* window = openThroughCommand(*editor.dialogs, path);
    if (!window) return 2;
    window->Text1->SetText(QString(qEnvironmentVariableIntValue(kChildTyped), u'z'));
    barFor(window).mnuFSave->trigger();
    for (const MessageRequest& message : std::as_const(editor.dialogs->messages))
        std::printf("%s\n", qPrintable(message.text));
    std::fflush(stdout);
    return SlotStates[window->slot()].Changed ? 0 : 3;
}

} // namespace

// A file-size limit makes a write raise SIGXFSZ, whose default ends the process with every
// unsaved document. The editor, started with the signal at its default, fails the save like a
// full disk instead: a message, the old file whole, the edits kept.
void tst_save::editorSurvivesFileSizeLimit_data() {
    QTest::addColumn<bool>("linked");
    QTest::newRow("replaced") << false;
    QTest::newRow("written in place, as it has two names") << true;
}

void tst_save::editorSurvivesFileSizeLimit() {
    QFETCH(bool, linked);
    const QString path = sandbox->path(QStringLiteral("limited.txt"));
    const QString other = sandbox->path(QStringLiteral("other name.txt"));
    const QByteArray original = "the old content\r\n";
    QVERIFY(writeBytes(path, original));
    if (linked) QCOMPARE(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFile), path);
    environment.insert(QString::fromLatin1(kChildTyped), QStringLiteral("300000"));
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        rlimit limit{200000, 200000};
        setrlimit(RLIMIT_FSIZE, &limit);
        rlimit noCore{0, 0}; // should it die, it dies quickly
        setrlimit(RLIMIT_CORE, &noCore);
    });
    child.start(QCoreApplication::applicationFilePath(), QStringList{});
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the editor died: ") + child.readAllStandardError()));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(out, QStringLiteral("Can't save file: ") + path +
                      QStringLiteral("\nThere is not enough room on the disk.\n"));
    QCOMPARE(readBytes(path), original);
    if (linked) QCOMPARE(readBytes(other), original);
    QCOMPARE(entriesOf(sandbox->dir.path()).filter(QStringLiteral(".txt")).size(), linked ? 2 : 1);
    QVERIFY(entriesOf(sandbox->dir.path()).filter(QStringLiteral(".ludwen")).isEmpty());
}

// The editor itself, started with the default for each signal a write can raise, sets it to be
// ignored: it is not left to whatever started it.
void tst_save::editorIgnoresWriteSignals() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../ludwen");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), sandbox->dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox->dir.path());
    editor.setProcessEnvironment(environment);
    editor.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
    });
    editor.start(program, QStringList{});
    QVERIFY(editor.waitForStarted());
    const QString status = QStringLiteral("/proc/%1/status").arg(editor.processId());
    const auto ignored = [&status] {
        for (const QByteArray& line : readBytes(status).split('\n'))
            if (line.startsWith("SigIgn:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
        return 0ull;
    };
    const unsigned long long wanted = (1ull << (SIGXFSZ - 1)) | (1ull << (SIGPIPE - 1));
    // Waits for the editor to get through its start-up.
    QTRY_COMPARE_WITH_TIMEOUT(ignored() & wanted, wanted, 30000);
    QCOMPARE(editor.state(), QProcess::Running);
    editor.kill();
    editor.waitForFinished();
}

// A name up to the system's limit, and a path up to its limit, save like any other: the file the
// new content is written to first has a short name of its own.
void tst_save::longNamesSave_data() {
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("pathLength"); // 0: in the sandbox itself
    QTest::newRow("name of 249 bytes") << 249 << 0;
    QTest::newRow("name of 255 bytes") << 255 << 0;
    QTest::newRow("path of 4095 bytes") << 20 << 4095;
    QTest::newRow("path of 4095 bytes, name of 255") << 255 << 4095;
}

void tst_save::longNamesSave() {
    QFETCH(int, nameLength);
    QFETCH(int, pathLength);
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("long")));
    QString folder = sandbox->path(QStringLiteral("long"));
    const int nameRoom = nameLength + 1;
    while (pathLength > 0 && folder.size() + nameRoom < pathLength) {
        const int room = pathLength - nameRoom - int(folder.size()) - 1;
        const QString part(std::min(200, std::max(room, 1)), u'd');
        QVERIFY(QDir(folder).mkdir(part));
        folder += u'/' + part;
    }
    const auto nameOf = [nameLength](char32_t first) {
        return QString(QChar(first)) + QString(nameLength - 5, u'n') + QStringLiteral(".txt");
    };
    const QString path = folder + u'/' + nameOf(U'a');
    const QString fresh = folder + u'/' + nameOf(U'b');
    if (pathLength > 0) QCOMPARE(path.size(), pathLength);
    QCOMPARE(QFileInfo(path).fileName().size(), nameLength);

    QVERIFY(writeBytes(path, "long"));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    type(window, QStringLiteral(" name"));
    barFor(window).mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("long name\r\n"));
    dialogs->fileAnswers.push_back(fresh);
    barFor(window).mnuFSaveAs->trigger();
    QCOMPARE(readBytes(fresh), QByteArray("long name\r\n"));
    for (const MessageRequest& message : std::as_const(dialogs->messages))
        qWarning("%s", qPrintable(message.text));
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!SlotStates[window->slot()].Changed);
    QCOMPARE(entriesOf(folder),
             (QStringList{QFileInfo(path).fileName(), QFileInfo(fresh).fileName()}));
}

// Where a new file could not take the old one's place and stay what it was, the save writes the
// file itself: its other names, its folder and its owner and group stay as they were.
void tst_save::inPlaceKeepsWhatTheFileIs_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("it has a second name") << QStringLiteral("link");
    QTest::newRow("its folder is read-only") << QStringLiteral("folder");
    QTest::newRow("it is another user's") << QStringLiteral("owner");
    QTest::newRow("its group is not the user's") << QStringLiteral("group");
}

void tst_save::inPlaceKeepsWhatTheFileIs() {
    QFETCH(QString, why);
    const bool superuser = geteuid() == 0;
    if ((why == u"owner" || why == u"group") && !superuser)
        QSKIP("only the superuser can give a file to another user or group");
    openSandboxToOthers(*sandbox);
    const QString folder = sandbox->path(QStringLiteral("work"));
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("work")));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const QString path = folder + QStringLiteral("/doc.txt");
    const QString other = folder + QStringLiteral("/second name.txt");
    QVERIFY(writeBytes(path, "before"));
    ::chmod(QFile::encodeName(path).constData(), 0666);
    if (why == u"link") QCOMPARE(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
    if (why == u"owner") QCOMPARE(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
    if (why == u"group")
        QCOMPARE(::chown(QFile::encodeName(path).constData(), OrdinaryUser::kNobody, 4322), 0);
    const struct stat before = statOf(path);
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    type(window, QStringLiteral(" and after"));
    if (why == u"folder") ::chmod(QFile::encodeName(folder).constData(), 0555);
    {
        // The second name binds every user; the rest need one whom permissions bind.
        std::optional<OrdinaryUser> user;
        if (why != u"link" || !superuser) user.emplace();
        if (user) QVERIFY(user->active());
        barFor(window).mnuFSave->trigger();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0777);

    for (const MessageRequest& message : std::as_const(dialogs->messages))
        qWarning("%s", qPrintable(message.text));
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(readBytes(path), QByteArray("before and after\r\n"));
    QVERIFY(!SlotStates[window->slot()].Changed);
    const struct stat after = statOf(path);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (why == u"link") QCOMPARE(readBytes(other), QByteArray("before and after\r\n"));
    QCOMPARE(after.st_ino, before.st_ino); // the very file, whatever else it may carry
    QCOMPARE(entriesOf(folder).size(), why == u"link" ? 2 : 1);
}

// Written in place, a save that finds no room fails before the old content is touched: the new
// size is reserved first.
void tst_save::inPlaceOnFullDiskKeepsOldContent() {
    const QString path = sandbox->path(QStringLiteral("doc.txt"));
    const QString other = sandbox->path(QStringLiteral("second name.txt"));
    QByteArray original;
    for (int i = 0; i < 400; ++i)
        original += "line " + QByteArray::number(i) + "\r\n";
    QVERIFY(writeBytes(path, original));
    QCOMPARE(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    window->Text1->SetText(QString(20000, u'z'));
    {
        FileSizeLimit limit(original.size() + 1000);
        QVERIFY(limit.active());
        barFor(window).mnuFSave->trigger();
    }
    QCOMPARE(readBytes(path), original);
    QCOMPARE(readBytes(other), original);
    QCOMPARE(statOf(path).st_nlink, nlink_t(2));
    QVERIFY(SlotStates[window->slot()].Changed);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text,
             QStringLiteral("Can't save file: ") + path +
                 QStringLiteral("\nThere is not enough room on the disk."));
    QCOMPARE(entriesOf(sandbox->dir.path()),
             (QStringList{QStringLiteral("Brantel.ini"), QStringLiteral("doc.txt"),
                          QStringLiteral("second name.txt")}));
}

namespace {

using saveFaults::Call;

// Bytes that tell two contents apart at every place and show where a file was cut: a letter
// that depends on the seed and the place, and a CR LF every 64 bytes.
QByteArray patterned(qint64 size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (qint64 i = 0; i < size; ++i)
        out[i] = i % 64 == 62 ? '\r' : i % 64 == 63 ? '\n' : char('a' + (i / 64 + seed) % 26);
    return bytes;
}

void pressSave(frmNotePad* window) {
    window->activateWindow();
    window->Text1->setFocus();
    QTest::keySequence(window->Text1, QKeySequence(QStringLiteral("Ctrl+S")));
}

QString durableFaultText(const QString& path) {
    return QStringLiteral("The file ") + path +
           QStringLiteral(" was written, but the disk reported a fault while making it last: "
                          "after a power cut it may not hold the new text.");
}

// A folder with doc.txt holding old, and with a second name for it when linked.
struct SavedFolder {
    QString folder;
    QString path;
    QString other;
    QString copy;
    bool linked = false;

    SavedFolder(const TestSandbox& sandbox, bool withLink)
        : SavedFolder(sandbox.dir.path(), withLink) {}
    SavedFolder(const QString& root, bool withLink)
        : folder(root + QStringLiteral("/work")), path(folder + QStringLiteral("/doc.txt")),
          other(folder + QStringLiteral("/other name.txt")),
          copy(path + QStringLiteral(".ludwen-copy")), linked(withLink) {}
    bool make(const QByteArray& old) const {
        return QDir().mkpath(folder) && writeBytes(path, old) &&
               (!linked || ::link(QFile::encodeName(path), QFile::encodeName(other)) == 0);
    }
    // The names a finished save leaves: the file and its second name.
    QStringList names() const {
        QStringList names{QStringLiteral("doc.txt")};
        if (linked) names << QStringLiteral("other name.txt");
        return names;
    }
};

// Empty when what a stopped save left is sound: the file old or new, or else the copy whole;
// the second name the same file; a copy, if any, whole; nothing else in the folder.
QString unsound(const SavedFolder& at, const QByteArray& old, const QByteArray& fresh,
                bool strandedAllowed = false) {
    QStringList allowed = at.names();
    allowed << QStringLiteral("doc.txt.ludwen-copy");
    for (const QString& name : entriesOf(at.folder))
        if (!allowed.contains(name) && !(strandedAllowed && name.startsWith(u".ludwen-")))
            return QStringLiteral("left in the folder: ") + name;
    const QByteArray now = readBytes(at.path);
    const bool copied = QFileInfo::exists(at.copy);
    if (copied && readBytes(at.copy) != fresh) return QStringLiteral("the copy is not whole");
    if (now != old && now != fresh && !copied)
        return QStringLiteral("the file is neither old nor new (%1 bytes), and there is no copy")
            .arg(now.size());
    if (at.linked && statOf(at.other).st_ino != statOf(at.path).st_ino)
        return QStringLiteral("the second name is another file now");
    return QString();
}

// What the child started by the kill tests saves: new content of the given size and seed over
// the file, through the editor's own write, killed where the test's faults say.
constexpr char kKillFile[] = "LUDWEN_TEST_KILL_FILE";
constexpr char kKillSize[] = "LUDWEN_TEST_KILL_SIZE";
constexpr char kKillBytes[] = "LUDWEN_TEST_KILL_BYTES"; // the pwritev bytes before the kill
constexpr char kKillCall[] = "LUDWEN_TEST_KILL_CALL";   // or: after the nth call, "name:nth"

int saveKilledChild() {
    const QString path = qEnvironmentVariable(kKillFile);
    const QByteArray fresh = patterned(qEnvironmentVariable(kKillSize).toLongLong(), 7);
    std::printf("saving\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet(kKillBytes))
        saveFaults::killAfterBytes(qEnvironmentVariable(kKillBytes).toLongLong());
    const QStringList call = qEnvironmentVariable(kKillCall).split(u':');
    if (call.size() == 2)
        for (const Call each : saveFaults::everyCall())
            if (call[0] == QLatin1String(saveFaults::nameOf(each)))
                saveFaults::killAfterCall(each, call[1].toInt());
    QElapsedTimer timer;
    timer.start();
    const FileWriteResult result = writeWholeFile(path, fresh);
    const qint64 took = timer.nsecsElapsed() / 1000;
    saveFaults::clear();
    std::printf("%s\n%lld\n", result.written ? "written" : qPrintable(result.message), took);
    return result.written ? 0 : 1;
}

struct ChildRun {
    QString output;
    bool killed = false;
};

// The child started with what the row asks, then killed after delay microseconds once it says
// it is saving, if a delay is given.
ChildRun runSaveChild(const QString& path, qint64 size, const QString& variable,
                      const QString& value, std::optional<qint64> delayUs = std::nullopt) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKillFile), path);
    environment.insert(QString::fromLatin1(kKillSize), QString::number(size));
    if (!variable.isEmpty()) environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    child.start(QCoreApplication::applicationFilePath(), QStringList{});
    if (delayUs) {
        child.waitForReadyRead(30000);
        QElapsedTimer timer;
        timer.start();
        while (timer.nsecsElapsed() / 1000 < *delayUs) {
        }
        child.kill();
    }
    child.waitForFinished(60000);
    return {QString::fromLocal8Bit(child.readAllStandardOutput()),
            child.exitStatus() == QProcess::CrashExit};
}

} // namespace

namespace {

// How often the save of the fault test calls each function: 3,000 bytes replaced by 6,000, at
// most 4 KiB a write.
QMap<Call, int> callsOfASave(bool linked) {
    QTemporaryDir dir;
    const SavedFolder at(dir.path(), linked);
    QMap<Call, int> made;
    if (!at.make(patterned(3000, 1))) return made;
    saveFaults::countCalls();
    saveFaults::limitWrites(4096);
    writeWholeFile(at.path, patterned(5998, 2) + "\r\n");
    for (const Call call : saveFaults::everyCall())
        made[call] = saveFaults::callsSeen(call);
    saveFaults::clear();
    return made;
}

} // namespace

// A fault on the first to fourth call of each system call the save makes: EINTR is no failure,
// nor is a file system without files of no name; every other fault is either reported, with
// the old file whole (its old length too) or the copy that the message names whole, or comes
// after the new content was in place and is told as such. Nothing else is left in the folder.
void tst_save::faultInEachCall_data() {
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("code");
    const std::pair<int, const char*> codes[] = {
        {EIO, "EIO"}, {ENOSPC, "ENOSPC"}, {EINTR, "EINTR"}, {EOPNOTSUPP, "EOPNOTSUPP"}};
    for (const bool linked : {false, true}) {
        const QMap<Call, int> made = callsOfASave(linked);
        for (const Call call : saveFaults::everyCall())
            for (int nth = 1; nth <= std::min(4, made.value(call)); ++nth)
                for (const auto& [code, name] : codes) {
                    if (code == EOPNOTSUPP && call != Call::openat) continue;
                    QTest::addRow("%s, %s %d, %s", linked ? "linked" : "plain",
                                  saveFaults::nameOf(call), nth, name)
                        << linked << int(call) << nth << code;
                }
    }
}

void tst_save::faultInEachCall() {
    QFETCH(bool, linked);
    QFETCH(int, call);
    QFETCH(int, nth);
    QFETCH(int, code);
    const SavedFolder at(*sandbox, linked);
    const QByteArray old = patterned(3000, 1);
    QVERIFY(at.make(old));
    frmNotePad* window = openThroughCommand(*dialogs, at.path);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    // Two writes at 4 KiB a call: the third call is the first over a linked file's old content.
    const QByteArray body = patterned(5998, 2);
    const QByteArray fresh = body + "\r\n";
    window->Text1->SetText(decodeBytes(body));

    saveFaults::failCall(Call(call), nth, code);
    saveFaults::limitWrites(4096);
    pressSave(window);
    const bool fired = saveFaults::fired();
    saveFaults::clear();
    QVERIFY(fired);

    const bool saved = !SlotStates[window->slot()].Changed;
    const QString message = dialogs->messages.isEmpty() ? QString() : dialogs->messages[0].text;
    QVERIFY2(dialogs->messages.size() <= 1, qPrintable(dialogs->messages.value(1).text));
    if (code == EINTR || (code == EOPNOTSUPP && !linked))
        QVERIFY2(saved && message.isEmpty(), qPrintable(message));
    QVERIFY2(unsound(at, old, fresh).isEmpty(), qPrintable(unsound(at, old, fresh)));
    const bool copied = QFileInfo::exists(at.copy);
    if (saved) {
        QCOMPARE(readBytes(at.path), fresh);
        QCOMPARE(window->caption(), upperCase(at.path));
        if (!message.isEmpty()) QCOMPARE(message, durableFaultText(at.path));
        return;
    }
    QVERIFY2(message.startsWith(QStringLiteral("Can't save file: ") + at.path + u'\n'),
             qPrintable(message));
    const bool named = message.contains(QStringLiteral("the whole new text is in ") + at.copy);
    QCOMPARE(copied, named);
    if (!named) QCOMPARE(readBytes(at.path), old);
}

// A save in place stopped part way by a fault says where the whole new text is: beside the file,
// with the file's own owner, group and mode, or, when the folder takes no new file, in the
// user's cache, for the user alone; where neither takes one, it says that part of the file was
// written over. The next save that goes through leaves no copy.
void tst_save::inPlaceFailureNamesTheCopy_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("beside the file") << QStringLiteral("beside");
    QTest::newRow("in the cache, as the folder is read-only") << QStringLiteral("cache");
    QTest::newRow("nowhere, as the cache cannot be written either") << QStringLiteral("nowhere");
}

void tst_save::inPlaceFailureNamesTheCopy() {
    QFETCH(QString, where);
    const bool lockFolder = where != u"beside";
    openSandboxToOthers(*sandbox);
    const SavedFolder at(*sandbox, !lockFolder);
    const QByteArray old = patterned(3000, 1);
    QVERIFY(at.make(old));
    ::chmod(QFile::encodeName(at.folder).constData(), 0777);
    ::chmod(QFile::encodeName(at.path).constData(), 0646);
    frmNotePad* window = openThroughCommand(*dialogs, at.path);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    const QByteArray body = patterned(5998, 2);
    const QByteArray fresh = body + "\r\n";
    window->Text1->SetText(decodeBytes(body));
    ::chmod(QFile::encodeName(cache_.path()).constData(), 0777);
    const QString noCache = sandbox->path(QStringLiteral("not a folder"));
    if (where == u"nowhere") {
        QVERIFY(writeBytes(noCache, "x"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(noCache));
    }
    const auto restoreCache =
        qScopeGuard([this] { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path())); });
    if (lockFolder) ::chmod(QFile::encodeName(at.folder).constData(), 0555);
    const QString copy = where == u"beside"  ? at.copy
                         : where == u"cache" ? cache_.path() + QStringLiteral("/ludwen/copies") +
                                                   at.path + QStringLiteral(".ludwen-copy")
                                             : QString();
    uid_t saver = ::geteuid();
    {
        // Only permissions keep the superuser out of a read-only folder.
        std::optional<OrdinaryUser> user;
        if (lockFolder) user.emplace();
        if (lockFolder) QVERIFY(user->active());
        saver = ::geteuid();
        // The copy's two writes, if there is a copy, the first over the file, then the fault.
        saveFaults::failCall(Call::pwritev, copy.isEmpty() ? 2 : 4, EIO);
        saveFaults::limitWrites(4096);
        pressSave(window);
        saveFaults::clear();
    }
    ::chmod(QFile::encodeName(at.folder).constData(), 0777);

    QCOMPARE(dialogs->messages.size(), 1);
    const QString said = QStringLiteral("Can't save file: ") + at.path +
                         QStringLiteral("\nThe disk reported a fault while the file was written."
                                        "\nPart of the file was already written over");
    QCOMPARE(dialogs->messages[0].text,
             said + (copy.isEmpty() ? QStringLiteral(".")
                                    : QStringLiteral("; the whole new text is in ") + copy + u'.'));
    QVERIFY(SlotStates[window->slot()].Changed);
    QCOMPARE(readBytes(at.path).left(4096), fresh.left(4096));
    QStringList left = at.names();
    if (where == u"beside") left << QStringLiteral("doc.txt.ludwen-copy");
    left.sort();
    QCOMPARE(entriesOf(at.folder), left);
    if (!copy.isEmpty()) {
        QCOMPARE(readBytes(copy), fresh);
        const struct stat file = statOf(at.path);
        const struct stat copied = statOf(copy);
        // In the cache, the user's own; beside the file, the file's owner's.
        QCOMPARE(copied.st_uid, lockFolder ? saver : file.st_uid);
        QCOMPARE(copied.st_gid, lockFolder ? copied.st_gid : file.st_gid);
        QCOMPARE(int(copied.st_mode & 07777), lockFolder ? 0600 : 0646);
    }
    if (where == u"cache")
        QCOMPARE(int(statOf(cache_.path() + QStringLiteral("/ludwen")).st_mode & 0777), 0700);

    if (lockFolder) ::chmod(QFile::encodeName(at.folder).constData(), 0555);
    {
        std::optional<OrdinaryUser> user;
        if (lockFolder) user.emplace();
        pressSave(window);
    }
    ::chmod(QFile::encodeName(at.folder).constData(), 0777);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(readBytes(at.path), fresh);
    if (!copy.isEmpty()) QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(entriesOf(at.folder), at.names());
    if (where == u"cache")
        QCOMPARE(entriesOf(cache_.path() + QStringLiteral("/ludwen/copies")), QStringList());
}

// The new file is in place when the folder's sync fails: the save counts as done and says what
// the disk reported. Closing the window then asks nothing more: Yes at the close prompt saved.
void tst_save::faultAfterTheRenameStillSaves() {
    const SavedFolder at(*sandbox, false);
    QVERIFY(at.make("old"));
    frmNotePad* window = openThroughCommand(*dialogs, at.path);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    window->Text1->setFocus();
    QTest::keyClicks(window->Text1, QStringLiteral("new "));
    QPointer<frmNotePad> watched = window;
    dialogs->messageAnswers = {vbYes};
    saveFaults::failCall(Call::fsync, 2, EIO); // the file's, then the folder's
    QTest::keySequence(window->Text1, QKeySequence(QStringLiteral("Ctrl+W")));
    saveFaults::clear();

    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY(dialogs->messages[0].text.contains(QStringLiteral("has changed")));
    QCOMPARE(dialogs->messages[1].text, durableFaultText(at.path));
    QCOMPARE(dialogs->messages[1].style, 48);
    QCOMPARE(readBytes(at.path), QByteArray("new old\r\n"));
    QTRY_VERIFY(watched.isNull());
    QCOMPARE(entriesOf(at.folder), at.names());
}

// What killed saves left in a folder goes with the next save into it: a temporary file of this
// editor's naming whose writer is gone. One whose writer still runs, and every other name, stay.
void tst_save::strandedTemporariesAreRemoved() {
    const SavedFolder at(*sandbox, false);
    QVERIFY(at.make("old"));
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList{});
    QVERIFY(gone.waitForStarted());
    const qint64 goneId = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString dead = QStringLiteral(".ludwen-%1-aB3dE9").arg(goneId);
    const QString alive = QStringLiteral(".ludwen-%1-aB3dE9").arg(::getppid());
    const QStringList others{QStringLiteral(".ludwen-notes"),
                             QStringLiteral(".ludwen-%1-aB3").arg(goneId),
                             QStringLiteral("doc.txt.ludwen-copy")};
    for (const QString& name : QStringList{dead, alive} + others)
        QVERIFY(writeBytes(at.folder + u'/' + name, "x"));
    QVERIFY(QDir(at.folder).mkdir(dead + QStringLiteral("x")));

    const FileWriteResult result = writeWholeFile(at.path, QByteArray("new"));
    QVERIFY2(result.written, qPrintable(result.message));
    QStringList left = entriesOf(at.folder);
    QVERIFY(!left.contains(dead));
    QVERIFY(left.contains(alive));
    for (const QString& name : others)
        QVERIFY2(left.contains(name), qPrintable(name));
}

// The save killed after k bytes of its writes, k from the first byte to the last of both the
// copy and the file, or right after one of its steps: the file is old or new, or the copy whole,
// and nothing else is left beside it but, killed between the link and the rename, a temporary
// file of the editor's naming. The next save leaves the file alone in its folder.
void tst_save::killedSaveLeavesAWholeFile_data() {
    QTest::addColumn<bool>("linked");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    for (const bool linked : {false, true}) {
        const char* kind = linked ? "linked" : "plain";
        // Every point in 1 MB; in 50 MB the first byte, a third, the last of the copy and of the
        // file, where a large file's writes are long under way.
        for (const qint64 size : {qint64(1'000'000), qint64(50'000'000)}) {
            const bool large = size > 1'000'000;
            QList<qint64> points{0, size / 3, size - 1};
            if (!large) points << 1 << 4096;
            if (linked) points << size + size / 2 << 2 * size - 1;
            if (linked && !large) points << size << size + 1;
            for (const qint64 k : points)
                QTest::addRow("%s, %lld bytes, after %lld bytes", kind, size, k)
                    << linked << size << QString::fromLatin1(kKillBytes) << QString::number(k);
        }
        QStringList calls{QStringLiteral("linkat:1"), QStringLiteral("renameat:1"),
                          QStringLiteral("fsync:1"), QStringLiteral("fsync:2")};
        if (linked)
            calls << QStringLiteral("posix_fallocate:1") << QStringLiteral("ftruncate:1")
                  << QStringLiteral("fsync:3") << QStringLiteral("unlinkat:1");
        for (const QString& call : calls)
            QTest::addRow("%s, after %s", kind, qPrintable(call))
                << linked << qint64(1'000'000) << QString::fromLatin1(kKillCall) << call;
    }
}

void tst_save::killedSaveLeavesAWholeFile() {
    QFETCH(bool, linked);
    QFETCH(QString, variable);
    QFETCH(qint64, size);
    QFETCH(QString, value);
    const SavedFolder at(*sandbox, linked);
    const QByteArray old = patterned(size - size / 10, 1);
    const QByteArray fresh = patterned(size, 7);
    QVERIFY(at.make(old));
    const ChildRun run = runSaveChild(at.path, size, variable, value);
    QVERIFY2(run.killed, qPrintable(run.output));
    const QString fault = unsound(at, old, fresh, value == u"linkat:1");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const FileWriteResult again = writeWholeFile(at.path, fresh);
    QVERIFY2(again.written, qPrintable(again.message));
    QCOMPARE(entriesOf(at.folder), at.names());
    QCOMPARE(readBytes(at.path), fresh);
}

// The save of a 50 MB file killed at random moments, up to the time a whole save takes.
void tst_save::killedAtRandomLeavesAWholeFile_data() {
    QTest::addColumn<bool>("linked");
    QTest::newRow("plain") << false;
    QTest::newRow("linked") << true;
}

void tst_save::killedAtRandomLeavesAWholeFile() {
    QFETCH(bool, linked);
    constexpr qint64 size = 50'000'000;
    const SavedFolder at(*sandbox, linked);
    const QByteArray old = patterned(size - 1'000'000, 1);
    const QByteArray fresh = patterned(size, 7);
    QVERIFY(at.make(old));
    // How long a whole save takes, from the child's word that it is saving.
    const ChildRun whole = runSaveChild(at.path, size, QString(), QString());
    const QStringList lines = whole.output.split(u'\n');
    QVERIFY2(lines.size() >= 3 && lines[1] == u"written", qPrintable(whole.output));
    const qint64 took = lines[2].toLongLong() + 20'000; // and the child's own start
    for (int kill = 0; kill < 6; ++kill) {
        QVERIFY(writeBytes(at.path, old));
        const qint64 delay = QRandomGenerator::global()->bounded(took);
        runSaveChild(at.path, size, QString(), QString(), delay);
        const QString fault = unsound(at, old, fresh, true);
        QVERIFY2(
            fault.isEmpty(),
            qPrintable(QStringLiteral("killed after %1 us of %2: ").arg(delay).arg(took) + fault));
        // What a kill between the link and the rename left goes with the next save.
        const FileWriteResult again = writeWholeFile(at.path, fresh);
        QVERIFY2(again.written, qPrintable(again.message));
        QCOMPARE(entriesOf(at.folder), at.names());
    }
}

// The test program, or the editor that one of its tests starts as a child.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildFile)) return saveAsChild(argc, argv);
    if (qEnvironmentVariableIsSet(kKillFile)) return saveKilledChild();
    QApplication app(argc, argv);
    tst_save test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_save.moc"
