/*
 * Checks what a message box shows and which window it, and the program's other dialogs, belong to.
 * Texts are run through buildMessageBox and shownMessageText and compared with the lines a reader
 * would see. The ownership tests bring a certain window to the front, then ask dialogOwner for its
 * choice. They depend on real window activation, so init waits for the frame to become active, and
 * each step that opens another window waits for that one before going on.
 */
#include "TestSupport.h"

#include "edit/frmFind.h"
#include "platform/DialogOwner.h"
#include "platform/MessageBox.h"
#include "shell/frmNotePad.h"
#include "view/InfoDialogs.h"
#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

namespace {

// Finds the text label inside the box by the object name Qt gives it. The result is null if there
// is no such child, so the caller checks it before use.
QLabel* textLabel(QMessageBox* box) {
    return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// The lines a label shows, as a reader sees them: its text laid out as it lays it out.
QStringList shownLines(QLabel* label) {
    QTextDocument document;
    document.setDefaultFont(label->font());
    // Follows the rule a label applies to its own text: unless it is set to plain text, something
    // that looks like markup is laid out as HTML. A box that left its label that way would show
    // "<b>zz</b>" as "zz" and fail the comparison.
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText)
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Brings both icons to one size and one pixel format, so that comparing the images compares their
// pixels.
QImage iconImage(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class tst_messagebox : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() {
        startEditor();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    }
    void cleanup() {
        stopEditor();
        // Deletes at once whatever was left to deleteLater, so that no dialog of one row is still
        // there when the next begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void textShowsAsBuilt_data();
    void textShowsAsBuilt();
    void lineBreaks_data();
    void lineBreaks();
    void ownerIsTheWindowTheUserWorksIn_data();
    void ownerIsTheWindowTheUserWorksIn();
    void boxShowsOverItsOwnerWithTheProgramsIcon_data();
    void boxShowsOverItsOwnerWithTheProgramsIcon();
    void dialogsBelongToTheFrame_data();
    void dialogsBelongToTheFrame();
};

void tst_messagebox::textShowsAsBuilt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a tag searched for")
        << "Cannot find \"<div>\"" << QStringList{"Cannot find \"<div>\""};
    QTest::newRow("bold markup") << "Cannot find \"<b>zz</b>\""
                                 << QStringList{"Cannot find \"<b>zz</b>\""};
    QTest::newRow("an entity") << "Can't open file: /tmp/a&amp;b.txt"
                               << QStringList{"Can't open file: /tmp/a&amp;b.txt"};
    // The text has LF followed by CR between its sentences, and that pair must show as one line
    // break, not two. The capital "<B>" must stay visible as typed.
    QTest::newRow("close prompt of a marked-up name")
        << "The text in [/TMP/<B>.TXT] has changed.\n\rDo you want to save the changes?"
        << QStringList{"The text in [/TMP/<B>.TXT] has changed.",
                       "Do you want to save the changes?"};
}

void tst_messagebox::textShowsAsBuilt() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const auto box = buildMessageBox(
        MessageRequest{text, vbYesNoCancel | vbExclamation, QStringLiteral("Ludwen")}, frame.get());
    QLabel* label = textLabel(box.get());
    QVERIFY(label);
    QCOMPARE(shownLines(label), lines);
    // What a screen reader is told is what the eye sees.
    QCOMPARE(label->text(), lines.join(u'\n'));
}

void tst_messagebox::lineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A CR and an LF side by side make one break in either order, and a lone one counts too. Pairs
    // are taken from the left: in "a\r\n\rb" the CR LF is the first break and the CR left over the
    // second, which gives "a\n\nb".
    QTest::newRow("LF CR") << "a\n\rb"
                           << "a\nb";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a\nb";
    QTest::newRow("two LF") << "a\n\nb"
                            << "a\n\nb";
    QTest::newRow("LF CR LF CR") << "a\n\r\n\rb"
                                 << "a\n\nb";
    QTest::newRow("CR LF CR") << "a\r\n\rb"
                              << "a\n\nb";
    QTest::newRow("break at the end") << "a\r"
                                      << "a\n";
}

void tst_messagebox::lineBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownMessageText(text), shown);
}

void tst_messagebox::ownerIsTheWindowTheUserWorksIn_data() {
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("owner");
    QTest::newRow("the frame") << "frame"
                               << "frame";
    QTest::newRow("the find dialog") << "find"
                                     << "find";
    QTest::newRow("the About dialog") << "about"
                                      << "about";
    QTest::newRow("a dialog just closed") << "closed dialog"
                                          << "frame";
    QTest::newRow("no window shown") << "nothing"
                                     << "nothing";
}

void tst_messagebox::ownerIsTheWindowTheUserWorksIn() {
    QFETCH(QString, active);
    QFETCH(QString, owner);
    QWidget* expected = nullptr;
    // Declared outside the branches so that the dialog, hidden but not destroyed, still exists
    // when dialogOwner is asked.
    std::unique_ptr<QDialog> closed;
    if (active == "frame") {
        expected = frame.get();
    } else if (active == "find") {
        documentBar().mnuSFind->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), findDialog());
        expected = findDialog();
    } else if (active == "about") {
        showAbout(frame.get());
        QTRY_COMPARE(QApplication::activeWindow(), aboutDialog());
        expected = aboutDialog();
    } else if (active == "closed dialog") {
        // As the file dialog is the moment its answer comes back and a message follows.
        closed = std::make_unique<QDialog>(frame.get());
        closed->show();
        QTRY_COMPARE(QApplication::activeWindow(), closed.get());
        closed->hide();
        expected = frame.get();
    } else {
        frame->hide();
    }
    QCOMPARE(dialogOwner(), expected);
    // Keeps the table and the branches in step: a null owner is right for the row that says
    // "nothing" and for no other.
    QCOMPARE(owner == "nothing", expected == nullptr);
}

void tst_messagebox::boxShowsOverItsOwnerWithTheProgramsIcon_data() {
    QTest::addColumn<bool>("fromFind");
    QTest::newRow("raised over the frame") << false;
    QTest::newRow("raised over the find dialog") << true;
}

void tst_messagebox::boxShowsOverItsOwnerWithTheProgramsIcon() {
    QFETCH(bool, fromFind);
    if (fromFind) {
        documentBar().mnuSFind->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), findDialog());
    }
    // The expected owner is worked out here from the row, while the box gets its parent from
    // dialogOwner, so the comparison tests that choice. The cast gives both arms of the
    // conditional one pointer type.
    QWidget* owner = fromFind ? static_cast<QWidget*>(findDialog()) : frame.get();
    const auto box =
        buildMessageBox(MessageRequest{QStringLiteral("The file is too large to open."), vbOKOnly,
                                       QStringLiteral("Ludwen")},
                        dialogOwner());
    QCOMPARE(box->parentWidget(), owner);
    QCOMPARE(iconImage(box->windowIcon()), iconImage(QIcon(QStringLiteral(":/ludwen.ico"))));
    QCOMPARE(iconImage(box->windowIcon()), iconImage(frame->windowIcon()));

    // Shown without waiting on it: the window system is told whose box it is.
    box->setWindowModality(Qt::NonModal);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY(box->windowHandle());
    QCOMPARE(box->windowHandle()->transientParent(), owner->windowHandle());
    QVERIFY(owner->frameGeometry().contains(box->frameGeometry().center()));
    box->close();
}

void tst_messagebox::dialogsBelongToTheFrame_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("icon");
    QTest::newRow("find") << "find"
                          << ":/ludwen.ico";
    QTest::newRow("About") << "about"
                           << ":/ludwen.ico";
    QTest::newRow("notice") << "notice"
                            << ":/cone.ico";
}

// Each dialog is a window of its own that the window system keeps with the frame.
void tst_messagebox::dialogsBelongToTheFrame() {
    QFETCH(QString, which);
    QFETCH(QString, icon);
    // Stays null if the chosen dialog didn't come up, which the first check below catches before
    // the pointer is used.
    QWidget* dialog = nullptr;
    if (which == "find") {
        documentBar().mnuSFind->trigger();
        dialog = findDialog();
    } else if (which == "about") {
        showAbout(frame.get());
        dialog = aboutDialog();
    } else {
        showUnderConstruction(frame.get());
        dialog = underConstructionNotice();
    }
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // A widget with a parent is normally drawn inside it. These dialogs must have the frame as
    // parent and still be windows of their own, with the frame's window as transient parent.
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), frame.get());
    QCOMPARE(dialog->windowHandle()->transientParent(), frame->windowHandle());
    QCOMPARE(iconImage(dialog->windowIcon()), iconImage(QIcon(icon)));
}

QTEST_MAIN(tst_messagebox)
#include "tst_messagebox.moc"
