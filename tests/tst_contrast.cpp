// Every window's text stays readable whatever palette the desktop gives: each caption, label,
// button, menu and text box is rendered, and its text measured against what is drawn behind it.

#include "TestSupport.h"

#include "edit/frmFind.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/ImageButton.h"
#include "view/InfoDialogs.h"
#include "view/Toolbar.h"
#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <cmath>

namespace {

// Body text needs this much contrast to be read comfortably (the WCAG threshold).
constexpr double kReadable = 4.5;

// The dark palette that desktop themes commonly hand Qt programs.
QPalette darkPalette() {
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(75, 75, 75));
    p.setColor(QPalette::Midlight, QColor(64, 64, 64));
    p.setColor(QPalette::Mid, QColor(44, 44, 44));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(15, 15, 15));
    p.setColor(QPalette::Link, QColor(80, 160, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // Without a group, setColor sets the colour for the active, inactive and disabled groups
    // alike, so the greyed text must be set after those calls. It reaches a contrast of only about
    // 3.1 on the window colour, below kReadable; textPlaces leaves disabled controls out.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// WCAG relative luminance: each channel is scaled to 0..1, made linear and weighted, with green
// counting most. Black gives 0 and white 1. The window grey of 53 becomes 53 / 255 = 0.208 and
// then about 0.036; the text grey of 230 ends at about 0.79.
double luminance(QRgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

// Lighter over darker, so the order of the arguments does not matter. The result runs from 1 for
// equal colours to 1.05 / 0.05 = 21 for black on white; the dark palette's text on its window
// gives 0.84 / 0.086, about 9.8.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString hex(QRgb c) {
    return QString::asprintf("#%06x", c & 0xffffff);
}

// A piece of a window that shows text, and where on the window's rendering it draws it.
struct TextPlace {
    QString what;
    QRect area;
};

// Places are measured on a picture of the whole window, so they need its coordinates: a rectangle
// at (2, 3) in a control that lies at (10, 20) of the window comes out at (12, 23).
QRect onWindow(QWidget* control, const QRect& inControl) {
    return inControl.translated(control->mapTo(control->window(), QPoint(0, 0)));
}

// Where a control draws its text, in its own coordinates; empty for a control that shows none.
QRect textRoom(QWidget* control) {
    QStyle* style = control->style();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text().isEmpty() ? QRect() : label->contentsRect();
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        // Only the title's strip is asked for; the whole box would also take in the controls
        // inside it, and their colours would be measured as the title's.
        option.subControls = QStyle::SC_GroupBoxLabel;
        return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty()) return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement where = QStyle::SE_PushButtonContents;
        // For check boxes and radio buttons the contents leave out the indicator, whose colours
        // could otherwise pass for text.
        if (button->inherits("QCheckBox")) where = QStyle::SE_CheckBoxContents;
        if (button->inherits("QRadioButton")) where = QStyle::SE_RadioButtonContents;
        return style->subElementRect(where, &option, button);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text().isEmpty() ? QRect() : edit->contentsRect();
    if (auto* area = qobject_cast<TextArea*>(control))
        return area->toPlainText().isEmpty() ? QRect() : area->viewport()->geometry();
    if (qobject_cast<QMenuBar*>(control)) return control->rect();
    return {};
}

QList<TextPlace> textPlaces(QWidget* window) {
    QList<TextPlace> places;
    // The search goes down through all levels, so a frame also yields the controls of the
    // documents inside it. The window itself is not among the results.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Greyed-out controls are meant to recede; the editor has none.
        if (!control->isVisibleTo(window) || !control->isEnabled()) continue;
        // Clipped to the control, so a rectangle from the style cannot reach into its neighbours;
        // a control without text gives an empty one and is skipped.
        const QRect room = textRoom(control) & control->rect();
        if (room.isEmpty()) continue;
        places.append({control->objectName() + " (" + control->metaObject()->className() + ")",
                       onWindow(control, room)});
    }
    return places;
}

// Empty when the text in the area stands out enough from the colour behind it: the colour most
// of the area shows, against the drawn colour that differs from it most.
QString expectReadable(const QImage& shot, const TextPlace& place) {
    QHash<QRgb, int> counts;
    const QRect area = place.area & shot.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    if (counts.isEmpty()) return place.what + ": nothing drawn";
    QRgb background = 0;
    int most = -1;
    // Equal counts go to the smaller colour value, because a QHash has no fixed order and the
    // verdict must not change from run to run.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < background)) {
            most = it.value();
            background = it.key();
        }
    // Starts at a ratio of 1, so an area in a single colour, with text that cannot be told from
    // its background, stays at 1.00 and is reported. Blended pixels at the edges of letters lie
    // between the two colours, so the largest contrast finds the letters' own colour.
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (contrast(it.key(), background) > contrast(text, background)) text = it.key();
    const double ratio = contrast(text, background);
    if (ratio >= kReadable) return {};
    return QStringLiteral("%1: text %2 on %3, contrast %4")
        .arg(place.what, hex(text), hex(background))
        .arg(ratio, 0, 'f', 2);
}

QStringList unreadable(QWidget* window) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList faults;
    const QList<TextPlace> places = textPlaces(window);
    // A window with nothing to measure counts as a fault; otherwise it would pass unchecked.
    if (places.isEmpty()) faults << window->objectName() + ": no text found to measure";
    for (const TextPlace& place : places)
        if (QString fault = expectReadable(shot, place); !fault.isEmpty()) faults << fault;
    return faults;
}

// A menu's items, opened as a click on its title opens it.
QStringList unreadableMenus(QMenuBar* bar) {
    QStringList faults;
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !title->isVisible()) continue;
        // popup() returns at once, where exec() would wait for a choice, so the open menu can be
        // grabbed here.
        menu->popup(bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()));
        if (!QTest::qWaitForWindowExposed(menu)) faults << title->text() + ": did not open";
        const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString fault = expectReadable(shot, {title->text() + " menu", menu->rect()});
        if (!fault.isEmpty()) faults << fault;
        menu->hide();
    }
    return faults;
}

} // namespace

class tst_contrast : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void textIsReadable_data();
    void textIsReadable();

  private:
    QWidget* open(const QString& which);
    // Keeps the message box alive after open() has returned its plain pointer; cleanup() destroys
    // it.
    std::unique_ptr<QMessageBox> box;
};

void tst_contrast::initTestCase() {
    // Fusion draws from the application's palette, which the rows change. QApplication takes
    // ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void tst_contrast::cleanup() {
    // The box goes before the frame it was built with. The palette is put back last, so a dark row
    // does not colour what runs after it.
    box.reset();
    stopEditor();
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void tst_contrast::textIsReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("which");
    for (bool dark : {false, true})
        for (const char* which : {"frame with documents", "frame with none", "find", "About",
                                  "notice", "message", "warning", "close prompt"})
            QTest::newRow(qPrintable(QString::fromLatin1(dark ? "dark " : "light ") + which))
                << dark << which;
}

// Opens the window the row names as a user reaches it, with text in whatever shows text.
QWidget* tst_contrast::open(const QString& which) {
    frame->show();
    if (!QTest::qWaitForWindowActive(frame.get())) return nullptr;
    if (which == "frame with none") {
        // Done before any typing: an unchanged document closes without a question.
        document->close();
        return frame->documentWindows().isEmpty() ? frame.get() : nullptr;
    }
    // Gives the text box something to measure and marks the document as changed, which the close
    // prompt row depends on.
    QTest::keyClicks(document->Text1, "Some text to read");
    if (which == "frame with documents") {
        QTest::mouseClick(frame->toolbar->imgFileNewButton, Qt::LeftButton);
        QTest::keyClicks(frame->activeDocument()->Text1, "and another document");
        return frame.get();
    }
    if (which == "find") {
        QTest::keyClick(document->Text1, Qt::Key_F, Qt::ControlModifier);
        if (findDialog()) QTest::keyClicks(findDialog()->Text1, "text");
        return findDialog();
    }
    if (which == "About") {
        QTest::keyClick(document->Text1, Qt::Key_W, Qt::AltModifier);
        if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_L);
        return aboutDialog();
    }
    if (which == "notice") {
        QTest::mouseClick(frame->toolbar->imgSaveButton, Qt::LeftButton);
        return underConstructionNotice();
    }
    MessageRequest request{QStringLiteral("The file is too large to open."), vbOKOnly, appTitle()};
    if (which == "warning") request.style = vbExclamation;
    if (which == "close prompt") {
        // The real close makes the request, with Cancel scripted so the frame stays; the recorded
        // request is then drawn below in a real message box.
        dialogs->messageAnswers = {vbCancel};
        frame->close();
        if (dialogs->messages.size() != 1) return nullptr;
        request = dialogs->messages.first();
    }
    box = buildMessageBox(request, frame.get());
    // Set while the box is still hidden, as a change of modality takes effect only when a window
    // is next shown.
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box.get();
}

void tst_contrast::textIsReadable() {
    QFETCH(bool, dark);
    QFETCH(QString, which);
    // Set before the editor starts, as a desktop's palette is there before the program runs.
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    startEditor();
    QWidget* window = open(which);
    QVERIFY2(window, "the window did not open");
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QStringList faults = unreadable(window);
    // The cast gives null for windows other than the frame, so only its menus are opened. Faults
    // are gathered first, so one failure message names each place found unreadable.
    if (auto* main = qobject_cast<frmMDI*>(window)) faults << unreadableMenus(main->menuBar());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

QTEST_MAIN(tst_contrast)
#include "tst_contrast.moc"
