#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A value of the settings store's text, read and written as QSettings' INI format has it.

// What QSettings makes of a value's text (the part behind '=') as a string.
QString unescapedIniValue(QByteArrayView raw);

// The text QSettings writes for a string value.
QByteArray escapedIniValue(QString text);
