// The recent-file list: the store, the menus of the frame and of every document, and a store
// that cannot be used.

#include "FileTestHelpers.h"
#include "TestSeed.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "platform/Program.h"
#include "platform/Settings.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextCase.h"
#include "view/Toolbar.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kChildStore = "LUDWEN_TEST_CHILD_STORE";
const char* const kChildFile = "LUDWEN_TEST_CHILD_FILE";
// A child that pushes "/p<n>" for n from this number upward until it is killed.
const char* const kChildPushFrom = "LUDWEN_TEST_CHILD_PUSH_FROM";

const QString kApp = QStringLiteral("Brantel");
const QString kSection = QStringLiteral("Recent Files");

QString keyOf(int i) {
    return QStringLiteral("RecentFile%1").arg(i);
}

// RecentFile1 to RecentFile4 as stored; empty for an absent key.
QStringList stored() {
    QStringList values;
    for (int i = 1; i <= 4; ++i)
        values << ReadSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                              QStringLiteral("RecentFile%1").arg(i));
    return values;
}

// Every open document's menu shows the same list as the frame's: the bar, and each window's
// record that the bar shows while it is active.
bool everyMenuShows(const QStringList& expected) {
    if (shownRecent(mdiFrame()->menus.mnuRecentFile) != expected) return false;
    if (mdiFrame()->activeDocument()) {
        if (shownRecent(documentBar().mnuRecentFile) != expected) return false;
        if (documentBar().mnuRecentFile[0]->isVisible() != !expected.isEmpty()) return false;
    }
    for (frmNotePad* window : mdiFrame()->documentWindows()) {
        if (shownRecent(window->marks.recent) != expected) return false;
        if (window->marks.recent.shown[0] != !expected.isEmpty()) return false;
    }
    return true;
}

QStringList storeMessages(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        if (m.text.contains(QStringLiteral("recent files"))) texts << m.text;
    return texts;
}

} // namespace

// Many tests write or aim the settings store before the editor starts and reads it: init
// prepares only the sandbox, and each test starts the frame once the store is ready.
class tst_recentfiles : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init() { prepareSandbox(); }
    void cleanup() { stopEditor(); }
    void workedSequence();
    void spellingsThatDifferInCaseAreTwoEntries();
    void nothingStoredChangesNoMenu();
    void newDocumentShowsNoItemsUntilRefresh();
    void barShowsTheActiveWindowsItems();
    void itemClickOpensWithoutMoving();
    void listSurvivesRestart();
    void listSurvivesImmediateEndAfterOpen();
    void foreignKeysAreLeftOut();
    void troubledStoreLeavesEditorWorking_data();
    void troubledStoreLeavesEditorWorking();
    void killedWriterLeavesOldListOrNew();
    void forgivingRead_data();
    void forgivingRead();
    void specialPathsComeBackExactly_data();
    void specialPathsComeBackExactly();
    void storeReadsLikeQSettings();
    void valueEscapesRead_data();
    void valueEscapesRead();
    void valueEscapesWritten_data();
    void valueEscapesWritten();
    void storeReadAndWrittenOncePerChange();
    void oversizedStoreIsLeftUnread_data();
    void oversizedStoreIsLeftUnread();
    void storeFolderFromEnvironment_data();
    void storeFolderFromEnvironment();
};

// Run again as a child process, the test opens a file and ends the program at once. Its editor
// is built by hand, not by the fixture: it must never be torn down.
// Without a store named, the child finds its store from the environment it was started with.
void tst_recentfiles::initTestCase() {
    if (!qEnvironmentVariableIsSet(kChildStore) && !qEnvironmentVariableIsSet(kChildFile)) return;
    if (qEnvironmentVariableIsSet(kChildStore)) qputenv("XDG_CONFIG_HOME", qgetenv(kChildStore));
    ScriptedDialogs dialogs;
    if (qEnvironmentVariableIsSet(kChildPushFrom)) {
        for (qint64 n = qEnvironmentVariable(kChildPushFrom).toLongLong();; ++n) {
            PushRecentFile(QStringLiteral("/p%1").arg(n));
            // The parent shows this line when the child ends before a push went through.
            if (!dialogs.messages.isEmpty()) {
                std::fprintf(stdout, "told: %s\n", qPrintable(dialogs.messages[0].text));
                std::fflush(stdout);
                endAtOnce();
            }
            std::fputs("pushed\n", stdout);
            std::fflush(stdout);
        }
    }
    new frmMDI; // it lives until the program ends at once, below
    dialogs.fileAnswers.push_back(qEnvironmentVariable(kChildFile));
    RunOpenCommand();
    // The real file dialog made and put away, as after its first use: Qt keeps its own state.
    delete mdiFrame()->CMDialog1.prepare(false);
    for (const MessageRequest& told : dialogs.messages)
        std::fprintf(stdout, "told: %s\n", qPrintable(QString(told.text).replace(u'\n', u' ')));
    std::fflush(stdout);
    endAtOnce();
}

void tst_recentfiles::workedSequence() {
    startFrame();
    // A '&' in a path is shown as it is, not taken as an access key.
    const QString a = sandbox->path(QStringLiteral("a & co.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    const QString c = sandbox->path(QStringLiteral("c.txt"));
    const QString d = sandbox->path(QStringLiteral("d.txt"));
    const QString e = sandbox->path(QStringLiteral("e.txt"));
    for (const QString& path : {a, b, c, d, e})
        QVERIFY(writeBytes(path, "x"));
    QVERIFY(everyMenuShows({}));

    QVERIFY(openThroughCommand(*dialogs, a));
    QCOMPARE(stored(), (QStringList{a, "", "", ""}));
    QVERIFY(everyMenuShows({a}));
    QCOMPARE(frame->menus.mnuRecentFile[1]->text(), sandbox->path(QStringLiteral("a && co.txt")));

    QVERIFY(openThroughCommand(*dialogs, b));
    QCOMPARE(stored(), (QStringList{b, a, "", ""}));
    QVERIFY(everyMenuShows({b, a}));
    // Fewer than four: the other items stay hidden with their first captions.
    QVERIFY(!frame->menus.mnuRecentFile[3]->isVisible());
    QCOMPARE(recentCaption(frame->menus.mnuRecentFile[3]), QStringLiteral("RecentFile3"));

    QVERIFY(openThroughCommand(*dialogs, a)); // already listed: keeps its place
    QCOMPARE(stored(), (QStringList{b, a, "", ""}));
    QVERIFY(everyMenuShows({b, a}));

    QVERIFY(openThroughCommand(*dialogs, c));
    QVERIFY(openThroughCommand(*dialogs, d));
    QCOMPARE(stored(), (QStringList{d, c, b, a}));
    QVERIFY(everyMenuShows({d, c, b, a}));

    QVERIFY(openThroughCommand(*dialogs, e));
    QCOMPARE(stored(), (QStringList{e, d, c, b}));
    QVERIFY(everyMenuShows({e, d, c, b}));
    QCOMPARE(frame->documentWindows().size(), 7);

    // Four keys, no more, listed newest first.
    const auto listing = ListSection(QStringLiteral("Brantel"), QStringLiteral("Recent Files"));
    QCOMPARE(listing.size(), 4);
    QCOMPARE(listing.front().first, QStringLiteral("RecentFile1"));
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_recentfiles::spellingsThatDifferInCaseAreTwoEntries() {
    startFrame();
    const QString lower = sandbox->path(QStringLiteral("case.txt"));
    const QString upper = sandbox->path(QStringLiteral("CASE.txt"));
    QVERIFY(writeBytes(lower, "l") && writeBytes(upper, "u"));
    QVERIFY(openThroughCommand(*dialogs, lower));
    QVERIFY(openThroughCommand(*dialogs, upper));
    QVERIFY(IsListedRecent(lower) && IsListedRecent(upper));
    QVERIFY(!IsListedRecent(upperCase(lower)));
    QCOMPARE(stored(), (QStringList{upper, lower, "", ""}));
}

void tst_recentfiles::nothingStoredChangesNoMenu() {
    startFrame();
    ShowRecentFiles();
    QVERIFY(frame->menus.mnuRecentFile[0]->isVisible());
    frmNotePad* window = frame->documentWindows().front();
    for (int i = 0; i <= 4; ++i) {
        QVERIFY(!documentBar().mnuRecentFile[i]->isVisible());
        QVERIFY(!window->marks.recent.shown[i]);
        if (i > 0) QVERIFY(!frame->menus.mnuRecentFile[i]->isVisible());
    }
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

void tst_recentfiles::newDocumentShowsNoItemsUntilRefresh() {
    startFrame();
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));
    QVERIFY(openThroughCommand(*dialogs, a));
    CreateBlankDocument();
    frmNotePad* blank = frame->activeDocument();
    QVERIFY(shownRecent(documentBar().mnuRecentFile).isEmpty());
    QVERIFY(!documentBar().mnuRecentFile[0]->isVisible());
    QVERIFY(shownRecent(blank->marks.recent).isEmpty());
    QVERIFY(openThroughCommand(*dialogs, b));
    QCOMPARE(shownRecent(documentBar().mnuRecentFile), (QStringList{b, a}));
    QCOMPARE(shownRecent(blank->marks.recent), (QStringList{b, a}));
}

// The bar on screen shows the items as the active window was last given them, whichever window
// that is.
void tst_recentfiles::barShowsTheActiveWindowsItems() {
    startFrame();
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(a, "a"));
    QVERIFY(openThroughCommand(*dialogs, a));
    frmNotePad* opened = frame->activeDocument();
    CreateBlankDocument();
    frmNotePad* blank = frame->activeDocument();
    const RecentFileItems& bar = documentBar().mnuRecentFile;
    QVERIFY(frame->menusOnScreen().contains(documentBar().mnuFile));
    QVERIFY(documentBar().mnuFile->actions().contains(bar[1]));
    QVERIFY(shownRecent(bar).isEmpty());

    frame->activateDocument(opened);
    QCOMPARE(shownRecent(bar), QStringList{a});
    QVERIFY(bar[0]->isVisible());
    frame->activateDocument(blank);
    QVERIFY(shownRecent(bar).isEmpty());
    QVERIFY(!bar[0]->isVisible());
}

// A click opens the file and refreshes the menus, but moves nothing and brings back no buttons.
void tst_recentfiles::itemClickOpensWithoutMoving() {
    startFrame();
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "first") && writeBytes(b, "second"));
    QVERIFY(openThroughCommand(*dialogs, a));
    QVERIFY(openThroughCommand(*dialogs, b));
    for (frmNotePad* window : frame->documentWindows())
        window->unloadWithoutPrompt();
    QVERIFY(EditButtonsHidden);

    frame->menus.mnuRecentFile[2]->trigger(); // a, the older one
    frmNotePad* window = frame->activeDocument();
    QVERIFY(window);
    QCOMPARE(window->filePath(), a);
    QCOMPARE(window->Text1->Text(), QStringLiteral("first"));
    QCOMPARE(stored(), (QStringList{b, a, "", ""}));
    QVERIFY(everyMenuShows({b, a}));
    QVERIFY(EditButtonsHidden);
    QVERIFY(dialogs->messages.isEmpty());

    // A listed file that has gone: the message, and the entry stays.
    QVERIFY(QFile::remove(b));
    documentBar().mnuRecentFile[1]->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can't open file: ") + b);
    QVERIFY(everyMenuShows({b, a}));
}

void tst_recentfiles::listSurvivesRestart() {
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));
    startFrame();
    QVERIFY(openThroughCommand(*dialogs, a));
    // Save As lists its name too.
    dialogs->fileAnswers.push_back(b);
    documentBar().mnuFSaveAs->trigger();
    restartFrame();
    QCOMPARE(frame->documentWindows().size(), 1);
    QVERIFY(everyMenuShows({b, a}));
}

// The store is on the disk as soon as Open returns: a program ended at once keeps it.
void tst_recentfiles::listSurvivesImmediateEndAfterOpen() {
    const QString path = sandbox->path(QStringLiteral("kept.txt"));
    QVERIFY(writeBytes(path, "kept"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildStore), sandbox->dir.path());
    env.insert(QString::fromLatin1(kChildFile), path);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("listSurvivesImmediateEndAfterOpen")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child ended inside initTestCase, before any test ran or anything was torn down.
    QVERIFY(!child.readAllStandardOutput().contains("Totals"));

    startFrame();
    QVERIFY(everyMenuShows({path}));
}

// Keys the editor never writes have no item to go to.
void tst_recentfiles::foreignKeysAreLeftOut() {
    QVERIFY(writeBytes(sandbox->settingsFile(), "[Recent%20Files]\nAnother=/x\nRecentFile1=/a\n"
                                                "RecentFile2=/b\nRecentFile7=/z\n"));
    startFrame();
    QVERIFY(everyMenuShows({"/a", "/b"}));
}

// A store that cannot be used: the editor starts and opens files all the same, says once that
// the list cannot be saved, and leaves the store as it found it.
void tst_recentfiles::troubledStoreLeavesEditorWorking_data() {
    QTest::addColumn<QString>("storeFolder"); // relative to the sandbox
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("saved");
    QTest::newRow("missing, in a missing folder") << "not/yet"
                                                  << "" << true;
    QTest::newRow("a folder in its place") << ""
                                           << "folder" << false;
    QTest::newRow("a pipe in its place") << ""
                                         << "pipe" << false;
    QTest::newRow("under a plain file") << "plain/below"
                                        << "" << false;
    QTest::newRow("an empty lock left by a killed writer") << ""
                                                           << "empty lock" << true;
    // Killed while taking a dead writer's lock away: Qt leaves it while the empty one stays.
    QTest::newRow("a dead writer's lock, an empty one beside it") << ""
                                                                  << "dead writer" << true;
    QTest::newRow("binary garbage") << ""
                                    << "garbage" << false;
    QTest::newRow("broken section header") << ""
                                           << "header" << false;
    QTest::newRow("unreadable") << ""
                                << "unreadable" << false;
    QTest::newRow("reading fails") << ""
                                   << "read fails" << false;
}

void tst_recentfiles::troubledStoreLeavesEditorWorking() {
    QFETCH(QString, storeFolder);
    QFETCH(QString, trouble);
    QFETCH(bool, saved);
    if (trouble == QLatin1String("unreadable") && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    QVERIFY(writeBytes(sandbox->path(QStringLiteral("plain")), "a file, not a folder"));
    const QString folder = storeFolder.isEmpty() ? sandbox->dir.path() : sandbox->path(storeFolder);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    const QString store = folder + QStringLiteral("/Brantel.ini");
    QCOMPARE(settingsStorePath(QStringLiteral("Brantel")), store);
    QByteArray content;
    if (trouble == QLatin1String("folder")) QVERIFY(QDir().mkdir(store));
    if (trouble == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    if (trouble == QLatin1String("garbage"))
        content =
            QByteArray("[Recent%20Files]\n\x00\x01\xff\xfe\x80 binary\nRecentFile1=/old\n", 44);
    if (trouble == QLatin1String("header"))
        content = "[Recent%20Files\nRecentFile1=/old\nRecentFile2=/older\n";
    if (trouble == QLatin1String("unreadable")) content = "[Recent%20Files]\nRecentFile1=/old\n";
    if (!content.isEmpty()) QVERIFY(writeBytes(store, content));
    if (trouble == QLatin1String("empty lock")) {
        QFile lock(store + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                                 QFileDevice::FileModificationTime));
    }
    if (trouble == QLatin1String("dead writer")) {
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QVERIFY(writeBytes(store + QStringLiteral(".lock"),
                           QByteArray::number(pid) + "\nludwen\n" +
                               QSysInfo::machineHostName().toUtf8() + "\n"));
        QFile beside(store + QStringLiteral(".lock.rmlock"));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        QVERIFY(beside.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                                   QFileDevice::FileModificationTime));
    }
    // A file that opens but fails on the first read, for the superuser as for anyone.
    if (trouble == QLatin1String("read fails"))
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), store));
    if (trouble == QLatin1String("unreadable")) ::chmod(QFile::encodeName(store).constData(), 0200);

    startFrame();
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));
    QVERIFY(openThroughCommand(*dialogs, a));
    QVERIFY(openThroughCommand(*dialogs, b));
    QCOMPARE(frame->documentWindows().size(), 3);

    const QStringList told = storeMessages(*dialogs);
    QCOMPARE(dialogs->messages.size(), told.size());
    if (saved) {
        QVERIFY(told.isEmpty());
        QVERIFY(everyMenuShows({b, a}));
        return;
    }
    QCOMPARE(told.size(), 1); // once per run
    QVERIFY2(told[0].contains(store), qPrintable(told[0]));
    QCOMPARE(dialogs->messages[0].style, 48);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));

    // A new run tells the user again.
    dialogs->messages.clear();
    restartFrame();
    QVERIFY(openThroughCommand(*dialogs, a));
    QCOMPARE(storeMessages(*dialogs).size(), 1);

    if (trouble == QLatin1String("unreadable")) ::chmod(QFile::encodeName(store).constData(), 0600);
    if (!content.isEmpty()) QCOMPARE(readBytes(store), content);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("Brantel.ini.*")}, QDir::AllEntries),
             QStringList()); // nothing left beside it
    if (trouble == QLatin1String("folder")) QVERIFY(QFileInfo(store).isDir());
    if (trouble == QLatin1String("pipe")) QVERIFY(!QFileInfo(store).isFile());
    if (trouble == QLatin1String("read fails"))
        QCOMPARE(QFileInfo(store).symLinkTarget(), QStringLiteral("/proc/self/mem"));
}

// A writer killed at any moment leaves the list it found or the one it was writing, never a mix:
// the list is always the newest four of the paths pushed so far, each once.
void tst_recentfiles::killedWriterLeavesOldListOrNew() {
    const quint32 seed = testSeed(4021);
    QRandomGenerator random(seed);
    QStringList previous{"", "", "", ""};
    for (int trial = 0; trial < 30; ++trial) {
        const qint64 from = (trial + 1) * 1000000LL;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildStore), sandbox->dir.path());
        env.insert(QString::fromLatin1(kChildPushFrom), QString::number(from));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("killedWriterLeavesOldListOrNew")});
        QVERIFY(child.waitForStarted());
        // Most trials let it write a while; some kill it before its first write is through. The
        // test's own header comes first on the child's output: only "pushed" tells of a write.
        if (random.bounded(4) != 0) {
            QByteArray output;
            while (!output.contains("pushed\n")) {
                QVERIFY2(child.waitForReadyRead(30000), output.constData());
                output += child.readAllStandardOutput();
            }
        }
        QTest::qSleep(int(random.bounded(15)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QStringList now = stored();
        QStringList expected = previous;
        if (now != previous) {
            QVERIFY2(now[0].startsWith(QLatin1String("/p")), qPrintable(now.join(u'|')));
            const qint64 newest = now[0].mid(2).toLongLong();
            QVERIFY2(newest >= from, qPrintable(now.join(u'|')));
            // Every push so far, newest first: this trial's, then the list it began with.
            QStringList pushes;
            for (qint64 n = newest; n >= from && pushes.size() < 4; --n)
                pushes << QStringLiteral("/p%1").arg(n);
            pushes += previous;
            pushes.removeAll(QString());
            expected = pushes.mid(0, 4);
            while (expected.size() < 4)
                expected << QString();
        }
        QVERIFY2(now == expected, qPrintable(QStringLiteral("seed %1, trial %2: %3, not %4")
                                                 .arg(seed)
                                                 .arg(trial)
                                                 .arg(now.join(u'|'), expected.join(u'|'))));
        previous = now;
    }
    QVERIFY2(previous[0].startsWith(QLatin1String("/p")), "no write ever got through");
}

// Stores written by hand or by other programs: the menus show what can be made of them, and the
// next Open puts its file first without a duplicate. "NEW" stands for the file opened.
void tst_recentfiles::forgivingRead_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("kept"); // still in the store after the Open
    const QByteArray header = "[Recent%20Files]\n";
    QTest::newRow("byte-order mark")
        << "\xef\xbb\xbf" + header + "RecentFile1=/a\nRecentFile2=/b\n"
        << QStringList{"/a", "/b"} << QStringList{"NEW", "/a", "/b", ""} << QByteArray();
    QTest::newRow("a value QSettings reads as a list")
        << header + "RecentFile1=/a, b\nRecentFile2=/c\n"
        << QStringList{"/a, b", "/c"} << QStringList{"NEW", "/a, b", "/c", ""} << QByteArray();
    QTest::newRow("first entry empty")
        << header + "RecentFile1=\nRecentFile2=/b\nRecentFile3=/c\nRecentFile4=/d\n"
        << QStringList{"/b", "/c", "/d"} << QStringList{"NEW", "/b", "/c", "/d"} << QByteArray();
    QTest::newRow("first entry missing")
        << header + "RecentFile2=/b\nRecentFile3=/c\n"
        << QStringList{"/b", "/c"} << QStringList{"NEW", "/b", "/c", ""} << QByteArray();
    QTest::newRow("first entry holds no text")
        << header + "RecentFile1=@Invalid()\nRecentFile2=/b\n"
        << QStringList{"/b"} << QStringList{"NEW", "/b", "", ""} << QByteArray();
    QTest::newRow("a fifth key") << header + "RecentFile1=/a\nRecentFile5=/e\n"
                                 << QStringList{"/a"} << QStringList{"NEW", "/a", "", ""}
                                 << QByteArray("RecentFile5=/e\n");
    QTest::newRow("comments and another section")
        << "; kept by hand\n[Other]\nx=1\n\n" + header + "; mine\nRecentFile1=/a\n"
        << QStringList{"/a"} << QStringList{"NEW", "/a", "", ""} << QByteArray("[Other]\nx=1\n\n");
    QTest::newRow("CR LF line ends")
        << QByteArray("[Recent%20Files]\r\nRecentFile1=/a\r\nRecentFile2=/b\r\n")
        << QStringList{"/a", "/b"} << QStringList{"NEW", "/a", "/b", ""} << QByteArray();
    QTest::newRow("header without escapes, blanks around")
        << QByteArray("  [ Recent Files ]\n  RecentFile1 = /a \n") << QStringList{"/a"}
        << QStringList{"NEW", "/a", "", ""} << QByteArray();
    QTest::newRow("quoted and escaped values")
        << header + "RecentFile1=\"/a;b=c\"\nRecentFile2=/c\\\\d\\x41\n"
        << QStringList{"/a;b=c", "/c\\dA"} << QStringList{"NEW", "/a;b=c", "/c\\dA", ""}
        << QByteArray();
    // A line of another section that QSettings cannot read stays as it stands.
    QTest::newRow("a stray line in another section")
        << "[Other]\nstray words\n" + header + "RecentFile1=/a\n"
        << QStringList{"/a"} << QStringList{"NEW", "/a", "", ""}
        << QByteArray("[Other]\nstray words\n");
    // One in the list's own section: the list shows, but the store is not rewritten.
    QTest::newRow("a stray line") << header + "RecentFile1=/a\nstray words\n"
                                  << QStringList{"/a"} << QStringList{"/a", "", "", ""}
                                  << header + "RecentFile1=/a\nstray words\n";
}

void tst_recentfiles::forgivingRead() {
    QFETCH(QByteArray, store);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, kept);
    QVERIFY(writeBytes(sandbox->settingsFile(), store));
    startFrame();
    QVERIFY(everyMenuShows(shown));

    const QString path = sandbox->path(QStringLiteral("new.txt"));
    QVERIFY(writeBytes(path, "n"));
    QVERIFY(openThroughCommand(*dialogs, path));
    after.replaceInStrings(QStringLiteral("NEW"), path);
    QCOMPARE(stored(), after);
    const bool saved = after[0] == path;
    QCOMPARE(storeMessages(*dialogs).size(), saved ? 0 : 1);
    after.removeAll(QString());
    QVERIFY(everyMenuShows(saved ? after : shown));
    QVERIFY2(readBytes(sandbox->settingsFile()).contains(kept),
             readBytes(sandbox->settingsFile()).constData());
    if (!saved) return;

    // QSettings reads what the editor wrote as the editor does.
    const QString copy = sandbox->path(QStringLiteral("copy.ini"));
    QVERIFY(QFile::copy(sandbox->settingsFile(), copy));
    QSettings qt(copy, QSettings::IniFormat);
    qt.beginGroup(kSection);
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(qt.value(keyOf(i)).toString(), stored()[i - 1]);
    QCOMPARE(qt.status(), QSettings::NoError);
}

// File names with the characters the store's format gives a meaning to, opened and listed, come
// back exactly in the next run, and read the same through QSettings.
void tst_recentfiles::specialPathsComeBackExactly_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"semi;colon.txt", "quo\"te\".txt", "eq=ual.txt", "back\\slash\\.txt", "comma, space.txt",
          "#hash.txt", "  leading and trailing  ", "@at.txt", "per%20cent.txt", "[bracket].txt",
          "tab\there.txt", "Ünïcödé €.txt", "smile \xf0\x9f\x98\x80.txt"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void tst_recentfiles::specialPathsComeBackExactly() {
    QFETCH(QString, name);
    const QString path = sandbox->path(name);
    const QString other = sandbox->path(QStringLiteral("plain.txt"));
    QVERIFY(writeBytes(path, "x") && writeBytes(other, "y"));
    startFrame();
    QVERIFY(openThroughCommand(*dialogs, path));
    QVERIFY(openThroughCommand(*dialogs, other)); // moves it to the second key
    restartFrame();
    QVERIFY(everyMenuShows({other, path}));
    QCOMPARE(stored(), (QStringList{other, path, "", ""}));
    QVERIFY(dialogs->messages.isEmpty());

    const QString copy = sandbox->path(QStringLiteral("copy.ini"));
    QVERIFY(QFile::copy(sandbox->settingsFile(), copy));
    QSettings qt(copy, QSettings::IniFormat);
    QCOMPARE(qt.value(QStringLiteral("Recent Files/RecentFile2")).toString(), path);
}

namespace {

QString randomText(QRandomGenerator& random) {
    static const QStringList pieces = [] {
        QStringList list;
        for (QChar c : QStringLiteral(" \t\n\r\"\\;,=#@%[]/aZ09xf\x01\x7f\u00e9\u20ac"))
            list << QString(c);
        list << QString(QChar(0)) << QString::fromUtf8("\xf0\x9f\x98\x80") << "@@"
             << "\\x";
        return list;
    }();
    QString text;
    for (int n = int(random.bounded(12)); n > 0; --n)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

} // namespace

// Against QSettings itself, on random stores: a write gives the bytes QSettings would write, and
// every value reads as QSettings reads it.
void tst_recentfiles::storeReadsLikeQSettings() {
    const quint32 seed = testSeed(6113);
    QRandomGenerator random(seed);
    const QStringList sections{kSection, QStringLiteral("Else where")};
    const QStringList keys{keyOf(1), keyOf(2), keyOf(3), keyOf(4), keyOf(5), "Other"};
    for (int round = 0; round < 150; ++round) {
        const QString context = QStringLiteral("seed %1, round %2").arg(seed).arg(round);
        const QString before = sandbox->path(QStringLiteral("before%1.ini").arg(round));
        const QString expected = sandbox->path(QStringLiteral("expected%1.ini").arg(round));
        QVERIFY(writeBytes(before, ""));
        {
            QSettings qt(before, QSettings::IniFormat);
            for (int n = int(random.bounded(5)); n > 0; --n)
                qt.setValue(sections[random.bounded(2)] + u'/' + keys[random.bounded(6)],
                            randomText(random));
        }
        QVERIFY(QFile::copy(before, expected));
        QMap<QString, QString> change;
        for (int n = 1 + int(random.bounded(4)); n > 0; --n)
            change[keys[random.bounded(6)]] = randomText(random);
        {
            QSettings qt(expected, QSettings::IniFormat);
            for (auto it = change.cbegin(); it != change.cend(); ++it)
                qt.setValue(kSection + u'/' + it.key(), it.value());
        }

        QFile::remove(sandbox->settingsFile());
        QVERIFY(QFile::copy(before, sandbox->settingsFile()));
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            QVERIFY2(WriteSetting(kApp, kSection, it.key(), it.value()), qPrintable(context));
        QVERIFY2(readBytes(sandbox->settingsFile()) == readBytes(expected),
                 qPrintable(context + u'\n' + QString::fromUtf8(readBytes(expected)) + u'\n' +
                            QString::fromUtf8(readBytes(sandbox->settingsFile()))));

        QSettings qt(expected, QSettings::IniFormat);
        for (const QString& section : sections)
            for (const QString& key : keys)
                QVERIFY2(ReadSetting(kApp, section, key) ==
                             qt.value(section + u'/' + key).toString(),
                         qPrintable(context + u' ' + section + u'/' + key));
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            QVERIFY2(ReadSetting(kApp, kSection, it.key()) == it.value(), qPrintable(context));
    }
}

// Every form a value's text can take, written by hand: what the editor reads, and that QSettings
// reads the same wherever it reads a string.
void tst_recentfiles::valueEscapesRead_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("value");
    QTest::newRow("named escapes")
        << QByteArray(R"(\a\b\f\n\r\t\v\"\?\'\\)") << QStringLiteral("\a\b\f\n\r\t\v\"?'\\");
    QTest::newRow("hex, of any length, the low 16 bits kept")
        << QByteArray(R"(\x41\x3a9\x20AC\x12345)") << QStringLiteral("A\u03a9\u20ac\u2345");
    QTest::newRow("octal") << QByteArray(R"(\101\60\0x\1017)")
                           << QStringLiteral("A0") + QChar(0) + QStringLiteral("x\u020f");
    QTest::newRow("an unknown letter, \\x without a digit")
        << QByteArray(R"(a\qb\xg\,h)") << QStringLiteral("abgh");
    QTest::newRow("escaped line ends join lines")
        << QByteArray("a\\\r\nb\\\n\rc\\\nd\\\re") << QStringLiteral("abcde");
    QTest::newRow("a backslash at the end") << QByteArray("a \\") << QStringLiteral("a ");
    QTest::newRow("blanks around trimmed, escaped ones kept")
        << QByteArray("  a\\t \\x20  ") << QStringLiteral("a\t  ");
    QTest::newRow("quoted parts") << QByteArray(R"("a;b=c"  d "e" f)")
                                  << QStringLiteral("a;b=cd ef");
    QTest::newRow("blanks in quotes kept") << QByteArray(R"("  a  ")") << QStringLiteral("  a  ");
    QTest::newRow("a comma in quotes") << QByteArray(R"("a,b")") << QStringLiteral("a,b");
    QTest::newRow("a list: its raw text")
        << QByteArray(R"( a , \x41 )") << QStringLiteral(R"(a , \x41)");
    QTest::newRow("@@ for @") << QByteArray("@@a") << QStringLiteral("@a");
    QTest::newRow("@String") << QByteArray(R"(@String(a\0b))")
                             << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("@ByteArray") << QByteArray("@ByteArray(ab)") << QStringLiteral("ab");
    QTest::newRow("@Invalid") << QByteArray("@Invalid()") << QString();
    QTest::newRow("@Variant") << QByteArray(R"(@Variant(\0\0\0\x2\0\0\0\x1))") << QString();
}

void tst_recentfiles::valueEscapesRead() {
    QFETCH(QByteArray, raw);
    QFETCH(QString, value);
    QVERIFY(writeBytes(sandbox->settingsFile(), "[Recent%20Files]\nRecentFile1=" + raw + '\n'));
    QCOMPARE(ReadSetting(kApp, kSection, keyOf(1)), value);
    const QSettings qt(sandbox->settingsFile(), QSettings::IniFormat);
    const QVariant theirs = qt.value(kSection + u'/' + keyOf(1));
    if (theirs.typeId() == QMetaType::QString) QCOMPARE(theirs.toString(), value);
}

// Every escape the editor writes, as QSettings writes it, and read back as it was.
void tst_recentfiles::valueEscapesWritten_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("named escapes")
        << QStringLiteral("\a\b\f\n\r\t\v\"\\") << QByteArray(R"(\a\b\f\n\r\t\v\"\\)");
    QTest::newRow("? and ' as they are") << QStringLiteral("?'") << QByteArray("?'");
    QTest::newRow("other controls by number")
        << QStringLiteral("\x01-\x1f") << QByteArray(R"(\x1-\x1f)");
    QTest::newRow("a hex digit behind a number") << QStringLiteral("\x01"
                                                                   "fg\x1f"
                                                                   "a1")
                                                 << QByteArray(R"(\x1\x66g\x1f\x61\x31)");
    QTest::newRow("NUL") << QChar(0) + QStringLiteral("1") << QByteArray(R"(@String(\0\x31))");
    QTest::newRow("quoted for ;") << QStringLiteral("a;b") << QByteArray(R"("a;b")");
    QTest::newRow("quoted for ,") << QStringLiteral("a,b") << QByteArray(R"("a,b")");
    QTest::newRow("quoted for =") << QStringLiteral("a=b") << QByteArray(R"("a=b")");
    QTest::newRow("quoted for blanks at the ends")
        << QStringLiteral(" a b ") << QByteArray(R"(" a b ")");
    QTest::newRow("@ doubled") << QStringLiteral("@a") << QByteArray("@@a");
    QTest::newRow("UTF-8, a surrogate pair whole")
        << QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80") << QByteArray("\xc3\xa9\xf0\x9f\x98\x80");
}

void tst_recentfiles::valueEscapesWritten() {
    QFETCH(QString, value);
    QFETCH(QByteArray, raw);
    const QByteArray expected = "[Recent%20Files]\nRecentFile1=" + raw + '\n';
    QFile::remove(sandbox->settingsFile());
    QVERIFY(WriteSetting(kApp, kSection, keyOf(1), value));
    QCOMPARE(readBytes(sandbox->settingsFile()), expected);
    QCOMPARE(ReadSetting(kApp, kSection, keyOf(1)), value);
    const QString theirs = sandbox->path(QStringLiteral("theirs.ini"));
    {
        QSettings qt(theirs, QSettings::IniFormat);
        qt.setValue(kSection + u'/' + keyOf(1), value);
    }
    QCOMPARE(readBytes(theirs), expected);
}

// However large the store, an Open reads it once and writes it once; start-up and an Open of a
// listed file only read it once.
void tst_recentfiles::storeReadAndWrittenOncePerChange() {
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));
    QVERIFY(writeBytes(sandbox->settingsFile(), "[Recent%20Files]\nRecentFile1=" + a.toUtf8() +
                                                    "\nRecentFile2=/x\nRecentFile3=/y\n"));
    auto delta = [last = storeTraffic()]() mutable {
        const SettingsTraffic now = storeTraffic();
        const QPair<int, int> change{now.reads - last.reads, now.writes - last.writes};
        last = now;
        return change;
    };
    startFrame();
    QCOMPARE(delta(), (QPair<int, int>{1, 0}));
    QVERIFY(openThroughCommand(*dialogs, b));
    QCOMPARE(delta(), (QPair<int, int>{1, 1}));
    QVERIFY(openThroughCommand(*dialogs, a));
    QCOMPARE(delta(), (QPair<int, int>{1, 0}));
    QCOMPARE(stored(), (QStringList{b, a, "/x", "/y"}));
}

// A store past the bound is a fault, not a list: not read at all, however large, so start-up and
// every refresh stay as quick as with no store; said once a run; never rewritten.
void tst_recentfiles::oversizedStoreIsLeftUnread_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("exactly the bound") << kLargestStore << true;
    QTest::newRow("one byte past it") << kLargestStore + 1 << false;
    QTest::newRow("1 GB, sparse") << (qint64(1) << 30) << false;
}

void tst_recentfiles::oversizedStoreIsLeftUnread() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QByteArray head = "[Recent%20Files]\nRecentFile1=/a\nRecentFile2=/b\n\n[Padding]\n; ";
    {
        QFile store(sandbox->settingsFile());
        QVERIFY(store.open(QIODevice::WriteOnly));
        QCOMPARE(store.write(head), head.size());
        if (size < (qint64(1) << 30)) {
            // A comment up to the size: a store in good order, only too long.
            QCOMPARE(store.write(QByteArray(size - head.size() - 1, 'x') + '\n'),
                     size - head.size());
        } else {
            QVERIFY(store.resize(size)); // a hole: no disk taken
        }
    }
    const QFileInfo before(sandbox->settingsFile());
    QCOMPARE(before.size(), size);
    const SettingsTraffic traffic = storeTraffic();
    const QString a = sandbox->path(QStringLiteral("a.txt"));
    const QString b = sandbox->path(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(a, "a") && writeBytes(b, "b"));

    startFrame();
    if (read) {
        QVERIFY(everyMenuShows({"/a", "/b"}));
        QVERIFY(openThroughCommand(*dialogs, a));
        QVERIFY(everyMenuShows({a, "/a", "/b"}));
        QVERIFY(dialogs->messages.isEmpty());
        return;
    }
    // Shown as for an empty list: no item.
    QVERIFY(everyMenuShows({}));
    QCOMPARE(storeMessages(*dialogs).size(), 1);
    QCOMPARE(dialogs->messages.size(), 1);
    const QString told = dialogs->messages[0].text;
    QVERIFY2(told.contains(QStringLiteral("could not be read from ") + sandbox->settingsFile()),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("larger than 1 MiB")), qPrintable(told));
    QCOMPARE(dialogs->messages[0].style, 48);

    // Opens and refreshes after it: no more messages, no item, nothing read or written.
    QVERIFY(openThroughCommand(*dialogs, a));
    QVERIFY(openThroughCommand(*dialogs, b));
    for (frmNotePad* window : frame->documentWindows())
        window->unloadWithoutPrompt(); // the last one closed refreshes the list
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(everyMenuShows({}));
    QCOMPARE(storeTraffic().reads, traffic.reads);
    QCOMPARE(storeTraffic().writes, traffic.writes);

    // The next run says it again, once.
    restartFrame();
    QCOMPARE(dialogs->messages.size(), 2);

    const QFileInfo after(sandbox->settingsFile());
    QCOMPARE(after.size(), size);
    QCOMPARE(after.lastModified(), before.lastModified());
    QFile store(sandbox->settingsFile());
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.read(head.size()), head);
    QCOMPARE(
        QDir(sandbox->dir.path()).entryList({QStringLiteral("Brantel.ini?*")}, QDir::AllEntries),
        QStringList()); // no lock or copy left beside it
}

// Where the list is kept, as the editor is started: the configuration folder the XDG rules
// name, never one relative to the folder the editor was started in, and none without a home.
void tst_recentfiles::storeFolderFromEnvironment_data() {
    QTest::addColumn<QString>("configHome"); // "-" for unset; "SANDBOX" stands for its path
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("store"); // relative to the sandbox; empty for none
    QTest::newRow("absolute XDG_CONFIG_HOME") << "SANDBOX/config"
                                              << "SANDBOX/home"
                                              << "config/Brantel.ini";
    QTest::newRow("relative XDG_CONFIG_HOME") << "config"
                                              << "SANDBOX/home"
                                              << "home/.config/Brantel.ini";
    QTest::newRow("empty XDG_CONFIG_HOME") << ""
                                           << "SANDBOX/home"
                                           << "home/.config/Brantel.ini";
    QTest::newRow("HOME alone") << "-"
                                << "SANDBOX/home"
                                << "home/.config/Brantel.ini";
    QTest::newRow("relative XDG_CONFIG_HOME, no HOME") << "config"
                                                       << "-"
                                                       << "";
    QTest::newRow("neither") << "-"
                             << "-"
                             << "";
}

void tst_recentfiles::storeFolderFromEnvironment() {
    QFETCH(QString, configHome);
    QFETCH(QString, home);
    QFETCH(QString, store);
    const QString root = sandbox->dir.path();
    const QString started = sandbox->path(QStringLiteral("started"));
    QVERIFY(QDir().mkpath(started));
    const QString path = sandbox->path(QStringLiteral("opened.txt"));
    QVERIFY(writeBytes(path, "o"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("HOME"));
    if (configHome != u'-')
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.replace("SANDBOX", root));
    if (home != u'-') env.insert(QStringLiteral("HOME"), home.replace("SANDBOX", root));
    env.insert(QString::fromLatin1(kChildFile), path);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(started);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("storeFolderFromEnvironment")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QCOMPARE(child.exitCode(), 0);

    // The editor's store, and Qt's for the file dialog beside it.
    QStringList stores;
    QDirIterator it(root, {QStringLiteral("Brantel.ini"), QStringLiteral("QtProject.conf")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        stores << QDir(root).relativeFilePath(it.next());
    const qsizetype told = output.count("told: ");
    if (store.isEmpty()) {
        QCOMPARE(stores, QStringList());
        QCOMPARE(told, 1);
        QVERIFY2(output.contains("told: The list of recent files cannot be kept: neither HOME nor "
                                 "XDG_CONFIG_HOME names a folder for it."),
                 output.constData());
        return;
    }
    stores.sort();
    QCOMPARE(stores,
             (QStringList{store, QFileInfo(store).path() + QStringLiteral("/QtProject.conf")}));
    QVERIFY2(readBytes(sandbox->path(store)).contains("RecentFile1=" + QFile::encodeName(path)),
             readBytes(sandbox->path(store)).constData());
    QVERIFY2(told == 0, output.constData());
}

QTEST_MAIN(tst_recentfiles)
#include "tst_recentfiles.moc"
