// Ludwen's benchmarks: each case measures the editor's code and a floor that does the same work,
// in the same run, and prints one table per group of cases: the medians, the fastest and slowest
// runs, and their ratio.
//
//   ludwen_bench                 every case, then the tables on standard output
//   ludwen_bench --only WORD     only the cases whose name holds WORD
//   ludwen_bench --child ...     (used by the memory cases) one measurement in a process of its own

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Floors.h"
#include "Harness.h"

#include "edit/Search.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "files/SaveFile.h"
#include "platform/LargeBlocks.h"
#include "platform/Settings.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// Times the editor's code and a comparison floor through pairs of closures handed to compare and
// compareFloors, which record the rows that table() prints at the end. Start-up is timed first by
// launching whole programs; then one Bench holds the editor, the floor's frame and the 10 MB text
// that the in-process cases share. A case's name is both its row title and what --only filters on,
// so a name must be spelled alike wherever it appears. keepLargeOpen has to run before typeKey,
// search and save, which use the document and the bare edit it leaves open. Progress and warnings
// go to standard error, apart from the tables.
extern char** environ;

namespace {

// Empty means every case runs. Set once in main, before the first case asks wanted.
QString g_only;

// Sizes in bytes. The case names spell them out as "65,000-byte" and "10 MB", so a new size needs
// new names too.
constexpr qsizetype kSmallFile = 65000;
constexpr qsizetype kLargeFile = 10'000'000;

} // namespace

// A plain substring test without regard to case: "--only SEARCHNEXT" keeps every row whose name
// holds "SearchNext".
bool wanted(const QString& name) {
    return g_only.isEmpty() || name.contains(g_only, Qt::CaseInsensitive);
}

// Lets a case that yields several rows skip its costly preparation when none of them is asked for.
// An empty list gives false.
bool anyWanted(const QStringList& names) {
    for (const QString& name : names)
        if (wanted(name)) return true;
    return false;
}

namespace {

// ---- Start-up, whole processes ----

double spawnNs(const QByteArray& program, const QList<QByteArray>& extraEnv) {
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        // The comparison takes in the '=', so "QT_QPA_PLATFORM=" drops that variable but leaves
        // one called QT_QPA_PLATFORMTHEME alone. Each extra entry must hold an '=': without one
        // the prefix would be empty and match every inherited entry.
        for (const QByteArray& x : extraEnv)
            if (entry.startsWith(x.left(x.indexOf('=') + 1))) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const QByteArray& x : extraEnv)
        env.push_back(x);
    // envp only borrows the buffers owned by env, so env must stay untouched until the launch is
    // done. The null pointer marks the end of the list.
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray path = program;
    char* argv[] = {path.data(), nullptr};

    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    // posix_spawn returns the error number itself. A program that cannot be started leaves nothing
    // to compare, so the whole benchmark stops here.
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", path.constData());
        std::exit(1);
    }
    int status = 0;
    // Waiting for the end also reaps the child, so no zombies gather over the runs.
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    // The time is returned even after a bad end. The number printed is the raw wait status, so on
    // Linux an exit code of 1 shows as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "warning: %s ended with status %d\n", path.constData(), status);
    // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s gives 1e9 -
    // 8e8 = 2e8.
    return double(end.tv_sec - start.tv_sec) * 1e9 + double(end.tv_nsec - start.tv_nsec);
}

void startupCase() {
    const QString name = QStringLiteral("start-up to the first document window painted");
    if (!wanted(name)) return;
    QTemporaryDir config;
    // An empty state folder: no journal is left, as on most starts.
    const QList<QByteArray> env = {"QT_QPA_PLATFORM=xcb",
                                   "XDG_CONFIG_HOME=" + QFile::encodeName(config.path()),
                                   "XDG_STATE_HOME=" + QFile::encodeName(config.path()) + "/state"};
    // The second floor shows what Qt itself costs for the caption, menu titles, scroll bar and
    // icon the editor's window must show; the ratio stays against the bare window.
    QList<QByteArray> dressed = env;
    dressed << "LUDWEN_FLOOR_DRESSED=1" << QByteArray("LUDWEN_FLOOR_PICTURES=") + PICTURES_FOLDER;
    Plan plan;
    plan.warmup = 5;
    plan.runs = 81;
    compareFloors(
        name, QStringLiteral("at most 1.10"), 1.10, plan,
        [&] { return spawnNs(STARTUP_PROBE_BINARY, env); },
        {{QStringLiteral("bare window"), [&] { return spawnNs(FLOOR_START_BINARY, env); }},
         {QStringLiteral("with the editor's caption, menu titles, scroll bar and icon"),
          [&] { return spawnNs(FLOOR_START_BINARY, dressed); }}});
}

// ---- Cases inside one running editor ----

// The search rows: every way, then the first search after a key typed for the two downwards.
struct SearchWay {
    int direction;
    int matchCase;
    const char* label;
    double limit;
};
const SearchWay kSearchWays[] = {{1, 1, "down, case matched", 1.5},
                                 {0, 1, "up, case matched", 2},
                                 {1, 0, "down, case folded", 2.5},
                                 {0, 0, "up, case folded", 2.5}};

// The one place where search names are made, so the filter and the rows cannot drift apart. The
// first way with afterKey gives "SearchNext finding nothing in 10 MB, down, case matched, first
// search after a key typed".
QString searchName(const SearchWay& way, bool afterKey) {
    return QStringLiteral("SearchNext finding nothing in 10 MB, %1%2")
        .arg(QLatin1String(way.label),
             afterKey ? QStringLiteral(", first search after a key typed") : QString());
}

// Six names: the four ways, and the after-a-key row for the two that go down.
QStringList searchNames() {
    QStringList names;
    for (const SearchWay& way : kSearchWays) {
        names << searchName(way, false);
        if (way.direction == 1) names << searchName(way, true);
    }
    return names;
}

struct Bench {
    Editor editor;
    FloorFrame floor;
    QByteArray largeBytes;
    QString largeText;
    QString largePath = editor.path(QStringLiteral("large.txt"));
    frmNotePad* largeDocument = nullptr;
    QPlainTextEdit* largeFloor = nullptr;

    Bench() {
        if (!needsLarge()) return;
        largeBytes = makeDocumentBytes(kLargeFile, Breaks::CrLf);
        largeText = decodeBytes(largeBytes);
        writeFile(largePath, largeBytes);
        // On the disk before any row runs: left dirty, the kernel writes it back whenever its
        // flusher comes round, maybe inside a save row's fsync.
        syncToDisk(largePath);
    }

    static bool needsLarge() {
        QStringList names = {QStringLiteral("open a 10 MB file through its recent-file item"),
                             QStringLiteral("one key typed in the middle of 10 MB"),
                             QStringLiteral("save of the 10 MB document"),
                             QStringLiteral("save of the 10 MB document, hard-linked")};
        return anyWanted(names + searchNames());
    }

    frmNotePad* openThroughRecentItem(const QString& path) {
        WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                     QStringLiteral("RecentFile1"), path);
        ShowRecentFiles();
        editor.frame->documentBar->menus.mnuRecentFile[1]->trigger();
        return editor.frame->activeDocument();
    }

    void compareOpen(const QString& name, const Plan& plan, const QString& text,
                     const std::function<frmNotePad*()>& open);
    void openSmall();
    void openWithStore();
    void openLarge();
    void keepLargeOpen();
    void typeKey();
    void readSelection();
    void search();
    void save();
    void saveLinked();
};

// One open through open(), timed until the new window has painted, against the floor showing the
// same text.
void Bench::compareOpen(const QString& name, const Plan& plan, const QString& text,
                        const std::function<frmNotePad*()>& open) {
    compare(
        name, QStringLiteral("at most 1.5"), 1.5, plan,
        [&] {
            // Declared outside the timed closure because the window is still needed once the clock
            // has stopped.
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] {
                window = open();
                waitPainted(window->Text1);
            });
            // Closed off the clock, so that windows do not pile up and make later runs differ from
            // earlier ones.
            editor.closeDocument(window);
            return ns;
        },
        [&] { return floorOpenNs(floor, text); });
}

// Ours starts from a path on disk, while the floor is handed text that is already decoded; its
// time covers only showing that text.
void Bench::openSmall() {
    const QString name = QStringLiteral("open a 65,000-byte file, shown and laid out");
    if (!wanted(name)) return;
    const QByteArray bytes = makeDocumentBytes(kSmallFile, Breaks::CrLf, 7);
    const QString path = editor.path(QStringLiteral("small.txt"));
    writeFile(path, bytes);
    Plan plan;
    plan.warmup = 5;
    plan.runs = 61;
    compareOpen(name, plan, decodeBytes(bytes), [&] {
        LoadDocument(path);
        return editor.frame->activeDocument();
    });
}

// ---- The Open command with settings stores of two sizes ----

// Lines of about 89 bytes: a store just under 1 MiB, the largest the editor reads.
constexpr int kStoreKeys = 11'700;
// The name as QSettings gives it back. In the file the space is escaped, so makeStore's
// "Window%20Places" must name the same section.
const QString kOtherSection = QStringLiteral("Window Places");

// Padding to seven digits makes name order equal number order: Place0000002 sorts before
// Place0000010, whereas Place10 would sort before Place2.
QString otherKey(int i) {
    return QStringLiteral("Place%1").arg(i, 7, 10, QLatin1Char('0'));
}

// The commas are why makeStore puts the value in quotes: unquoted, QSettings would read it as a
// list of strings. The number at the end makes each value different, so a value under the wrong
// key is noticed.
QString otherValue(int i) {
    return QStringLiteral("left 120 top 80 width 640 height 480, columns 96 96 240 480, view %1")
        .arg(i, 7, 10, QLatin1Char('0'));
}

// A store as QSettings writes it: another section of the given number of keys, then the recent
// files, each section's keys in name order.
QByteArray makeStore(int keys, const QString& folder) {
    QByteArray store;
    // A line takes 89 bytes, so 110 a key plus 1000 for the headings and recent files leaves room
    // to spare and the store is built without being copied as it grows.
    store.reserve(qsizetype(keys) * 110 + 1000);
    store += "[Window%20Places]\n";
    for (int i = 0; i < keys; ++i)
        store += otherKey(i).toLatin1() + "=\"" + otherValue(i).toLatin1() + "\"\n";
    store += "\n[Recent%20Files]\n";
    // Only the names matter; nothing here creates these earlier files.
    for (int i = 1; i <= 4; ++i)
        store += "RecentFile" + QByteArray::number(i) + '=' +
                 QFile::encodeName(folder + QStringLiteral("/earlier-%1.txt").arg(i)) + '\n';
    return store;
}

// QSettings reads the store as the editor does: the other section whole, the same recent files.
bool qSettingsAgrees(const QString& file, int keys) {
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(kOtherSection);
    const QStringList names = store.childKeys();
    // The count shows lost or extra keys; the first, middle and last values then stand for the
    // rest. With 675,000 keys those are 0, 337,500 and 674,999.
    bool same = names.size() == keys;
    for (const int i : {0, keys / 2, keys - 1})
        same = same && store.value(otherKey(i)).toString() == otherValue(i);
    store.endGroup();
    store.beginGroup(QStringLiteral("Recent Files"));
    // The recent files change with every Open, so they are not held against fixed values:
    // QSettings and the editor's own reader have to give the same answer.
    for (int i = 1; i <= 4; ++i) {
        const QString key = QStringLiteral("RecentFile%1").arg(i);
        same =
            same && store.value(key).toString() ==
                        ReadSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"), key);
    }
    return same && store.status() == QSettings::NoError;
}

void Bench::openWithStore() {
    const QString base =
        QStringLiteral("Open command of a 65,000-byte file, with a settings store");
    if (!wanted(base)) return;
    const QByteArray bytes = makeDocumentBytes(kSmallFile, Breaks::CrLf, 7);
    const QString text = decodeBytes(bytes);
    const QString storePath = settingsStorePath(QStringLiteral("Brantel"));
    struct Size {
        int keys;
        const char* label;
        int runs;
    };
    const Size sizes[] = {{2, "of a few hundred bytes", 61},
                          {kStoreKeys, "of 1 MiB, the largest read", 31}};
    int opened = 0;
    for (const Size& size : sizes) {
        writeFile(storePath, makeStore(size.keys, editor.dir.path()));
        if (!qSettingsAgrees(storePath, size.keys))
            std::fprintf(stderr, "warning: QSettings reads the store otherwise\n");
        ShowRecentFiles();
        const QString label = QStringLiteral("%1 (%2 bytes)")
                                  .arg(QLatin1String(size.label))
                                  .arg(QFileInfo(storePath).size());
        std::fprintf(stderr, "  store %s\n", qPrintable(label));
        if (QFileInfo(storePath).size() > kLargestStore)
            std::fprintf(stderr, "warning: the store is past the largest the editor reads\n");
        QString last;
        Plan plan;
        plan.warmup = 2;
        plan.runs = size.runs;
        compare(
            base + u' ' + QLatin1String(size.label), QStringLiteral("shown"), 0, plan,
            [&] {
                // A path new to the list every time, so that every Open writes the store.
                last = editor.path(QStringLiteral("opened-%1.txt").arg(++opened));
                writeFile(last, bytes);
                editor.dialogs.nextFile = last;
                frmNotePad* window = nullptr;
                const double ns = timeNs([&] {
                    RunOpenCommand();
                    window = editor.frame->activeDocument();
                    waitPainted(window->Text1);
                });
                editor.closeDocument(window);
                QFile::remove(last);
                return ns;
            },
            [&] {
                // The same open, then the store read once and written once, as safely.
                return floorOpenNs(floor, text) + timeNs([&] {
                           QFile in(storePath);
                           in.open(QIODevice::ReadOnly);
                           const QByteArray store = in.readAll();
                           in.close();
                           QSaveFile out(storePath);
                           if (!out.open(QIODevice::WriteOnly) ||
                               out.write(store) != store.size() || !out.commit())
                               std::fprintf(stderr, "warning: the floor cannot write the store\n");
                       });
            });
        if (ReadSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                        QStringLiteral("RecentFile1")) != last ||
            !qSettingsAgrees(storePath, size.keys))
            std::fprintf(stderr, "warning: the last Open is not first in the store\n");
    }
    // A store far past the bound, with nothing on the disk: not read, not written, so the Open
    // costs what it costs with no store at all.
    {
        QFile::remove(storePath);
        QFile store(storePath);
        if (!store.open(QIODevice::WriteOnly) || !store.resize(qint64(1) << 30))
            std::fprintf(stderr, "warning: no sparse store\n");
    }
    ShowRecentFiles(); // says once that the list cannot be read
    Plan plan;
    plan.warmup = 2;
    plan.runs = 31;
    compare(
        base + QStringLiteral(" of 1 GB (sparse), not read"), QStringLiteral("shown"), 0, plan,
        [&] {
            const QString path = editor.path(QStringLiteral("opened-%1.txt").arg(++opened));
            writeFile(path, bytes);
            editor.dialogs.nextFile = path;
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] {
                RunOpenCommand();
                window = editor.frame->activeDocument();
                waitPainted(window->Text1);
            });
            editor.closeDocument(window);
            QFile::remove(path);
            return ns;
        },
        [&] { return floorOpenNs(floor, text); });
    if (QFileInfo(storePath).size() != qint64(1) << 30)
        std::fprintf(stderr, "warning: the sparse store was rewritten\n");
    // The cases after this one start from an empty store.
    QFile::remove(storePath);
    ShowRecentFiles();
}

// Needs largeText and the file at largePath, which the constructor makes because needsLarge lists
// this name.
void Bench::openLarge() {
    const QString name = QStringLiteral("open a 10 MB file through its recent-file item");
    if (!wanted(name)) return;
    Plan plan;
    plan.warmup = 1;
    plan.runs = 9;
    compareOpen(name, plan, largeText, [&] { return openThroughRecentItem(largePath); });
}

// Opens the document and a bare edit with the same text once, for typeKey, search and save.
// Waiting for both to paint keeps their first layout out of the next case's times.
void Bench::keepLargeOpen() {
    if (!needsLarge()) return;
    largeDocument = openThroughRecentItem(largePath);
    waitPainted(largeDocument->Text1);
    floor.addEdit(largeText, &largeFloor);
    waitPainted(largeFloor);
}

void Bench::typeKey() {
    const QString name = QStringLiteral("one key typed in the middle of 10 MB");
    if (!wanted(name)) return;
    TextArea* text = largeDocument->Text1;
    text->SetSelStart(text->textLength() / 2);
    QTextCursor c = largeFloor->textCursor();
    // Each side halves its own count, because a CR LF break is two positions in TextArea but a
    // single one in a QTextDocument. The carets land at about the same place in the text.
    c.setPosition(largeFloor->document()->characterCount() / 2);
    largeFloor->setTextCursor(c);
    Plan plan;
    plan.warmup = 20;
    plan.runs = 400;
    plan.block = 50;
    // Each side's window is made active before its turn. The floor's is the last one in the list,
    // so no floor window may be added after keepLargeOpen until this case is done.
    plan.beforeOurs = [&] { editor.frame->activateDocument(largeDocument); };
    plan.beforeFloor = [&] { floor.area->setActiveSubWindow(floor.area->subWindowList().back()); };
    compare(
        name, QStringLiteral("at most 1.5"), 1.5, plan,
        [&] {
            // keyClick delivers the key directly; queued work, painting included, runs in
            // processEvents after the clock has stopped. The letters are not taken back, so both
            // texts grow by one a run.
            const double ns = timeNs([&] { QTest::keyClick(text, Qt::Key_A); });
            QCoreApplication::processEvents();
            return ns;
        },
        [&] {
            const double ns = timeNs([&] { QTest::keyClick(largeFloor, Qt::Key_A); });
            QCoreApplication::processEvents();
            return ns;
        });
}

// Works on text areas of its own that are never shown, so it does not depend on keepLargeOpen. The
// 10 MB sizes give up to three rows each; the smaller ones give only the read-again row, which
// shows whether the cost grows with the length.
void Bench::readSelection() {
    const QString base = QStringLiteral("SelStart and SelLength at the end");
    // One read is too short to time by itself, so the read-again rows divide the time of 2000.
    constexpr int kReads = 2000;
    struct Size {
        qsizetype bytes;
        Breaks breaks;
        const char* label;
    };
    const Size sizes[] = {{kLargeFile, Breaks::CrLf, "10 MB, CR LF"},
                          {kLargeFile, Breaks::Mixed, "10 MB, mixed breaks"},
                          {1'000'000, Breaks::CrLf, "1 MB, CR LF"},
                          {5'000'000, Breaks::CrLf, "5 MB, CR LF"},
                          {1'000'000, Breaks::Mixed, "1 MB, mixed breaks"},
                          {5'000'000, Breaks::Mixed, "5 MB, mixed breaks"}};
    const auto firstReadName = [&](const Size& size) {
        return base + QStringLiteral(", first read after the caret moved (%1)")
                          .arg(QLatin1String(size.label));
    };
    const auto jumpName = [&](const Size& size) {
        return base + QStringLiteral(", first read after a click across the text (%1)")
                          .arg(QLatin1String(size.label));
    };
    const auto againName = [&](const Size& size) {
        return base + QStringLiteral(", read again and again (%1)").arg(QLatin1String(size.label));
    };
    QStringList names;
    for (const Size& size : sizes)
        names << firstReadName(size) << jumpName(size) << againName(size);
    if (!anyWanted(names)) return;
    setSection(QStringLiteral("SelStart and SelLength"));
    for (const Size& size : sizes) {
        // Skips building the text and both edits for a size with no row to show.
        if (!wanted(firstReadName(size)) && !wanted(jumpName(size)) && !wanted(againName(size)))
            continue;
        const QString text = decodeBytes(makeDocumentBytes(size.bytes, size.breaks, 3));
        TextArea ours;
        ours.SetText(text);
        ours.SetSelStart(ours.textLength() - 10);
        ours.SetSelLength(10);
        QPlainTextEdit bare;
        bare.setPlainText(text);
        QTextCursor c = bare.textCursor();
        // characterCount includes the closing block separator, so the end of the text is one less.
        // With 100 characters the count is 101, and the selection runs from 90 to 100: ten
        // characters, as in ours.
        c.setPosition(bare.document()->characterCount() - 11);
        c.setPosition(bare.document()->characterCount() - 1, QTextCursor::KeepAnchor);
        bare.setTextCursor(c);
        Plan plan;
        plan.warmup = 5;
        plan.runs = 51;
        // Volatile, so the compiler has to keep the reads whose results nobody uses.
        volatile long sink = 0;
        // The first read after each move, on average: the move untimed, the read timed; then
        // the selection the other rows read is put back.
        const auto firstReads = [&](const QString& name, int moves, const auto& moveOurs,
                                    const auto& moveBare) {
            // Adds up only the reads. Each move stays off the clock, yet comes right before its
            // read, so every read is a first one.
            const auto readsAfter = [&](const auto& move, const auto& read) {
                double ns = 0;
                for (int i = 0; i < moves; ++i) {
                    move(i);
                    ns += timeNs(read);
                }
                return ns / moves;
            };
            compare(
                name, QStringLiteral("at most 3"), 3, plan,
                [&] {
                    return readsAfter(moveOurs,
                                      [&] { sink = sink + ours.SelStart() + ours.SelLength(); });
                },
                [&] {
                    return readsAfter(moveBare, [&] {
                        sink = sink + bare.textCursor().position() + bare.textCursor().position();
                    });
                });
            ours.SetSelStart(ours.textLength() - 10);
            ours.SetSelLength(10);
        };
        const auto placeCaret = [](QPlainTextEdit& edit, int documentPosition) {
            QTextCursor moved = edit.textCursor();
            moved.setPosition(documentPosition);
            edit.setTextCursor(moved);
        };
        // Positions for placeCaret, which goes through QTextCursor and so counts in document
        // positions, not in those of SetSelStart.
        const int oursEnd = ours.document()->characterCount() - 1;
        const int bareEnd = bare.document()->characterCount() - 1;
        if (size.bytes == kLargeFile && wanted(firstReadName(size))) {
            // The caret moved along its line, where nothing kept from the last read itself helps.
            firstReads(
                firstReadName(size), 200,
                [&](int i) { ours.SetSelStart(ours.textLength() - 10 - i % 5); },
                [&](int i) { placeCaret(bare, bareEnd - 10 - i % 5); });
        }
        if (size.bytes == kLargeFile && wanted(jumpName(size))) {
            // A click far from the last read moves Qt's cursor alone: nothing remembered of a
            // line helps.
            std::vector<double> fractions(200);
            // A fixed seed gives the same jumps on every run, and both sides use the same fraction
            // for the same i: 0.5 is the middle of either text. Fractions stay below 1, so no jump
            // passes the end.
            QRandomGenerator jumps(7);
            for (double& f : fractions)
                f = jumps.generateDouble();
            firstReads(
                jumpName(size), int(fractions.size()),
                [&](int i) { placeCaret(ours, int(fractions[i] * oursEnd)); },
                [&](int i) { placeCaret(bare, int(fractions[i] * bareEnd)); });
        }
        if (!wanted(againName(size))) continue;
        compare(
            againName(size), QStringLiteral("shown, flat"), 0, plan,
            [&] {
                return timeNs([&] {
                           for (int i = 0; i < kReads; ++i)
                               sink = sink + ours.SelStart() + ours.SelLength();
                       }) /
                       kReads;
            },
            [&] {
                return timeNs([&] {
                           for (int i = 0; i < kReads; ++i)
                               sink = sink + bare.textCursor().position() +
                                      bare.textCursor().position();
                       }) /
                       kReads;
            });
    }
}

// A read through more memory than the last-level cache holds, so that every run starts with
// neither side's text cached. Without it each side finds what the side before it left: the up
// rows turn through three sides, ours following the 20 MB read of QString::lastIndexOf in two
// turns of three and memrchr in one, and where the cache holds the 10 MB, memrchr, bound by the
// memory's pace, gains from it far more than ours.
volatile unsigned g_sweepSum = 0;

void evictCaches() {
    static const std::vector<unsigned char> sweep(std::size_t(96) << 20, 1);
    unsigned sum = 0;
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sum += sweep[i];
    g_sweepSum = sum;
}

void Bench::search() {
    if (!anyWanted(searchNames())) return;
    const QByteArray absent(kAbsentWord);
    const QString absentText = QString::fromLatin1(kAbsentWord);
    TextArea* text = largeDocument->Text1;
    editor.frame->activateDocument(largeDocument);
    volatile std::ptrdiff_t sink = 0;
    const auto searchFrom = [&](int start, const SearchWay& way) {
        text->SetSelStart(start);
        SearchText = absentText;
        MatchCase = way.matchCase;
        SearchDirection = way.direction;
        FreshSearch = true;
        return timeNs([&] { SearchNext(text); });
    };
    const Floor memmemFloor{QStringLiteral("memmem"), [&] {
                                return timeNs([&] { sink = findForward(largeBytes, absent); });
                            }};
    for (const SearchWay& way : kSearchWays) {
        const QString name = searchName(way, false);
        if (!wanted(name)) continue;
        Plan plan;
        plan.warmup = 2;
        plan.runs = 21;
        plan.beforeEach = evictCaches;
        const QString target = QStringLiteral("at most %1").arg(way.limit);
        const Sample ours = [&] { return searchFrom(way.direction ? 0 : text->textLength(), way); };
        if (way.direction == 1) {
            compareFloors(name, target, way.limit, plan, ours, {memmemFloor});
            continue;
        }
        const Qt::CaseSensitivity cs = way.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        compareFloors(
            name, target + QStringLiteral(" x the faster floor"), way.limit, plan, ours,
            {{QStringLiteral("memrchr"),
              [&] { return timeNs([&] { sink = findBackward(largeBytes, absent); }); }},
             {QStringLiteral("QString::lastIndexOf"),
              [&] { return timeNs([&] { sink = largeText.lastIndexOf(absentText, -1, cs); }); }}},
            RatioAgainst::Fastest);
    }
    // What a user does: a key typed, then a search. Against the same search with no edit between.
    for (const SearchWay& way : kSearchWays) {
        const QString name = searchName(way, true);
        if (way.direction != 1 || !wanted(name)) continue;
        Plan plan;
        plan.warmup = 2;
        plan.runs = 21;
        compare(
            name, QStringLiteral("at most 1.3 x a repeated search"), 1.3, plan,
            [&] {
                text->SetSelStart(text->textLength() / 2);
                QTest::keyClick(text, Qt::Key_A);
                QCoreApplication::processEvents();
                return searchFrom(0, way);
            },
            [&] { return searchFrom(0, way); });
    }
}

// Saves the document and writes the same bytes through two floors, each to its own file, then
// reads all three files back.
void Bench::save() {
    const QString name = QStringLiteral("save of the 10 MB document");
    if (!wanted(name)) return;
    const QString ours = editor.path(QStringLiteral("saved-ours.txt"));
    const QString bare = editor.path(QStringLiteral("saved-floor.txt"));
    // A file of its own: the durable floor, like ours, replaces only a file it wrote itself.
    const QString plain = editor.path(QStringLiteral("saved-plain.txt"));
    TextArea* text = largeDocument->Text1;
    // Taken from the document as it now stands, not from largeBytes, since typeKey and search may
    // have left letters in it. The added break is part of what the saved file is checked against.
    const QByteArray bytes = encodeText(text->Text()) + "\r\n";
    // A document is saved after an edit, so that nothing kept from an earlier read of the text is
    // of use; the floors get the same key in the bare edit that holds the text.
    Plan plan;
    plan.warmup = 2;
    plan.runs = 15;
    compareFloors(name, QStringLiteral("at most 1.3"), 1.3, plan,
                  [&] {
                      typeAndTakeBack(text);
                      return timeNs([&] { WriteDocument(largeDocument, ours); });
                  },
                  {{QStringLiteral("QSaveFile, fsync, rename, folder fsync"),
                    [&] {
                        typeAndTakeBack(largeFloor);
                        return timeNs([&] { writeDurably(bare, bytes); });
                    }},
                   {QStringLiteral("plain QFile write"), [&] {
                        typeAndTakeBack(largeFloor);
                        const double ns = timeNs([&] { writePlainly(plain, bytes); });
                        // Untimed: left unsynced, these 10 MB would reach the disk inside the
                        // fsync of whichever save runs next, and the turns put ours there more
                        // often than the durable floor.
                        if (!syncToDisk(plain))
                            std::fprintf(stderr,
                                         "warning: the plain floor's file cannot be synced\n");
                        return ns;
                    }}});
    // Holds only because typeAndTakeBack leaves the text as it was: bytes was encoded before the
    // runs and must still match the last save.
    if (readFile(ours) != bytes)
        std::fprintf(stderr, "warning: the saved file is not the document\n");
    if (readFile(bare) != bytes || readFile(plain) != bytes)
        std::fprintf(stderr, "warning: the floor's file is not the document\n");
}

// A file with a second name is written in place, after a whole copy of the new text beside it,
// written and synced: against the same write in place without the copy, and against the save of
// a file with one name.
void Bench::saveLinked() {
    const QString name = QStringLiteral("save of the 10 MB document, hard-linked");
    if (!wanted(name)) return;
    const QString linked = editor.path(QStringLiteral("saved-linked.txt"));
    const QString single = editor.path(QStringLiteral("saved-single.txt"));
    const QString bare = editor.path(QStringLiteral("saved-in-place.txt"));
    TextArea* text = largeDocument->Text1;
    const QByteArray bytes = encodeText(text->Text()) + "\r\n";
    for (const QString& path : {linked, bare})
        writeFile(path, bytes);
    for (const QString& path : {linked, bare})
        if (::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(path + QStringLiteral(".link")).constData()) != 0)
            std::fprintf(stderr, "warning: no second name for %s\n", qPrintable(path));
    Plan plan;
    plan.warmup = 2;
    plan.runs = 15;
    compareFloors(name, QStringLiteral("shown"), 0, plan,
                  [&] {
                      typeAndTakeBack(text);
                      return timeNs([&] { WriteDocument(largeDocument, linked); });
                  },
                  {{QStringLiteral("QFile written over in place, fsync"),
                    [&] {
                        typeAndTakeBack(largeFloor);
                        return timeNs([&] { writeInPlaceDurably(bare, bytes); });
                    }},
                   {QStringLiteral("our save of a file with one name"), [&] {
                        typeAndTakeBack(text);
                        return timeNs([&] { WriteDocument(largeDocument, single); });
                    }}});
    if (readFile(linked) != bytes || readFile(linked + QStringLiteral(".link")) != bytes)
        std::fprintf(stderr, "warning: the linked file is not the document\n");
    if (QFileInfo::exists(linked + QStringLiteral(".ludwen-copy")))
        std::fprintf(stderr, "warning: the save left its copy\n");
}

} // namespace

int main(int argc, char* argv[]) {
    // The editor sets this before anything else, and so does every run of ours; a child measuring
    // the floor's memory leaves the C library as a bare program has it.
    const bool floorChild =
        argc >= 4 && std::strcmp(argv[1], "--child") == 0 && (std::strcmp(argv[3], "floor") == 0);
    if (!floorChild) returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--child")) return memoryChild(args.mid(2));
    if (args.size() >= 3 && args[1] == QLatin1String("--only")) g_only = args[2];

    std::fprintf(stderr, "case, ours, floor, ratio (nanoseconds or bytes)\n");
    setSection(QStringLiteral("Start-up"));
    startupCase();
    {
        Bench bench;
        setSection(QStringLiteral("Open, keys, search and save"));
        bench.openSmall();
        bench.openWithStore();
        bench.openLarge();
        bench.keepLargeOpen();
        bench.typeKey();
        bench.search();
        bench.save();
        bench.saveLinked();
        if (bench.largeDocument) bench.editor.closeDocument(bench.largeDocument);
        bench.largeDocument = nullptr;
        for (QMdiSubWindow* w : bench.floor.area->subWindowList())
            w->close();
        settle();
        windowSaveCase(bench.editor, bench.floor);
        outsideSaveCase();
        scalingCases(bench.editor, bench.floor);
        stallCases(bench.editor, bench.floor);
        windowCases(bench.editor, bench.floor);
        journalCases(bench.editor);
        bench.readSelection();
    }
    memoryCases();

    QTextStream(stdout) << table();
    return 0;
}
