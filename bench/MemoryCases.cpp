// Memory: every figure in a fresh process of its own (this program started again with --child),
// so that nothing freed or kept by an earlier case counts.
//
//   --child documents ours|floor COUNT   growth from one open document to COUNT more
//   --child stall ours|floor PATH        growth of the open of PATH, then growth after Select
//                                        All, Copy and four undos
//   --child open ours|floor PATH         growth of the open of PATH, the floor's the lean route

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Harness.h"

#include "edit/Search.h"
#include "files/SaveFile.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <array>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// ---- In the child ----

// The resident set once it has stopped moving: read every 250 ms while events are handled, until
// five reads in a row lie within 1 % of each other.
template <class Read> long steadyResident(Read read, int timeoutMs = 90000) {
    std::vector<long> last;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < 250)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        last.push_back(read());
        if (last.size() > 5) last.erase(last.begin());
        if (last.size() == 5) {
            const auto [low, high] = std::minmax_element(last.begin(), last.end());
            if (*low > 0 && double(*high - *low) <= 0.01 * double(*low)) return last.back();
        }
    }
    std::fprintf(stderr, "warning: the resident set did not settle\n");
    return last.empty() ? 0 : last.back();
}

long ownResident() {
    settle();
    return steadyResident([] { return residentBytes(); }, 20000);
}

int documentsChild(bool ours, int count) {
    long before = 0;
    long after = 0;
    if (ours) {
        // The first document is open and painted: what it cost once lands on neither side.
        Editor editor;
        before = ownResident();
        for (int i = 0; i < count; ++i)
            CreateBlankDocument();
        waitPainted(editor.frame->activeDocument()->Text1);
        after = ownResident();
    } else {
        FloorFrame floor;
        QPlainTextEdit* last = nullptr;
        floor.addEdit(QString(), &last);
        waitPainted(last);
        before = ownResident();
        for (int i = 0; i < count; ++i)
            floor.addEdit(QString(), &last);
        waitPainted(last);
        after = ownResident();
    }
    std::printf("%ld\n", after - before);
    return 0;
}

// Ctrl+A, Ctrl+C and four Ctrl+Z, as a user presses them.
void selectCopyUndo(QWidget* text) {
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
}

int stallChild(bool ours, const QString& path) {
    long base = 0;
    long opened = 0;
    long after = 0;
    if (ours) {
        Editor editor;
        activateTopLevel(editor.frame.get());
        base = ownResident();
        frmNotePad* document = editor.open(path);
        opened = ownResident();
        selectCopyUndo(document->Text1);
        after = ownResident();
    } else {
        FloorFrame floor;
        activateTopLevel(&floor.window);
        base = ownResident();
        QPlainTextEdit* edit = nullptr;
        floor.addLeanEdit(sameLinesForQt(readFile(path)), &edit);
        waitPainted(edit);
        opened = ownResident();
        selectCopyUndo(edit);
        after = ownResident();
    }
    std::printf("%ld\n%ld\n", opened - base, after - opened);
    return 0;
}

// The open as a user starts it, in the editor or the floor: the file read and decoded, the text
// put in and painted, what was read freed; the growth of the resident set across it.
int openChild(bool ours, const QString& path) {
    long base = 0;
    long opened = 0;
    if (ours) {
        Editor editor;
        activateTopLevel(editor.frame.get());
        base = ownResident();
        editor.open(path);
        opened = ownResident();
    } else {
        FloorFrame floor;
        activateTopLevel(&floor.window);
        // An empty edit shown first, as the editor's Untitled is: what the first edit costs once
        // lands on neither side.
        QPlainTextEdit* edit = nullptr;
        floor.addEdit(QString(), &edit);
        waitPainted(edit);
        base = ownResident();
        floor.addLeanEdit(decodeBytes(readFile(path)), &edit);
        waitPainted(edit);
        opened = ownResident();
    }
    std::printf("%ld\n", opened - base);
    return 0;
}

// ---- In the parent ----

std::vector<double> childFigures(const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--child")} + args);
    if (!child.waitForFinished(300000)) {
        std::fprintf(stderr, "warning: a memory child did not finish\n");
        child.kill();
        child.waitForFinished();
    }
    std::vector<double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) figures.push_back(line.trimmed().toDouble());
    return figures;
}

Row bytesRow(const QString& name, const QString& target, double limit,
             const std::vector<double>& ours, const std::vector<double>& floor) {
    Row row;
    row.name = name;
    row.target = target;
    row.limit = limit;
    row.bytes = true;
    row.ours = spreadOf(ours);
    row.floor = spreadOf(floor);
    return row;
}

void perDocument() {
    const QString name = QStringLiteral("memory per extra document, 200 more over one open");
    if (!wanted(name)) return;
    constexpr int kCount = 200;
    std::vector<double> ours;
    std::vector<double> floor;
    for (int i = 0; i < scaledRuns(5); ++i) {
        const QStringList count{QString::number(kCount)};
        for (const double v :
             childFigures(QStringList{QStringLiteral("documents"), QStringLiteral("ours")} + count))
            ours.push_back(v / kCount);
        for (const double v : childFigures(
                 QStringList{QStringLiteral("documents"), QStringLiteral("floor")} + count))
            floor.push_back(v / kCount);
    }
    addRow(bytesRow(name, QStringLiteral("at most 1.3"), 1.3, ours, floor));
}

void stallMemory() {
    struct Kind {
        Breaks breaks;
        const char* label;
    };
    for (const Kind& kind : {Kind{Breaks::CrLf, "CR LF"}, Kind{Breaks::Mixed, "mixed breaks"}}) {
        const QString label = QLatin1String(kind.label);
        const QString openName =
            QStringLiteral("resident growth of the open, 10 MB of one-letter lines, %1").arg(label);
        const QString copyName =
            QStringLiteral(
                "resident growth after Select All, Copy, four undos, 10 MB of one-letter "
                "lines, %1")
                .arg(label);
        if (!wanted(openName) && !wanted(copyName)) continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        writeFile(path, makeShortLines(10'000'000, kind.breaks));
        std::vector<double> oursOpen, oursCopy, floorOpen, floorCopy;
        // A run of the bare side takes minutes here (its copy and undos on millions of lines):
        // one run a side.
        for (int i = 0; i < 1; ++i) {
            const auto a = childFigures({QStringLiteral("stall"), QStringLiteral("ours"), path});
            const auto b = childFigures({QStringLiteral("stall"), QStringLiteral("floor"), path});
            if (a.size() == 2) {
                oursOpen.push_back(a[0]);
                oursCopy.push_back(a[1]);
            }
            if (b.size() == 2) {
                floorOpen.push_back(b[0]);
                floorCopy.push_back(b[1]);
            }
        }
        // The floor is the lean route, which Qt makes slow and large here: a block for every line.
        addRow(bytesRow(openName, QStringLiteral("at most 1.2 (the floor: a block a line)"), 1.2,
                        oursOpen, floorOpen));
        addRow(bytesRow(copyName, QStringLiteral("at most 2"), 2, oursCopy, floorCopy));
    }
}

// The open's growth at each size of the table of how the open grows, against the floor's.
void openMemory() {
    const auto name = [](const ScalingSize& size) {
        return QStringLiteral("resident growth of the open, %1").arg(size.label());
    };
    const bool table = wanted(scalingSection());
    setSection(scalingSection());
    for (const ScalingSize& size : scalingSizes()) {
        if (!table && !wanted(name(size))) continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("open.txt"));
        writeFile(path, size.document());
        std::vector<double> ours, floor;
        for (int i = 0; i < scaledRuns(3); ++i) {
            for (const double v :
                 childFigures({QStringLiteral("open"), QStringLiteral("ours"), path}))
                ours.push_back(v);
            for (const double v :
                 childFigures({QStringLiteral("open"), QStringLiteral("floor"), path}))
                floor.push_back(v);
        }
        addRow(bytesRow(name(size), QStringLiteral("at most 1.2"), 1.2, ours, floor));
    }
    setSection(QStringLiteral("Memory"));
}

} // namespace

int memoryChild(const QStringList& args) {
    const QString kind = args.value(0);
    if (kind == QLatin1String("documents"))
        return documentsChild(args.value(1) == QLatin1String("ours"), args.value(2).toInt());
    if (kind == QLatin1String("open"))
        return openChild(args.value(1) == QLatin1String("ours"), args.value(2));
    if (kind == QLatin1String("stall"))
        return stallChild(args.value(1) == QLatin1String("ours"), args.value(2));
    std::fprintf(stderr, "unknown child case %s\n", qPrintable(kind));
    return 2;
}

void memoryCases() {
    setSection(QStringLiteral("Memory"));
    perDocument();
    stallMemory();
    openMemory();
    peerCases();
}
