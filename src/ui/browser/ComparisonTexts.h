#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

// The words a comparison is told in, above the plot.
class ComparisonTexts
{
    Q_DECLARE_TR_FUNCTIONS(ComparisonTexts)

public:
    // When a scan was made, as short as tells it apart from `now`: a time of
    // the same day, a date of the same year, else a full date; in local time.
    static QString momentText(const QDateTime &moment, const QDateTime &now = QDateTime::currentDateTime(),
                              const QLocale &locale = QLocale());
    // "自 12 月 1 日以来 +3.4 GB": the change of a folder since the earlier
    // scan, up to now or, when the later scan is a record of its own, up to
    // its time ("12 月 1 日至 12 月 8 日 +3.4 GB").
    static QString changeSinceText(const QDateTime &since, const QDateTime &until, bool untilNow,
                                   std::int64_t difference, const QLocale &locale = QLocale(),
                                   const QDateTime &now = QDateTime::currentDateTime());
};
