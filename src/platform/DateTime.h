#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The date and time in the user's general date format: the short date, a space, the long time,
// without the time zone.
QString generalDate(const QDateTime& when);
QString generalDateNow();

// Tests fix the clock here; nullptr restores the real one.
void setClockForTesting(std::function<QDateTime()> clock);
