// The editor beside other editors doing the same work, each run from the outside as a person
// runs it (PeerSession): started with the file, its last line shown by Ctrl+End, a search, a
// letter and a save; every editor on an X server of its own, the editors taken in turns.

#include "BenchText.h"
#include "Cases.h"
#include "Harness.h"
#include "PeerSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <functional>

namespace {

struct PeerEditor {
    QString name;
    QString program;
    // The arguments that open path, and any settings the editor needs first (in its home).
    std::function<QStringList(const QString& path)> arguments;
    std::function<void(const QString& home, const QString& path)> prepare;
    // Keys (and the waits after each) that bring the file up when it cannot be named on the
    // command line.
    QStringList openKeys;
    // Keys that close what the search left open (its message, its bar), one at a time.
    QStringList afterSearch;
};

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

std::vector<PeerEditor> editors() {
    const auto named = [](const QString& path) { return QStringList{path}; };
    const auto nothing = [](const QString&, const QString&) {};
    std::vector<PeerEditor> all;
    // The editor takes a file of at most 65,000 bytes from its command line, as its Open command
    // does; larger files open from the recent-file list, as here: File, Up past the list of
    // windows onto the one recent item, Enter.
    all.push_back({QStringLiteral("ludwen"),
                   QStringLiteral(EDITOR_BINARY),
                   [](const QString&) { return QStringList{}; },
                   [](const QString& home, const QString& path) {
                       writeText(home + QStringLiteral("/config/Brantel.ini"),
                                 "[Recent%20Files]\nRecentFile1=" + QFile::encodeName(path) + '\n');
                   },
                   {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Up"),
                    QStringLiteral("Return")},
                   {QStringLiteral("Escape")}});
    // FeatherPad, gedit and KWrite wrap long lines unless told not to; Mousepad and SciTE are
    // told to, as the editor always does.
    all.push_back({QStringLiteral("featherpad"),
                   QStringLiteral("featherpad"),
                   named,
                   nothing,
                   {},
                   {QStringLiteral("Escape")}});
    all.push_back({QStringLiteral("mousepad"),
                   QStringLiteral("mousepad"),
                   named,
                   [](const QString& home, const QString&) {
                       writeText(home + QStringLiteral("/config/glib-2.0/settings/keyfile"),
                                 "[org/xfce/mousepad/preferences/view]\nword-wrap=true\n");
                   },
                   {},
                   {QStringLiteral("Escape")}});
    all.push_back({QStringLiteral("gedit"),
                   QStringLiteral("gedit"),
                   named,
                   nothing,
                   {},
                   {QStringLiteral("Escape")}});
    all.push_back({QStringLiteral("kwrite"),
                   QStringLiteral("kwrite"),
                   named,
                   nothing,
                   {},
                   {QStringLiteral("Escape")}});
    all.push_back({QStringLiteral("scite"),
                   QStringLiteral("scite"),
                   [](const QString& path) {
                       return QStringList{QStringLiteral("-wrap=1"), path};
                   },
                   nothing,
                   {},
                   {QStringLiteral("Escape")}});
    return all;
}

bool installed(const PeerEditor& editor) {
    return editor.program.contains(u'/') ||
           !QStandardPaths::findExecutable(editor.program).isEmpty();
}

// What one run of an editor gives: nanoseconds for the times, bytes for the memory.
struct Figures {
    double startup = 0;
    double open = 0;
    std::array<double, 3> resident{0, 0, 0};
};

// From launch with no file to the window shown and idle.
double startupRun(const PeerEditor& editor, const QString& home) {
    PeerSession session(home);
    if (!session.ready()) return 0;
    const qint64 start = session.launch(editor.program, {});
    const qint64 idle = session.settleWindow(start);
    return idle ? double(idle - start) : 0;
}

// Waits, looking, until the file on disk differs from what it was (its size and time, read
// when `stamp` was made); whether it did.
bool waitSaved(PeerSession& session, const QString& path, const FileStamp& stamp) {
    const auto saved = [&] { return FileStamp::of(path) != stamp; };
    const qint64 start = PeerSession::now();
    while (!saved() && PeerSession::now() - start < 60'000'000'000LL)
        session.settle(PeerSession::now() - 900'000'000LL);
    return saved();
}

// From launch with the file to its last line painted after Ctrl+End once idle; the resident
// set once the text is painted and the editor idle, after a search and after a save.
Figures openRun(const PeerEditor& editor, const QString& home, const QString& path) {
    Figures figures;
    PeerSession session(home);
    if (!session.ready()) return figures;
    const qint64 start = session.launch(editor.program, editor.arguments(path));
    const qint64 shown = session.settleWindow(start);
    if (!shown) return figures;
    session.focus();
    // The time between the steps, spent waiting to see that the editor is idle, is not the
    // editor's: each step counts from its keys to its end.
    double spent = double(shown - start);
    const bool trace = qEnvironmentVariableIsSet("LUDWEN_BENCH_TRACE");
    if (trace)
        std::fprintf(stderr, "    %s: shown %.1f ms\n", qPrintable(editor.name), spent / 1e6);
    for (const QString& key : editor.openKeys) {
        const qint64 sent = session.keys({key});
        const double step = double(session.settle(sent) - sent);
        if (trace) std::fprintf(stderr, "    %s: %.1f ms\n", qPrintable(key), step / 1e6);
        spent += step;
    }
    figures.resident[0] = double(session.resident());
    const qint64 sent = session.keys({QStringLiteral("ctrl+End")});
    const qint64 end = session.settle(sent);
    if (!end) return figures;
    figures.open = spent + double(end - sent);
    if (trace) std::fprintf(stderr, "    ctrl+End: %.1f ms\n", double(end - sent) / 1e6);

    session.settle(session.keys({QStringLiteral("ctrl+f")}));
    session.type(QString::fromLatin1(kAbsentWord));
    session.settle(session.keys({QStringLiteral("Return")}));
    figures.resident[1] = double(session.resident());
    for (const QString& key : editor.afterSearch)
        session.settle(session.keys({key}));
    // With no window manager, the keyboard goes nowhere once a dialog closes.
    session.focus();
    session.watchFile(path);
    const FileStamp before = FileStamp::of(path);
    session.keys({QStringLiteral("a"), QStringLiteral("ctrl+s")});
    if (waitSaved(session, path, before)) {
        // Read once the save's work is over too, as after the open and the search.
        session.settle(PeerSession::now());
        figures.resident[2] = double(session.resident());
    } else
        std::fprintf(stderr, "warning: %s saved nothing\n", qPrintable(editor.name));
    return figures;
}

struct Measured {
    QString name;
    std::vector<double> startup, open;
    std::array<std::vector<double>, 3> resident;
};

void keep(std::vector<double>& into, double value) {
    if (value > 0) into.push_back(value);
}

// Ours against the best of the others measured: each other's median beside it.
void peerRow(const QString& name, const QString& target, bool bytes,
             const std::vector<Measured>& all,
             const std::function<const std::vector<double>&(const Measured&)>& figuresOf,
             const QStringList& missing) {
    Row row;
    row.name = name;
    row.bytes = bytes;
    row.limit = 1;
    row.target = target;
    row.ours = spreadOf(figuresOf(all.front()));
    QStringList others;
    QString best;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::vector<double>& figures = figuresOf(all[i]);
        if (figures.empty()) {
            others << all[i].name + QStringLiteral(" (no figure)");
            continue;
        }
        const Spread s = spreadOf(figures);
        others << all[i].name + u' ' + figure(s.median, bytes) + QStringLiteral(" (") +
                      figure(s.min, bytes) + QStringLiteral(" – ") + figure(s.max, bytes) + u')';
        if (best.isEmpty() || s.median < row.floor.median) {
            row.floor = s;
            best = all[i].name;
        }
    }
    others += missing;
    if (best.isEmpty())
        row.floorMissing = QStringLiteral("no other editor measured");
    else
        others.prepend(QStringLiteral("best: ") + best);
    row.otherFloors = others.join(QStringLiteral("; "));
    addRow(row);
}

const QString kStartup = QStringLiteral("start-up, from launch to the empty window shown and idle");
const QString kOpen = QStringLiteral(
    "open 10 MB, from launch with the file to its last line painted after Ctrl+End once idle");
const QString kResident = QStringLiteral("resident memory with one 10 MB document open");
const char* const kAfter[] = {"", ", after a search", ", after a save"};

QString residentName(std::size_t k) {
    return kResident + QLatin1String(kAfter[k]);
}

} // namespace

void peerCases() {
    QStringList names{kStartup, kOpen};
    for (std::size_t k = 0; k < 3; ++k)
        names << residentName(k);
    if (!anyWanted(names)) return;
    QTemporaryDir work;
    const QString original = work.filePath(QStringLiteral("ten-megabytes.txt"));
    writeText(original, plainAscii(makeDocumentBytes(10'000'000, Breaks::CrLf)));
    const bool canRun =
        !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
    std::vector<PeerEditor> chosen;
    QStringList missing;
    // LUDWEN_BENCH_EDITORS=ludwen,gedit narrows the run to those, for a quick look.
    const QStringList only =
        qEnvironmentVariable("LUDWEN_BENCH_EDITORS").split(u',', Qt::SkipEmptyParts);
    for (const PeerEditor& editor : editors()) {
        if (!only.isEmpty() && !only.contains(editor.name)) continue;
        if (canRun && installed(editor))
            chosen.push_back(editor);
        else
            missing << editor.name + QStringLiteral(" not installed");
    }
    if (chosen.empty() || chosen.front().name != QLatin1String("ludwen")) {
        std::fprintf(stderr, "warning: the editor itself is not among those run: no rows\n");
        return;
    }
    std::vector<Measured> all;
    for (const PeerEditor& editor : chosen)
        all.push_back({editor.name, {}, {}, {}});
    // Each editor's home is kept across its runs, so that what a first start builds (caches of
    // fonts, icons and services) is built in the warm-up run. Each run opens a fresh copy of the
    // file at the same path, since the run's save changes it.
    const auto homeOf = [&](const PeerEditor& editor) {
        return work.filePath(QStringLiteral("home-") + editor.name);
    };
    const QString path = work.filePath(QStringLiteral("documents/ten-megabytes.txt"));
    const auto freshCopy = [&] {
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        QFile::copy(original, path);
    };
    // The rows come from the same runs, so all of them are shown when any is asked for; only
    // the start-up's runs of their own are left out when it is not.
    const bool wantStartup = wanted(kStartup);
    const int runs = scaledRuns(5);
    for (int run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const PeerEditor& editor = chosen[i];
            std::fprintf(stderr, "  %s, run %d\n", qPrintable(editor.name), run + 1);
            freshCopy();
            editor.prepare(homeOf(editor), path);
            const double startup = wantStartup || run < 0 ? startupRun(editor, homeOf(editor)) : 0;
            freshCopy();
            const Figures figures = openRun(editor, homeOf(editor), path);
            if (run < 0) continue; // the warm-up run
            keep(all[i].startup, startup);
            keep(all[i].open, figures.open);
            for (std::size_t k = 0; k < 3; ++k)
                keep(all[i].resident[k], figures.resident[k]);
        }
    }
    const char* const state[] = {"with the document open", "after the same search",
                                 "after the same letter and save"};
    for (std::size_t k = 0; k < 3; ++k) {
        peerRow(
            residentName(k),
            QStringLiteral("at most the best other editor ") + QLatin1String(state[k]), true, all,
            [k](const Measured& m) -> const std::vector<double>& { return m.resident[k]; },
            missing);
    }
    setSection(QStringLiteral("Beside other editors"));
    if (wantStartup)
        peerRow(
            kStartup, QStringLiteral("at most the best other editor"), false, all,
            [](const Measured& m) -> const std::vector<double>& { return m.startup; }, missing);
    peerRow(
        kOpen, QStringLiteral("at most the best other editor"), false, all,
        [](const Measured& m) -> const std::vector<double>& { return m.open; }, missing);
    setSection(QStringLiteral("Memory"));
}
