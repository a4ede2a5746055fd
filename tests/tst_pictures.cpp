// The toolbar faces and icons compiled into the program: their file layout, the button bevels,
// that a pressed face is the raised one with its symbol pushed one pixel down and right, and the
// program's icon at every size its windows offer.

#include "TestSupport.h"

#include "view/InfoDialogs.h"
#include "view/frmAbout.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>
#include <QtTest>
#include <algorithm>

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

// A missing or unreadable resource gives an empty array, which the layout tests catch with their
// size checks before they read any field.
QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

quint8 u8(const QByteArray& b, qsizetype at) {
    return quint8(b.at(at));
}
// qFromLittleEndian accepts an address of any alignment and gives the same value on a big-endian
// machine, so any byte offset in a file can be passed. The offset itself is not checked here.
quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 i32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

// The mask drops the alpha byte, so a message that depends on transparency has to print alpha
// separately, as desktopPictureMatchesIcon does.
QString hex(QRgb c) {
    return QString::asprintf("#%06x", c & 0xffffff);
}

// A picture that does not load stays a null image through the conversion. The tests that look at
// fixed pixels compare the size first, so pixel() is not reached in that case.
QImage decode(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Empty when every pixel in the rectangle has the colour, else where the first one does not.
QString expectRect(const QImage& img, int x0, int y0, int x1, int y1, QRgb want, const char* what) {
    // Both corners belong to the rectangle: a call with (1, 0) to (22, 0) covers 22 pixels. Rows
    // are scanned from the top, so the pixel reported is the topmost mismatch, and the leftmost in
    // its row.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.pixel(x, y) != want)
                return QStringLiteral("%1: (%2,%3) is %4, expected %5")
                    .arg(what)
                    .arg(x)
                    .arg(y)
                    .arg(hex(img.pixel(x, y)), hex(want));
    return {};
}

// The black frame both faces share, whose corners are left in the face colour.
QString expectOutline(const QImage& img) {
    // The last column and row, 23 and 21 for a 24 by 22 face. The edge rectangles below run from 1
    // to r - 1 or b - 1, because the corners were already required to be face grey and would fail
    // as black.
    const int r = buttonW - 1, b = buttonH - 1;
    for (QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
        if (img.pixel(corner) != faceGrey)
            return QStringLiteral("corner (%1,%2) is %3, expected the face colour")
                .arg(corner.x())
                .arg(corner.y())
                .arg(hex(img.pixel(corner)));
    for (const QString& e : {expectRect(img, 1, 0, r - 1, 0, black, "top outline"),
                             expectRect(img, 1, b, r - 1, b, black, "bottom outline"),
                             expectRect(img, 0, 1, 0, b - 1, black, "left outline"),
                             expectRect(img, r, 1, r, b - 1, black, "right outline")})
        if (!e.isEmpty()) return e;
    return {};
}

// One 16-byte record of the ICO directory, widened to int where the file uses single bytes or
// 16-bit words. The offset counts from the start of the file.
struct IconEntry {
    int width = 0, height = 0, colours = 0, planes = 0, bits = 0;
    quint32 size = 0, offset = 0;
};

// Lists the images an ICO file announces. The directory follows a 6-byte header, so the records
// start at 6, 22 and so on.
QList<IconEntry> iconDirectory(const QByteArray& ico) {
    QList<IconEntry> entries;
    const int count = u16(ico, 4);
    // A record is taken only if all 16 of its bytes are inside the file. A truncated file
    // therefore gives fewer entries than its count says, and the tests that compare the number of
    // entries fail.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const qsizetype at = 6 + 16 * i;
        IconEntry e;
        // One byte cannot hold 256, so the format stores that size as 0.
        e.width = u8(ico, at) ? u8(ico, at) : 256;
        e.height = u8(ico, at + 1) ? u8(ico, at + 1) : 256;
        e.colours = u8(ico, at + 2);
        e.planes = u16(ico, at + 4);
        e.bits = u16(ico, at + 6);
        e.size = u32(ico, at + 8);
        e.offset = u32(ico, at + 12);
        entries.append(e);
    }
    return entries;
}

// Decodes one 16-colour icon image by hand, so the file's own layout is what gets checked:
// bottom-up rows, the palette, and the AND mask making pixels transparent.
QImage decodeIconImage(const QByteArray& ico, const IconEntry& e) {
    const qsizetype header = e.offset;
    // The first field of the image header is its own length, so adding it to the offset leads to
    // the palette. The colour bits follow after 16 palette entries of 4 bytes each.
    const qsizetype palette = header + u32(ico, header);
    const qsizetype xorBits = palette + 16 * 4;
    // Rows are padded to whole 32-bit words. At 4 bits a pixel, a 32-pixel row takes 16 bytes and
    // a 16-pixel row 8. In the mask, at 1 bit a pixel, both take 4 bytes, although 16 pixels fill
    // only 2 of them.
    const int xorStride = ((e.width * 4 + 31) / 32) * 4;
    const int andStride = ((e.width + 31) / 32) * 4;
    const qsizetype andBits = xorBits + qsizetype(xorStride) * e.height;
    QImage img(e.width, e.height, QImage::Format_ARGB32);
    for (int y = 0; y < e.height; ++y) {
        // Row 0 of the image is the last one stored, so at height 32, y = 0 reads stored row 31.
        // The colour bits and the mask are both turned over this way.
        const int row = e.height - 1 - y;
        for (int x = 0; x < e.width; ++x) {
            const quint8 pair = u8(ico, xorBits + row * xorStride + x / 2);
            // Two pixels share a byte, the left one in the high half. In the mask the leftmost
            // pixel is the top bit: x = 10 is bit 0x20 of the row's second byte.
            const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0f;
            const bool clear = u8(ico, andBits + row * andStride + x / 8) & (0x80 >> (x % 8));
            const qsizetype c = palette + 4 * index;
            // Palette entries are stored blue, green, red, so red is at c + 2. A masked pixel
            // becomes fully clear black whatever its palette colour, which is why iconTransparency
            // goes back to the raw bytes to check that colour.
            img.setPixel(
                x, y, clear ? qRgba(0, 0, 0, 0) : qRgb(u8(ico, c + 2), u8(ico, c + 1), u8(ico, c)));
        }
    }
    return img;
}

// These are the stems of the resource names, completed with Up.bmp or Dn.bmp, and also the names
// of the data rows. A button added here needs both bitmaps.
const QStringList buttons = {"FileNew", "FileOpen", "Save", "Cut", "Copy", "Paste"};

// The program's picture at this size as its file holds it: the ICO's for 16 and 32, the
// launcher's PNG above that.
QImage programPicture(int size) {
    // Size 48 reads :/ludwen-48.png. If the PNG or an ICO entry of that width is absent, the
    // result is a null image, which the callers notice when they compare its size.
    if (size > 32) return QImage(QStringLiteral(":/ludwen-%1.png").arg(size));
    const QByteArray ico = readResource(":/ludwen.ico");
    for (const IconEntry& e : iconDirectory(ico))
        if (e.width == size) return decodeIconImage(ico, e);
    return {};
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

// Qt Test runs the private slots as tests and calls the slot with the same name plus _data first
// to fill the rows. Each _data slot must keep its test's name, or the test gets no rows.
class tst_pictures : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void bitmapLayout_data() { buttonRows(); }
    void bitmapLayout();
    void raisedBevel_data() { buttonRows(); }
    void raisedBevel();
    void pressedBevel_data() { buttonRows(); }
    void pressedBevel();
    void pressedIsRaisedShifted_data() { buttonRows(); }
    void pressedIsRaisedShifted();
    void symbolsAreDistinct();

    void iconLayout_data() { iconRows(); }
    void iconLayout();
    void iconTransparency_data() { iconRows(); }
    void iconTransparency();
    void desktopPictureMatchesIcon_data();
    void desktopPictureMatchesIcon();
    void largePicturesAreDrawnAtTheirSize_data();
    void largePicturesAreDrawnAtTheirSize();
    void windowIconOffersEachSize_data();
    void windowIconOffersEachSize();

  private:
    // The column name must match the variable that the tests name in QFETCH, and its type must
    // match too.
    static void buttonRows() {
        QTest::addColumn<QString>("button");
        for (const QString& b : buttons)
            QTest::newRow(qPrintable(b)) << b;
    }
    static void iconRows() {
        QTest::addColumn<QString>("icon");
        for (const char* name : {"ludwen", "document", "cone"})
            QTest::newRow(name) << name;
    }
};

// Qt Test runs this once before the other slots and skips them all if it fails, so one clear
// message replaces a failure for every picture.
void tst_pictures::initTestCase() {
    QVERIFY2(QFile::exists(":/FileNewUp.bmp"), "the pictures are not compiled into this program");
}

void tst_pictures::bitmapLayout() {
    QFETCH(QString, button);
    for (const char* state : {"Up", "Dn"}) {
        const QString path = ":/" + button + QLatin1String(state) + ".bmp";
        const QByteArray bmp = readResource(path);
        // The fixed headers take 14 + 40 bytes, so after this check every header field read below
        // lies inside the data.
        QVERIFY2(bmp.size() >= 54, qPrintable(path));
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(u32(bmp, 2), quint32(bmp.size()));
        QCOMPARE(u32(bmp, 14), 40u); // BITMAPINFOHEADER
        QCOMPARE(i32(bmp, 18), buttonW);
        QCOMPARE(i32(bmp, 22), buttonH); // positive: rows stored bottom-up
        QCOMPARE(u16(bmp, 26), 1);
        QCOMPARE(u16(bmp, 28), 8);
        QCOMPARE(u32(bmp, 30), 0u); // BI_RGB
        // The number of palette entries, which decides where the pixels begin: with 16 colours
        // they would start at byte 118.
        const quint32 colours = u32(bmp, 46);
        QVERIFY2(colours >= 2 && colours <= 256, qPrintable(path));
        const quint32 bits = u32(bmp, 10);
        QCOMPARE(bits, 14 + 40 + 4 * colours);
        // Rows are padded to a multiple of 4 bytes. 24 pixels at one byte each need no padding, so
        // the pixel data is 24 * 22 = 528 bytes and must end exactly at the end of the file.
        const int stride = (buttonW + 3) & ~3;
        QCOMPARE(qsizetype(bits) + stride * buttonH, bmp.size());

        // The palette holds only colours the picture uses, each once.
        QSet<quint8> used;
        for (int row = 0; row < buttonH; ++row)
            for (int x = 0; x < buttonW; ++x)
                used.insert(u8(bmp, bits + row * stride + x));
        // As many different indices as palette entries, with each index below that number, means
        // that no entry is left unused.
        QCOMPARE(quint32(used.size()), colours);
        for (quint8 index : used)
            QVERIFY2(index < colours, qPrintable(path));
        // The mask drops the fourth byte of an entry, which is not part of the colour. Two entries
        // with the same colour therefore collapse into one, and the count comes out short.
        QSet<quint32> entries;
        for (quint32 i = 0; i < colours; ++i)
            entries.insert(u32(bmp, 54 + 4 * i) & 0xffffff);
        QCOMPARE(quint32(entries.size()), colours);

        const QImage img(path);
        QCOMPARE(img.size(), QSize(buttonW, buttonH));
    }
}

void tst_pictures::raisedBevel() {
    QFETCH(QString, button);
    const QImage up = decode(":/" + button + "Up.bmp");
    QCOMPARE(up.size(), QSize(buttonW, buttonH));
    // The list holds the results of all the checks, and the first one that is not empty fails the
    // test. The shadow rectangles overlap in the bottom right corner, which is harmless as they
    // want the same grey.
    for (const QString& e : {expectOutline(up), expectRect(up, 1, 1, 20, 1, white, "top highlight"),
                             expectRect(up, 1, 1, 1, 18, white, "left highlight"),
                             expectRect(up, 21, 2, 22, 20, shadowGrey, "right shadow"),
                             expectRect(up, 2, 19, 22, 20, shadowGrey, "bottom shadow")})
        QVERIFY2(e.isEmpty(), qPrintable(e));

    // One pixel that differs from the face colour is enough here. What the symbol looks like is
    // left to the comparisons in the other tests.
    bool drawn = false;
    for (int y = symbolTop; y <= symbolBottom; ++y)
        for (int x = symbolLeft; x <= symbolRight; ++x)
            drawn |= up.pixel(x, y) != faceGrey;
    QVERIFY2(drawn, "the raised face has no symbol");
}

void tst_pictures::pressedBevel() {
    QFETCH(QString, button);
    const QImage dn = decode(":/" + button + "Dn.bmp");
    QCOMPARE(dn.size(), QSize(buttonW, buttonH));
    for (const QString& e :
         {expectOutline(dn), expectRect(dn, 1, 1, 22, 1, shadowGrey, "top shadow"),
          expectRect(dn, 1, 1, 1, 20, shadowGrey, "left shadow"),
          expectRect(dn, 22, 2, 22, 20, faceGrey, "right edge"),
          expectRect(dn, 2, 20, 22, 20, faceGrey, "bottom edge")})
        QVERIFY2(e.isEmpty(), qPrintable(e));

    // Nothing of the raised face's highlight may be left on the pressed one's inner edge.
    for (int x = 1; x <= 22; ++x)
        for (int y : {1, 20})
            QVERIFY2(dn.pixel(x, y) != white, qPrintable(QString::number(x)));
    // Together with the loop above, this goes round the whole ring just inside the black outline:
    // columns 1 and 22, and rows 1 and 20.
    for (int y = 1; y <= 20; ++y)
        for (int x : {1, 22})
            QVERIFY2(dn.pixel(x, y) != white, qPrintable(QString::number(y)));
}

void tst_pictures::pressedIsRaisedShifted() {
    QFETCH(QString, button);
    const QImage up = decode(":/" + button + "Up.bmp");
    const QImage dn = decode(":/" + button + "Dn.bmp");
    QCOMPARE(up.size(), QSize(buttonW, buttonH));
    QCOMPARE(dn.size(), QSize(buttonW, buttonH));
    // Inside the pressed bevel, every pixel is the raised symbol one pixel up and left of it, or
    // plain face where that falls on the raised bevel.
    for (int y = 2; y <= buttonH - 2; ++y) {
        for (int x = 2; x <= buttonW - 2; ++x) {
            // Pressed (3,3) must equal raised (2,2), the symbol area's first pixel. Pressed (2,2)
            // would come from (1,1), which is white highlight on the raised face, so plain face
            // grey is wanted there instead. The same goes for (22,20), whose source (21,19) is
            // shadow.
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
    // Only the symbol area is cut out, 19 by 17 pixels since both corners count. The bevel is the
    // same on every raised face and would say nothing about the symbols.
    QList<QImage> symbols;
    for (const QString& b : buttons)
        symbols.append(
            decode(":/" + b + "Up.bmp")
                .copy(QRect(QPoint(symbolLeft, symbolTop), QPoint(symbolRight, symbolBottom))));
    // Starting j after i compares each pair once and never a symbol with itself.
    for (int i = 0; i < symbols.size(); ++i)
        for (int j = i + 1; j < symbols.size(); ++j)
            QVERIFY2(symbols[i] != symbols[j],
                     qPrintable(buttons[i] + " and " + buttons[j] + " show the same symbol"));
}

void tst_pictures::iconLayout() {
    QFETCH(QString, icon);
    const QByteArray ico = readResource(":/" + icon + ".ico");
    QVERIFY(ico.size() > 6);
    QCOMPARE(u16(ico, 0), 0);
    QCOMPARE(u16(ico, 2), 1); // an icon, not a cursor
    QCOMPARE(u16(ico, 4), 2);
    const QList<IconEntry> entries = iconDirectory(ico);
    QCOMPARE(entries.size(), 2);

    // Collects the widths so that two entries of the same size fail at the end: the set would then
    // hold one value instead of 16 and 32.
    QSet<int> sizes;
    for (const IconEntry& e : entries) {
        sizes.insert(e.width);
        QCOMPARE(e.height, e.width);
        QCOMPARE(e.colours, 16);
        QCOMPARE(e.planes, 1);
        QCOMPARE(e.bits, 4);
        // This has to hold before the image header is read at the entry's offset. The sum is made
        // in qsizetype so that two large 32-bit values do not wrap round on a 64-bit build.
        QVERIFY(qsizetype(e.offset) + qsizetype(e.size) <= ico.size());

        const qsizetype h = e.offset;
        QCOMPARE(u32(ico, h), 40u);
        QCOMPARE(i32(ico, h + 4), e.width);
        QCOMPARE(i32(ico, h + 8), 2 * e.height); // the colour bits and the AND mask
        QCOMPARE(u16(ico, h + 12), 1);
        QCOMPARE(u16(ico, h + 14), 4);
        QCOMPARE(u32(ico, h + 16), 0u);
        // For 32 pixels this gives 512 bytes of colour and 128 of mask, so the entry must say 40 +
        // 64 + 512 + 128 = 744. For 16 pixels it is 40 + 64 + 128 + 64 = 296.
        const quint32 xorSize = ((e.width * 4 + 31) / 32) * 4 * e.height;
        const quint32 andSize = ((e.width + 31) / 32) * 4 * e.height;
        QCOMPARE(e.size, 40 + 16 * 4 + xorSize + andSize);
    }
    QCOMPARE(sizes, (QSet<int>{32, 16}));
}

void tst_pictures::iconTransparency() {
    QFETCH(QString, icon);
    const QByteArray ico = readResource(":/" + icon + ".ico");
    const QList<IconEntry> entries = iconDirectory(ico);
    QCOMPARE(entries.size(), 2);
    // Both top corners must be clear and the centre opaque. An inverted or ignored mask fails one
    // of these.
    for (const IconEntry& e : entries) {
        const QImage img = decodeIconImage(ico, e);
        const int last = e.width - 1;
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(last, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(e.width / 2, e.height / 2)), 255);

        // Where the mask clears a pixel, its colour must be black, or it shows through on
        // displays that combine the two bitmaps.
        const qsizetype xorBits = e.offset + 40 + 16 * 4;
        const int xorStride = ((e.width * 4 + 31) / 32) * 4;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                if (qAlpha(img.pixel(x, y)) != 0) continue;
                // Finds the pixel's palette index with the same row flip and half-byte order as
                // decodeIconImage, because the decoded image no longer holds the colour of a clear
                // pixel.
                const quint8 pair = u8(ico, xorBits + (e.height - 1 - y) * xorStride + x / 2);
                const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0f;
                // The whole 4-byte entry has to be zero, its unused byte included. Any index will
                // do as long as its entry is black.
                QVERIFY2(u32(ico, e.offset + 40 + 4 * index) == 0,
                         qPrintable(QStringLiteral("(%1,%2) at %3").arg(x).arg(y).arg(e.width)));
            }
    }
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
    const QByteArray ico = readResource(":/ludwen.ico");
    const QList<IconEntry> entries = iconDirectory(ico);
    // Looks the entry up by width, so the order of the images in the file does not matter. The
    // check for end() must stay ahead of the dereference.
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [size](const IconEntry& e) { return e.width == size; });
    QVERIFY(entry != entries.end());
    const QImage icon = decodeIconImage(ico, *entry);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = picture.pixel(x, y), i = icon.pixel(x, y);
            // Two fully clear pixels match whatever colour lies beneath, since that colour is
            // never seen. Any other pair must agree in alpha and colour alike.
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
