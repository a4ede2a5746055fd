#include "TestSupport.h"

#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/FontMenus.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QtEndian>

namespace {

// The ticks of an item array as a row of 0s and 1s, item 0 first.
template <std::size_t N> QString ticks(const std::array<QAction*, N>& items) {
    QString ticks;
    for (QAction* item : items)
        ticks += item->isChecked() ? u'1' : u'0';
    return ticks;
}

// A window's own ticks, as the bar shows them while it is active.
QString faceTicks(frmNotePad* window) {
    QString ticks;
    for (int i = 0; i < 4; ++i)
        ticks += i == window->marks.font.face ? u'1' : u'0';
    return ticks;
}
QString sizeTicks(frmNotePad* window) {
    QString ticks;
    for (int i = 0; i < 5; ++i)
        ticks += i == window->marks.font.size ? u'1' : u'0';
    return ticks;
}

// The ticks of a menu as the frame's bar shows it.
QString ticks(const QMenu* menu) {
    QString ticks;
    for (const QAction* item : menu->actions())
        ticks += item->isChecked() ? u'1' : u'0';
    return ticks;
}

// Opens the Options menu on the frame's bar with the mouse, then the submenu, and clicks its
// item at index, as a user does.
void chooseOnBar(frmMDI& frame, QMenu* submenu, int index) {
    QMenu* options = documentBar().mnuOptions;
    QMenuBar* bar = frame.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(options->menuAction()).center());
    QTRY_VERIFY(options->isVisible());
    QTest::mouseClick(options, Qt::LeftButton, {},
                      options->actionGeometry(submenu->menuAction()).center());
    QTRY_VERIFY(submenu->isVisible());
    QTest::mouseClick(submenu, Qt::LeftButton, {},
                      submenu->actionGeometry(submenu->actions()[index]).center());
    QTRY_VERIFY(!options->isVisible());
}

// Registers a copy of a font of the machine under another family name, so that the text area
// can report back a face the menu names, on a machine that lacks the real one. Writes the new
// name over the family names of the font's name table, which must be at least as long.
bool registerFaceAs(const QString& family) {
    QDirIterator files(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        QByteArray font = file.readAll();
        auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
        auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
        if (font.size() < 12) continue;
        qsizetype nameTable = -1;
        for (int i = 0, tables = u16(4); i < tables && 12 + 16 * i + 16 <= font.size(); ++i)
            if (font.mid(12 + 16 * i, 4) == "name") nameTable = u32(12 + 16 * i + 8);
        if (nameTable < 0 || nameTable + 6 > font.size()) continue;
        const qsizetype storage = nameTable + u16(nameTable + 4);
        bool renamed = false;
        for (int i = 0, count = u16(nameTable + 2); i < count; ++i) {
            const qsizetype record = nameTable + 6 + 12 * i;
            const int platform = u16(record);
            const int nameId = u16(record + 6);
            if (nameId != 1 && nameId != 16) continue;
            const bool wide = platform == 0 || platform == 3;
            QByteArray name;
            for (QChar c : family) {
                if (wide) name += char(0);
                name += char(c.unicode());
            }
            const qsizetype at = storage + u16(record + 10);
            if (name.size() > u16(record + 8) || at + name.size() > font.size()) continue;
            font.replace(at, name.size(), name);
            qToBigEndian<quint16>(quint16(name.size()), font.data() + record + 8);
            renamed = true;
        }
        if (!renamed) continue;
        const int id = QFontDatabase::addApplicationFontFromData(font);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family)) return true;
    }
    return false;
}

} // namespace

class tst_fontmenus : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void nearestWholePoints_data();
    void nearestWholePoints();
    void newWindowTicksArialAndTen_data();
    void newWindowTicksArialAndTen();
    void sizeTicksFollowTheReportedSize_data();
    void sizeTicksFollowTheReportedSize();
    void faceTicksFollowTheReportedFace();
    void eachWindowKeepsItsOwnFont();
    void barShowsAndChangesTheActiveWindowsFont();
};

void tst_fontmenus::nearestWholePoints_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("whole");
    QTest::newRow("9.75") << 9.75 << 10;
    QTest::newRow("12.5 to the even 12") << 12.5 << 12;
    QTest::newRow("13.5 to the even 14") << 13.5 << 14;
    QTest::newRow("0.5 to the even 0") << 0.5 << 0;
    QTest::newRow("8.25") << 8.25 << 8;
    QTest::newRow("15.75") << 15.75 << 16;
    QTest::newRow("14.49") << 14.49 << 14;
    QTest::newRow("14.51") << 14.51 << 15;
    QTest::newRow("whole") << 16.0 << 16;
}

void tst_fontmenus::nearestWholePoints() {
    QFETCH(double, points);
    QFETCH(int, whole);
    QCOMPARE(::nearestWholePoints(points), whole);
}

void tst_fontmenus::newWindowTicksArialAndTen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the first window") << "first";
    QTest::newRow("a New window") << "new";
    QTest::newRow("New in the slot of a window whose font changed") << "reused";
}

void tst_fontmenus::newWindowTicksArialAndTen() {
    QFETCH(QString, how);
    if (how != "first") CreateBlankDocument();
    if (how == "reused") {
        frmNotePad* old = frame->activeDocument();
        const int slot = old->slot();
        barFor(old).mnuFontSize[4]->trigger();
        barFor(old).mnuFontName[2]->trigger();
        QCOMPARE(sizeTicks(old), "00001");
        old->close();
        QCoreApplication::processEvents();
        CreateBlankDocument();
        QCOMPARE(frame->activeDocument()->slot(), slot);
    }
    frmNotePad* window = frame->activeDocument();
    QCOMPARE(window->Text1->FontSize(), 9.75);
    QCOMPARE(window->Text1->font().family(), "Arial");
    QCOMPARE(faceTicks(window), "0100");
    QCOMPARE(sizeTicks(window), "01000");
    QCOMPARE(ticks(documentBar().mnuFontName), "0100");
    QCOMPARE(ticks(documentBar().mnuFontSize), "01000");
    QVERIFY(!documentBar().mnuFontName[0]->isVisible());
    QVERIFY(!documentBar().mnuFontName[0]->isEnabled());
}

// Chosen through the menu item itself, which flips its own mark before the handler runs.
void tst_fontmenus::sizeTicksFollowTheReportedSize_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ticks");
    QTest::newRow("8") << 0 << "8"
                       << "10000";
    QTest::newRow("10 keeps 10, since 9.75 comes to 10") << 1 << "10"
                                                         << "01000";
    QTest::newRow("12") << 2 << "12"
                        << "00100";
    QTest::newRow("14") << 3 << "14"
                        << "00010";
    QTest::newRow("16") << 4 << "16"
                        << "00001";
    // An item whose size comes back as none of the five: the font changes, the ticks stay.
    QTest::newRow("a size none of the five") << 3 << "11"
                                             << "01000";
}

void tst_fontmenus::sizeTicksFollowTheReportedSize() {
    QFETCH(int, item);
    QFETCH(QString, caption);
    QFETCH(QString, ticks);
    frmNotePad* window = frame->activeDocument();
    documentBar().mnuFontSize[item]->setText(caption);
    barFor(window).mnuFontSize[item]->trigger();
    QCOMPARE(sizeTicks(window), ticks);
    QCOMPARE(::nearestWholePoints(window->Text1->FontSize()), caption.toInt());
    QCOMPARE(faceTicks(window), "0100");
    // Choosing it again changes nothing.
    barFor(window).mnuFontSize[item]->trigger();
    QCOMPARE(sizeTicks(window), ticks);
}

void tst_fontmenus::faceTicksFollowTheReportedFace() {
    frmNotePad* window = frame->activeDocument();
    const DocumentMenus& menus = barFor(window);

    // A face the machine lacks: the font becomes what the system gives, the ticks stay.
    menus.mnuFontName[3]->trigger();
    const QString given = window->Text1->FontName();
    if (given == "MS Sans Serif") QSKIP("this machine has MS Sans Serif");
    QVERIFY(!given.isEmpty());
    QCOMPARE(faceTicks(window), "0100");

    if (!registerFaceAs(QStringLiteral("Courier"))) QSKIP("no font to stand in for Courier");
    menus.mnuFontName[2]->trigger();
    QCOMPARE(window->Text1->FontName(), "Courier");
    QCOMPARE(faceTicks(window), "0010");
    menus.mnuFontName[2]->trigger();
    QCOMPARE(faceTicks(window), "0010");

    // Back to a face the machine lacks: Courier stays ticked though the font is no longer it.
    menus.mnuFontName[3]->trigger();
    QCOMPARE(window->Text1->FontName(), given);
    QCOMPARE(faceTicks(window), "0010");
}

void tst_fontmenus::eachWindowKeepsItsOwnFont() {
    frmNotePad* first = frame->activeDocument();
    first->Text1->SetText(QStringLiteral("kept as it is"));
    SetChanged(first->slot(), false);
    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    const QString secondFace = second->Text1->FontName();

    barFor(first).mnuFontSize[4]->trigger();
    barFor(first).mnuFontName[3]->trigger();
    QCOMPARE(sizeTicks(first), "00001");
    QCOMPARE(second->Text1->FontSize(), 9.75);
    QCOMPARE(second->Text1->FontName(), secondFace);
    QCOMPARE(sizeTicks(second), "01000");
    QCOMPARE(faceTicks(second), "0100");

    // The text and its Changed flag are untouched, so closing asks nothing.
    QCOMPARE(first->Text1->Text(), "kept as it is");
    QCOMPARE(SlotStates[first->slot()].Changed, false);
    first->close();
    QCoreApplication::processEvents();
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(frame->documentWindows().size(), 1);
}

// Every window shows its font on the same bar: a choice there goes to the active window alone,
// and the ticks on the bar follow whichever window is active.
void tst_fontmenus::barShowsAndChangesTheActiveWindowsFont() {
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* first = frame->activeDocument();
    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    frame->activateDocument(first);
    const DocumentMenus& bar = documentBar();

    chooseOnBar(*frame, bar.mnuFontSizeMenu, 4);
    if (QTest::currentTestFailed()) return;
    chooseOnBar(*frame, bar.mnuFont, 2);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(::nearestWholePoints(first->Text1->FontSize()), 16);
    QCOMPARE(sizeTicks(first), "00001");
    QCOMPARE(second->Text1->FontSize(), 9.75);
    QCOMPARE(sizeTicks(second), "01000");
    QCOMPARE(faceTicks(second), "0100");
    QCOMPARE(ticks(bar.mnuFontSizeMenu), "00001");
    QCOMPARE(ticks(bar.mnuFont), faceTicks(first));

    frame->activateDocument(second);
    QCOMPARE(ticks(bar.mnuFontSizeMenu), "01000");
    QCOMPARE(ticks(bar.mnuFont), "0100");
    frame->activateDocument(first);
    QCOMPARE(ticks(bar.mnuFontSizeMenu), "00001");
    QCOMPARE(ticks(bar.mnuFont), faceTicks(first));
}

QTEST_MAIN(tst_fontmenus)
#include "tst_fontmenus.moc"
