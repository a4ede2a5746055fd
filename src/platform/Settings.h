#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// The per-user settings store: text values by application, section and key, one INI file per
// application in the user's configuration folder, in QSettings' format. Every write reaches the
// disk before it returns and replaces the whole file at once, so a reader, or a program killed at
// any moment, finds the store as it was or as it became. A store that is missing reads as empty;
// one that cannot be read (not a file, no permission, not in the store's format, larger than
// kLargestStore) reads as what can be made of it and is never written, so that nothing of the
// user's is lost. With no configuration folder to be had there is no store: it reads as empty and
// takes no write.

using SettingPairs = QList<QPair<QString, QString>>;

QString ReadSetting(const QString& application, const QString& section, const QString& key);
// False when the store could not be written.
bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);
// The section's pairs in key order; nothing when the section is absent.
SettingPairs ListSection(const QString& application, const QString& section);

struct SectionChange {
    bool written = false;
    SettingPairs pairs; // the section as the store holds it now
};
// Reads the section once, and writes the pairs that change makes of it in one write of the store,
// with other writers of the store kept out in between. Nothing to write counts as written.
SectionChange changeSection(const QString& application, const QString& section,
                            const std::function<SettingPairs(const SettingPairs&)>& change);

// The user's configuration folder: an absolute XDG_CONFIG_HOME, else ~/.config; empty when
// neither is known.
QString userConfigFolder();

// Where the application's store is kept, for telling the user; empty when there is no place.
QString settingsStorePath(const QString& application);

// A store larger than this is a fault, not a list: it is not read at all.
constexpr qint64 kLargestStore = 1024 * 1024;

// What keeps a store from being used as a store, before anything is read or written.
enum class StoreTrouble {
    None,     // usable, or some fault only reading or writing it shows
    NoFolder, // no configuration folder: neither XDG_CONFIG_HOME nor HOME is an absolute path
    TooLarge, // larger than kLargestStore
};
StoreTrouble storeTrouble(const QString& application);

// How many times the store was read whole and written whole, for tests.
struct SettingsTraffic {
    int reads = 0;
    int writes = 0;
};
SettingsTraffic storeTraffic();
