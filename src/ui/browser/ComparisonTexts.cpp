#include "ComparisonTexts.h"

#include "spectrum/SpectrumBand.h"

QString ComparisonTexts::momentText(const QDateTime &moment, const QDateTime &reference, const QLocale &locale)
{
    if (!moment.isValid())
        return tr("上次扫描");
    const QDate day = moment.date();
    if (reference.isValid() && day == reference.date())
        return locale.toString(moment.time(), tr("HH:mm", "a time of day, as QTime formats it"));
    if (reference.isValid() && day.year() == reference.date().year())
        return locale.toString(day, tr("M 月 d 日", "a date of this year, as QDate formats it"));
    return locale.toString(day, tr("yyyy 年 M 月 d 日", "a date of another year, as QDate formats it"));
}

QString ComparisonTexts::changeSinceText(const QDateTime &since, const QDateTime &until, bool untilNow,
                                         std::int64_t difference, const QLocale &locale)
{
    const QDateTime reference = untilNow ? QDateTime::currentDateTime() : until;
    const QString change = signedSizeText(difference, locale);
    if (untilNow)
        return tr("自 %1 以来 %2", "since a moment, the change").arg(momentText(since, reference, locale), change);
    return tr("%1至%2 %3", "from a moment to another, the change")
        .arg(momentText(since, reference, locale), momentText(until, reference, locale), change);
}
