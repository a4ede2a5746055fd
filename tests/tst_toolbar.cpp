/*
 * Tests the editor's toolbar on three levels: the press, drag and release rules fed straight to a
 * ButtonPress, real mouse events sent through the frame's window, and the effect on documents,
 * menus and accessibility. The data functions supply rows; each test compares the state of the
 * editor with what its row expects. A button's face is read by comparing picture cache keys, so
 * tests that call face() first give each button distinct pictures. The fixture starts and stops
 * the editor around every row, and tests then watch its documents, its recorded dialogs and the
 * EditButtonsHidden flag.
 */
#include "TestSupport.h"

#include "files/RecentFiles.h"
#include "platform/Clipboard.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/ButtonPress.h"
#include "view/ImageButton.h"
#include "view/InfoDialogs.h"
#include "view/Toolbar.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QTest>

namespace {

// The button's size in twips, at 15 to a pixel: 360 / 15 = 24 pixels wide and 330 / 15 = 22 high,
// the same size that solid() paints and the geometry test expects.
constexpr double kWidth = 360;
constexpr double kHeight = 330;

// Feeds "D1 180,165; M1 400,165; U1 400,165" (Down, Move, Up; the button or button state; x, y in
// twips) to one button and tells whether any release made a click.
bool feed(ButtonPress& press, const QString& sequence) {
    // Once a release has clicked, the result stays true through later steps, so the answer covers
    // the whole sequence and not just its last release.
    bool clicked = false;
    for (const QString& step : sequence.split(u';')) {
        // Blank steps are skipped, so a sequence may be empty or end in "; ". Any other step needs
        // both a button part and an "x,y" part, even a Down, whose position is parsed but not
        // passed on.
        if (step.trimmed().isEmpty()) continue;
        const QStringList parts = step.trimmed().split(u' ');
        const QChar kind = parts[0][0];
        // For D and U this is the one button that changed; for M it is the sum of the buttons
        // held, so "M3" means 1 and 2 together.
        const int buttons = parts[0].mid(1).toInt();
        const QStringList xy = parts[1].split(u',');
        const double x = xy[0].toDouble();
        const double y = xy[1].toDouble();
        if (kind == u'D')
            press.mouseDown(buttons);
        else if (kind == u'M')
            press.mouseMove(buttons, x, y, kWidth, kHeight);
        else if (kind == u'U')
            clicked |= press.mouseUp(buttons, x, y, kWidth, kHeight);
        else
            qFatal("unknown step %s", qPrintable(step));
    }
    return clicked;
}

// Each call makes a new pixmap with its own cacheKey(), even for a colour used before. Copies of
// that pixmap share the key, which is what lets face() recognise a picture without comparing
// pixels.
QPixmap solid(Qt::GlobalColor colour) {
    QPixmap picture(24, 22);
    picture.fill(colour);
    return picture;
}

// Pictures that tell raised from pressed whatever the compiled-in ones are.
void paintPlaceholders(picToolbar* toolbar) {
    // Must run before face() is relied on: null pixmaps all have the cache key 0, and with equal
    // keys face() would answer "pressed" for a raised button too.
    for (ImageButton* button : toolbar->buttons()) {
        button->up->SetPicture(solid(Qt::white));
        button->dn->SetPicture(solid(Qt::darkGray));
        // The shown picture has to be replaced as well, or the button would go on showing its
        // former one and face() would say "another picture" until the next change of face.
        button->SetPicture(button->up->Picture());
    }
}

// Tells the state by identity with the button's own two holders, so a picture that merely looks
// the same does not count. The pressed holder is compared first and wins if both hold the same
// picture.
QString face(const ImageButton* button) {
    const qint64 shown = button->Picture().cacheKey();
    if (shown == button->dn->Picture().cacheKey()) return QStringLiteral("pressed");
    if (shown == button->up->Picture().cacheKey()) return QStringLiteral("raised");
    return QStringLiteral("another picture");
}

// Which of the six show, as "New Open Save Cut Copy Paste" with the hidden ones left out.
QString shownButtons(const picToolbar* toolbar) {
    // isHidden() reports a button's own hidden state, so the answer does not depend on whether the
    // frame itself is on screen. Names come in the order of buttons(), which the expected strings
    // therefore fix too.
    QStringList names;
    for (ImageButton* button : toolbar->buttons())
        if (!button->isHidden()) names << button->accessibleName();
    return names.join(u' ');
}

// What a screen reader finds in the strip: a tool bar named "Toolbar" whose children, each a
// push button named as its tooltip and reached back from the tool bar at its own place, are
// given as "New Open ..."; or what is wrong with it.
QString heardButtons(picToolbar* toolbar) {
    // Every failure is returned as text that cannot equal an expected list of names, so the
    // caller's QCOMPARE fails and prints the reason.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(toolbar);
    if (!bar || bar->role() != QAccessible::ToolBar) return QStringLiteral("not a tool bar");
    if (bar->text(QAccessible::Name) != QLatin1String("Toolbar")) return QStringLiteral("unnamed");
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        auto* button = child ? qobject_cast<ImageButton*>(child->object()) : nullptr;
        // The test order matters: a null child or one that is not an ImageButton ends the
        // condition before child is dereferenced. The index check goes the other way round, from
        // child back to place i, and the parent check makes sure that the child leads back to this
        // same strip.
        if (!button || child->role() != QAccessible::Button || bar->indexOfChild(child) != i ||
            child->parent()->object() != toolbar || child->state().invisible)
            return QStringLiteral("child %1 is no shown button of the strip").arg(i);
        if (child->text(QAccessible::Name) != button->toolTip())
            return QStringLiteral("%1 is not named as its tooltip").arg(button->toolTip());
        names << child->text(QAccessible::Name);
    }
    return names.join(u' ');
}

void closeAll(frmMDI& frame) {
    for (frmNotePad* window : frame.documentWindows())
        window->close();
    // Delivers the events that closing has queued, so that callers look at the frame after those
    // have been handled.
    QCoreApplication::processEvents();
}

QString writeFile(const TestSandbox& sandbox, const QString& name, const QByteArray& bytes) {
    const QString path = sandbox.path(name);
    // The file is closed and flushed as this local goes out of scope, before the caller gets the
    // path, so the bytes can be read back at once.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// A document opened from a file is recognised by its caption, the whole path in capitals. Callers
// pass the path as they wrote it.
bool hasDocumentFor(const frmMDI& frame, const QString& path) {
    for (frmNotePad* window : frame.documentWindows())
        if (window->caption() == path.toUpper()) return true;
    return false;
}

// The editor's frame on screen with New and its neighbour Open, pressed through the frame's
// window with real mouse events.
struct NewAndOpenOnScreen {
    // The members below are initialised in the order of their declaration, each from one above it:
    // editor, then frame, then the buttons and the window. Reordering them would read a reference
    // before it is bound.
    explicit NewAndOpenOnScreen(EditorFixture& editor) : editor(editor) {}
    EditorFixture& editor;
    frmMDI& frame = *editor.frame;
    ImageButton* button = frame.toolbar->imgFileNewButton;
    ImageButton* neighbour = frame.toolbar->imgFileOpenButton;
    // Events sent to the window, not to a widget, go through Qt's own choice of the receiving
    // widget, including the rule that a pressed widget keeps the mouse. The frame must already
    // have a native window here, as windowHandle() is null without one.
    QWindow* window = frame.windowHandle();

    // Call this before any press or face(): it waits for the window to be exposed and then paints
    // the pictures that face() tells apart. False means the window did not appear in time.
    bool shown() {
        if (!QTest::qWaitForWindowExposed(&frame)) return false;
        paintPlaceholders(frame.toolbar);
        return true;
    }
    // New's pixel x, y in the frame's window.
    QPoint at(int x, int y) const { return button->mapTo(&frame, QPoint(x, y)); }
    // Released, the two buttons show raised and Open did not run.
    bool bothRaisedAndNoOpen() const {
        // An empty dialogs->files means that no file dialog was asked for, which is how a stray
        // run of Open would show.
        return face(button) == "raised" && face(neighbour) == "raised" &&
               editor.dialogs->files.isEmpty();
    }
};

} // namespace

// QObject comes first among the bases, as moc requires. The fixture is a private base, so its
// members are used here by plain name and only code inside the class can pass *this on as an
// EditorFixture.
class tst_toolbar : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    // Qt Test calls init() and cleanup() around each data row, not once per test function, so no
    // row inherits windows, clipboard text or flags that an earlier row left in the editor.
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void buttonLogic_data();
    void buttonLogic();
    void buttonsAtTheirPlaces_data();
    void buttonsAtTheirPlaces();
    void heldButtonFollowsTheMouse_data();
    void heldButtonFollowsTheMouse();
    void clickNeedsTheButtonsOwnPixels_data();
    void clickNeedsTheButtonsOwnPixels();
    void clickRunsTheCommand_data();
    void clickRunsTheCommand();
    void lastCloseHidesEditButtonsAndNewBringsThemBack();
    void screenReaderHearsTheShownButtonsAlone();
    void openAfterLastClose_data();
    void openAfterLastClose();
    void hidingTheToolbarFromOneWindow();
};

void tst_toolbar::buttonLogic_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("ran");

    // A left press in the middle of the button: 180,165 is half of 360 by 330. The trailing
    // separator lets the rows append further steps or use the press alone.
    const QString press = QStringLiteral("D1 180,165; ");
    QTest::newRow("nothing yet") << QString() << "raised" << false;
    QTest::newRow("left press") << press << "pressed" << false;
    QTest::newRow("left press, release inside") << press + "U1 180,165"
                                                << "raised" << true;
    QTest::newRow("drag out") << press + "M1 400,165"
                              << "raised" << false;
    // Leaving the button lifts the face but does not end the press; coming back presses it again,
    // and the next row shows that a release there still clicks.
    QTest::newRow("drag out and back") << press + "M1 400,165; M1 180,165"
                                       << "pressed" << false;
    QTest::newRow("drag back, release inside") << press + "M1 400,165; M1 180,165; U1 180,165"
                                               << "raised" << true;
    QTest::newRow("drag out, release outside") << press + "M1 400,165; U1 400,165"
                                               << "raised" << false;

    // The edges, in twips from the button's corner.
    QTest::newRow("x = 0 is outside") << press + "M1 0,165"
                                      << "raised" << false;
    // A click is decided by the button's own rectangle, not by the face a drag shows there.
    QTest::newRow("release at x = 0 runs") << press + "M1 0,165; U1 0,165"
                                           << "raised" << true;
    // The two rules differ at the edges. A release clicks for x from 0 up to but not including
    // 360, and y from 0 up to but not including 330; a drag shows pressed at x = 360 and y = 330
    // but not at x = 0. Fractions such as -0.5 and 359.5 catch a position rounded before it is
    // compared.
    QTest::newRow("release at x = -0.5 runs nothing") << press + "U1 -0.5,165"
                                                      << "raised" << false;
    QTest::newRow("x = 0.5 is inside") << press + "M1 0.5,165"
                                       << "pressed" << false;
    // The drag goes out to 400 first so that the face must come back to pressed. Without that
    // step, code that ignored moves would pass this row as well.
    QTest::newRow("x = 360 is inside") << press + "M1 400,165; M1 360,165"
                                       << "pressed" << false;
    QTest::newRow("release at x = 359.5 runs") << press + "U1 359.5,165"
                                               << "raised" << true;
    // The drag rule still shows the button pressed at x = 360, yet the release there must not
    // click.
    QTest::newRow("release at x = 360 runs nothing") << press + "M1 360,165; U1 360,165"
                                                     << "raised" << false;
    QTest::newRow("x = 361 is outside") << press + "M1 361,165"
                                        << "raised" << false;
    QTest::newRow("y = 0 is inside") << press + "M1 400,165; M1 180,0"
                                     << "pressed" << false;
    QTest::newRow("release at y = 0 runs") << press + "U1 180,0"
                                           << "raised" << true;
    QTest::newRow("y = -1 is outside") << press + "M1 180,-1"
                                       << "raised" << false;
    QTest::newRow("y = 330 is inside") << press + "M1 400,165; M1 180,330"
                                       << "pressed" << false;
    QTest::newRow("release at y = 330 runs nothing") << press + "M1 180,330; U1 180,330"
                                                     << "raised" << false;
    QTest::newRow("release at y = -0.5 runs nothing") << press + "U1 180,-0.5"
                                                      << "raised" << false;
    QTest::newRow("y = 331 is outside") << press + "M1 180,331"
                                        << "raised" << false;

    // Other buttons press the face but do not track and run nothing.
    QTest::newRow("right press") << "D2 180,165"
                                 << "pressed" << false;
    QTest::newRow("right press, move out") << "D2 180,165; M2 400,165"
                                           << "pressed" << false;
    QTest::newRow("right release inside") << "D2 180,165; U2 180,165"
                                          << "raised" << false;
    QTest::newRow("middle press and release") << "D4 180,165; M4 400,165; U4 180,165"
                                              << "raised" << false;

    // Left and right held together: state 3.
    QTest::newRow("1 + 2 held, move out") << press + "D2 180,165; M3 400,165"
                                          << "pressed" << false;
    // The drag out raises the face, then the right press at 400 presses it again although the
    // pointer is outside. The moves with state 3 change nothing, so it is still pressed at 500.
    QTest::newRow("1 + 2 held, out and back")
        << press + "M1 400,165; D2 400,165; M3 180,165; M3 500,165"
        << "pressed" << false;
    // Once the right button is up the state is back to 1, and the move to 400 raises the face as
    // in a plain left drag.
    QTest::newRow("1 + 2, right let go, left tracks again")
        << press + "D2 180,165; U2 180,165; M1 400,165"
        << "raised" << false;
    // The right release in between raises the face but must not cancel the left press, whose own
    // release still makes the click.
    QTest::newRow("1 + 2, both let go inside") << press + "D2 180,165; U2 180,165; U1 180,165"
                                               << "raised" << true;
    QTest::newRow("1 + 2, both let go outside")
        << press + "D2 180,165; M3 400,165; U2 400,165; U1 400,165"
        << "raised" << false;

    QTest::newRow("release with no press") << "U1 180,165"
                                           << "raised" << false;
    // A left release needs a left press before it; the right press shows the face pressed but does
    // not count as one.
    QTest::newRow("right press, left release") << "D2 180,165; U1 180,165"
                                               << "raised" << false;
}

void tst_toolbar::buttonLogic() {
    QFETCH(QString, sequence);
    QFETCH(QString, face);
    QFETCH(bool, ran);
    // A new object for each row, as a press carries its state from one step to the next.
    ButtonPress press;
    QCOMPARE(feed(press, sequence), ran);
    // Read after the whole sequence, so this is the final face. The local variable face hides the
    // helper of that name; press.face() is the object's own method.
    QCOMPARE(press.face() == ButtonFace::Pressed ? "pressed" : "raised", face);
}

void tst_toolbar::buttonsAtTheirPlaces_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("caption");
    // Places are in twips. New, Open and Save stand 360 apart, without a gap; Save ends at 720 +
    // 360 = 1080 and Cut begins at 1200, which leaves 120 / 15 = 8 pixels between the groups.
    QTest::newRow("New") << "imgFileNewButton" << 0 << "New";
    QTest::newRow("Open") << "imgFileOpenButton" << 360 << "Open";
    QTest::newRow("Save") << "imgSaveButton" << 720 << "Save";
    QTest::newRow("Cut") << "imgCutButton" << 1200 << "Cut";
    QTest::newRow("Copy") << "imgCopyButton" << 1560 << "Copy";
    QTest::newRow("Paste") << "imgPasteButton" << 1920 << "Paste";
}

void tst_toolbar::buttonsAtTheirPlaces() {
    QFETCH(QString, control);
    QFETCH(int, left);
    QFETCH(QString, caption);
    picToolbar* toolbar = frame->toolbar;
    // 405 twips are 27 pixels, 5 more than the buttons' 22, so there is bare strip under each
    // button.
    QCOMPARE(toolbar->height(), 405 / 15);
    QCOMPARE(toolbar->width(), frame->centralWidget()->width());

    auto* button = toolbar->findChild<ImageButton*>(control);
    QVERIFY(button);
    // Paste, for example, stands at 1920 / 15 = 128 and covers columns 128 to 151.
    QCOMPARE(button->geometry(), QRect(left / 15, 0, 24, 22));
    QVERIFY(button->isVisible());
    QCOMPARE(button->accessibleName(), caption);
    QCOMPARE(button->toolTip(), caption);
    // Screen readers see a push button of that name that they can press.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), caption);
    QVERIFY(accessible->actionInterface());
    QCOMPARE(accessible->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // A button that nobody has touched shows the very picture of its Up holder.
    QCOMPARE(button->Picture().cacheKey(), button->up->Picture().cacheKey());
    for (Image* holder : {button->up, button->dn}) {
        QVERIFY(holder->isHidden());
        QCOMPARE(holder->size(), QSize(24, 22));
        // The hidden holders lie from 168 to 432 pixels, to the right of Paste, which ends at
        // column 151.
        QVERIFY(holder->x() >= 2520 / 15 && holder->x() <= 6480 / 15);
    }
    QCOMPARE(button->up->objectName(), control + "Up");
    QCOMPARE(button->dn->objectName(), control + "Dn");
}

// Real mouse events through the frame's window: the button keeps the mouse while it is held,
// so the neighbour under the pointer hears nothing.
void tst_toolbar::heldButtonFollowsTheMouse_data() {
    QTest::addColumn<bool>("releaseInside");
    QTest::newRow("let go back on New") << true;
    QTest::newRow("let go over Open") << false;
}

void tst_toolbar::heldButtonFollowsTheMouse() {
    QFETCH(bool, releaseInside);
    NewAndOpenOnScreen screen(*this);
    QVERIFY(screen.shown());
    ImageButton* button = screen.button;
    QWindow* window = screen.window;
    const auto at = [&](int x, int y) { return screen.at(x, y); };
    const qsizetype before = screen.frame.documentWindows().size();

    // The points are in New's pixels: (12, 11) is its middle, and (36, 11) is 12 columns into
    // Open, which begins at 24.
    QTest::mousePress(window, Qt::LeftButton, {}, at(12, 11));
    QCOMPARE(face(button), "pressed");
    QTest::mouseMove(window, at(36, 11));
    QCOMPARE(face(button), "raised");
    // Open lies under the pointer now but must not react, since New still holds the mouse.
    QCOMPARE(face(screen.neighbour), "raised");
    QTest::mouseMove(window, at(12, 11));
    QCOMPARE(face(button), "pressed");
    // The pointer is back on New at this point, so the row that lets go over Open has to leave
    // again first.
    if (!releaseInside) QTest::mouseMove(window, at(36, 11));
    QTest::mouseRelease(window, Qt::LeftButton, {}, releaseInside ? at(12, 11) : at(36, 11));

    QVERIFY(screen.bothRaisedAndNoOpen());
    // A release on New adds exactly one document; one over Open adds none, and
    // bothRaisedAndNoOpen() has already ruled out that Open ran instead.
    QCOMPARE(screen.frame.documentWindows().size(), before + (releaseInside ? 1 : 0));
}

// A press on New, a drag to a pixel and a release there, through the frame's window. The face
// follows the drag rule (column 0 off, column 24 and row 22 on); the click needs the release
// within New's own 24 x 22 pixels.
void tst_toolbar::clickNeedsTheButtonsOwnPixels_data() {
    QTest::addColumn<QPoint>("press");   // in New's pixels
    QTest::addColumn<QString>("widget"); // whose pixels the release point is in
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QString>("faceThere"); // as the pointer reaches the release point
    QTest::addColumn<bool>("ran");

    const QPoint middle(12, 11);
    // A press with no move after it: the drag rule is not applied, so the face stays pressed on
    // column 0. The next row reaches the same pixel by a drag and expects it raised, yet both
    // releases click.
    QTest::newRow("pressed and let go on column 0")
        << QPoint(0, 11) << "New" << QPoint(0, 11) << "pressed" << true;
    QTest::newRow("dragged to column 0 and let go")
        << middle << "New" << QPoint(0, 11) << "raised" << true;
    QTest::newRow("let go on column 23") << middle << "New" << QPoint(23, 11) << "pressed" << true;
    // Column 24 of New is column 0 of Open, so this row and the next release at the same point of
    // the frame. The drag rule counts it as New (24 * 15 = 360), the click rule does not.
    QTest::newRow("let go on column 24") << middle << "New" << QPoint(24, 11) << "pressed" << false;
    QTest::newRow("let go on Open's column 0")
        << middle << "Open" << QPoint(0, 11) << "pressed" << false;
    QTest::newRow("let go on row 0") << middle << "New" << QPoint(12, 0) << "pressed" << true;
    QTest::newRow("let go on row 21") << middle << "New" << QPoint(12, 21) << "pressed" << true;
    // Row 22 is the bare strip below the button, 22 * 15 = 330 twips down: still pressed by the
    // drag rule, but outside for the click.
    QTest::newRow("let go on row 22") << middle << "New" << QPoint(12, 22) << "pressed" << false;
    QTest::newRow("let go on column 25") << middle << "New" << QPoint(25, 11) << "raised" << false;
}

void tst_toolbar::clickNeedsTheButtonsOwnPixels() {
    QFETCH(QPoint, press);
    QFETCH(QString, widget);
    QFETCH(QPoint, release);
    QFETCH(QString, faceThere);
    QFETCH(bool, ran);
    NewAndOpenOnScreen screen(*this);
    QVERIFY(screen.shown());
    QWindow* window = screen.window;
    const QPoint pressAt = screen.at(press.x(), press.y());
    const QPoint releaseAt =
        (widget == "Open" ? screen.neighbour : screen.button)->mapTo(&screen.frame, release);
    const qsizetype before = screen.frame.documentWindows().size();

    QTest::mousePress(window, Qt::LeftButton, {}, pressAt);
    QCOMPARE(face(screen.button), "pressed");
    // No move is sent for a release at the point of the press, because a move on column 0 could
    // raise the face that the first row expects to stay pressed.
    if (releaseAt != pressAt) QTest::mouseMove(window, releaseAt);
    // Must be read before the release, which raises the face in every row.
    QCOMPARE(face(screen.button), faceThere);
    QTest::mouseRelease(window, Qt::LeftButton, {}, releaseAt);

    QVERIFY(screen.bothRaisedAndNoOpen());
    QCOMPARE(screen.frame.documentWindows().size(), before + (ran ? 1 : 0));
}

// Each button runs the same command as its menu item. The menu item must be seen to do
// something, so that a button that runs nothing cannot pass for one that runs it.
void tst_toolbar::clickRunsTheCommand_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("New") << "imgFileNewButton";
    QTest::newRow("Open") << "imgFileOpenButton";
    QTest::newRow("Save") << "imgSaveButton";
    QTest::newRow("Cut") << "imgCutButton";
    QTest::newRow("Copy") << "imgCopyButton";
    QTest::newRow("Paste") << "imgPasteButton";
}

void tst_toolbar::clickRunsTheCommand() {
    QFETCH(QString, control);
    paintPlaceholders(frame->toolbar);
    auto* button = frame->toolbar->findChild<ImageButton*>(control);
    TextArea* text = document->Text1;
    // Gives each edit command something to change: "hello" is selected and the clipboard holds a
    // different text. If it already held "hello", Copy would leave no trace in effect() and the
    // check below would fail.
    const auto setUp = [&] {
        text->SetText(QStringLiteral("hello world"));
        text->SetSelStart(0);
        text->SetSelLength(5);
        // Comes after SetText so that the flag ends up false even if setting the text raises it.
        // The Save branch relies on this start value.
        SetChanged(document->slot(), false);
        setClipboardText(QStringLiteral("XY"));
    };
    // What the command did, in a line.
    const auto effect = [&] {
        return QStringLiteral("windows %1, text '%2', clipboard '%3', dialogs %4, notice %5")
            .arg(frame->documentWindows().size())
            .arg(text->Text(), getClipboardText())
            .arg(dialogs->files.size())
            .arg(underConstructionNotice() ? "open" : "none");
    };

    setUp();
    const QString untouched = effect();
    // Save is tested apart: its click must open the under-construction notice and leave the rest
    // as it was, so there is no menu result to compare with.
    if (control != QLatin1String("imgSaveButton")) {
        // A control added to the data rows needs an entry here too; looking up a missing key gives
        // a null action, which the next statement would call.
        const QHash<QString, QAction*> items = {{"imgFileNewButton", documentBar().mnuFNew},
                                                {"imgFileOpenButton", documentBar().mnuFOpen},
                                                {"imgCutButton", documentBar().mnuECut},
                                                {"imgCopyButton", documentBar().mnuECopy},
                                                {"imgPasteButton", documentBar().mnuEPaste}};
        items[control]->trigger();
        const QString byMenu = effect();
        QVERIFY2(byMenu != untouched, qPrintable("the menu item left " + byMenu));
        // Undoes what the menu command left behind, so that the click starts from the same state.
        // After New, a second window would otherwise stay and be counted again.
        for (frmNotePad* window : frame->documentWindows())
            if (window != document) window->close();
        QCoreApplication::processEvents();
        // Closing windows can move the activation, and the button has to act on the document that
        // setUp() prepares.
        frame->activateDocument(document);
        // Without this, Open by the button would count two dialogs against the menu's one.
        dialogs->files.clear();
        setUp();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(effect(), byMenu);
    } else {
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(underConstructionNotice());
        // The copy is needed because replace() changes the string in place and untouched is const.
        QCOMPARE(effect(), QString(untouched).replace("notice none", "notice open"));
        QCOMPARE(SlotStates[document->slot()].Changed, false);
        QVERIFY(dialogs->messages.isEmpty());
    }
    QCOMPARE(face(button), "raised");
}

void tst_toolbar::lastCloseHidesEditButtonsAndNewBringsThemBack() {
    CreateBlankDocument();
    QCOMPARE(shownButtons(frame->toolbar), "New Open Save Cut Copy Paste");

    // Two documents are open here, so closing one leaves another and the edit buttons must stay.
    frame->documentWindows().first()->close();
    QCOMPARE(shownButtons(frame->toolbar), "New Open Save Cut Copy Paste");
    QCOMPARE(EditButtonsHidden, false);

    closeAll(*frame);
    QCOMPARE(shownButtons(frame->toolbar), "New Open");
    QCOMPARE(EditButtonsHidden, true);

    QTest::mouseClick(frame->toolbar->imgFileNewButton, Qt::LeftButton);
    QCOMPARE(frame->documentWindows().size(), 1);
    QCOMPARE(shownButtons(frame->toolbar), "New Open Save Cut Copy Paste");
    // The flag and the buttons disagree from here on: the buttons are back while the flag is still
    // true. The next closeAll() shows that hiding works again although the flag is already set.
    QCOMPARE(EditButtonsHidden, true); // only Open clears it

    closeAll(*frame);
    QCOMPARE(shownButtons(frame->toolbar), "New Open");

    // Pressed by a screen reader instead.
    QAccessible::queryAccessibleInterface(frame->toolbar->imgFileNewButton)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(frame->documentWindows().size(), 1);
    QCOMPARE(shownButtons(frame->toolbar), "New Open Save Cut Copy Paste");
}

// Nothing else is in the tool bar: not the pictures' hidden holders, not a hidden edit button.
void tst_toolbar::screenReaderHearsTheShownButtonsAlone() {
    // heardButtons() rejects a child whose state is invisible, so the frame has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QCOMPARE(heardButtons(frame->toolbar), "New Open Save Cut Copy Paste");
    closeAll(*frame);
    QCOMPARE(heardButtons(frame->toolbar), "New Open");
    ImageButton* create = frame->toolbar->imgFileNewButton;
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {},
                      create->mapTo(frame.get(), create->rect().center()));
    QCOMPARE(frame->documentWindows().size(), 1);
    QCOMPARE(heardButtons(frame->toolbar), "New Open Save Cut Copy Paste");
}

void tst_toolbar::openAfterLastClose_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("flag");
    QTest::newRow("Open of a chosen file") << "open"
                                           << "New Open Save Cut Copy Paste" << false;
    QTest::newRow("Open cancelled") << "cancel"
                                    << "New Open" << true;
    QTest::newRow("Open of a file over the limit") << "too large"
                                                   << "New Open" << true;
    // The file does open in this row, yet the buttons stay hidden and the flag stays set, unlike
    // after Open with a chosen file.
    QTest::newRow("a recent file") << "recent"
                                   << "New Open" << true;
}

void tst_toolbar::openAfterLastClose() {
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(bool, flag);
    closeAll(*frame);
    QCOMPARE(EditButtonsHidden, true);

    const QString small = writeFile(*sandbox, "small.txt", "some text");
    const QString large = writeFile(*sandbox, "large.txt", QByteArray(65001, 'x'));
    if (how == "recent") {
        // With every document closed, the item is taken from the frame's own menus. It is given
        // its caption and made visible by hand, so no list of recent files has to be built up
        // first.
        QAction* item = frame->menus.mnuRecentFile[1];
        setRecentCaption(item, small);
        item->setVisible(true);
        item->trigger();
        // Makes sure the document is there; otherwise the hidden buttons checked below could
        // simply mean that nothing was opened.
        QVERIFY(hasDocumentFor(*frame, small));
    } else {
        // Queues the file dialog's answer before the click that asks for it. The cancel row queues
        // none.
        if (how != "cancel") dialogs->fileAnswers.push_back(how == "open" ? small : large);
        QTest::mouseClick(frame->toolbar->imgFileOpenButton, Qt::LeftButton);
        // Works both ways: the small file must be open in the "open" row and must not be in the
        // cancelled and oversized ones.
        QCOMPARE(hasDocumentFor(*frame, small), how == "open");
    }
    QCOMPARE(shownButtons(frame->toolbar), shown);
    QCOMPARE(EditButtonsHidden, flag);
}

void tst_toolbar::hidingTheToolbarFromOneWindow() {
    frmNotePad* first = frame->activeDocument();
    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    QVERIFY(first != second);
    QCoreApplication::processEvents();
    // Measured after the pending events, so that the layout has settled; both height checks below
    // build on this value.
    const int areaWithToolbar = frame->workspace->height();

    // The signal is emitted by hand, without popping up the menu, to run whatever refreshes the
    // check mark just before the menu shows.
    emit frame->menus.mnuOptions->aboutToShow();
    QVERIFY(frame->menus.mnuOToolbar->isChecked());
    emit documentBar().mnuOptions->aboutToShow();
    QVERIFY(documentBar().mnuOToolbar->isChecked());
    documentBar().mnuOToolbar->trigger();
    QVERIFY(frame->toolbar->isHidden());
    QCOMPARE(documentBar().mnuOToolbar->isChecked(), false);
    // The frame's own item follows at once, with no need for its menu to open.
    QCOMPARE(frame->menus.mnuOToolbar->isChecked(), false);
    // The layout may follow a little later, so the check is retried; the work area gains the
    // strip's 405 / 15 = 27 pixels.
    QTRY_COMPARE(frame->workspace->height(), areaWithToolbar + 405 / 15);

    // The other window learns of it as its Options menu opens.
    documentBar().mnuOToolbar->setChecked(true);
    // The check mark was just set wrongly by hand, which gives the refresh something to correct.
    // setChecked() does not emit triggered(), so it is not the same as choosing the item.
    emit documentBar().mnuOptions->aboutToShow();
    QCOMPARE(documentBar().mnuOToolbar->isChecked(), false);

    // Shown again from the frame's own menu, once no document is open.
    closeAll(*frame);
    emit frame->menus.mnuOptions->aboutToShow();
    QCOMPARE(frame->menus.mnuOToolbar->isChecked(), false);
    frame->menus.mnuOToolbar->trigger();
    QVERIFY(!frame->toolbar->isHidden());
    QCOMPARE(frame->menus.mnuOToolbar->isChecked(), true);
    CreateBlankDocument();
    emit documentBar().mnuOptions->aboutToShow();
    QVERIFY(documentBar().mnuOToolbar->isChecked());
    QTRY_COMPARE(frame->workspace->height(), areaWithToolbar);
}

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(tst_toolbar)
#include "tst_toolbar.moc"
