#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store: text values by application, section and key, one INI file per
// application in the user's configuration folder. Every write reaches the disk before it returns.
// A store that is missing reads as empty; one that cannot be read (not a file, no permission, not
// in the store's format) reads as what can be made of it and is never written, so that nothing
// of the user's is lost.

QString ReadSetting(const QString& application, const QString& section, const QString& key);
// False when the store could not be written.
bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);
// The section's pairs in key order; nothing when the section is absent.
QList<QPair<QString, QString>> ListSection(const QString& application, const QString& section);

// Where the application's store is kept, for telling the user.
QString SettingsStorePath(const QString& application);
