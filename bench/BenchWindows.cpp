/*
 * Builds and drives the windows that a benchmark times: the editor's own frame, and a bare frame
 * of Qt's widgets that does the same work. A timed open on either side ends in waitPainted, which
 * runs the event loop until the viewport has had a paint event. Windows are closed outside the
 * timed part, and settle then carries out their deletion so that the next run does not pay for it.
 * Editor sets up its folders, settings path and dialogs before it makes the frame, and takes them
 * down after the frame is gone.
 */
#include "BenchWindows.h"

#include "Harness.h"

#include "files/OpenFile.h"
#include "platform/Program.h"
#include "shell/DocumentTable.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <unistd.h>

namespace {

class PaintWatch : public QObject {
  public:
    bool painted = false;

  protected:
    // Returning false lets the event go on to the viewport, so the paint is still done in full
    // before the loop in waitPainted looks at the flag again.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

} // namespace

// Counts only a paint that arrives after the filter is installed, so call it right after the
// window is shown or loaded; for one already painted and idle it waits the full 60 seconds. A
// timeout only prints a warning, and the caller goes on.
void waitPainted(QPlainTextEdit* edit) {
    PaintWatch watch;
    edit->viewport()->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    while (!watch.painted && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    edit->viewport()->removeEventFilter(&watch);
    if (!watch.painted) std::fprintf(stderr, "warning: a window did not paint\n");
}

void settle() {
    // processEvents alone leaves deferred deletes waiting when it is called outside a running
    // event loop, so they are sent by name first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void activateTopLevel(QWidget* window) {
    window->raise();
    window->activateWindow();
    QElapsedTimer timer;
    timer.start();
    // Gives up quietly after two seconds, so a caller cannot take the window to be active.
    while (!window->isActiveWindow() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void typeAndTakeBack(QWidget* area) {
    QTest::keyClick(area, Qt::Key_A);
    QTest::keyClick(area, Qt::Key_Backspace);
    QCoreApplication::processEvents();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too, and either one ends the whole process.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages: 5000 pages of 4096 bytes give 20,480,000.
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

FloorFrame::FloorFrame() {
    window.move(kFloorPlace);
    window.resize(kFrameSize);
    area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.show();
}

QMdiSubWindow* FloorFrame::addEdit(const QString& text, QPlainTextEdit** editOut) {
    return addFilled(
        [&](QPlainTextEdit* edit) {
            if (!text.isEmpty()) edit->setPlainText(text);
        },
        editOut);
}

QMdiSubWindow* FloorFrame::addLeanEdit(const QString& text, QPlainTextEdit** editOut) {
    return addFilled(
        [&](QPlainTextEdit* edit) {
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            QTextDocument* document = edit->document();
            // Undo goes off before the insertion, so the text is not recorded for undo as it goes
            // in.
            document->setUndoRedoEnabled(false);
            QTextCursor(document).insertText(text);
        },
        editOut);
}

QMdiSubWindow* FloorFrame::addFilled(const std::function<void(QPlainTextEdit*)>& fill,
                                     QPlainTextEdit** editOut) {
    auto* child = new QMdiSubWindow;
    // Closing the child only posts its deletion; the child and its edit stay valid until settle
    // runs.
    child->setAttribute(Qt::WA_DeleteOnClose);
    // A caption as long as the editor's: drawing it is Qt's work in both.
    child->setWindowTitle(QStringLiteral("Untitled:%1").arg(++made));
    auto* edit = new QPlainTextEdit(child);
    // The text goes in before the child is shown, so the first paint already has it.
    fill(edit);
    child->setWidget(edit);
    child->resize(kDocumentSize);
    area->addSubWindow(child);
    child->show();
    area->setActiveSubWindow(child);
    if (editOut) *editOut = edit;
    return child;
}

bool holdsText(const QPlainTextEdit* edit, const QString& text) {
    QString expected;
    expected.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            expected += QChar::ParagraphSeparator;
            // CR LF is one break, so its LF is skipped: "a\r\nb\rc" becomes three paragraphs, not
            // four.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            expected += c;
        }
    }
    // toRawText keeps no-break spaces, which toPlainText would turn into plain ones and so report
    // a false difference.
    return edit->document()->toRawText() == expected;
}

Editor::Editor() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    setEndAtOnceHook([] {});
    installDialogSeam(&dialogs);
    // The frame comes last, so that it starts with the paths and dialogs above already in place.
    frame = std::make_unique<frmMDI>();
    frame->move(kFramePlace);
    waitPainted(frame->activeDocument()->Text1);
}

Editor::~Editor() {
    for (frmNotePad* w : frame->documentWindows())
        SetChanged(w->slot(), false);
    // The frame goes while the silent dialogs are still installed, and they are uninstalled before
    // the member itself is destroyed.
    frame.reset();
    installDialogSeam(nullptr);
    setEndAtOnceHook(nullptr);
}

frmNotePad* Editor::open(const QString& path) {
    LoadDocument(path);
    frmNotePad* window = frame->activeDocument();
    waitPainted(window->Text1);
    return window;
}

void Editor::closeDocument(frmNotePad* window) {
    SetChanged(window->slot(), false);
    window->close();
    settle();
}

double floorOpenNs(FloorFrame& floor, const QString& text, bool check) {
    QPlainTextEdit* edit = nullptr;
    QMdiSubWindow* child = nullptr;
    const double ns = timeNs([&] {
        child = floor.addLeanEdit(text, &edit);
        waitPainted(edit);
    });
    // The check must come before the close, since settle deletes the edit; both lie outside the
    // timed part.
    if (check && !holdsText(edit, text))
        std::fprintf(stderr, "warning: the floor's edit does not hold the text\n");
    child->close();
    settle();
    return ns;
}
