#include "platform/Settings.h"

#include "platform/IniText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <optional>

namespace {

// Long enough for another editor to finish its write; a lock held longer is taken as a fault.
constexpr int kLockWaitMs = 2000;

SettingsTraffic g_traffic;

// QSettings offers no way to ask where a store lives without opening it, and opening a pipe that
// stands in its place would hang the editor; a store of another name in the same folder answers.
QString StoreFile(const QString& application) {
    const QSettings neighbour(QSettings::IniFormat, QSettings::UserScope,
                              QStringLiteral("Ludwen-store-location"));
    return QFileInfo(neighbour.fileName()).absolutePath() + u'/' + application +
           QStringLiteral(".ini");
}

// The whole store: empty when it is missing, nothing when it cannot be read. Anything but a
// regular file (a folder, a pipe) is not opened at all.
std::optional<QByteArray> ReadStore(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return QByteArray();
    if (!info.isFile()) return std::nullopt;
    ++g_traffic.reads;
    QFile store(file);
    if (!store.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = store.readAll();
    if (store.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The new content goes to a file beside the store, which then takes the store's place.
bool WriteStore(const QString& file, const QByteArray& bytes) {
    ++g_traffic.writes;
    QSaveFile store(file);
    return store.open(QIODevice::WriteOnly) && store.write(bytes) == bytes.size() && store.commit();
}

// A writer killed between making the lock file and writing its owner into it leaves an empty
// lock, which Qt honours for half a minute. A live writer names itself at once, so a lock that
// names nobody after a second is taken for what it is.
bool LeftByKilledWriter(QLockFile& lock, const QString& lockFile) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&pid, &host, &application))
        return false;
    const QDateTime made = QFileInfo(lockFile).lastModified();
    return made.isValid() && made.msecsTo(QDateTime::currentDateTime()) > 1000;
}

bool TakeLock(QLockFile& lock, const QString& lockFile) {
    if (lock.tryLock(kLockWaitMs)) return true;
    if (!LeftByKilledWriter(lock, lockFile)) return false;
    lock.removeStaleLockFile();
    return lock.tryLock(kLockWaitMs);
}

SettingPairs Listed(const QString& application, const QString& section) {
    const std::optional<QByteArray> bytes = ReadStore(StoreFile(application));
    return bytes ? ReadIniSection(*bytes, section).pairs : SettingPairs();
}

} // namespace

QString SettingsStorePath(const QString& application) {
    return StoreFile(application);
}

SettingsTraffic StoreTraffic() {
    return g_traffic;
}

QString ReadSetting(const QString& application, const QString& section, const QString& key) {
    for (const auto& [name, value] : Listed(application, section))
        if (name == key) return value;
    return QString();
}

SettingPairs ListSection(const QString& application, const QString& section) {
    // In key order, as QSettings lists them: for the recent files, the order they were created.
    SettingPairs pairs = Listed(application, section);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value) {
    return ChangeSection(application, section,
                         [&](const SettingPairs&) {
                             return SettingPairs{{key, value}};
                         })
        .written;
}

SectionChange ChangeSection(const QString& application, const QString& section,
                            const std::function<SettingPairs(const SettingPairs&)>& change) {
    const QString file = StoreFile(application);
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) return {};
    // QSettings keeps other writers out with the same lock file.
    QDir().mkpath(info.absolutePath());
    const QString lockFile = file + QStringLiteral(".lock");
    QLockFile lock(lockFile);
    if (!TakeLock(lock, lockFile)) return {false, Listed(application, section)};
    const std::optional<QByteArray> bytes = ReadStore(file);
    if (!bytes) return {};
    const IniSection before = ReadIniSection(*bytes, section);
    const SettingPairs values = change(before.pairs);
    if (values.isEmpty()) return {true, before.pairs};
    // A store that is not all in the format would lose what could not be read.
    if (!before.wellFormed) return {false, before.pairs};
    const QByteArray after = WithIniValues(*bytes, section, values);
    if (!WriteStore(file, after)) return {false, before.pairs};
    return {true, ReadIniSection(after, section).pairs};
}
