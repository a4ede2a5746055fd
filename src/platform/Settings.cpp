#include "platform/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace {

// QSettings offers no way to ask where a store lives without opening it, and opening a pipe that
// stands in its place would hang the editor; a store of another name in the same folder answers.
QString StoreFile(const QString& application) {
    const QSettings neighbour(QSettings::IniFormat, QSettings::UserScope,
                              QStringLiteral("Ludwen-store-location"));
    return QFileInfo(neighbour.fileName()).absolutePath() + u'/' + application +
           QStringLiteral(".ini");
}

// Missing, or a regular file: anything else (a folder, a pipe) is not opened at all.
bool MayOpen(const QString& file) {
    const QFileInfo info(file);
    return !info.exists() || info.isFile();
}

// True when QSettings reads the whole store without a fault. Only then may it be written:
// QSettings writes back what it could read, and would drop the rest. QSettings keeps what it
// read of a file in memory and does not report a fault twice, so a copy is read afresh.
bool ReadsWhole(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return true;
    if (!info.isFile()) return false;
    QFile store(file);
    if (!store.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = store.readAll();
    if (store.error() != QFileDevice::NoError) return false;
    // Beside the store: where the store itself can be written, so can the copy.
    QTemporaryFile copy(file + QStringLiteral(".XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) return false;
    QSettings probe(copy.fileName(), QSettings::IniFormat);
    probe.allKeys();
    return probe.status() == QSettings::NoError;
}

} // namespace

QString SettingsStorePath(const QString& application) {
    return StoreFile(application);
}

QString ReadSetting(const QString& application, const QString& section, const QString& key) {
    if (!MayOpen(StoreFile(application))) return QString();
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    store.beginGroup(section);
    return store.value(key).toString();
}

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value) {
    if (!ReadsWhole(StoreFile(application))) return false;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    if (store.status() != QSettings::NoError || !store.isWritable()) return false;
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

QList<QPair<QString, QString>> ListSection(const QString& application, const QString& section) {
    QList<QPair<QString, QString>> pairs;
    if (!MayOpen(StoreFile(application))) return pairs;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    store.beginGroup(section);
    for (const QString& key : store.childKeys())
        pairs.append({key, store.value(key).toString()});
    return pairs;
}
