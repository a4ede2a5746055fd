// Dropping on the editor: local files open as the Open command opens a chosen file, on a
// document's text area or on the empty workspace; anything else goes into the text as before.
// Files the desktop's Open With or a later start hands over take the same way.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "platform/MessageBox.h"
#include "platform/RunningEditor.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "text/TextCase.h"
#include "view/Toolbar.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {

struct DropAnswer {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// What Qt delivers to the widget under the pointer for a drag that enters, moves and is
// released there; the events queued by the drop are run before it returns.
DropAnswer dragAndDrop(QWidget* target, const QMimeData& data,
                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    const QPoint at = target->rect().center();
    DropAnswer answer;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    answer.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    answer.moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(at + QPoint(1, 1)), offered, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    answer.dropAccepted = drop.isAccepted();
    answer.action = drop.dropAction();
    QCoreApplication::processEvents();
    return answer;
}

// Scripted dialogs that run a step while the next box or file dialog is up, as a call from
// outside that arrives then.
class HookedDialogs : public ScriptedDialogs {
  public:
    std::function<void()> duringMessage;
    std::function<void()> duringFile;

    int message(const MessageRequest& request) override {
        if (auto step = std::exchange(duringMessage, {})) step();
        return ScriptedDialogs::message(request);
    }
    std::optional<QString> file(const FileRequest& request) override {
        if (auto step = std::exchange(duringFile, {})) step();
        return ScriptedDialogs::file(request);
    }
};

QStringList messageTexts(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const MessageRequest& request : dialogs.messages)
        texts << request.text;
    return texts;
}

} // namespace

class tst_drop : public QObject, EditorFixtureWith<HookedDialogs> {
    Q_OBJECT

  private slots:
    void init();
    void cleanup() { stopEditor(); }
    void localFilesOpen_data();
    void localFilesOpen();
    void otherDropsGoIntoTheText_data();
    void otherDropsGoIntoTheText();
    void fileDroppedOnUnsavedDocumentLeavesIt();
    void dragOfferingNoCopyIsRefused();
    void urlFormsOpen_data();
    void urlFormsOpen();
    void manyFilesAskOnce_data();
    void manyFilesAskOnce();
    void handedFilesWaitForTheUser_data();
    void handedFilesWaitForTheUser();

  private:
    QString dropped(const QString& name) const {
        return sandbox->path(QStringLiteral("dropped/") + name);
    }
    QStringList newCaptions(const QList<frmNotePad*>& before) const {
        QStringList captions;
        for (frmNotePad* window : frame->documentWindows())
            if (!before.contains(window)) captions << window->caption();
        return captions;
    }
    QWidget* target(const QString& where) const {
        return where == QLatin1String("workspace") ? frame->workspace->viewport()
                                                   : document->Text1->viewport();
    }
};

// The files to drop lie in a folder of their own, so a change of the current folder to theirs
// would show.
void tst_drop::init() {
    startEditor();
    QVERIFY(QDir(sandbox->dir.path()).mkpath(QStringLiteral("dropped/folder")));
    QVERIFY(writeBytes(dropped(QStringLiteral("a.txt")), "first\r\n"));
    QVERIFY(writeBytes(dropped(QStringLiteral("b.txt")), "second"));
    QVERIFY(writeBytes(dropped(QStringLiteral("big.txt")), QByteArray(maxOpenSize + 1, 'x')));
}

void tst_drop::localFilesOpen_data() {
    QTest::addColumn<QString>("where");        // "document", or "workspace" with no document open
    QTest::addColumn<QStringList>("names");    // dropped, in this order
    QTest::addColumn<QStringList>("opened");   // the new windows' files, oldest first
    QTest::addColumn<QStringList>("messages"); // %1 is the dropped folder

    const QString tooLarge = QStringLiteral("The file is too large to open.");
    for (const char* where : {"document", "workspace"}) {
        const QString on = QString::fromLatin1(where);
        QTest::addRow("one file, on the %s", where)
            << on << QStringList{"a.txt"} << QStringList{"a.txt"} << QStringList();
        QTest::addRow("three files, the middle one too large, on the %s", where)
            << on << QStringList{"b.txt", "big.txt", "a.txt"} << QStringList{"b.txt", "a.txt"}
            << QStringList{tooLarge};
        QTest::addRow("a folder, on the %s", where)
            << on << QStringList{"folder"} << QStringList()
            << QStringList{"Can't open file: %1/folder\nIt is a folder, not a file."};
        QTest::addRow("a missing file, on the %s", where)
            << on << QStringList{"gone.txt"} << QStringList()
            << QStringList{"Can't open file: %1/gone.txt"};
    }
    QTest::newRow("a folder between two files")
        << QStringLiteral("document") << QStringList{"a.txt", "folder", "b.txt"}
        << QStringList{"a.txt", "b.txt"}
        << QStringList{"Can't open file: %1/folder\nIt is a folder, not a file."};
    // Each that fails is told, all in one box once the rest have opened.
    QTest::newRow("four that fail around one that opens")
        << QStringLiteral("document")
        << QStringList{"gone.txt", "folder", "a.txt", "big.txt", "lost.txt"} << QStringList{"a.txt"}
        << QStringList{"Can't open 4 of the files:\n%1/gone.txt\n%1/folder (a folder)\n"
                       "%1/big.txt (too large)\n%1/lost.txt"};
}

void tst_drop::localFilesOpen() {
    QFETCH(QString, where);
    QFETCH(QStringList, names);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, messages);
    if (where == QLatin1String("workspace")) {
        document->unloadWithoutPrompt();
        QVERIFY(EditButtonsHidden);
    }
    const QList<frmNotePad*> before = frame->documentWindows();
    const QString folder = QDir::currentPath();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& name : names)
        urls << QUrl::fromLocalFile(dropped(name));
    data.setUrls(urls);
    const DropAnswer answer = dragAndDrop(target(where), data);

    // The pointer shows a copy all the way, whatever becomes of the files.
    QVERIFY(answer.enterAccepted);
    QVERIFY(answer.moveAccepted);
    QVERIFY(answer.dropAccepted);
    QCOMPARE(answer.action, Qt::CopyAction);

    QStringList captions, expectedCaptions, recent;
    for (frmNotePad* window : frame->documentWindows())
        if (!before.contains(window)) captions << window->caption();
    for (const QString& name : opened) {
        expectedCaptions << upperCase(dropped(name));
        recent.prepend(dropped(name));
    }
    QCOMPARE(captions, expectedCaptions);
    for (QString& message : messages)
        message.replace(QStringLiteral("%1"), sandbox->path(QStringLiteral("dropped")));
    QCOMPARE(messageTexts(*dialogs), messages);
    QCOMPARE(shownRecent(frame->menus.mnuRecentFile), recent);
    if (!opened.isEmpty()) {
        frmNotePad* last = frame->activeDocument();
        QCOMPARE(last->caption(), expectedCaptions.back());
        QCOMPARE(last->filePath(), dropped(opened.back()));
        QVERIFY(!SlotStates[last->slot()].Changed);
        QCOMPARE(shownRecent(documentBar().mnuRecentFile), recent);
    }
    QCOMPARE(EditButtonsHidden, where == QLatin1String("workspace") && opened.isEmpty());
    // No dialog was shown, so the one the next Open shows starts where it did.
    QCOMPARE(QDir::currentPath(), folder);
    QVERIFY(dialogs->files.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// What is not a local file is text, put in as the text area always has; the empty workspace
// takes none of it.
void tst_drop::otherDropsGoIntoTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain text") << QStringLiteral("dropped words") << QList<QUrl>()
                                << QStringLiteral("dropped words");
    QTest::newRow("a web link") << QString()
                                << QList<QUrl>{QUrl(QStringLiteral("http://example.com/page.txt"))}
                                << QStringLiteral("http://example.com/page.txt");
    QTest::newRow("a file on another machine")
        << QString() << QList<QUrl>{QUrl(QStringLiteral("file://elsewhere/home/a.txt"))}
        << QStringLiteral("file://elsewhere/home/a.txt");
    // A local file with a web link is not a drop of files: it is all text, or none of it
    // would be.
    QTest::newRow("a local file and a web link")
        << QString()
        << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                       QUrl(QStringLiteral("https://example.com/"))}
        << QStringLiteral("file:///tmp/a.txt\nhttps://example.com/\n");
}

void tst_drop::otherDropsGoIntoTheText() {
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, expected);
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);

    const DropAnswer onText = dragAndDrop(document->Text1->viewport(), data);
    QVERIFY(onText.enterAccepted);
    QVERIFY(onText.dropAccepted);
    QCOMPARE(document->Text1->Text(), expected);
    QVERIFY(SlotStates[document->slot()].Changed);

    document->unloadWithoutPrompt();
    const DropAnswer onWorkspace = dragAndDrop(frame->workspace->viewport(), data);
    QVERIFY(!onWorkspace.enterAccepted);
    QVERIFY(!onWorkspace.dropAccepted);

    QVERIFY(frame->documentWindows().isEmpty());
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(shownRecent(frame->menus.mnuRecentFile).isEmpty());
}

// The file opens beside the document it was dropped on, which keeps its text and its unsaved
// mark: closing it still asks.
void tst_drop::fileDroppedOnUnsavedDocumentLeavesIt() {
    const QString caption = document->caption();
    QTest::keyClicks(document->Text1, QStringLiteral("draft"));
    QCOMPARE(document->Text1->Text(), QStringLiteral("draft"));
    QVERIFY(SlotStates[document->slot()].Changed);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped(QStringLiteral("a.txt")))});
    dragAndDrop(document->Text1->viewport(), data);

    QCOMPARE(frame->documentWindows().size(), 2);
    QCOMPARE(frame->activeDocument()->Text1->Text(), QStringLiteral("first\r\n"));
    QCOMPARE(document->Text1->Text(), QStringLiteral("draft"));
    QVERIFY(SlotStates[document->slot()].Changed);
    QCOMPARE(document->caption(), caption);
    dialogs->messageAnswers.push_back(vbCancel);
    barFor(document).mnuFClose->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(!SlotStates[document->slot()].Closed);
}

// A drag that offers only a move is refused: whatever the editor did with the file, the source
// would then delete it as moved.
void tst_drop::dragOfferingNoCopyIsRefused() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped(QStringLiteral("a.txt")))});
    const DropAnswer answer = dragAndDrop(document->Text1->viewport(), data, Qt::MoveAction);
    QVERIFY(!answer.enterAccepted);
    QVERIFY(!answer.dropAccepted);
    QCOMPARE(frame->documentWindows().size(), 1);
    QCOMPARE(document->Text1->Text(), QString());
}

// A file manager's URL names the file with the host left out, as localhost, or with characters
// escaped; the desktop's Open With hands the same URLs over.
void tst_drop::urlFormsOpen_data() {
    QTest::addColumn<QString>("how"); // "drop", or "open with"
    QTest::addColumn<QString>("url"); // %1 is the dropped folder
    QTest::addColumn<QString>("name");
    for (const char* how : {"drop", "open with"}) {
        const QString by = QString::fromLatin1(how);
        QTest::addRow("file:///, %s", how) << by << "file://%1/a.txt"
                                           << "a.txt";
        QTest::addRow("file://localhost/, %s", how) << by << "file://localhost%1/a.txt"
                                                    << "a.txt";
        QTest::addRow("an escaped space, %s", how) << by << "file://%1/with%20space.txt"
                                                   << "with space.txt";
    }
}

void tst_drop::urlFormsOpen() {
    QFETCH(QString, how);
    QFETCH(QString, url);
    QFETCH(QString, name);
    QVERIFY(writeBytes(dropped(QStringLiteral("with space.txt")), "spaced"));
    url = url.arg(sandbox->path(QStringLiteral("dropped")));
    const QList<frmNotePad*> before = frame->documentWindows();
    if (how == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl(url)});
        QVERIFY(dragAndDrop(document->Text1->viewport(), data).dropAccepted);
    } else {
        RunningEditor running;
        connect(&running, &RunningEditor::filesHanded, frame.get(), &frmMDI::takeHandedFiles);
        running.Open({url}, {});
    }
    QCOMPARE(messageTexts(*dialogs), QStringList());
    QCOMPARE(newCaptions(before), QStringList{upperCase(dropped(name))});
    QCOMPARE(frame->activeDocument()->filePath(), dropped(name));
}

// More than 20 files at once ask first, in one box with the count: Yes opens them all, No and
// Cancel none. Names that fail among them are told in one box at the end.
void tst_drop::manyFilesAskOnce_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("exist");
    QTest::addColumn<int>("answer"); // 0: no question is expected
    QTest::addColumn<bool>("opened");
    QTest::newRow("20 files: no question") << 20 << true << 0 << true;
    QTest::newRow("21 files, Yes") << 21 << true << int(vbYes) << true;
    QTest::newRow("21 files, No") << 21 << true << int(vbNo) << false;
    QTest::newRow("21 files, Cancel") << 21 << true << int(vbCancel) << false;
    QTest::newRow("25 missing names, Yes") << 25 << false << int(vbYes) << false;
    QTest::newRow("25 missing names, No") << 25 << false << int(vbNo) << false;
}

void tst_drop::manyFilesAskOnce() {
    QFETCH(int, count);
    QFETCH(bool, exist);
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QList<QUrl> urls;
    QStringList expected, names;
    for (int i = 1; i <= count; ++i) {
        const QString path = dropped(QStringLiteral("many%1.txt").arg(i));
        if (exist) QVERIFY(writeBytes(path, "x"));
        urls << QUrl::fromLocalFile(path);
        names << path;
        expected << upperCase(path);
    }
    if (answer) dialogs->messageAnswers.push_back(answer);
    QMimeData data;
    data.setUrls(urls);
    const QList<frmNotePad*> before = frame->documentWindows();
    dragAndDrop(document->Text1->viewport(), data);

    QCOMPARE(newCaptions(before), opened ? expected : QStringList());
    QList<MessageRequest> messages = dialogs->messages;
    if (answer) {
        QVERIFY(!messages.isEmpty());
        const MessageRequest question = messages.takeFirst();
        QCOMPARE(question.text, QStringLiteral("Do you want to open all %1 files?\nEach one opens "
                                               "in a window of its own.")
                                    .arg(count));
        QCOMPARE(question.style, vbYesNoCancel + vbExclamation);
        QCOMPARE(question.title, QStringLiteral("Ludwen"));
    }
    if (!exist && answer == vbYes) {
        QString told = QStringLiteral("Can't open %1 of the files:").arg(count);
        for (int i = 0; i < 20; ++i)
            told += QLatin1Char('\n') + names[i];
        told += QStringLiteral("\nand %1 more.").arg(count - 20);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, told);
    } else {
        QCOMPARE(messages.size(), 0);
    }
    QCOMPARE(document->Text1->Text(), QString());
}

// Files handed over while the user answers a prompt or a dialog wait until it has ended, and then
// open; a frame close answered No stays open for them rather than ending.
void tst_drop::handedFilesWaitForTheUser_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("fileDialog"); // the files come while the Open dialog is up
    QTest::addColumn<int>("answer");      // to the prompt
    QTest::addColumn<QStringList>("windows");
    const QStringList both{"Untitled", "A"};
    QTest::newRow("Ctrl+W's prompt, Cancel")
        << QKeySequence(QStringLiteral("Ctrl+W")) << false << int(vbCancel) << both;
    QTest::newRow("Ctrl+W's prompt, No")
        << QKeySequence(QStringLiteral("Ctrl+W")) << false << int(vbNo) << QStringList{"A"};
    QTest::newRow("Ctrl+O's dialog, cancelled")
        << QKeySequence(QStringLiteral("Ctrl+O")) << true << 0 << both;
    QTest::newRow("Ctrl+Q's prompt, Cancel")
        << QKeySequence(QStringLiteral("Ctrl+Q")) << false << int(vbCancel) << both;
    QTest::newRow("Ctrl+Q's prompt, No")
        << QKeySequence(QStringLiteral("Ctrl+Q")) << false << int(vbNo) << QStringList{"A"};
}

void tst_drop::handedFilesWaitForTheUser() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, fileDialog);
    QFETCH(int, answer);
    QFETCH(QStringList, windows);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    document->Text1->setFocus();
    QTest::keyClicks(document->Text1, QStringLiteral("draft"));
    RunningEditor running;
    connect(&running, &RunningEditor::filesHanded, frame.get(), &frmMDI::takeHandedFiles);
    const QString url = QUrl::fromLocalFile(dropped(QStringLiteral("a.txt"))).toString();
    qsizetype openedMeanwhile = -1;
    const auto handOver = [&] {
        running.Open({url}, {});
        openedMeanwhile = frame->documentWindows().size() - 1;
    };
    if (fileDialog)
        dialogs->duringFile = handOver;
    else
        dialogs->duringMessage = handOver;
    if (answer) dialogs->messageAnswers.push_back(answer);

    QTest::keySequence(document->Text1, key);
    QCOMPARE(openedMeanwhile, 0);
    QStringList expected;
    for (const QString& window : windows)
        expected << (window == QLatin1String("A") ? upperCase(dropped(QStringLiteral("a.txt")))
                                                  : window);
    const auto captions = [this] {
        QStringList shown;
        for (frmNotePad* window : frame->documentWindows())
            shown << window->caption();
        return shown;
    };
    QTRY_COMPARE(captions(), expected);
    QCOMPARE(sandbox->endCount, 0);
    QVERIFY(frame->isVisible());
    // Only the prompt asked; the file opened without a word.
    QCOMPARE(dialogs->messages.size(), answer ? 1 : 0);
}

QTEST_MAIN(tst_drop)
#include "tst_drop.moc"
