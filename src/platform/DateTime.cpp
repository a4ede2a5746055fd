#include "platform/DateTime.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
std::function<QDateTime()> g_clock;

QString LongTimeFormatWithoutZone(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "t" (and "tt", "ttt", "tttt") name the zone; drop them with the space in front.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    format.remove(zone);
    return format.trimmed();
}
} // namespace

QString GeneralDate(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), LongTimeFormatWithoutZone(locale));
}

QString GeneralDateNow() {
    return GeneralDate(g_clock ? g_clock() : QDateTime::currentDateTime());
}

void SetClockForTesting(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}
