#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The date and time in the user's general date format: the short date, a space, the long time,
// without the time zone.
QString GeneralDate(const QDateTime& when);
QString GeneralDateNow();

// Tests fix the clock here; nullptr restores the real one.
void SetClockForTesting(std::function<QDateTime()> clock);
