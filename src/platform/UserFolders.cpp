/*
 * Finds a base folder from the environment, read afresh on each call.
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>

QString userBaseFolder(const char* variable, const char* underHome) {
    const QString set = QFile::decodeName(qgetenv(variable));
    // An unset or empty variable fails this test too, leaving HOME to decide.
    if (set.startsWith(u'/')) return QDir::cleanPath(set);
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (home.startsWith(u'/')) return QDir::cleanPath(home + u'/' + QLatin1String(underHome));
    return QString();
}
