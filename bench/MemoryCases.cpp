// Memory: every figure in a fresh process of its own (this program started again with --child),
// so that nothing freed or kept by an earlier case counts.
//
//   --child documents ours|floor COUNT   growth from one open document to COUNT more
//   --child resident PATH                the resident set with PATH open, after a search, after a
//                                        save, one figure a line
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

int residentChild(const QString& path) {
    Editor editor;
    frmNotePad* document = editor.open(path);
    std::printf("%ld\n", ownResident());
    TextArea* text = document->Text1;
    text->SetSelStart(0);
    SearchText = QString::fromLatin1(kAbsentWord);
    MatchCase = 0;
    SearchDirection = 1;
    FreshSearch = true;
    SearchNext(text);
    std::printf("%ld\n", ownResident());
    // Saved after a key typed, as a user saves.
    text->SetSelStart(text->textLength() / 2);
    QTest::keyClick(text, Qt::Key_A);
    WriteDocument(document, editor.path(QStringLiteral("saved.txt")));
    std::printf("%ld\n", ownResident());
    std::fflush(stdout);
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

// ---- Other editors ----

long residentOf(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() * 1024;
    return 0;
}

// The process below root (itself included) that runs program.
pid_t findProgram(pid_t root, const QString& program) {
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(root))
            .symLinkTarget()
            .endsWith(u'/' + program))
        return root;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(root));
    if (!children.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& child : children.readAll().split(' '))
        if (const pid_t pid = child.trimmed().toInt(); pid > 0)
            if (const pid_t found = findProgram(pid, program)) return found;
    return 0;
}

// The first window pid shows, or an empty text.
QString windowOf(pid_t pid) {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0).trimmed();
}

// Keys to the focused window, as a person types them.
void xdotool(const QStringList& args) {
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// The resident sets of an editor that opened path from its command line: once its window shows
// and the figure has settled, after a search for a word the text lacks (Ctrl+F, the word, Enter,
// Escape), and after a letter typed and Ctrl+S. A figure is 0 when it could not be measured; the
// save's is taken only once the file on disk has changed (some editors write line breaks of their
// own). Each runs on a session bus of its own, so that it neither hands the file to another copy
// of itself nor leaves a bus behind.
std::array<long, 3> peerResident(const QString& program, const QString& path) {
    std::array<long, 3> figures{0, 0, 0};
    const QFileInfo before(path);
    const auto saved = [&] {
        const QFileInfo now(path);
        return now.size() != before.size() || now.lastModified() != before.lastModified();
    };
    QProcess session;
    // What the other editors and their session bus say is of no use here.
    session.setStandardOutputFile(QProcess::nullDevice());
    session.setStandardErrorFile(QProcess::nullDevice());
    session.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), program, path});
    if (!session.waitForStarted(10000)) return figures;
    pid_t pid = 0;
    QString window;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && window.isEmpty()) {
        QThread::msleep(200);
        if (!pid) pid = findProgram(pid_t(session.processId()), program);
        if (pid) window = windowOf(pid);
    }
    if (!window.isEmpty()) {
        const auto resident = [pid] { return steadyResident([pid] { return residentOf(pid); }); };
        figures[0] = resident();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")});
        QThread::msleep(500);
        xdotool({QStringLiteral("type"), QString::fromLatin1(kAbsentWord)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        figures[1] = resident();
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QThread::msleep(300);
        xdotool({QStringLiteral("key"), QStringLiteral("a"), QStringLiteral("ctrl+s")});
        timer.restart();
        while (timer.elapsed() < 60000 && !saved())
            QThread::msleep(100);
        if (saved())
            figures[2] = resident();
        else
            std::fprintf(stderr, "warning: %s saved nothing\n", qPrintable(program));
    } else {
        std::fprintf(stderr, "warning: %s showed no window\n", qPrintable(program));
    }
    if (pid) ::kill(pid, SIGTERM);
    if (!session.waitForFinished(10000)) {
        if (pid) ::kill(pid, SIGKILL);
        session.waitForFinished(5000);
    }
    return figures;
}

void residentWithLargeDocument() {
    const QString base = QStringLiteral("resident memory with one 10 MB document open");
    if (!wanted(base)) return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten-megabytes.txt"));
    writeFile(path, plainAscii(makeDocumentBytes(10'000'000, Breaks::CrLf)));
    const int runs = scaledRuns(3);
    std::vector<std::vector<double>> ours(3);
    for (int i = 0; i < runs; ++i) {
        const auto figures = childFigures({QStringLiteral("resident"), path});
        for (std::size_t k = 0; k < figures.size() && k < 3; ++k)
            ours[k].push_back(figures[k]);
    }
    // Each peer in turn, on a fresh copy of the file each run, since its save changes it.
    struct Peer {
        QString name;
        std::vector<double> figures[3];
    };
    std::vector<Peer> peers;
    QStringList missing;
    const bool canRun =
        !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    for (const QString& name :
         {QStringLiteral("mousepad"), QStringLiteral("gedit"), QStringLiteral("featherpad")}) {
        if (!canRun || QStandardPaths::findExecutable(name).isEmpty()) {
            missing << name + QStringLiteral(" not installed");
            continue;
        }
        Peer peer{name, {}};
        for (int i = 0; i < runs; ++i) {
            const QString copy = dir.filePath(QStringLiteral("%1-%2.txt").arg(name).arg(i));
            QFile::remove(copy);
            QFile::copy(path, copy);
            const std::array<long, 3> rss = peerResident(name, copy);
            for (std::size_t k = 0; k < 3; ++k)
                if (rss[k] > 0) peer.figures[k].push_back(double(rss[k]));
        }
        if (peer.figures[0].empty())
            missing << name + QStringLiteral(" (no figure)");
        else
            peers.push_back(std::move(peer));
    }
    const char* const after[] = {"", ", after a search", ", after a save"};
    const char* const state[] = {"with the document open", "after the same search",
                                 "after the same letter and save"};
    for (std::size_t k = 0; k < 3; ++k) {
        Row row;
        row.name = base + QLatin1String(after[k]);
        row.bytes = true;
        row.ours = spreadOf(ours[k]);
        row.limit = 1;
        row.target = QStringLiteral("at most the best peer ") + QLatin1String(state[k]);
        // Against the best peer in the same state.
        QStringList others;
        QString bestName;
        Spread best;
        for (const Peer& peer : peers) {
            if (peer.figures[k].empty()) {
                others << peer.name + QStringLiteral(" (no figure)");
                continue;
            }
            const Spread s = spreadOf(peer.figures[k]);
            others << peer.name + u' ' + figure(s.median, true);
            if (bestName.isEmpty() || s.median < best.median) {
                best = s;
                bestName = peer.name;
            }
        }
        others += missing;
        row.floor = best;
        row.otherFloors = others.join(QStringLiteral("; "));
        if (bestName.isEmpty())
            row.floorMissing = QStringLiteral("no peer measured");
        else
            row.otherFloors =
                QStringLiteral("best: ") + bestName + QStringLiteral("; ") + row.otherFloors;
        addRow(row);
    }
}

} // namespace

int memoryChild(const QStringList& args) {
    const QString kind = args.value(0);
    if (kind == QLatin1String("documents"))
        return documentsChild(args.value(1) == QLatin1String("ours"), args.value(2).toInt());
    if (kind == QLatin1String("resident")) return residentChild(args.value(1));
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
    residentWithLargeDocument();
    stallMemory();
    openMemory();
}
