// How the title block tells the time of the earlier scan and the change.

#include "ui/browser/ComparisonTexts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

QDateTime utc(int year, int month, int day, int hour = 4, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

// As short as tells it apart from today: the time on the same day, the date
// in the same year, else the full date; in the user's local time.
TEST(ComparisonTexts, TellsTheEarlierScansMomentAsShortAsItCan)
{
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QDateTime now = utc(2026, 12, 8, 4); // 12:00 in Shanghai
    const struct {
        const char *what;
        QDateTime since;
        QDateTime until;
        bool untilNow;
        std::int64_t difference;
        QString text;
    } cases[] = {
        {"today", utc(2026, 12, 8, 1, 5), {}, true, 3'400'000'000, u"自 09:05 以来 +3.4 GB"_s},
        {"this year", utc(2026, 12, 1), {}, true, 3'400'000'000, u"自 12 月 1 日以来 +3.4 GB"_s},
        {"another year", utc(2025, 3, 2), {}, true, -340'000'000, u"自 2025 年 3 月 2 日以来 −340 MB"_s},
        {"local midnight passed", utc(2026, 12, 7, 20), {}, true, 0, u"自 04:00 以来 无变化"_s},
        {"a record of its own", utc(2026, 12, 1), utc(2026, 12, 8, 1), false, 1000, u"12 月 1 日 至 09:00 +1 KB"_s},
        {"unknown", QDateTime(), {}, true, 1000, u"自 上次扫描以来 +1 KB"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            ComparisonTexts::changeSinceText(c.since, c.until, c.untilNow, c.difference, locale, now).toStdString(),
            c.text.toStdString());
    }
    ::unsetenv("TZ");
    ::tzset();
}
