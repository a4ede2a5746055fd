#include "platform/FileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<qint64> FileLen(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

FileReadResult ReadWholeFile(const QString& path) {
    FileReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("No such file.");
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("Not a file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.opened = true;
    result.bytes = file.readAll();
    result.complete = file.error() == QFileDevice::NoError;
    if (!result.complete) {
        result.error = file.errorString();
        result.bytes.clear();
    }
    return result;
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("%1 is a folder, not a file.").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString();
    return QString();
}
