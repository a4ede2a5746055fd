/*
 * Picks icons and type names for directory entries without opening the files. Both lookups ask
 * first whether the entry is a root or a folder, then match the bare file name against the MIME
 * database. What that leaves unnamed gets the style's plain file icon, or a type name worked out
 * from stat.
 */
#include "platform/FileIconsByName.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <sys/stat.h>

QIcon FileIconsByName::icon(IconType type) const {
    QStyle* style = QApplication::style();
    switch (type) {
    case Computer:
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case Network:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    // Shares the return below, so a value outside the listed cases gets the plain file icon too.
    case File:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon FileIconsByName::icon(const QFileInfo& info) const {
    // A root is also a folder, so it has to be asked about first.
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    // The name alone: the database's globs, never the file's first bytes.
    const QMimeType mime =
        mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) {
        // The specific name goes first: "notes.txt" tries text-plain, then text-x-generic, and
        // takes the first that the theme has.
        for (const QString& name : {mime.iconName(), mime.genericIconName()})
            if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    }
    return icon(File);
}

QString FileIconsByName::type(const QFileInfo& info) const {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    if (info.isFile()) {
        const QMimeType mime =
            mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.isDefault() || mime.comment().isEmpty() ? QStringLiteral("File")
                                                            : mime.comment();
    }
    // Neither file nor folder: what the entry is, as stat tells it.
    struct stat status {};
    // stat follows links and opens nothing, so a link to a pipe reads as "Pipe" and a pipe without
    // a writer cannot block here.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode)) return QStringLiteral("Pipe");
        if (S_ISSOCK(status.st_mode)) return QStringLiteral("Socket");
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return QStringLiteral("Device");
    }
    // A link whose target is missing fails both isFile and stat; isSymLink looks at the link
    // itself.
    if (info.isSymLink()) return QStringLiteral("Broken link");
    return QStringLiteral("Unknown");
}
