#pragma once

#include "platform/DialogSeam.h"
#include "shell/frmMDI.h"

#include <QMainWindow>
#include <QTemporaryDir>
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
};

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

// The floor's open: a new subwindow with the text, until it has painted; then closed again.
double floorOpenNs(FloorFrame& floor, const QString& text);
