/*
 * Turns a moment into text through the system locale, and takes the current moment from g_clock,
 * the state that generalDateNow and setClockForTesting share.
 */
#include "platform/DateTime.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// Empty means the system clock; generalDateNow tests for that at each call.
std::function<QDateTime()> g_clock;

QString longTimeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "t" (and "tt", "ttt", "tttt") name the zone; drop them with the space in front.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    // So "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(zone);
    return format.trimmed();
}
} // namespace

QString generalDate(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), longTimeFormatWithoutZone(locale));
}

QString generalDateNow() {
    return generalDate(g_clock ? g_clock() : QDateTime::currentDateTime());
}

void setClockForTesting(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}
