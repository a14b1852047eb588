#include "ComparisonTexts.h"

#include "spectrum/SpectrumBand.h"

namespace {

// A moment of the same day is told by its time, any other by its date.
bool isSameDay(const QDateTime &moment, const QDateTime &now)
{
    return moment.isValid() && moment.toLocalTime().date() == now.toLocalTime().date();
}

} // namespace

QString ComparisonTexts::momentText(const QDateTime &moment, const QDateTime &now, const QLocale &locale)
{
    if (!moment.isValid())
        return tr("上次扫描");
    // The scans keep UTC; the user reads the local time.
    const QDateTime local = moment.toLocalTime();
    if (isSameDay(moment, now))
        return locale.toString(local.time(), tr("HH:mm", "a time of day, as QTime formats it"));
    if (local.date().year() == now.toLocalTime().date().year())
        return locale.toString(local.date(), tr("M 月 d 日", "a date of this year, as QDate formats it"));
    return locale.toString(local.date(), tr("yyyy 年 M 月 d 日", "a date of another year, as QDate formats it"));
}

QString ComparisonTexts::changeSinceText(const QDateTime &since, const QDateTime &until, bool untilNow,
                                         std::int64_t difference, const QLocale &locale, const QDateTime &now)
{
    const QString change = signedSizeText(difference, locale);
    const QString from = momentText(since, now, locale);
    if (!untilNow)
        return tr("%1 至 %2 %3", "from a moment to another, the change")
            .arg(from, momentText(until, now, locale), change);
    // A date ends in a word, a time in digits, which stand apart.
    if (isSameDay(since, now))
        return tr("自 %1 以来 %2", "since a time of today, the change").arg(from, change);
    return tr("自 %1以来 %2", "since a date, the change").arg(from, change);
}
