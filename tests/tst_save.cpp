// Saving files: Save, Save As and the write itself, whole or not at all.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/SaveFile.h"
#include "platform/CodePage.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "platform/WriteSignals.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QtTest>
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
    void initTestCase() { ignoreWriteSignals(); }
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
};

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
    window->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(path), bytes + "\r\n");
    window->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(path), bytes + "\r\n");

    // Reopened as a recent item would, since the file may now be over the Open command's limit.
    LoadDocument(path);
    frmNotePad* again = frame->activeDocument();
    QVERIFY(again != window);
    again->menus.mnuFSave->trigger();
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
    window->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("abc\r\n"));

    // An empty document is the two bytes 13, 10.
    CreateBlankDocument();
    const QString empty = sandbox->path(QStringLiteral("empty.txt"));
    dialogs->fileAnswers.push_back(empty);
    frame->activeDocument()->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(empty), QByteArray("\r\n"));
}

void tst_save::saveOfUntitledAsksForAName() {
    frmNotePad* window = frame->documentWindows().front();
    dialogs->watched = window;
    type(window, QStringLiteral("text"));
    const QString path = sandbox->path(QStringLiteral("Chosen Name.txt"));
    dialogs->fileAnswers.push_back(path);
    window->menus.mnuFSave->trigger();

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
    window->menus.mnuFSave->trigger(); // nothing edited: it writes all the same
    QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
    QCOMPARE(dialogs->files.size(), 1);
}

void tst_save::saveAsSuggestions() {
    frame->documentWindows().front()->menus.mnuFSaveAs->trigger();
    CreateBlankDocument();
    frame->activeDocument()->menus.mnuFSaveAs->trigger();
    const QString path = sandbox->path(QStringLiteral("Some Notes.txt"));
    QVERIFY(writeBytes(path, "n"));
    openThroughCommand(*dialogs, path)->menus.mnuFSaveAs->trigger();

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
    (saveAs ? window->menus.mnuFSaveAs : window->menus.mnuFSave)->trigger();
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
    window->menus.mnuFSaveAs->trigger();
    QCOMPARE(readBytes(newPath), QByteArray("old and new\r\n"));
    QCOMPARE(readBytes(oldPath), QByteArray("old"));
    QCOMPARE(window->caption(), upperCase(newPath));
    QVERIFY(!SlotStates[window->slot()].Changed);
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), (QStringList{newPath, oldPath}));
    QCOMPARE(shownRecent(window->menus.mnuRecentFile), (QStringList{newPath, oldPath}));

    // Later Saves go to the new file.
    type(window, QStringLiteral("!"));
    window->menus.mnuFSave->trigger();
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
    window->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("mine edited\r\n"));
    QCOMPARE(readBytes(twin), QByteArray("twin"));
    QCOMPARE(window->filePath(), path);

    dialogs->fileAnswers.push_back(std::nullopt);
    window->menus.mnuFSaveAs->trigger();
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
        window->menus.mnuFSave->trigger();
    } else {
        dialogs->fileAnswers.push_back(failing);
        window->menus.mnuFSaveAs->trigger();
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
    window->menus.mnuFSave->trigger();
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
        window->menus.mnuFSave->trigger();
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
        window->menus.mnuFSave->trigger();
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
    window->menus.mnuFSave->trigger();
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
        window->menus.mnuFSave->trigger();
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
    window->menus.mnuFSave->trigger();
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
    window->menus.mnuFSave->trigger();
    QCOMPARE(readBytes(path), QByteArray("long name\r\n"));
    dialogs->fileAnswers.push_back(fresh);
    window->menus.mnuFSaveAs->trigger();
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
        window->menus.mnuFSave->trigger();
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
        window->menus.mnuFSave->trigger();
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

// The test program, or the editor that one of its tests starts as a child.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildFile)) return saveAsChild(argc, argv);
    QApplication app(argc, argv);
    tst_save test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_save.moc"
