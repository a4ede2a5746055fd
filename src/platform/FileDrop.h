#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QUrl;
class QWidget;

// A file: URL on this machine (file:///... or file://localhost/...) as its local path; empty for
// any other.
QString localFileOfUrl(const QUrl& url);

// The paths of a drag that carries local files only (file: URLs on this machine, in the order
// given); empty for anything else (text, a web link, a mix), which the widget under the drop
// takes as it always has.
QStringList droppedLocalFiles(const QMimeData* data);

// Watches a widget (a scroll area's viewport) for drags of local files: shows them accepted as
// a copy, and reports the paths once the drop is over. Other drags pass on untouched.
class FileDropTarget : public QObject {
    Q_OBJECT

  public:
    explicit FileDropTarget(QWidget* watched);

  signals:
    // After the drop has been answered, so the source is not kept waiting on what opening does
    // (a message box, a large file).
    void filesDropped(const QStringList& paths);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
