// Opening files: the Open command, the size limit, and loading a file into a new window.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"
#include "view/Toolbar.h"

#include <QApplication>
#include <QDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file whose size can be taken but which cannot be opened for reading, or empty when
// this system offers none (permissions do not stop the superuser; a write-only kernel setting
// does).
QString unreadableFile(const TestSandbox& sandbox) {
    if (geteuid() != 0) {
        const QString path = sandbox.path(QStringLiteral("locked.txt"));
        writeBytes(path, "secret");
        ::chmod(QFile::encodeName(path).constData(), 0);
        return path;
    }
    for (const char* candidate : {"/proc/sys/vm/compact_memory", "/proc/sys/vm/drop_caches"}) {
        const QString path = QString::fromLatin1(candidate);
        QFile probe(path);
        if (QFileInfo(path).isFile() && !probe.open(QIODevice::ReadOnly)) return path;
    }
    return QString();
}

// A link to a file that reports a size of 0 and never ends: each read of this process's page map
// gives more.
QString endlessFile(const TestSandbox& sandbox) {
    const QString path = sandbox.path(QStringLiteral("endless.txt"));
    QFile::link(QStringLiteral("/proc/self/pagemap"), path);
    return path;
}

// A file of size bytes that takes no room on the disk.
bool sparseFile(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

class tst_open : public QObject, EditorFixtureWith<PointerWatchingDialogs> {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void cancelChangesNothing();
    void opensWithinTheLimit_data();
    void opensWithinTheLimit();
    void refusesOverTheLimit();
    void nameWithoutFile_data();
    void nameWithoutFile();
    void fileThatCannotBeOpened();
    void fileThatCannotBeReadWhole();
    void openedDocumentState();
    void sameFileTwiceGivesTwoWindows();
    void openBringsBackEditButtons();
    void recentItemSkipsTheSizeTest();
    void recentItemOfLargeFileOpens();
    void recentItemOfNonRegularFile_data();
    void recentItemOfNonRegularFile();
    void readStopsAtItsLimit_data();
    void readStopsAtItsLimit();
    void openCommandLimitsWhatIsRead();
    void recentItemOfEndlessOrHugeFile_data();
    void recentItemOfEndlessOrHugeFile();
};

void tst_open::cancelChangesNothing() {
    RunOpenCommand(); // no answer scripted: the dialog is cancelled
    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(dialogs->files[0].mode, FileRequest::Open);
    QCOMPARE(dialogs->files[0].fileName, QString());
    QCOMPARE(frame->documentWindows().size(), 1);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

void tst_open::opensWithinTheLimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every byte value") << allByteValues();
    QTest::newRow("exactly 65,000 bytes") << QByteArray(65000, 'x');
}

void tst_open::opensWithinTheLimit() {
    QFETCH(QByteArray, bytes);
    const QString path = sandbox->path(QStringLiteral("file.txt"));
    QVERIFY(writeBytes(path, bytes));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(encodeText(window->Text1->Text()), bytes);
    QCOMPARE(window->Text1->textLength(), bytes.size());
}

void tst_open::refusesOverTheLimit() {
    frame->documentWindows().front()->unloadWithoutPrompt();
    QVERIFY(EditButtonsHidden);
    const QString path = sandbox->path(QStringLiteral("big.txt"));
    QVERIFY(writeBytes(path, QByteArray(maxOpenSize + 1, 'x')));
    QVERIFY(!openThroughCommand(*dialogs, path));
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("The file is too large to open."));
    QCOMPARE(dialogs->messages[0].style, 0);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));
    QVERIFY(EditButtonsHidden);
    QVERIFY(shownRecent(frame->menus.mnuRecentFile).isEmpty());
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

// A name with no regular file behind it says so, and stops as the size test does.
void tst_open::nameWithoutFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << QStringLiteral("nothing-here.txt");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a pipe") << QStringLiteral("pipe");
}

void tst_open::nameWithoutFile() {
    QFETCH(QString, name);
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(sandbox->path(QStringLiteral("pipe"))).constData(), 0600),
             0);
    frame->documentWindows().front()->unloadWithoutPrompt();
    const QString path = sandbox->path(name);
    QVERIFY(!openThroughCommand(*dialogs, path));
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can't open file: ") + path);
    QCOMPARE(dialogs->messages[0].style, 0);
    QCOMPARE(dialogs->busyDuringMessage, QList<bool>{false});
    QVERIFY(EditButtonsHidden);
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

// The size can be taken but the file cannot be opened: no window, but the Open command still
// lists the path and brings the edit buttons back.
void tst_open::fileThatCannotBeOpened() {
    const QString path = unreadableFile(*sandbox);
    if (path.isEmpty()) QSKIP("no file here that this user cannot read");
    frame->documentWindows().front()->unloadWithoutPrompt();
    const int slotCount = ::slotCount();
    QVERIFY(!openThroughCommand(*dialogs, path));
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can't open file: ") + path);
    QCOMPARE(dialogs->busyDuringMessage, QList<bool>{false});
    QCOMPARE(::slotCount(), slotCount);
    QVERIFY(!HasOpenDocuments());
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), QStringList{path});
    QVERIFY(!EditButtonsHidden);
    QVERIFY(!QApplication::overrideCursor());
}

// Opened, but reading failed part way: an empty window named after the file would let the next
// Save write an empty file over it, so no window opens.
void tst_open::fileThatCannotBeReadWhole() {
    const QString path = QStringLiteral("/proc/self/mem");
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly) || probe.read(1).size() == 1)
        QSKIP("/proc/self/mem does not fail to read here");
    LoadDocument(path);
    QCOMPARE(frame->documentWindows().size(), 1);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can't open file: ") + path);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_open::openedDocumentState() {
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("Mixed Case")));
    const QString path = sandbox->path(QStringLiteral("Mixed Case/notes-ß.txt"));
    QVERIFY(writeBytes(path, "line one\r\nline two\r\n"));
    CreateBlankDocument();                                   // slot 2
    frame->documentWindows().front()->unloadWithoutPrompt(); // slot 1 is free again
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    QCOMPARE(window->slot(), 1);
    QCOMPARE(window->Tag(), QStringLiteral("1"));
    QCOMPARE(window->caption(), upperCase(path));
    QVERIFY(window->caption().contains(QStringLiteral("MIXED CASE/NOTES-ß.TXT")));
    QCOMPARE(window->filePath(), path);
    QCOMPARE(window->Text1->Text(), QStringLiteral("line one\r\nline two\r\n"));
    QVERIFY(!SlotStates[1].Changed);
    QCOMPARE(frame->activeDocument(), window);
    QVERIFY(!QApplication::overrideCursor());
    // The recent-file list has the path as chosen, in the frame and in the new window at once.
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), QStringList{path});
    QCOMPARE(shownRecent(documentBar().mnuRecentFile), QStringList{path});
    // Nothing was edited, so closing asks nothing.
    barFor(window).mnuFClose->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(SlotStates[1].Closed);
}

void tst_open::sameFileTwiceGivesTwoWindows() {
    const QString path = sandbox->path(QStringLiteral("twice.txt"));
    QVERIFY(writeBytes(path, "same"));
    frmNotePad* first = openThroughCommand(*dialogs, path);
    frmNotePad* second = openThroughCommand(*dialogs, path);
    QVERIFY(first && second && first != second);
    QCOMPARE(second->caption(), first->caption());
    QCOMPARE(frame->documentWindows().size(), 3);
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), QStringList{path});
}

void tst_open::openBringsBackEditButtons() {
    const QString path = sandbox->path(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(path, "a"));
    QVERIFY(!EditButtonsHidden);
    frame->documentWindows().front()->unloadWithoutPrompt();
    QVERIFY(EditButtonsHidden);
    // Open from the frame's own menu, the one on screen while no document is open.
    dialogs->fileAnswers.push_back(path);
    frame->menus.mnuFOpen->trigger();
    QCOMPARE(frame->documentWindows().size(), 1);
    QVERIFY(!EditButtonsHidden);
}

void tst_open::recentItemSkipsTheSizeTest() {
    const QString path = sandbox->path(QStringLiteral("grows.txt"));
    QVERIFY(writeBytes(path, "small"));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    QVERIFY(writeBytes(path, QByteArray(maxOpenSize + 1, 'y')));
    documentBar().mnuRecentFile[1]->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    frmNotePad* reopened = frame->activeDocument();
    QVERIFY(reopened != window);
    QCOMPARE(reopened->Text1->textLength(), maxOpenSize + 1);
    QVERIFY(!SlotStates[reopened->slot()].Changed);
}

void tst_open::recentItemOfLargeFileOpens() {
    const QString path = sandbox->path(QStringLiteral("ten-megabytes.txt"));
    QByteArray line =
        "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXY\r\n"; // 66 bytes
    QByteArray bytes;
    bytes.reserve(10 * 1024 * 1024 + line.size());
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += line;
    QVERIFY(writeBytes(path, bytes));
    QVERIFY(WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                         QStringLiteral("RecentFile1"), path));
    ShowRecentFiles();
    frame->documentWindows().front()->unloadWithoutPrompt();
    frame->menus.mnuRecentFile[1]->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    frmNotePad* window = frame->activeDocument();
    QVERIFY(window);
    QCOMPARE(window->Text1->textLength(), bytes.size());
    QCOMPARE(window->Text1->charAt(bytes.size() - 1), QChar(u'\n'));
    QVERIFY(!SlotStates[window->slot()].Changed);
    // A recent item does not bring the edit buttons back.
    QVERIFY(EditButtonsHidden);
}

// Through a recent item there is no size test, so the loader itself must refuse what is not a
// regular file, or reading it would never end.
void tst_open::recentItemOfNonRegularFile_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a pipe") << QStringLiteral("pipe");
    QTest::newRow("an endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("missing") << QStringLiteral("gone.txt");
}

void tst_open::recentItemOfNonRegularFile() {
    QFETCH(QString, path);
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(sandbox->path(QStringLiteral("pipe"))).constData(), 0600),
             0);
    if (!path.startsWith(u'/')) path = sandbox->path(path);
    QVERIFY(WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                         QStringLiteral("RecentFile1"), path));
    ShowRecentFiles();
    frmNotePad* first = frame->documentWindows().front();
    documentBar().mnuRecentFile[1]->trigger();
    QCOMPARE(frame->documentWindows(), QList<frmNotePad*>{first});
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Can't open file: ") + path);
    // The entry stays listed.
    QCOMPARE(shownRecent(documentBar().mnuRecentFile), QStringList{path});
    QVERIFY(!QApplication::overrideCursor());
}

// What a file says of its size is not trusted: no more than the limit is read, and one byte more
// tells a file of exactly the limit from a larger one.
void tst_open::readStopsAtItsLimit_data() {
    QTest::addColumn<QString>("file"); // "endless", or a regular file of that many bytes
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("tooLarge");
    const qint64 chunk = 1 << 20;
    QTest::newRow("empty, limit 0") << QStringLiteral("0") << qint64(0) << false;
    QTest::newRow("one byte, limit 0") << QStringLiteral("1") << qint64(0) << true;
    QTest::newRow("exactly the limit") << QStringLiteral("65000") << maxOpenSize << false;
    QTest::newRow("one byte over") << QStringLiteral("65001") << maxOpenSize << true;
    QTest::newRow("limit on a read boundary") << QString::number(chunk) << chunk - 1 << true;
    QTest::newRow("past a read boundary, within")
        << QString::number(3 * chunk + 7) << 3 * chunk + 7 << false;
    QTest::newRow("endless, small limit") << QStringLiteral("endless") << maxOpenSize << true;
    QTest::newRow("endless, loading limit") << QStringLiteral("endless") << maxLoadSize << true;
    QTest::newRow("exactly the loading limit")
        << QString::number(maxLoadSize) << maxLoadSize << false;
    QTest::newRow("one byte over the loading limit")
        << QString::number(maxLoadSize + 1) << maxLoadSize << true;
}

void tst_open::readStopsAtItsLimit() {
    QFETCH(QString, file);
    QFETCH(qint64, limit);
    QFETCH(bool, tooLarge);
    QString path;
    QByteArray bytes;
    if (file == QStringLiteral("endless")) {
        path = endlessFile(*sandbox);
    } else {
        path = sandbox->path(QStringLiteral("sized.bin"));
        const qint64 size = file.toLongLong();
        if (size > maxOpenSize * 100) {
            QVERIFY(sparseFile(path, size));
            bytes = QByteArray(size, '\0');
        } else {
            bytes.resize(size);
            for (qint64 i = 0; i < size; ++i)
                bytes[i] = char(i * 7 + i / 251);
            QVERIFY(writeBytes(path, bytes));
        }
    }
    FileReadResult result = readWholeFile(path, limit);
    QVERIFY(result.opened);
    QCOMPARE(result.tooLarge, tooLarge);
    QCOMPARE(result.complete, !tooLarge);
    if (tooLarge) {
        QVERIFY(result.bytes.isEmpty());
    } else {
        QCOMPARE(result.bytes.size(), bytes.size());
        QVERIFY(result.bytes == bytes);
    }
}

// The Open command's limit holds for the bytes read, not only for the size the name reported:
// refused like any file over the limit, nothing is listed and the buttons stay hidden.
void tst_open::openCommandLimitsWhatIsRead() {
    const QString path = endlessFile(*sandbox);
    QCOMPARE(fileLen(path), std::optional<qint64>(0));
    frame->documentWindows().front()->unloadWithoutPrompt();
    QVERIFY(EditButtonsHidden);
    QVERIFY(!openThroughCommand(*dialogs, path));
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("The file is too large to open."));
    QCOMPARE(dialogs->messages[0].style, 0);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));
    QCOMPARE(dialogs->busyDuringMessage, QList<bool>{false});
    QVERIFY(!HasOpenDocuments());
    QVERIFY(EditButtonsHidden);
    QVERIFY(shownRecent(frame->menus.mnuRecentFile).isEmpty());
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
    QVERIFY(!QApplication::overrideCursor());
}

// A recent item skips the Open command's limit, but not the loader's own.
void tst_open::recentItemOfEndlessOrHugeFile_data() {
    QTest::addColumn<bool>("endless");
    QTest::newRow("endless, reporting no size") << true;
    QTest::newRow("64 MiB and one byte") << false;
}

void tst_open::recentItemOfEndlessOrHugeFile() {
    QFETCH(bool, endless);
    QString path = sandbox->path(QStringLiteral("huge.txt"));
    if (endless)
        path = endlessFile(*sandbox);
    else
        QVERIFY(sparseFile(path, maxLoadSize + 1));
    QVERIFY(WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                         QStringLiteral("RecentFile1"), path));
    ShowRecentFiles();
    frmNotePad* first = frame->documentWindows().front();
    const int slotCount = ::slotCount();
    documentBar().mnuRecentFile[1]->trigger();
    QCOMPARE(frame->documentWindows(), QList<frmNotePad*>{first});
    QCOMPARE(::slotCount(), slotCount);
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("The file is too large to open."));
    QCOMPARE(dialogs->messages[0].style, 0);
    QCOMPARE(dialogs->busyDuringMessage, QList<bool>{false});
    QCOMPARE(shownRecent(documentBar().mnuRecentFile), QStringList{path});
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_open)
#include "tst_open.moc"
