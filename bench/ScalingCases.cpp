// How the open, the search and the save grow with the document: each at 65,000 bytes, 1 MB,
// 10 MB, 50 MB and the read bound of 64 MiB, against its floor at the same size.

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Floors.h"
#include "Harness.h"

#include "edit/Search.h"
#include "files/SaveFile.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <algorithm>

namespace {

const QString kSection = scalingSection();

// A case of this table runs when its own name or the table's holds the word asked for.
bool wantedHere(const QString& name) {
    return wanted(name) || wanted(kSection);
}

void atSize(Editor& editor, FloorFrame& floor, const ScalingSize& size) {
    const QString label = size.label();
    const QString openName = QStringLiteral("open, %1").arg(label);
    const QString searchName =
        QStringLiteral("search finding nothing, down, case matched, %1").arg(label);
    const QString saveName = QStringLiteral("save, %1").arg(label);
    if (!wantedHere(openName) && !wantedHere(searchName) && !wantedHere(saveName)) return;
    const QByteArray bytes = size.document();
    const QString text = decodeBytes(bytes);
    const QString path = editor.path(QStringLiteral("scaling.txt"));
    writeFile(path, bytes);
    // Synced before the rows: dirty, the file would be written back whenever the kernel's flusher
    // comes round, maybe inside an fsync of the save rows.
    syncToDisk(path);
    Plan plan;
    plan.warmup = 1;
    plan.runs = size.runs;
    if (wantedHere(openName))
        compare(
            openName, QStringLiteral("at most 1.2"), 1.2, plan,
            [&] {
                frmNotePad* window = nullptr;
                const double ns = timeNs([&] { window = editor.open(path); });
                if (window->Text1->Text() != text)
                    std::fprintf(stderr, "warning: the open document is not the file's text\n");
                editor.closeDocument(window);
                return ns;
            },
            [&] { return floorOpenNs(floor, text, true); });

    if (size.breaks != Breaks::CrLf || (!wantedHere(searchName) && !wantedHere(saveName))) return;
    // The search and the save cost a fraction of the open, and the save's fsync swings with the
    // disk: five runs a side left the 10 MB save's median anywhere from 1 to 4 times the floor's.
    plan.runs = std::max(size.runs, 15);
    frmNotePad* document = editor.open(path);
    TextArea* area = document->Text1;
    const QByteArray absent(kAbsentWord);
    volatile std::ptrdiff_t sink = 0;
    if (wantedHere(searchName))
        compareFloors(searchName, QStringLiteral("shown"), 0, plan,
                      [&] {
                          area->SetSelStart(0);
                          SearchText = QString::fromLatin1(kAbsentWord);
                          MatchCase = 1;
                          SearchDirection = 1;
                          FreshSearch = true;
                          return timeNs([&] { SearchNext(area); });
                      },
                      {{QStringLiteral("memmem"),
                        [&] { return timeNs([&] { sink = findForward(bytes, absent); }); }}});
    if (wantedHere(saveName)) {
        const QString ours = editor.path(QStringLiteral("scaling-ours.txt"));
        const QString bare = editor.path(QStringLiteral("scaling-floor.txt"));
        const QByteArray saved = bytes + "\r\n";
        // The floor's key goes to a bare edit of the same text, as ours goes to the document.
        QPlainTextEdit* bareEdit = nullptr;
        QMdiSubWindow* bareWindow = floor.addEdit(text, &bareEdit);
        waitPainted(bareEdit);
        compareFloors(saveName, QStringLiteral("shown"), 0, plan,
                      [&] {
                          typeAndTakeBack(area);
                          return timeNs([&] { WriteDocument(document, ours); });
                      },
                      {{QStringLiteral("QSaveFile, fsync, rename, folder fsync"), [&] {
                            typeAndTakeBack(bareEdit);
                            return timeNs([&] { writeDurably(bare, saved); });
                        }}});
        bareWindow->close();
        settle();
        if (readFile(ours) != saved)
            std::fprintf(stderr, "warning: the saved file is not the document\n");
    }
    editor.closeDocument(document);
}

} // namespace

QString scalingSection() {
    return QStringLiteral("How the open, the search and the save grow");
}

QString ScalingSize::label() const {
    return breaks == Breaks::CrLf ? QLatin1String(size)
                                  : QLatin1String(size) + QStringLiteral(", mixed breaks");
}

QByteArray ScalingSize::document() const {
    return makeDocumentBytes(bytes, breaks, 11);
}

const std::vector<ScalingSize>& scalingSizes() {
    // The mixed breaks only for the open: the search and the save read the same bytes either way.
    static const std::vector<ScalingSize> sizes = {
        {65'000, "65,000 bytes", Breaks::CrLf, 21},
        {1'000'000, "1 MB", Breaks::CrLf, 11},
        {10'000'000, "10 MB", Breaks::CrLf, 5},
        {10'000'000, "10 MB", Breaks::Mixed, 5},
        {50'000'000, "50 MB", Breaks::CrLf, 3},
        {64 * 1024 * 1024 - 2, "64 MiB", Breaks::CrLf, 3}};
    return sizes;
}

void scalingCases(Editor& editor, FloorFrame& floor) {
    setSection(scalingSection());
    for (const ScalingSize& size : scalingSizes())
        atSize(editor, floor, size);
}
