#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store: text values by application, section and key, one INI file per
// application in the user's configuration folder. Every write reaches the disk before it returns.

QString ReadSetting(const QString& application, const QString& section, const QString& key);
// False when the store could not be written.
bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);
// The section's pairs in key order; nothing when the section is absent.
QList<QPair<QString, QString>> ListSection(const QString& application, const QString& section);
