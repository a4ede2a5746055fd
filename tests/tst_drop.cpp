// Dropping on the editor: local files open as the Open command opens a chosen file, on a
// document's text area or on the empty workspace; anything else goes into the text as before.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "platform/MessageBox.h"
#include "platform/TextArea.h"
#include "platform/TextCase.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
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

QStringList messageTexts(const ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const MessageRequest& request : dialogs.messages)
        texts << request.text;
    return texts;
}

} // namespace

class tst_drop : public QObject, EditorFixture {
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

  private:
    QString dropped(const QString& name) const {
        return sandbox->path(QStringLiteral("dropped/") + name);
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
        QCOMPARE(shownRecent(last->menus.mnuRecentFile), recent);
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
    document->menus.mnuFClose->trigger();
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

QTEST_MAIN(tst_drop)
#include "tst_drop.moc"
