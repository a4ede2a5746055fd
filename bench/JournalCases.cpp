// The journals of unsaved work in 10 MB: what keeping one costs a key, what it writes in a minute
// of steady typing, and how a recovery compares with opening the same text.

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Harness.h"

#include "files/DocumentJournal.h"
#include "files/JournalFormat.h"
#include "files/JournalStore.h"
#include "files/Recovery.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

namespace {

const QString kSection = QStringLiteral("Journals of unsaved work");
constexpr qsizetype kSize = 10'000'000;
// A steady typist: five keys a second, one journal write a second.
constexpr int kKeysPerWrite = 5;
constexpr int kWritesPerMinute = 60;

bool wantedHere(const QString& name) {
    return wanted(name) || wanted(kSection);
}

// What this process has handed to write calls so far, every thread's.
qint64 bytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

double keyNs(QWidget* area) {
    return timeNs([&] {
        QTest::keyClick(area, Qt::Key_A);
        QCoreApplication::processEvents();
    });
}

// Every question answered Yes.
class YesDialogs : public SilentDialogs {
  public:
    int message(const MessageRequest&) override { return 6; }
};

void keyAndMinute(Editor& editor, const QString& path) {
    const QString keyName = QStringLiteral("one key typed in the middle of 10 MB, journal kept");
    const QString minuteName =
        QStringLiteral("bytes written by a minute of steady typing in 10 MB (5 keys a second)");
    if (!wantedHere(keyName) && !wantedHere(minuteName)) return;
    frmNotePad* kept = editor.open(path);
    frmNotePad* none = editor.open(path);
    // The floor: the same document with no journal listening to it.
    none->Text1->document()->disconnect(none->journal);
    for (frmNotePad* w : {kept, none}) {
        w->Text1->SetSelStart(w->Text1->textLength() / 2);
        editor.frame->activateDocument(w);
        QTest::keyClick(w->Text1, Qt::Key_A);
    }
    // The journal begun: its whole text is on the disk before anything is timed.
    completeJournals();

    if (wantedHere(keyName)) {
        Plan plan;
        plan.warmup = 20;
        plan.runs = 400;
        plan.block = 50;
        plan.beforeOurs = [&] { editor.frame->activateDocument(kept); };
        plan.beforeFloor = [&] { editor.frame->activateDocument(none); };
        setSection(kSection);
        compare(
            keyName, QStringLiteral("at most 1.05"), 1.05, plan, [&] { return keyNs(kept->Text1); },
            [&] { return keyNs(none->Text1); });
    }
    if (wantedHere(minuteName)) {
        editor.frame->activateDocument(kept);
        std::vector<double> ours;
        std::vector<double> floor;
        for (int run = 0; run < scaledRuns(3); ++run) {
            completeJournals();
            const qint64 before = bytesWritten();
            // Each second's keys, then the write the journal's tick makes of them.
            for (int second = 0; second < kWritesPerMinute; ++second) {
                for (int k = 0; k < kKeysPerWrite; ++k)
                    QTest::keyClick(kept->Text1, Qt::Key_A);
                kept->journal->writeNow();
            }
            completeJournals();
            ours.push_back(double(bytesWritten() - before));
            // A whole copy of the text every second, as an editor that keeps whole copies would.
            floor.push_back(double(kWritesPerMinute) * double(kept->Text1->textLength()));
        }
        Row row;
        row.name = minuteName;
        row.target = QStringLiteral("at most 0.01 of a whole copy each second");
        row.limit = 0.01;
        row.bytes = true;
        row.ours = spreadOf(ours);
        row.floor = spreadOf(floor);
        row.otherFloors = QStringLiteral("the text written whole each second");
        setSection(kSection);
        addRow(row);
    }
    editor.closeDocument(kept);
    editor.closeDocument(none);
}

// A journal as a killed editor leaves one: the text whole, then ten minutes of typing in the
// middle of it.
QByteArray leftJournal(const QString& path, const QByteArray& bytes) {
    JournalMeta meta;
    meta.titled = true;
    meta.path = path;
    meta.caption = upperCase(path);
    meta.stamp = fileStamp(path);
    const JournalRecord whole = wholeTextRecord(bytes, JournalText::CodePage);
    QByteArray out = journalStart(meta) + whole.head + bytes + whole.tail;
    const qint64 middle = bytes.size() / 2;
    for (int second = 0; second < 600; ++second) {
        const JournalRecord change =
            replaceRecord(middle + second * 5, 0, "typed", JournalText::CodePage);
        out += change.head + change.text.toByteArray() + change.tail;
    }
    return out;
}

// The journal's first write after a key in a document just opened: the whole text read from the
// mirror on the program's thread (the writing itself is the journal thread's), against Qt's own
// reading of the text.
void firstWrite(Editor& editor, const QString& path) {
    const QString name =
        QStringLiteral("the journal's first write in 10 MB just opened, on the program's thread");
    if (!wantedHere(name)) return;
    Plan plan;
    plan.warmup = 1;
    plan.runs = scaledRuns(9);
    setSection(kSection);
    // The file opened and a key typed, untimed, each side.
    const auto openedAndTyped = [&] {
        frmNotePad* window = editor.open(path);
        QTest::keyClick(window->Text1, Qt::Key_A);
        return window;
    };
    compare(
        name, QStringLiteral("shown"), 0, plan,
        [&] {
            frmNotePad* window = openedAndTyped();
            const double ns = timeNs([&] { window->journal->writeNow(); });
            completeJournals();
            editor.closeDocument(window);
            return ns;
        },
        [&] {
            frmNotePad* window = openedAndTyped();
            QString text;
            const double ns = timeNs([&] { text = window->Text1->document()->toPlainText(); });
            editor.closeDocument(window);
            return ns;
        });
}

void recovery(Editor& editor, const QString& path, const QByteArray& bytes) {
    const QString name =
        QStringLiteral("recovery of 10 MB left by a killed editor, Yes, shown, against its open");
    if (!wantedHere(name)) return;
    const QByteArray journal = leftJournal(path, bytes);
    const QString folder =
        QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/ludwen/editor-bench1");
    YesDialogs yes;
    Plan plan;
    plan.warmup = 1;
    plan.runs = scaledRuns(7);
    setSection(kSection);
    compare(
        name, QStringLiteral("at most 2"), 2, plan,
        [&] {
            QDir().mkpath(folder);
            writeFile(folder + QStringLiteral("/lock"), QByteArray());
            writeFile(folder + QStringLiteral("/document-1.journal"), journal);
            installDialogSeam(&yes);
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] {
                offerLeftJournals();
                window = editor.frame->activeDocument();
                waitPainted(window->Text1);
            });
            installDialogSeam(&editor.dialogs);
            if (window->Text1->textLength() != bytes.size() + 600 * 5)
                std::fprintf(stderr, "warning: the recovery did not bring the text back\n");
            editor.closeDocument(window);
            completeJournals();
            return ns;
        },
        [&] {
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] { window = editor.open(path); });
            editor.closeDocument(window);
            return ns;
        });
}

} // namespace

void journalCases(Editor& editor) {
    const QByteArray bytes = makeDocumentBytes(kSize, Breaks::CrLf, 3);
    const QString path = editor.path(QStringLiteral("journaled.txt"));
    writeFile(path, bytes);
    keyAndMinute(editor, path);
    firstWrite(editor, path);
    recovery(editor, path, bytes);
}
