/*
 * Compares formatted byte counts with exact texts in English, German and Chinese. Two settings act
 * on the result: the locale passed in decides the decimal mark, while the interface language
 * decides the word for bytes. The first test therefore switches the language for its whole length,
 * and the others rely on the Chinese source texts.
 */
#include "platform/ByteCountFormatter.h"
#include "support/InterfaceLanguageScope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct ByteCountCase {
    std::int64_t bytes;
    const char *english;
    const char *german;
};

} // namespace

TEST(ByteCountFormatter, DecimalUnitsRoundedToTheirPrecision)
{
    // English texts: the word for bytes is English, the digits the locale's.
    const InterfaceLanguageScope englishTexts(InterfaceLanguage::english);
    // Without the English texts the rows below 1000 would show the Chinese word, so the test stops
    // here.
    ASSERT_TRUE(englishTexts.installed());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // KB takes no decimals, MB up to one, GB and TB up to two, and trailing zeros are dropped.
    // Ties round away from zero: 12'050'000 is 12.05 MB and gives 12.1. The unit is settled after
    // rounding: 999'950'000 is 999.95 MB, which would round to 1000 MB and so becomes 1 GB. The
    // lowest int64 value has no positive counterpart, so negating it would overflow.
    const ByteCountCase cases[] = {
        {1, "1 byte", "1 byte"},
        {999, "999 bytes", "999 bytes"},
        {1000, "1 KB", "1 KB"},
        {1499, "1 KB", "1 KB"},
        {1500, "2 KB", "2 KB"},
        {4096, "4 KB", "4 KB"},
        {999'499, "999 KB", "999 KB"},
        // Rounding up to 1000 of a unit moves to the next unit.
        {999'500, "1 MB", "1 MB"},
        {1'000'000, "1 MB", "1 MB"},
        {12'345'678, "12.3 MB", "12,3 MB"},
        {12'050'000, "12.1 MB", "12,1 MB"},
        {2'000'000, "2 MB", "2 MB"},
        {999'950'000, "1 GB", "1 GB"},
        {1'234'567'890, "1.23 GB", "1,23 GB"},
        {1'500'000'000, "1.5 GB", "1,5 GB"},
        {1'005'000'000, "1.01 GB", "1,01 GB"},
        {999'999'999'999, "1 TB", "1 TB"},
        {3'210'000'000'000, "3.21 TB", "3,21 TB"},
        {4'000'000'000'000'000, "4 PB", "4 PB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB", "9,22 EB"},
        {-12'345'678, "-12.3 MB", "-12,3 MB"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22 EB", "-9,22 EB"},
    };
    for (const ByteCountCase &c : cases) {
        // Names the byte count in a failure, as all rows share the same two checks.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatByteCount(c.bytes, english), QString::fromUtf8(c.english));
        EXPECT_EQ(formatByteCount(c.bytes, german), QString::fromUtf8(c.german));
    }
}

TEST(ByteCountFormatter, ChineseTextsWriteBytesInChinese)
{
    // The test main shows the texts as written.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(formatByteCount(512, chinese), QStringLiteral("512 字节"));
    EXPECT_EQ(formatByteCount(0, chinese), QStringLiteral("0 字节"));
    EXPECT_EQ(formatByteCount(1000, chinese), QStringLiteral("1 KB"));
    EXPECT_EQ(formatByteCount(12'345'678, chinese), QStringLiteral("12.3 MB"));
    EXPECT_EQ(formatByteCount(1'234'567'890, chinese), QStringLiteral("1.23 GB"));
}

// Zero is where the two functions differ here: formatByteCount gives "0 字节", formatShownSize "0
// KB". The other two amounts read the same from both.
TEST(ByteCountFormatter, ShownSizesWriteNothingAsZeroKilobytes)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(formatShownSize(0, chinese), QStringLiteral("0 KB"));
    EXPECT_EQ(formatShownSize(512, chinese), QStringLiteral("512 字节"));
    EXPECT_EQ(formatShownSize(1'234'567'890, chinese), QStringLiteral("1.23 GB"));
}
