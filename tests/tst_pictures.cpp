// The toolbar faces and icons compiled into the program, read as the program reads them: the
// button bevels, that a pressed face is the raised one with its symbol pushed one pixel down and
// right, the icons' clear corners, and the program's icon at every size its windows offer.

#include "TestSupport.h"

#include "view/InfoDialogs.h"
#include "view/frmAbout.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtTest>

namespace {

// These tests read the toolbar bitmaps, icons and PNGs from the program's resources and check them
// at two levels: raw file bytes, and decoded pixels. Small little-endian readers feed the layout
// tests and a hand-written ICO decoder, whose images then serve as the reference for the PNG and
// window icon tests. The pixel helpers return an empty string on success and a description of the
// first mismatch otherwise, which the test slots pass to QVERIFY2. Data functions supply one row
// per button, icon or size, so a failure names the picture concerned. Only the window icon test
// starts the editor.
constexpr int buttonW = 24;
constexpr int buttonH = 22;
// qRgb sets alpha to 255, so these constants equal a pixel only if that pixel is opaque too.
// decode() gives such pixels by converting to RGB32.
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb faceGrey = qRgb(191, 191, 191);
const QRgb shadowGrey = qRgb(127, 127, 127);

// On a raised face the symbol can only be drawn inside the bevel.
constexpr int symbolLeft = 2, symbolTop = 2, symbolRight = 20, symbolBottom = 18;

// These are the stems of the resource names, completed with Up.bmp or Dn.bmp, and also the names
// of the data rows. A button added here needs both bitmaps.
const QStringList buttons = {"FileNew", "FileOpen", "Save", "Cut", "Copy", "Paste"};

// What the pixels of an area of a face must be, against one colour.
enum class Rule {
    Every,   // every pixel has it
    None,    // no pixel has it
    NotEvery // some pixel has another: something is drawn there
};

struct Area {
    const char* what;
    QRect rect;
    QRgb colour;
    Rule rule;
};

// What both faces share: the black frame, whose corners are left in the face colour.
const Area frameAreas[] = {
    {"top left corner", QRect(0, 0, 1, 1), faceGrey, Rule::Every},
    {"top right corner", QRect(buttonW - 1, 0, 1, 1), faceGrey, Rule::Every},
    {"bottom left corner", QRect(0, buttonH - 1, 1, 1), faceGrey, Rule::Every},
    {"bottom right corner", QRect(buttonW - 1, buttonH - 1, 1, 1), faceGrey, Rule::Every},
    {"top outline", QRect(QPoint(1, 0), QPoint(buttonW - 2, 0)), black, Rule::Every},
    {"bottom outline", QRect(QPoint(1, buttonH - 1), QPoint(buttonW - 2, buttonH - 1)), black,
     Rule::Every},
    {"left outline", QRect(QPoint(0, 1), QPoint(0, buttonH - 2)), black, Rule::Every},
    {"right outline", QRect(QPoint(buttonW - 1, 1), QPoint(buttonW - 1, buttonH - 2)), black,
     Rule::Every},
};

// A raised face: lit along the top and left, a two-pixel shadow along the right and bottom, and a
// symbol inside.
const Area raisedAreas[] = {
    {"top highlight", QRect(QPoint(1, 1), QPoint(20, 1)), white, Rule::Every},
    {"left highlight", QRect(QPoint(1, 1), QPoint(1, 18)), white, Rule::Every},
    {"right shadow", QRect(QPoint(21, 2), QPoint(22, 20)), shadowGrey, Rule::Every},
    {"bottom shadow", QRect(QPoint(2, 19), QPoint(22, 20)), shadowGrey, Rule::Every},
    {"symbol", QRect(QPoint(symbolLeft, symbolTop), QPoint(symbolRight, symbolBottom)), faceGrey,
     Rule::NotEvery},
};

// A pressed face: a one-pixel shadow along the top and left, plain face along the right and
// bottom, and nothing of the raised face's highlight left on its inner edge.
const Area pressedAreas[] = {
    {"top shadow", QRect(QPoint(1, 1), QPoint(22, 1)), shadowGrey, Rule::Every},
    {"left shadow", QRect(QPoint(1, 1), QPoint(1, 20)), shadowGrey, Rule::Every},
    {"right edge", QRect(QPoint(22, 2), QPoint(22, 20)), faceGrey, Rule::Every},
    {"bottom edge", QRect(QPoint(2, 20), QPoint(22, 20)), faceGrey, Rule::Every},
    {"no highlight on the top edge", QRect(QPoint(1, 1), QPoint(22, 1)), white, Rule::None},
    {"no highlight on the bottom edge", QRect(QPoint(1, 20), QPoint(22, 20)), white, Rule::None},
    {"no highlight on the left edge", QRect(QPoint(1, 1), QPoint(1, 20)), white, Rule::None},
    {"no highlight on the right edge", QRect(QPoint(22, 1), QPoint(22, 20)), white, Rule::None},
};

// The mask drops the alpha byte, so a message that depends on transparency has to print alpha
// separately, as desktopPictureMatchesIcon does.
QString hex(QRgb c) {
    return QString::asprintf("#%06x", c & 0xffffff);
}

// A toolbar face as the toolbar reads it.
QImage face(const QString& button, const char* state) {
    return QImage(":/" + button + QLatin1String(state) + ".bmp")
        .convertToFormat(QImage::Format_RGB32);
}

// Empty when the area keeps its rule, else the first pixel that breaks it.
QString checkArea(const QImage& img, const QRect& rect, QRgb colour, Rule rule) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (rule == Rule::Every && p != colour)
                return QStringLiteral("(%1,%2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(hex(p), hex(colour));
            if (rule == Rule::None && p == colour)
                return QStringLiteral("(%1,%2) is %3").arg(x).arg(y).arg(hex(p));
            if (rule == Rule::NotEvery && p != colour) return {};
        }
    if (rule == Rule::NotEvery)
        return QStringLiteral("every pixel is %1: nothing is drawn").arg(hex(colour));
    return {};
}

// The images of an icon file, read as the windows' icons read them.
QList<QImage> iconImages(const QString& path) {
    QList<QImage> images;
    QImageReader reader(path);
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        images << reader.read().convertToFormat(QImage::Format_ARGB32);
    return images;
}

QImage iconImage(const QString& path, int size) {
    for (const QImage& img : iconImages(path))
        if (img.width() == size) return img;
    return {};
}

// The program's picture at this size as the program reads it: the ICO's for 16 and 32, the
// launcher's PNG above that.
QImage programPicture(int size) {
    if (size > 32) return QImage(QStringLiteral(":/ludwen-%1.png").arg(size));
    return iconImage(QStringLiteral(":/ludwen.ico"), size);
}

// Empty when the first pixel that is not clear, going from (x, y) by (dx, dy), is fully opaque
// and starts a black outline one or two pixels wide.
QString expectOutlineFrom(const QImage& img, int x, int y, int dx, int dy) {
    // The bounds test has to come before pixel(), since the walk may leave the picture without
    // meeting anything drawn. That case is reported as "nothing drawn".
    while (img.valid(x, y) && qAlpha(img.pixel(x, y)) == 0) {
        x += dx;
        y += dy;
    }
    if (!img.valid(x, y)) return QStringLiteral("nothing drawn");
    // An edge that falls between pixels is drawn as a partly transparent one, so any alpha between
    // 0 and 255 on the first drawn pixel shows it.
    if (qAlpha(img.pixel(x, y)) != 255)
        return QStringLiteral("(%1,%2) is part covered: the edge is off the pixel grid")
            .arg(x)
            .arg(y);
    // Counts opaque black pixels in a row. A drawing that starts with another colour gives a run
    // of 0 and fails, as does a line of three or more.
    int run = 0;
    while (img.valid(x, y) && img.pixel(x, y) == qRgba(0, 0, 0, 255)) {
        ++run;
        x += dx;
        y += dy;
    }
    if (run < 1 || run > 2) return QStringLiteral("the outline is %1 pixels wide").arg(run);
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Rule)

class tst_pictures : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void faceAreas_data();
    void faceAreas();
    void pressedIsRaisedShifted_data() { buttonRows(); }
    void pressedIsRaisedShifted();
    void symbolsAreDistinct();

    void iconSizes_data() { iconRows(); }
    void iconSizes();
    void iconPictures_data();
    void iconPictures();
    void desktopPictureMatchesIcon_data();
    void desktopPictureMatchesIcon();
    void largePicturesAreDrawnAtTheirSize_data();
    void largePicturesAreDrawnAtTheirSize();
    void windowIconOffersEachSize_data();
    void windowIconOffersEachSize();

  private:
    static void buttonRows() {
        QTest::addColumn<QString>("button");
        for (const QString& b : buttons)
            QTest::newRow(qPrintable(b)) << b;
    }
    static const QList<const char*>& icons() {
        static const QList<const char*> names = {"ludwen", "document", "cone"};
        return names;
    }
    static void iconRows() {
        QTest::addColumn<QString>("icon");
        for (const char* name : icons())
            QTest::newRow(name) << name;
    }
};

// Qt Test runs this once before the other slots and skips them all if it fails, so one clear
// message replaces a failure for every picture.
void tst_pictures::initTestCase() {
    QVERIFY2(QFile::exists(":/FileNewUp.bmp"), "the pictures are not compiled into this program");
}

void tst_pictures::faceAreas_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<Rule>("rule");
    const auto add = [](const QString& button, const char* state, const Area& a) {
        QTest::addRow("%s%s %s", qPrintable(button), state, a.what)
            << button << QString::fromLatin1(state) << a.rect << a.colour << a.rule;
    };
    for (const QString& button : buttons) {
        for (const Area& a : frameAreas)
            add(button, "Up", a);
        for (const Area& a : raisedAreas)
            add(button, "Up", a);
        for (const Area& a : frameAreas)
            add(button, "Dn", a);
        for (const Area& a : pressedAreas)
            add(button, "Dn", a);
    }
}

void tst_pictures::faceAreas() {
    QFETCH(QString, button);
    QFETCH(QString, state);
    QFETCH(QRect, area);
    QFETCH(QRgb, colour);
    QFETCH(Rule, rule);
    const QImage img = face(button, qPrintable(state));
    QCOMPARE(img.size(), QSize(buttonW, buttonH));
    const QString broken = checkArea(img, area, colour, rule);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

void tst_pictures::pressedIsRaisedShifted() {
    QFETCH(QString, button);
    const QImage up = face(button, "Up");
    const QImage dn = face(button, "Dn");
    QCOMPARE(up.size(), QSize(buttonW, buttonH));
    QCOMPARE(dn.size(), QSize(buttonW, buttonH));
    // Inside the pressed bevel, every pixel is the raised symbol one pixel up and left of it, or
    // plain face where that falls on the raised bevel.
    for (int y = 2; y <= buttonH - 2; ++y) {
        for (int x = 2; x <= buttonW - 2; ++x) {
            const int ux = x - 1, uy = y - 1;
            const bool inSymbol =
                ux >= symbolLeft && ux <= symbolRight && uy >= symbolTop && uy <= symbolBottom;
            const QRgb want = inSymbol ? up.pixel(ux, uy) : faceGrey;
            QVERIFY2(dn.pixel(x, y) == want,
                     qPrintable(QStringLiteral("pressed (%1,%2) is %3, expected %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(hex(dn.pixel(x, y)), hex(want))));
        }
    }
}

void tst_pictures::symbolsAreDistinct() {
    QList<QImage> symbols;
    for (const QString& b : buttons)
        symbols.append(face(b, "Up").copy(
            QRect(QPoint(symbolLeft, symbolTop), QPoint(symbolRight, symbolBottom))));
    for (int i = 0; i < symbols.size(); ++i)
        for (int j = i + 1; j < symbols.size(); ++j)
            QVERIFY2(symbols[i] != symbols[j],
                     qPrintable(buttons[i] + " and " + buttons[j] + " show the same symbol"));
}

// Each icon holds a square picture for 32 pixels and one for 16, and nothing else.
void tst_pictures::iconSizes() {
    QFETCH(QString, icon);
    QList<QSize> sizes;
    for (const QImage& img : iconImages(":/" + icon + ".ico"))
        sizes << img.size();
    QCOMPARE(sizes, (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

void tst_pictures::iconPictures_data() {
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("size");
    for (const char* name : icons())
        for (int size : {32, 16})
            QTest::addRow("%s %d", name, size) << QString::fromLatin1(name) << size;
}

// Clear at the top corners and solid in the middle, every pixel either clear or solid, and drawn
// in no more than the sixteen colours of the icons' palette.
void tst_pictures::iconPictures() {
    QFETCH(QString, icon);
    QFETCH(int, size);
    const QImage img = iconImage(":/" + icon + ".ico", size);
    QCOMPARE(img.size(), QSize(size, size));
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(size - 1, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
    QSet<QRgb> colours;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int alpha = qAlpha(img.pixel(x, y));
            QVERIFY2(alpha == 0 || alpha == 255,
                     qPrintable(QStringLiteral("(%1,%2) is part clear").arg(x).arg(y)));
            if (alpha == 255) colours.insert(img.pixel(x, y));
        }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size()) + " colours"));
}

void tst_pictures::desktopPictureMatchesIcon_data() {
    QTest::addColumn<QString>("png");
    QTest::addColumn<int>("size");
    QTest::newRow("32") << ":/ludwen.png" << 32;
    QTest::newRow("16") << ":/ludwen-16.png" << 16;
}

void tst_pictures::desktopPictureMatchesIcon() {
    QFETCH(QString, png);
    QFETCH(int, size);
    const QImage picture = QImage(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(size, size));
    const QImage icon = programPicture(size);
    QCOMPARE(icon.size(), QSize(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = picture.pixel(x, y), i = icon.pixel(x, y);
            const bool same = qAlpha(p) == qAlpha(i) && (qAlpha(p) == 0 || p == i);
            QVERIFY2(same, qPrintable(QStringLiteral("(%1,%2): picture %3/%4, icon %5/%6")
                                          .arg(x)
                                          .arg(y)
                                          .arg(hex(p))
                                          .arg(qAlpha(p))
                                          .arg(hex(i))
                                          .arg(qAlpha(i))));
        }
}

void tst_pictures::largePicturesAreDrawnAtTheirSize_data() {
    QTest::addColumn<int>("size");
    for (int size : {48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// Drawn for the size, not a small picture stretched: the notebook's edges sit on whole pixels and
// its outline stays thin.
void tst_pictures::largePicturesAreDrawnAtTheirSize() {
    QFETCH(int, size);
    const QImage img = programPicture(size).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(img.size(), QSize(size, size));
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(0, size - 1)), 0);
    // A point in the lower half must be opaque. For size 48 it is (24,36).
    QCOMPARE(qAlpha(img.pixel(size / 2, size * 3 / 4)), 255);
    // Three walks towards the drawing: rightwards from the left edge, up from the bottom edge, and
    // down from an eighth of the height. For size 48 they start at (0,36), (12,47) and (12,6).
    for (const QString& e : {expectOutlineFrom(img, 0, size * 3 / 4, 1, 0),
                             expectOutlineFrom(img, size / 4, size - 1, 0, -1),
                             expectOutlineFrom(img, size / 4, size / 8, 0, 1)})
        QVERIFY2(e.isEmpty(), qPrintable(e));
}

void tst_pictures::windowIconOffersEachSize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// The frame's icon and the About dialog's, which is the same, hold the picture drawn for each
// size, so nothing shows them stretched.
void tst_pictures::windowIconOffersEachSize() {
    QFETCH(int, size);
    // Both sides are converted to the same premultiplied format before they are compared.
    // Premultiplying turns every fully clear pixel into zero, so a colour hidden under it cannot
    // cause a difference.
    const QImage want = programPicture(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(want.size(), QSize(size, size));
    // A local fixture gives each row a fresh editor, and only this test pays for starting one.
    EditorFixture editor;
    editor.startEditor();
    showAbout(editor.frame.get());
    QVERIFY(aboutDialog());
    for (QWidget* window :
         {static_cast<QWidget*>(editor.frame.get()), static_cast<QWidget*>(aboutDialog())}) {
        const QIcon icon = window->windowIcon();
        // The exact size has to be listed, because pixmap() can shrink a larger picture to the
        // size asked for. The pixel comparison below then shows that the listed picture is the
        // right one.
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                 qPrintable(window->objectName()));
        const QImage shown =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(shown == want, qPrintable(window->objectName()));
    }
}

// The test class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be
// included here, after the class.
QTEST_MAIN(tst_pictures)
#include "tst_pictures.moc"
