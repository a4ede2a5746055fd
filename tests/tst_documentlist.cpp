// The document table as the one list of documents: the window list keeps the order in which the
// documents were opened whatever slotCount they reuse, the active document survives the find dialog
// taking the focus, and a window whose close is accepted is gone from every list at once.
#include "TestSupport.h"

#include "edit/frmFind.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/ImageButton.h"
#include "view/Toolbar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QRandomGenerator>
#include <QtTest>

class tst_documentlist : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup() { stopEditor(); }

    void reusedSlotsKeepOpeningOrder();
    void frameClosePromptsOldestFirstAfterReuse();
    void closingWindowIsGoneAtOnce();
    void findDialogKeepsTheActiveDocument();
    void typingSetsChangedAndSaveClearsIt();
    void sessionsMatchAPlainModel_data();
    void sessionsMatchAPlainModel();

  private:
    // A key pressed in the active document's text area, or in the frame with none open.
    void press(const char* key);
    // Makes the window active by its entry in the File menu's window list.
    void choose(frmNotePad* window);
    // Four documents in slotCount 1 to 4; 1 and 3 closed; two New commands, which reuse 1 and 3.
    void openFourAndReuseTwo();
};

namespace {

QStringList captionsOf(const QList<frmNotePad*>& windows) {
    QStringList captions;
    for (frmNotePad* w : windows)
        captions << w->caption();
    return captions;
}

// The window list at the end of the document bar's File menu, as the menu shows it when it opens.
QList<QAction*> windowList() {
    emit documentBar().mnuFile->aboutToShow();
    QList<QAction*> entries;
    for (QAction* a : documentBar().mnuFile->actions())
        if (a->objectName() == QLatin1String("windowListEntry")) entries << a;
    return entries;
}

QStringList texts(const QList<QAction*>& entries) {
    QStringList texts;
    for (QAction* a : entries)
        texts << a->text();
    return texts;
}

frmNotePad* windowCaptioned(frmMDI& frame, const QString& caption) {
    for (frmNotePad* w : frame.documentWindows())
        if (w->caption() == caption) return w;
    return nullptr;
}

} // namespace

void tst_documentlist::init() {
    startEditor();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
}

void tst_documentlist::press(const char* key) {
    QWidget* target = frame.get();
    if (frmNotePad* active = frame->activeDocument()) {
        active->Text1->setFocus();
        target = active->Text1;
    } else if (QApplication::focusWidget()) {
        target = QApplication::focusWidget();
    }
    QTest::keySequence(target, QKeySequence(QString::fromLatin1(key)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_documentlist::choose(frmNotePad* window) {
    const QList<frmNotePad*> windows = frame->documentWindows();
    const QList<QAction*> entries = windowList();
    QCOMPARE(entries.size(), windows.size());
    entries[windows.indexOf(window)]->trigger();
}

void tst_documentlist::openFourAndReuseTwo() {
    for (int i = 0; i < 3; ++i)
        press("Ctrl+N");
    QCOMPARE(frame->activeDocument()->caption(), QStringLiteral("Untitled:4"));
    for (const char* caption : {"Untitled", "Untitled:3"}) {
        choose(windowCaptioned(*frame, QString::fromLatin1(caption)));
        press("Ctrl+W");
    }
    press("Ctrl+N");
    press("Ctrl+N");
}

// Slots are reused lowest first, so slot order is not opening order.
void tst_documentlist::reusedSlotsKeepOpeningOrder() {
    openFourAndReuseTwo();
    const QStringList expected{"Untitled:2", "Untitled:4", "Untitled:1", "Untitled:3"};
    QCOMPARE(captionsOf(frame->documentWindows()), expected);
    QCOMPARE(frame->activeDocument()->caption(), QStringLiteral("Untitled:3"));

    // One bar for every window, so one list.
    const QList<QAction*> entries = windowList();
    QCOMPARE(texts(entries),
             (QStringList{"&1 Untitled:2", "&2 Untitled:4", "&3 Untitled:1", "&4 Untitled:3"}));
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i]->isChecked(), i == 3);

    // Tile stacks them in the same order, top to bottom.
    documentBar().mnuWTile->trigger();
    QList<frmNotePad*> byTop = frame->documentWindows();
    std::sort(byTop.begin(), byTop.end(),
              [](frmNotePad* a, frmNotePad* b) { return a->y() < b->y(); });
    QCOMPARE(captionsOf(byTop), expected);
}

void tst_documentlist::frameClosePromptsOldestFirstAfterReuse() {
    openFourAndReuseTwo();
    for (frmNotePad* window : frame->documentWindows())
        QTest::keyClick(window->Text1, Qt::Key_X);
    dialogs->messageAnswers = {vbNo, vbNo, vbNo, vbNo};
    frame->close();
    QStringList asked;
    for (const MessageRequest& message : dialogs->messages)
        asked << message.text.section(u'[', 1).section(u']', 0, 0);
    QCOMPARE(asked, (QStringList{"Untitled:2", "Untitled:4", "Untitled:1", "Untitled:3"}));
    QCOMPARE(sandbox->endCount, 1);
}

// While the workspace hands the focus on to the next window, the closing one is already in no
// list: not the window list, not the active document, not the menu bar.
void tst_documentlist::closingWindowIsGoneAtOnce() {
    press("Ctrl+N");
    press("Ctrl+N");
    QPointer<frmNotePad> closing = frame->activeDocument();
    const int slot = closing->slot();
    int reports = 0;
    QStringList seen;
    connect(frame->workspace, &QMdiArea::subWindowActivated, this, [&](QMdiSubWindow* next) {
        if (!next || !closing || next == closing) return;
        ++reports;
        if (frame->documentWindows().contains(closing)) seen << "window list";
        if (frame->activeDocument() == closing) seen << "active document";
        if (DocWindows[slot]) seen << "table";
        if (!SlotStates[slot].Closed) seen << "slot open";
    });
    closing->Text1->setFocus();
    QTest::keySequence(closing->Text1, QKeySequence(QStringLiteral("Ctrl+W")));
    QVERIFY(reports > 0);
    QCOMPARE(seen, QStringList());

    // Still there until the event loop deletes it, yet listed nowhere.
    QVERIFY(closing);
    QCOMPARE(captionsOf(frame->documentWindows()), (QStringList{"Untitled", "Untitled:2"}));
    frmNotePad* active = frame->activeDocument();
    QVERIFY(active && active != closing);
    QCOMPARE(frame->menusOnScreen(), documentBar().bar());
    QCOMPARE(texts(windowList()), (QStringList{"&1 Untitled", "&2 Untitled:2"}));
}

// The find dialog takes the focus, and no document window is active in the workspace: the one
// active last stays the document the menus, the toolbar, Find and the window list work on.
void tst_documentlist::findDialogKeepsTheActiveDocument() {
    frmNotePad* first = document;
    press("Ctrl+N");
    frmNotePad* second = frame->activeDocument();
    second->Text1->SetText(QStringLiteral("second"));
    choose(first);
    first->Text1->SetText(QStringLiteral("first word"));
    first->Text1->SetSelStart(6);
    first->Text1->SetSelLength(4);
    press("Ctrl+F");
    frmFind* dialog = findDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // On a desktop the workspace shows no window active while another top-level window has the
    // focus; the offscreen platform leaves that to us.
    frame->workspace->setActiveSubWindow(nullptr);
    QVERIFY(!frame->workspace->activeSubWindow());

    QCOMPARE(frame->activeDocument(), first);
    QCOMPARE(frame->menusOnScreen(), documentBar().bar());
    QCOMPARE(searchTarget(), first->Text1);
    setClipboardText(QString());
    ImageButton* copy = frame->toolbar->imgCopyButton;
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
    QCOMPARE(getClipboardText(), QStringLiteral("word"));
    QCOMPARE(texts(windowList()), (QStringList{"&1 Untitled", "&2 Untitled:2"}));
    QVERIFY(windowList()[0]->isChecked());
}

void tst_documentlist::typingSetsChangedAndSaveClearsIt() {
    QVERIFY(!document->Changed());
    document->Text1->setFocus();
    QTest::keyClick(document->Text1, Qt::Key_A);
    QVERIFY(document->Changed());
    QVERIFY(SlotStates[document->slot()].Changed);

    const QString path = sandbox->path(QStringLiteral("typed.txt"));
    dialogs->fileAnswers = {path};
    press("Ctrl+S");
    QVERIFY(!document->Changed());
    QVERIFY(!SlotStates[document->slot()].Changed);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a\r\n"));

    // Closing now asks nothing.
    press("Ctrl+W");
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(frame->documentWindows().isEmpty());
}

void tst_documentlist::sessionsMatchAPlainModel_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// New, Close, choosing a window from the list and typing, at random, against a model that is
// nothing but a list in opening order and the lowest-free-slot rule.
void tst_documentlist::sessionsMatchAPlainModel() {
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    struct Doc {
        int slot;
        QString caption;
        bool changed;
    };
    QList<Doc> docs{{1, QStringLiteral("Untitled"), false}};
    int slotCount = 1;
    int active = 0;

    for (int step = 0; step < 80; ++step) {
        const int op = docs.isEmpty() ? 0 : int(random.bounded(4));
        QString did;
        if (op == 0) {
            int slot = 1;
            for (; slot <= slotCount; ++slot)
                if (std::none_of(docs.begin(), docs.end(),
                                 [slot](const Doc& d) { return d.slot == slot; }))
                    break;
            slotCount = std::max(slotCount, slot);
            docs << Doc{slot, QStringLiteral("Untitled:%1").arg(slot), false};
            active = int(docs.size()) - 1;
            did = QStringLiteral("New");
            press("Ctrl+N");
        } else if (op == 1) {
            if (docs[active].changed) dialogs->messageAnswers = {vbNo};
            did = QStringLiteral("Close ") + docs[active].caption;
            press("Ctrl+W");
            docs.removeAt(active);
            // Which one the workspace makes active next is its own affair: any open one will do.
            active = 0;
            if (frmNotePad* now = frame->activeDocument())
                for (int i = 0; i < docs.size(); ++i)
                    if (docs[i].caption == now->caption()) active = i;
        } else if (op == 2) {
            active = int(random.bounded(quint32(docs.size())));
            did = QStringLiteral("Choose ") + docs[active].caption;
            choose(windowCaptioned(*frame, docs[active].caption));
        } else {
            did = QStringLiteral("Type in ") + docs[active].caption;
            QTest::keyClick(frame->activeDocument()->Text1, Qt::Key_Q);
            docs[active].changed = true;
        }
        const QByteArray where = QStringLiteral("step %1: %2").arg(step).arg(did).toUtf8();

        QStringList captions;
        for (const Doc& d : docs)
            captions << d.caption;
        QVERIFY2(captionsOf(frame->documentWindows()) == captions, where);
        QVERIFY2(::slotCount() == slotCount, where);
        QVERIFY2(HasOpenDocuments() == !docs.isEmpty(), where);
        for (int slot = 1; slot <= slotCount; ++slot) {
            const auto doc = std::find_if(docs.begin(), docs.end(),
                                          [slot](const Doc& d) { return d.slot == slot; });
            QVERIFY2(SlotStates[slot].Closed == (doc == docs.end()), where);
            if (doc == docs.end()) continue;
            QVERIFY2(DocWindows[slot] && DocWindows[slot]->Tag() == QString::number(slot), where);
            QVERIFY2(DocWindows[slot]->caption() == doc->caption, where);
            QVERIFY2(SlotStates[slot].Changed == doc->changed, where);
        }
        QVERIFY2(frame->toolbar->imgCutButton->isHidden() == docs.isEmpty(), where);
        if (docs.isEmpty()) {
            QVERIFY2(!frame->activeDocument(), where);
            QVERIFY2(frame->menusOnScreen() == frame->menus.bar(), where);
            continue;
        }
        frmNotePad* now = frame->activeDocument();
        QVERIFY2(now && now->caption() == docs[active].caption, where);
        QVERIFY2(frame->menusOnScreen() == documentBar().bar(), where);
        const QList<QAction*> entries = windowList();
        QVERIFY2(entries.size() == docs.size(), where);
        for (int i = 0; i < docs.size(); ++i) {
            QVERIFY2(entries[i]->text() == QStringLiteral("&%1 %2").arg(i + 1).arg(captions[i]),
                     where);
            QVERIFY2(entries[i]->isChecked() == (i == active), where);
        }
    }
}

QTEST_MAIN(tst_documentlist)
#include "tst_documentlist.moc"
