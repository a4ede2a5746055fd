#include "platform/Settings.h"

#include "platform/IniText.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace {

// Long enough for another editor to finish its write; a lock held longer is taken as a fault.
constexpr int kLockWaitMs = 2000;

SettingsTraffic g_traffic;

QString storeFile(const QString& application) {
    const QString folder = userConfigFolder();
    if (folder.isEmpty()) return QString();
    return folder + u'/' + application + QStringLiteral(".ini");
}

// The whole store: empty when it is missing, nothing when it cannot be read. Anything but a
// regular file (a folder, a pipe) is not opened at all, nor is a store too large to be a list.
std::optional<QByteArray> readStore(const QString& file) {
    if (file.isEmpty()) return QByteArray();
    const QFileInfo info(file);
    if (!info.exists()) return QByteArray();
    if (!info.isFile() || info.size() > kLargestStore) return std::nullopt;
    ++g_traffic.reads;
    QFile store(file);
    if (!store.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte more than the bound tells a store that grew since it was looked at.
    QByteArray bytes = store.read(kLargestStore + 1);
    if (store.error() != QFileDevice::NoError || bytes.size() > kLargestStore) return std::nullopt;
    return bytes;
}

// The new content goes to a file beside the store, which then takes the store's place.
bool writeStore(const QString& file, const QByteArray& bytes) {
    ++g_traffic.writes;
    QSaveFile store(file);
    return store.open(QIODevice::WriteOnly) && store.write(bytes) == bytes.size() && store.commit();
}

// A writer killed between making a lock file and writing its owner into it leaves an empty
// lock, which Qt honours for half a minute. A live writer names itself at once, so a lock that
// names nobody after a second is taken for what it is.
bool leftByKilledWriter(const QString& lockFile) {
    const QFileInfo info(lockFile);
    return info.isFile() && info.size() == 0 && info.lastModified().isValid() &&
           info.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000;
}

// Qt takes away a dead writer's lock only while holding a second lock beside it, so a writer
// killed while making that one blocks every later writer as well. Qt's removal holds the file's
// own lock first, which a live writer keeps from the moment it made the file.
bool clearLeftLocks(const QString& lockFile) {
    bool cleared = false;
    for (const QString& file : {lockFile + QStringLiteral(".rmlock"), lockFile})
        if (leftByKilledWriter(file)) cleared = QLockFile(file).removeStaleLockFile() || cleared;
    return cleared;
}

bool takeLock(QLockFile& lock, const QString& lockFile) {
    if (lock.tryLock(kLockWaitMs)) return true;
    return lock.error() == QLockFile::LockFailedError && clearLeftLocks(lockFile) &&
           lock.tryLock(kLockWaitMs);
}

SettingPairs listed(const QString& application, const QString& section) {
    const std::optional<QByteArray> bytes = readStore(storeFile(application));
    return bytes ? readIniSection(*bytes, section).pairs : SettingPairs();
}

} // namespace

QString userConfigFolder() {
    return userBaseFolder("XDG_CONFIG_HOME", ".config");
}

QString settingsStorePath(const QString& application) {
    return storeFile(application);
}

StoreTrouble storeTrouble(const QString& application) {
    const QString file = storeFile(application);
    if (file.isEmpty()) return StoreTrouble::NoFolder;
    const QFileInfo info(file);
    if (info.isFile() && info.size() > kLargestStore) return StoreTrouble::TooLarge;
    return StoreTrouble::None;
}

SettingsTraffic storeTraffic() {
    return g_traffic;
}

QString ReadSetting(const QString& application, const QString& section, const QString& key) {
    for (const auto& [name, value] : listed(application, section))
        if (name == key) return value;
    return QString();
}

SettingPairs ListSection(const QString& application, const QString& section) {
    // In key order, as QSettings lists them: for the recent files, the order they were created.
    SettingPairs pairs = listed(application, section);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value) {
    return changeSection(application, section,
                         [&](const SettingPairs&) {
                             return SettingPairs{{key, value}};
                         })
        .written;
}

SectionChange changeSection(const QString& application, const QString& section,
                            const std::function<SettingPairs(const SettingPairs&)>& change) {
    const QString file = storeFile(application);
    if (file.isEmpty()) return {};
    const QFileInfo info(file);
    if (info.exists() && !info.isFile()) return {};
    // QSettings keeps other writers out with the same lock file.
    QDir().mkpath(info.absolutePath());
    const QString lockFile = file + QStringLiteral(".lock");
    QLockFile lock(lockFile);
    if (!takeLock(lock, lockFile)) return {false, listed(application, section)};
    const std::optional<QByteArray> bytes = readStore(file);
    if (!bytes) return {};
    const IniSection before = readIniSection(*bytes, section);
    const SettingPairs values = change(before.pairs);
    if (values.isEmpty()) return {true, before.pairs};
    // A store that is not all in the format would lose what could not be read.
    if (!before.wellFormed) return {false, before.pairs};
    const QByteArray after = withIniValues(*bytes, section, values);
    if (!writeStore(file, after)) return {false, before.pairs};
    return {true, readIniSection(after, section).pairs};
}
