#pragma once

#include "platform/DialogSeam.h"
#include "shell/frmMDI.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class frmNotePad;

// The windows both sides of a case run in: the editor's frame in this process, and a bare frame
// of Qt's own widgets of the same sizes beside it.

// The editor's sizes, so that the floor lays out and paints as much as the editor does.
constexpr QPoint kFramePlace(68, 117);
constexpr QSize kFrameSize(484, 351);
constexpr QSize kDocumentSize(410, 266);
// The floor's frame stands beside the editor's, so both stay on screen.
constexpr QPoint kFloorPlace(620, 117);

// Every dialog answers at once: OK, or Cancel for a file unless a file was given for the next
// file dialog.
class SilentDialogs : public DialogSeam {
  public:
    std::optional<QString> nextFile;
    int message(const MessageRequest&) override { return 1; }
    std::optional<QString> file(const FileRequest&) override { return std::exchange(nextFile, {}); }
};

// Runs the event loop until the text edit has shown, laid out and painted its text.
void waitPainted(QPlainTextEdit* edit);
// Deletes what waits to be deleted and handles what is pending.
void settle();
// Raises a top-level window and waits until it is the active one, so that keys reach it.
void activateTopLevel(QWidget* window);
// A key typed and taken back, handled: the untimed edit before each run of a save row, on every
// side. Its handling slows the large write that follows it, in any text edit and whatever code
// writes, so a side without it would be measured on a quieter machine.
void typeAndTakeBack(QWidget* area);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The resident set of this process, in bytes.
long residentBytes();

struct FloorFrame {
    QMainWindow window;
    QMdiArea* area = nullptr;
    int made = 0;

    FloorFrame();
    // A new subwindow holding a QPlainTextEdit of the text, shown and made active.
    QMdiSubWindow* addEdit(const QString& text, QPlainTextEdit** editOut = nullptr);
    // The same, the text put in the leanest way Qt's public API has: the vertical scroll bar
    // always shown (as the editor's is, so the layout is not redone when it appears), the
    // document's undo off, and the whole text in one QTextCursor::insertText.
    QMdiSubWindow* addLeanEdit(const QString& text, QPlainTextEdit** editOut = nullptr);

  private:
    QMdiSubWindow* addFilled(const std::function<void(QPlainTextEdit*)>& fill,
                             QPlainTextEdit** editOut);
};

// Whether the edit's document holds text exactly, each of its line breaks (CR LF, lone CR, lone
// LF) a paragraph of Qt's.
bool holdsText(const QPlainTextEdit* edit, const QString& text);

struct Editor {
    QTemporaryDir dir;
    SilentDialogs dialogs;
    std::unique_ptr<frmMDI> frame;

    Editor();
    ~Editor();
    QString path(const QString& name) const { return dir.filePath(name); }
    // LoadDocument of the file, until its window has painted.
    frmNotePad* open(const QString& path);
    void closeDocument(frmNotePad* window);
};

// The floor's open: a new lean subwindow with the text, until it has painted; then closed again.
// With check set, says on standard error when the edit does not hold the text exactly.
double floorOpenNs(FloorFrame& floor, const QString& text, bool check = false);
