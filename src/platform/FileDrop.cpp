#include "platform/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

QString localFileOfUrl(const QUrl& url) {
    // file://otherhost/... names a file on another machine, not one this one can open.
    const QString host = url.host();
    if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost")))
        return QString();
    // Qt reads a name with a host as a network share ("//localhost/etc/hostname"): here the
    // host is this machine and the path is the file.
    return host.isEmpty() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
}

QStringList droppedLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        const QString path = localFileOfUrl(url);
        if (path.isEmpty()) return {};
        paths << path;
    }
    return paths;
}

FileDropTarget::FileDropTarget(QWidget* watched) : QObject(watched) {
    watched->setAcceptDrops(true);
    watched->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Enter and move events derive from QDropEvent, so the cast holds for all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = droppedLocalFiles(drop->mimeData());
    if (paths.isEmpty()) return QObject::eventFilter(watched, event);
    // Opening takes a copy: a move accepted here would have a file manager delete the file.
    if (!(drop->possibleActions() & Qt::CopyAction)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Queued with this as context: the call is dropped if the target is destroyed first.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
    return true;
}
