// Ctrl+S of 10 MB as the user sees it: the installed program started on an X server of its own,
// the file opened from the recent list, a letter typed, then Ctrl+S pressed through the X server
// and timed until the file is renamed onto its name and the editor is idle again. The floor is a
// bare Qt window (floor_save) holding the same text, whose Ctrl+S makes the same durable write
// of as many bytes and sets its caption again, run the same way.

#include "BenchText.h"
#include "Cases.h"
#include "Harness.h"
#include "PeerSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kSavesPerStart = 5;

// The saves of one start, each after a letter typed and the editor idle again (past the
// journal's write that follows a key); nanoseconds from Ctrl+S to the file on disk and idle.
std::vector<double> savesOfOneStart(bool ours, const QString& home, const QString& path) {
    PeerSession session(home);
    if (!session.ready()) return {};
    const qint64 start = ours ? session.launch(QStringLiteral(EDITOR_BINARY), {})
                              : session.launch(QStringLiteral(FLOOR_SAVE_BINARY), {path});
    if (!session.settleWindow(start)) return {};
    session.focus();
    if (ours)
        for (const char* key : {"alt+f", "Up", "Up", "Return"})
            session.settle(session.keys({QString::fromLatin1(key)}));
    session.watchFile(path);
    std::vector<double> saves;
    for (int i = 0; i < kSavesPerStart; ++i) {
        const FileStamp before = FileStamp::of(path);
        session.settle(session.keys({QStringLiteral("a")}));
        const qint64 sent = session.keys({QStringLiteral("ctrl+s")});
        const qint64 end = session.settle(sent);
        if (FileStamp::of(path) == before) {
            std::fprintf(stderr, "warning: Ctrl+S saved nothing (%s)\n", ours ? "ours" : "floor");
            break;
        }
        saves.push_back(double(end - sent));
    }
    return saves;
}

} // namespace

void outsideSaveCase() {
    const QString name = QStringLiteral(
        "save by Ctrl+S of 10 MB after a key, the program run as installed, pressed through the "
        "X server, to the file on disk and the program idle");
    if (!wanted(name)) return;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        std::fprintf(stderr, "warning: no Xvfb or dbus-run-session: %s left out\n",
                     qPrintable(name));
        return;
    }
    QTemporaryDir work;
    const QString original = work.filePath(QStringLiteral("ten-megabytes.txt"));
    {
        QFile file(original);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(plainAscii(makeDocumentBytes(10'000'000, Breaks::CrLf)));
    }
    const QString path = work.filePath(QStringLiteral("documents/ten-megabytes.txt"));
    QDir().mkpath(QFileInfo(path).path());
    const QString oursHome = work.filePath(QStringLiteral("home-ours"));
    QDir().mkpath(oursHome + QStringLiteral("/config"));
    {
        QFile store(oursHome + QStringLiteral("/config/Brantel.ini"));
        if (store.open(QIODevice::WriteOnly))
            store.write("[Recent%20Files]\nRecentFile1=" + QFile::encodeName(path) + '\n');
    }
    const QString floorHome = work.filePath(QStringLiteral("home-floor"));
    Row row;
    row.name = name;
    row.limit = 1.5;
    row.target = QStringLiteral("at most 1.5");
    row.otherFloors = QStringLiteral("a bare window's QSaveFile, fsync, rename, folder fsync and "
                                     "caption, run the same way");
    // Starts taken in turns, the first of each side a warm-up; the saves of one start are paired
    // with the other side's saves of the start beside it.
    const int starts = scaledRuns(4);
    for (int i = 0; i <= starts; ++i) {
        for (const bool ours : {true, false}) {
            QFile::remove(path);
            QFile::copy(original, path);
            const std::vector<double> saves =
                savesOfOneStart(ours, ours ? oursHome : floorHome, path);
            if (i == 0) continue;
            std::vector<double>& into = ours ? row.oursRuns : row.floorRuns;
            into.insert(into.end(), saves.begin(), saves.end());
        }
    }
    const std::size_t paired = std::min(row.oursRuns.size(), row.floorRuns.size());
    row.oursRuns.resize(paired);
    row.floorRuns.resize(paired);
    row.ours = spreadOf(row.oursRuns);
    row.floor = spreadOf(row.floorRuns);
    if (paired == 0) row.floorMissing = QStringLiteral("no save measured");
    addRow(row);
}
