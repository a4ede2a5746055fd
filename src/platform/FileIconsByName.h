#pragma once

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

// The file dialog's icons and types, from a file's name and what stat says of it, never from its
// content. Qt's own provider asks the MIME database, which opens and reads every file whose name
// leaves its type in doubt: listing a folder read each such file, and one whose read never
// returns (/proc/kmsg, a device, a file on a hung network share) stopped the editor for good.
class FileIconsByName : public QAbstractFileIconProvider {
  public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

  private:
    QMimeDatabase mimeTypes_;
};
