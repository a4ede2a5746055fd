/*
 * Measures the captions in the find dialog, the information windows and a set of message boxes,
 * and fails when one needs more room than its control gives. Each test shows a window on a running
 * editor, waits until it is exposed and hands it to checkCaptions. That asks captionOf for the
 * text and room of each visible control and compares them with the metrics of the control's font.
 */
#include "TestSupport.h"

#include "edit/frmFind.h"
#include "platform/DialogSeam.h"
#include "platform/MessageBox.h"
#include "shell/frmNotePad.h"
#include "view/InfoDialogs.h"
#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

// Run once per screen scale (QT_SCALE_FACTOR): every caption of the editor's dialogs shows whole,
// whatever face the machine gives for the one named.
namespace {

// The caption as drawn: an access key's "&" is not shown, "&&" shows one "&".
QString shown(QString text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the "&" and takes the next character as it is: "&Find" gives "Find", and
        // "Save && Close" gives "Save & Close". An "&" at the very end stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// Where the control draws its caption, in its own coordinates, and the caption.
struct Caption {
    QString text;
    QRect room;
    bool wraps = false;
};

// A control of another kind gets an empty caption, which checkCaptions passes over.
Caption captionOf(QWidget* control) {
    QStyle* style = control->style();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Rich text gives an empty caption, since font metrics would measure its tags as words.
        const bool plain =
            label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
        // A label takes "&" as an access key only when it has a buddy; otherwise the sign is
        // drawn.
        const QString text = label->buddy() ? shown(label->text()) : label->text();
        return {plain ? text : QString(), label->contentsRect(), label->wordWrap()};
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        // Filled in by hand, as the group box's own initStyleOption is protected.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = Qt::Alignment(box->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The title's rect is as wide as its text; the group box is what must hold it.
        return {shown(box->title()), title & box->rect()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Check boxes and radio buttons draw the caption beside their indicator, so the
        // indicator's space must not count as room.
        QStyle::SubElement where = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button)) where = QStyle::SE_CheckBoxContents;
        if (qobject_cast<QRadioButton*>(button)) where = QStyle::SE_RadioButtonContents;
        return {shown(button->text()), style->subElementRect(where, &option, button)};
    }
    return {};
}

// A failed check returns from here only, with the test already marked as failed; the caller goes
// on with its next statement.
void checkCaptions(QWidget* window) {
    QVERIFY(window->isVisible());
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window)) continue;
        const Caption caption = captionOf(control);
        const QString text = caption.text;
        if (text.trimmed().isEmpty()) continue;
        ++checked;
        // Only what lies within the window can be seen.
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        // Both rects are in window coordinates here, so a control partly outside the window keeps
        // only the part inside as room.
        const QRect room = caption.room.translated(inWindow.topLeft()) & window->rect();
        const QFontMetrics metrics(control->font());
        // The height of 100000 lets the text wrap downwards freely, so that its true height comes
        // out; a word wider than the room makes the result too wide.
        QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                            Qt::TextWordWrap | Qt::AlignLeft, text);
        // Without wrapping, the widest line sets the width. Three lines with a height of 15 and a
        // spacing of 17 need 2 * 17 + 15 = 49.
        if (!caption.wraps) {
            const QStringList lines = text.split(u'\n');
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, metrics.horizontalAdvance(line));
            needed = QRect(0, 0, widest,
                           int(lines.size() - 1) * metrics.lineSpacing() + metrics.height());
        }
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 \"%2\" in %3pt needs %4 x %5, has %6 x %7")
                                .arg(control->objectName(), text)
                                .arg(control->font().pointSizeF())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    // Keeps the test from passing on a window where no caption was found.
    QVERIFY(checked > 0);
}

} // namespace

class tst_captions : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() {
        stopEditor();
        // Carries out pending deleteLater calls now, so that their objects do not live on into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void findDialog();
    void informationWindows_data();
    void informationWindows();
    void messageBoxes_data();
    void messageBoxes();
};

void tst_captions::findDialog() {
    documentBar().mnuSFind->trigger();
    // The :: picks the free function, not this slot of the same name.
    frmFind* dialog = ::findDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    checkCaptions(dialog);
}

void tst_captions::informationWindows_data() {
    QTest::addColumn<bool>("about");
    QTest::newRow("About") << true;
    QTest::newRow("notice") << false;
}

void tst_captions::informationWindows() {
    QFETCH(bool, about);
    about ? showAbout(frame.get()) : showUnderConstruction(frame.get());
    QWidget* window = about ? static_cast<QWidget*>(aboutDialog()) : underConstructionNotice();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    checkCaptions(window);
}

void tst_captions::messageBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::newRow("not found") << "Cannot find \"needle\"" << int(vbOKOnly);
    QTest::newRow("close prompt") << "The text in [/HOME/USER/NOTES.TXT] has changed.\n\rDo you "
                                     "want to save the changes?"
                                  << int(vbYesNoCancel | vbExclamation);
    QTest::newRow("too large") << "The file is too large to open." << int(vbOKOnly);
    QTest::newRow("cannot open") << "Can't open file: /home/user/a folder/README.TXT"
                                 << int(vbOKOnly);
    QTest::newRow("save failed") << "No space left on device" << int(vbExclamation);
}

void tst_captions::messageBoxes() {
    QFETCH(QString, text);
    QFETCH(int, style);
    const auto box =
        buildMessageBox(MessageRequest{text, style, QStringLiteral("Ludwen")}, frame.get());
    // Shown without blocking, so that the test can measure the box instead of waiting for an
    // answer.
    box->setWindowModality(Qt::NonModal);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    checkCaptions(box.get());
    box->close();
}

QTEST_MAIN(tst_captions)
#include "tst_captions.moc"
