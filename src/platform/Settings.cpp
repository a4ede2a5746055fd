#include "platform/Settings.h"

#include <QSettings>

QString ReadSetting(const QString& application, const QString& section, const QString& key) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    store.beginGroup(section);
    return store.value(key).toString();
}

bool WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    if (store.status() != QSettings::NoError || !store.isWritable()) return false;
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

QList<QPair<QString, QString>> ListSection(const QString& application, const QString& section) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    store.beginGroup(section);
    QList<QPair<QString, QString>> pairs;
    for (const QString& key : store.childKeys())
        pairs.append({key, store.value(key).toString()});
    return pairs;
}
