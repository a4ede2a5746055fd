// The recent-file list: the store, the menus of the frame and of every document, and a store
// that cannot be used.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "platform/Program.h"
#include "platform/Settings.h"
#include "platform/TextCase.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "view/Toolbar.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kChildStore = "LUDWEN_TEST_CHILD_STORE";
const char* const kChildFile = "LUDWEN_TEST_CHILD_FILE";

// RecentFile1 to RecentFile4 as stored; empty for an absent key.
QStringList Stored() {
    QStringList values;
    for (int i = 1; i <= 4; ++i)
        values << ReadSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                              QStringLiteral("RecentFile%1").arg(i));
    return values;
}

// Every open document's menu shows the same list as the frame's.
bool EveryMenuShows(const QStringList& expected) {
    if (ShownRecent(MDIFrame()->Menus.mnuRecentFile) != expected) return false;
    for (frmNotePad* window : MDIFrame()->DocumentWindows()) {
        if (ShownRecent(window->Menus.mnuRecentFile) != expected) return false;
        if (window->Menus.mnuRecentFile[0]->isVisible() != !expected.isEmpty()) return false;
    }
    return true;
}

QStringList StoreMessages(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const MessageRequest& m : dialogs.messages)
        if (m.text.contains(QStringLiteral("recent files"))) texts << m.text;
    return texts;
}

} // namespace

class tst_recentfiles : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void workedSequence();
    void spellingsThatDifferInCaseAreTwoEntries();
    void nothingStoredChangesNoMenu();
    void newDocumentShowsNoItemsUntilRefresh();
    void itemClickOpensWithoutMoving();
    void listSurvivesRestart();
    void listSurvivesImmediateEndAfterOpen();
    void foreignKeysAreLeftOut();
    void troubledStoreLeavesEditorWorking_data();
    void troubledStoreLeavesEditorWorking();
};

// Run again as a child process, the test opens a file and ends the program at once.
void tst_recentfiles::initTestCase() {
    if (!qEnvironmentVariableIsSet(kChildStore)) return;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       qEnvironmentVariable(kChildStore));
    ScriptedDialogs dialogs;
    new frmMDI; // it lives until the program ends at once, below
    dialogs.fileAnswers.push_back(qEnvironmentVariable(kChildFile));
    RunOpenCommand();
    EndAtOnce();
}

void tst_recentfiles::workedSequence() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    frmMDI frame;
    // A '&' in a path is shown as it is, not taken as an access key.
    const QString a = sandbox.Path(QStringLiteral("a & co.txt"));
    const QString b = sandbox.Path(QStringLiteral("b.txt"));
    const QString c = sandbox.Path(QStringLiteral("c.txt"));
    const QString d = sandbox.Path(QStringLiteral("d.txt"));
    const QString e = sandbox.Path(QStringLiteral("e.txt"));
    for (const QString& path : {a, b, c, d, e})
        QVERIFY(WriteBytes(path, "x"));
    QVERIFY(EveryMenuShows({}));

    QVERIFY(OpenThroughCommand(dialogs, a));
    QCOMPARE(Stored(), (QStringList{a, "", "", ""}));
    QVERIFY(EveryMenuShows({a}));
    QCOMPARE(frame.Menus.mnuRecentFile[1]->text(), sandbox.Path(QStringLiteral("a && co.txt")));

    QVERIFY(OpenThroughCommand(dialogs, b));
    QCOMPARE(Stored(), (QStringList{b, a, "", ""}));
    QVERIFY(EveryMenuShows({b, a}));
    // Fewer than four: the other items stay hidden with their first captions.
    QVERIFY(!frame.Menus.mnuRecentFile[3]->isVisible());
    QCOMPARE(RecentCaption(frame.Menus.mnuRecentFile[3]), QStringLiteral("RecentFile3"));

    QVERIFY(OpenThroughCommand(dialogs, a)); // already listed: keeps its place
    QCOMPARE(Stored(), (QStringList{b, a, "", ""}));
    QVERIFY(EveryMenuShows({b, a}));

    QVERIFY(OpenThroughCommand(dialogs, c));
    QVERIFY(OpenThroughCommand(dialogs, d));
    QCOMPARE(Stored(), (QStringList{d, c, b, a}));
    QVERIFY(EveryMenuShows({d, c, b, a}));

    QVERIFY(OpenThroughCommand(dialogs, e));
    QCOMPARE(Stored(), (QStringList{e, d, c, b}));
    QVERIFY(EveryMenuShows({e, d, c, b}));
    QCOMPARE(frame.DocumentWindows().size(), 7);

    // Four keys, no more, listed newest first.
    const auto listing = ListSection(QStringLiteral("Brantel"), QStringLiteral("Recent Files"));
    QCOMPARE(listing.size(), 4);
    QCOMPARE(listing.front().first, QStringLiteral("RecentFile1"));
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_recentfiles::spellingsThatDifferInCaseAreTwoEntries() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    frmMDI frame;
    const QString lower = sandbox.Path(QStringLiteral("case.txt"));
    const QString upper = sandbox.Path(QStringLiteral("CASE.txt"));
    QVERIFY(WriteBytes(lower, "l") && WriteBytes(upper, "u"));
    QVERIFY(OpenThroughCommand(dialogs, lower));
    QVERIFY(OpenThroughCommand(dialogs, upper));
    QVERIFY(IsListedRecent(lower) && IsListedRecent(upper));
    QVERIFY(!IsListedRecent(UpperCase(lower)));
    QCOMPARE(Stored(), (QStringList{upper, lower, "", ""}));
}

void tst_recentfiles::nothingStoredChangesNoMenu() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    frmMDI frame;
    ShowRecentFiles();
    QVERIFY(frame.Menus.mnuRecentFile[0]->isVisible());
    frmNotePad* window = frame.DocumentWindows().front();
    for (int i = 0; i <= 4; ++i) {
        QVERIFY(!window->Menus.mnuRecentFile[i]->isVisible());
        if (i > 0) QVERIFY(!frame.Menus.mnuRecentFile[i]->isVisible());
    }
    QVERIFY(!QFileInfo::exists(sandbox.SettingsFile()));
}

void tst_recentfiles::newDocumentShowsNoItemsUntilRefresh() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    frmMDI frame;
    const QString a = sandbox.Path(QStringLiteral("a.txt"));
    const QString b = sandbox.Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a") && WriteBytes(b, "b"));
    QVERIFY(OpenThroughCommand(dialogs, a));
    CreateBlankDocument();
    frmNotePad* blank = frame.ActiveDocument();
    QVERIFY(ShownRecent(blank->Menus.mnuRecentFile).isEmpty());
    QVERIFY(!blank->Menus.mnuRecentFile[0]->isVisible());
    QVERIFY(OpenThroughCommand(dialogs, b));
    QCOMPARE(ShownRecent(blank->Menus.mnuRecentFile), (QStringList{b, a}));
}

// A click opens the file and refreshes the menus, but moves nothing and brings back no buttons.
void tst_recentfiles::itemClickOpensWithoutMoving() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    frmMDI frame;
    const QString a = sandbox.Path(QStringLiteral("a.txt"));
    const QString b = sandbox.Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "first") && WriteBytes(b, "second"));
    QVERIFY(OpenThroughCommand(dialogs, a));
    QVERIFY(OpenThroughCommand(dialogs, b));
    for (frmNotePad* window : frame.DocumentWindows())
        window->UnloadWithoutPrompt();
    QVERIFY(EditButtonsHidden);

    frame.Menus.mnuRecentFile[2]->trigger(); // a, the older one
    frmNotePad* window = frame.ActiveDocument();
    QVERIFY(window);
    QCOMPARE(window->FilePath(), a);
    QCOMPARE(window->Text1->Text(), QStringLiteral("first"));
    QCOMPARE(Stored(), (QStringList{b, a, "", ""}));
    QVERIFY(EveryMenuShows({b, a}));
    QVERIFY(EditButtonsHidden);
    QVERIFY(dialogs.messages.isEmpty());

    // A listed file that has gone: the message, and the entry stays.
    QVERIFY(QFile::remove(b));
    window->Menus.mnuRecentFile[1]->trigger();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Can't open file: ") + b);
    QVERIFY(EveryMenuShows({b, a}));
}

void tst_recentfiles::listSurvivesRestart() {
    TestSandbox sandbox;
    ScriptedDialogs dialogs;
    const QString a = sandbox.Path(QStringLiteral("a.txt"));
    const QString b = sandbox.Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a") && WriteBytes(b, "b"));
    {
        frmMDI frame;
        QVERIFY(OpenThroughCommand(dialogs, a));
        // Save As lists its name too.
        dialogs.fileAnswers.push_back(b);
        frame.ActiveDocument()->Menus.mnuFSaveAs->trigger();
    }
    frmMDI frame;
    QCOMPARE(frame.DocumentWindows().size(), 1);
    QVERIFY(EveryMenuShows({b, a}));
}

// The store is on the disk as soon as Open returns: a program ended at once keeps it.
void tst_recentfiles::listSurvivesImmediateEndAfterOpen() {
    TestSandbox sandbox;
    const QString path = sandbox.Path(QStringLiteral("kept.txt"));
    QVERIFY(WriteBytes(path, "kept"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildStore), sandbox.dir.path());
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

    ScriptedDialogs dialogs;
    frmMDI frame;
    QVERIFY(EveryMenuShows({path}));
}

// Keys the editor never writes have no item to go to.
void tst_recentfiles::foreignKeysAreLeftOut() {
    TestSandbox sandbox;
    QVERIFY(WriteBytes(sandbox.SettingsFile(), "[Recent%20Files]\nAnother=/x\nRecentFile1=/a\n"
                                               "RecentFile2=/b\nRecentFile7=/z\n"));
    ScriptedDialogs dialogs;
    frmMDI frame;
    QVERIFY(EveryMenuShows({"/a", "/b"}));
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
    QTest::newRow("binary garbage") << ""
                                    << "garbage" << false;
    QTest::newRow("broken section header") << ""
                                           << "header" << false;
    QTest::newRow("unreadable") << ""
                                << "unreadable" << false;
}

void tst_recentfiles::troubledStoreLeavesEditorWorking() {
    QFETCH(QString, storeFolder);
    QFETCH(QString, trouble);
    QFETCH(bool, saved);
    if (trouble == QLatin1String("unreadable") && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    TestSandbox sandbox;
    QVERIFY(WriteBytes(sandbox.Path(QStringLiteral("plain")), "a file, not a folder"));
    const QString folder = storeFolder.isEmpty() ? sandbox.dir.path() : sandbox.Path(storeFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    const QString store = folder + QStringLiteral("/Brantel.ini");
    QCOMPARE(SettingsStorePath(QStringLiteral("Brantel")), store);
    QByteArray content;
    if (trouble == QLatin1String("folder")) QVERIFY(QDir().mkdir(store));
    if (trouble == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    if (trouble == QLatin1String("garbage"))
        content =
            QByteArray("\x00\x01\xff\xfe\x80 binary\n[Recent%20Files]\nRecentFile1=/old\n", 44);
    if (trouble == QLatin1String("header"))
        content = "[Recent%20Files\nRecentFile1=/old\nRecentFile2=/older\n";
    if (trouble == QLatin1String("unreadable")) content = "[Recent%20Files]\nRecentFile1=/old\n";
    if (!content.isEmpty()) QVERIFY(WriteBytes(store, content));
    if (trouble == QLatin1String("unreadable")) ::chmod(QFile::encodeName(store).constData(), 0200);

    ScriptedDialogs dialogs;
    frmMDI frame;
    const QString a = sandbox.Path(QStringLiteral("a.txt"));
    const QString b = sandbox.Path(QStringLiteral("b.txt"));
    QVERIFY(WriteBytes(a, "a") && WriteBytes(b, "b"));
    QVERIFY(OpenThroughCommand(dialogs, a));
    QVERIFY(OpenThroughCommand(dialogs, b));
    QCOMPARE(frame.DocumentWindows().size(), 3);

    const QStringList told = StoreMessages(dialogs);
    QCOMPARE(dialogs.messages.size(), told.size());
    if (saved) {
        QVERIFY(told.isEmpty());
        QVERIFY(EveryMenuShows({b, a}));
        return;
    }
    QCOMPARE(told.size(), 1); // once per run
    QVERIFY2(told[0].contains(store), qPrintable(told[0]));
    QCOMPARE(dialogs.messages[0].style, 48);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("Ludwen"));

    // A new run tells the user again.
    dialogs.messages.clear();
    {
        frmMDI next;
        QVERIFY(OpenThroughCommand(dialogs, a));
        QCOMPARE(StoreMessages(dialogs).size(), 1);
    }

    if (trouble == QLatin1String("unreadable")) ::chmod(QFile::encodeName(store).constData(), 0600);
    if (!content.isEmpty()) QCOMPARE(ReadBytes(store), content);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("Brantel.ini.*")}, QDir::AllEntries),
             QStringList()); // nothing left beside it
    if (trouble == QLatin1String("folder")) QVERIFY(QFileInfo(store).isDir());
    if (trouble == QLatin1String("pipe")) QVERIFY(!QFileInfo(store).isFile());
}

QTEST_MAIN(tst_recentfiles)
#include "tst_recentfiles.moc"
