/*
 * Checks the About dialog and the "Under Construction!" notice: how they open, come back to the
 * front, close and look. They are opened through a menu item, the toolbar's save button or the
 * show functions, and then fetched with aboutDialog() or underConstructionNotice(), which give
 * null once the dialog has closed. The tests hold both to the same rules: one window of each kind
 * at a time, modeless, destroyed on closing and built anew on the next show, with the document
 * behind left alone. Tests that cover both dialogs choose between them by the text in the "which"
 * column.
 */
#include "TestSupport.h"

#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/ImageButton.h"
#include "view/InfoDialogs.h"
#include "view/Toolbar.h"
#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Searches the application's top-level windows itself instead of asking aboutDialog() or
// underConstructionNotice(), which give one pointer and could not reveal a duplicate. Hidden
// windows are in that list too, hence the test for visibility.
template <typename Window> QList<Window*> openWindows() {
    QList<Window*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            open << window;
    return open;
}

// Gives the dialog that is open now, or null if there is none. Any text other than "About" means
// the notice.
QWidget* dialogNamed(const QString& which) {
    if (which == "About") return aboutDialog();
    return underConstructionNotice();
}

} // namespace

class tst_infodialogs : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void aboutTwiceLeavesOneInFront_data();
    void aboutTwiceLeavesOneInFront();
    void saveButtonShowsTheNoticeAndSavesNothing();
    void closedDialogComesBackAfresh();
    void windows_data();
    void windows();
    void escapeClosesAsTheCloseBoxDoes_data();
    void escapeClosesAsTheCloseBoxDoes();
    void labels_data();
    void labels();
};

void tst_infodialogs::aboutTwiceLeavesOneInFront_data() {
    QTest::addColumn<bool>("fromFrame");
    QTest::newRow("from a document's menu") << false;
    QTest::newRow("from the frame's menu") << true;
}

void tst_infodialogs::aboutTwiceLeavesOneInFront() {
    QFETCH(bool, fromFrame);
    QAction* about = documentBar().mnuAbout;
    // With the only document closed, the frame's own menus take over, and their About item is a
    // different action from the one fetched above.
    if (fromFrame) {
        frame->activeDocument()->close();
        QCoreApplication::processEvents();
        about = frame->menus.mnuAbout;
    }
    about->trigger();
    QCOMPARE(openWindows<frmAbout>().size(), 1);
    frmAbout* first = aboutDialog();
    // The window system hands over activation in its own time, so each change of the active window
    // is waited for, not checked at once.
    QTRY_COMPARE(QApplication::activeWindow(), first);
    // Modeless: the frame takes the focus back while About stays open.
    QVERIFY(!QApplication::activeModalWidget());
    frame->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frame.get());

    about->trigger();
    // Comparing with the first pointer shows that the second trigger raised the same dialog and
    // neither added another nor replaced it.
    QCOMPARE(openWindows<frmAbout>(), QList<frmAbout*>{first});
    QTRY_COMPARE(QApplication::activeWindow(), first);
}

void tst_infodialogs::saveButtonShowsTheNoticeAndSavesNothing() {
    frmNotePad* document = frame->activeDocument();
    QTest::keyClicks(document->Text1, "typed");
    // Changed has to be set before the click: a save that cleared it would otherwise leave no
    // trace for the check at the end.
    QCOMPARE(SlotStates[document->slot()].Changed, true);

    ImageButton* save = frame->toolbar->imgSaveButton;
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(openWindows<frmUnderConstruction>().size(), 1);
    frmUnderConstruction* notice = underConstructionNotice();
    QTRY_COMPARE(QApplication::activeWindow(), notice);
    // The frame takes the focus first, so that the second click has something to do: bring the
    // same notice back to the front.
    frame->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frame.get());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(openWindows<frmUnderConstruction>(), QList<frmUnderConstruction*>{notice});
    QTRY_COMPARE(QApplication::activeWindow(), notice);

    // Text, caption and Changed are as before the click, and neither a file dialog nor a message
    // came up, so nothing was saved or even asked.
    QCOMPARE(document->Text1->Text(), "typed");
    QCOMPARE(document->caption(), "Untitled");
    QCOMPARE(SlotStates[document->slot()].Changed, true);
    QVERIFY(dialogs->files.isEmpty());
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(frame->documentWindows().size(), 1);
}

void tst_infodialogs::closedDialogComesBackAfresh() {
    showAbout(frame.get());
    // The QPointer turns null when the dialog is destroyed, so the wait below is for its deletion
    // and not just for its hiding.
    QPointer<frmAbout> first = aboutDialog();
    first->close();
    QTRY_VERIFY(!first);
    // The accessor must forget the closed dialog as well, or the next showAbout would work with a
    // destroyed window.
    QVERIFY(!aboutDialog());
    showAbout(frame.get());
    QVERIFY(aboutDialog());
    QVERIFY(aboutDialog()->isVisible());
}

void tst_infodialogs::windows_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place"); // in twips
    QTest::newRow("About") << "About"
                           << "About Ludwen..." << QRect(1515, 1800, 3945, 3750);
    QTest::newRow("notice") << "notice"
                            << "Under Construction!" << QRect(1770, 2520, 3255, 1860);
}

void tst_infodialogs::windows() {
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    which == "About" ? showAbout(frame.get()) : showUnderConstruction(frame.get());
    QWidget* dialog = dialogNamed(which);
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->windowTitle(), caption);
    // At 15 twips to the pixel, About's 1515, 1800 becomes 101, 120 and its 3945 x 3750 becomes
    // 263 x 250. For a window, pos() is the corner of the outer frame while size() leaves the
    // frame out.
    QCOMPARE(dialog->pos(), place.topLeft() / 15);
    QCOMPARE(dialog->size(), place.size() / 15);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    // What a screen reader announces as it comes up.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(dialog);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::Dialog);
    QCOMPARE(heard->text(QAccessible::Name), caption);
}

void tst_infodialogs::escapeClosesAsTheCloseBoxDoes_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("About") << "About";
    QTest::newRow("notice") << "notice";
}

// Escape ends the dialog as its close box does: the next Show builds it afresh, and the document
// behind it is as it was.
void tst_infodialogs::escapeClosesAsTheCloseBoxDoes() {
    QFETCH(QString, which);
    QTest::keyClicks(document->Text1, "kept");
    which == "About" ? showAbout(frame.get()) : showUnderConstruction(frame.get());
    const QPointer<QWidget> dialog = dialogNamed(which);
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
    // The key goes to the widget with the focus, as a real one would. If nothing in the dialog has
    // taken the focus, focusWidget() is null and the dialog gets the key itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.data(),
                    Qt::Key_Escape);
    // An empty pointer means destroyed; a dialog that Escape had only hidden would fail here.
    QTRY_VERIFY(!dialog);
    QVERIFY(!dialogNamed(which));
    QCOMPARE(document->Text1->Text(), "kept");
    QCOMPARE(SlotStates[document->slot()].Changed, true);
    QCOMPARE(frame->documentWindows().size(), 1);
}

void tst_infodialogs::labels_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place"); // in twips
    QTest::addColumn<QString>("text");
    // An upper bound: the label may come out smaller, down to three quarters of it, so 13.5
    // accepts anything from 10.125 to 13.5.
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("grey");
    // The About dialog asks for nothing: only these lines show.
    QTest::newRow("About Label2") << "About"
                                  << "Label2" << QRect(720, 240, 1575, 375) << "Ludwen 0.4" << 13.5
                                  << true << true;
    QTest::newRow("About Label3") << "About"
                                  << "Label3" << QRect(840, 600, 2775, 255)
                                  << "A Text Editor for Programmers!" << 8.25 << true << false;
    QTest::newRow("About Label7") << "About"
                                  << "Label7" << QRect(960, 840, 1815, 255) << "by Brantel" << 9.75
                                  << false << true;
    QTest::newRow("About Label6") << "About"
                                  << "Label6" << QRect(960, 3480, 2415, 255)
                                  << "\u00a9 2026 Brantel, GPL-3.0-or-later" << 8.25 << false
                                  << true;
    QTest::newRow("notice Label1")
        << "notice"
        << "Label1" << QRect(600, 240, 2895, 375) << "Under Construction!" << 12.0 << true << false;
    // The label is 169 x 89 pixels, so this text only fits by wrapping over several lines.
    QTest::newRow("notice Label3")
        << "notice"
        << "Label3" << QRect(720, 600, 2535, 1335)
        << "but you can still save documents by hitting 'Ctrl+S' or going to the 'File' pull-down "
           "menu and selecting 'Save'."
        << 9.75 << false << false;
}

void tst_infodialogs::labels() {
    QFETCH(QString, which);
    QFETCH(QString, control);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, grey);
    which == "About" ? showAbout(frame.get()) : showUnderConstruction(frame.get());
    QWidget* dialog = dialogNamed(which);

    // Counts the labels that carry text, four in About and two in the notice, to match the rows
    // above. A new label with text therefore needs both a row and a new count here; labels without
    // text are passed over.
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    QVERIFY2(texts.size() == (which == "About" ? 4 : 2), qPrintable(texts.join(" | ")));

    auto* label = dialog->findChild<QLabel*>(control);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->geometry(), QRect(place.topLeft() / 15, place.size() / 15));
    // Smaller only where the machine's face is wider than the one named.
    QVERIFY2(label->font().pointSizeF() <= points && label->font().pointSizeF() >= 0.75 * points,
             qPrintable(QString::number(label->font().pointSizeF())));
    QCOMPARE(label->font().bold(), bold);
    // The colour alone proves little, as a label paints its background only with
    // autoFillBackground on; a grey row needs both, and the other rows must lack at least one.
    QCOMPARE(label->autoFillBackground() &&
                 label->palette().color(QPalette::Window) == QColor(192, 192, 192),
             grey);
    // The whole text shows within the label and within the window, wrapped at words.
    QVERIFY(label->wordWrap());
    // Lays the text out at the label's width in a rectangle 10000 high, so that its full height is
    // measured even if it runs past the label. A single word too wide for the label shows up in
    // the measured width.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, label->width(), 10000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    QVERIFY2(needed.height() <= label->height() && needed.width() <= label->width(),
             qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));
    // Fitting the label is not enough, as a label may reach past the window. Label3 of the notice
    // starts at 40 and is 89 high, which ends at 129 in a window 124 high, so its text may use
    // only 84 of those rows.
    QVERIFY(dialog->rect().contains(label->geometry().topLeft() + needed.bottomRight()));
}

QTEST_MAIN(tst_infodialogs)
#include "tst_infodialogs.moc"
