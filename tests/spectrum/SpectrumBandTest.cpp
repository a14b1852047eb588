/*
 * Checks the colours and names of the file classes and the values behind the bands of a spectrum
 * page: paging, the band that sums up what follows, labels, breakdown text, tooltips and sample
 * bands. Two local builders make the bands and byte counts by hand, so no scan or window is
 * needed. Most cases are table rows compared with exact strings, and a trace names the row that
 * failed. Number formats depend on the locale, so it is passed in wherever digits are checked.
 */
#include "spectrum/FileSpectrumAppearance.h"
#include "spectrum/SpectrumBand.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The name is the same for every band, so no label checked here can come from it. The location
// stays at its default until a test sets it.
SpectrumBand band(std::int64_t id, EntryKind kind, FileSpectrum type, FileSpectrumUsage usage)
{
    // The fields are filled by position and in another order than the parameters: usage comes
    // before kind and type.
    return SpectrumBand{id, QStringLiteral("item"), usage, kind, type};
}

// Lanes left out keep the value a fresh usage has. A spectrum given twice keeps its last number,
// as the loop assigns and does not add.
FileSpectrumUsage usageOf(std::initializer_list<std::pair<FileSpectrum, std::int64_t>> lanes)
{
    FileSpectrumUsage usage;
    for (const auto &[spectrum, bytes] : lanes)
        usage[spectrum] = bytes;
    return usage;
}

} // namespace

TEST(FileSpectrumAppearance, NamesAndOpaqueColoursInSpectrumOrder)
{
    // Rows are looked up by the raw value of the spectrum, so their order must follow the
    // enumeration: a new class needs its row at the matching place.
    const struct {
        const char *name;
        int red, green, blue;
    } expected[] = {
        {"视频", 255, 82, 109},        {"图片与设计", 255, 172, 96}, {"音频", 243, 213, 99},
        {"文稿与数据", 89, 215, 160},  {"源码与开发", 76, 207, 233}, {"应用与安装", 110, 145, 255},
        {"压缩与备份", 144, 113, 248}, {"未知类型", 201, 137, 246},
    };
    for (FileSpectrum spectrum : allFileSpectra) {
        const auto &want = expected[rawValue(spectrum)];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(displayName(spectrum), QString::fromUtf8(want.name));
        EXPECT_EQ(spectrumColor(spectrum), QColor(want.red, want.green, want.blue));
        EXPECT_EQ(spectrumColor(spectrum).alpha(), 255);
    }
}

TEST(SpectrumBand, PageRangeAndFollowingItems)
{
    // Pages hold 7 items. A range gives the first index, the index past the last, and whether an
    // item follows: page 1 of 15 runs from 7 up to 14 and leaves one. Page 2 of 14 would start at
    // 14, past the last item, so there is no range. The largest page number must be turned down
    // too, though multiplying it by 7 would overflow.
    const struct {
        std::int64_t page, visible;
        std::optional<BandPageRange> expected;
    } cases[] = {
        {0, 7, BandPageRange{0, 7, 0}},
        {0, 8, BandPageRange{0, 7, 1}},
        {1, 8, BandPageRange{7, 8, 0}}, // last page: nothing follows, even with pages before it
        {1, 15, BandPageRange{7, 14, 1}},
        {2, 15, BandPageRange{14, 15, 0}},
        {0, 1, BandPageRange{0, 1, 0}},
        {2, 14, std::nullopt},
        {-1, 8, std::nullopt},
        {0, 0, std::nullopt},
        {std::numeric_limits<std::int64_t>::max(), 8, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " of " << c.visible);
        EXPECT_EQ(bandPageRange(c.page, c.visible, 7), c.expected);
    }
}

TEST(SpectrumBand, RemainderBandCountsTheFollowingItems)
{
    // Two lanes, so that the sum shows: 4096 + 512 = 4608 bytes.
    const FileSpectrumUsage remaining = usageOf({{FileSpectrum::video, 4096}, {FileSpectrum::archive, 512}});
    const SpectrumBand one = remainderBand(1, remaining, QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(one.id, -1);
    EXPECT_TRUE(one.isRemainder());
    EXPECT_FALSE(one.isSample());
    EXPECT_EQ(one.name, QStringLiteral("其他 1 项"));
    // All its bytes land in the unknown lane, so it draws as the last ray.
    EXPECT_EQ(one.usage, FileSpectrumUsage::single(FileSpectrum::unknown, 4608));
    EXPECT_EQ(one.kind, EntryKind::file);
    EXPECT_EQ(one.type, FileSpectrum::unknown);

    // The count is grouped by the rules of the locale, while the words around it stay the same.
    EXPECT_EQ(remainderBand(1234, remaining, QLocale(QLocale::English, QLocale::UnitedStates)).name,
              QStringLiteral("其他 1,234 项"));
    EXPECT_EQ(remainderBand(1234, remaining, QLocale(QLocale::German, QLocale::Germany)).name,
              QStringLiteral("其他 1.234 项"));
}

TEST(SpectrumBand, TypeLabels)
{
    const FileSpectrumUsage threeTypes = usageOf(
        {{FileSpectrum::video, 1}, {FileSpectrum::source, 5}, {FileSpectrum::unknown, 4096}});
    // A folder with one filled lane takes that lane's name, one with several their number, and one
    // with none the plain folder label. A folder with a class of its own shows that class, even
    // with three lanes filled. Files and links go by their type, so an empty file still has a
    // label.
    const struct {
        const char *what;
        SpectrumBand band;
        const char *label;
    } cases[] = {
        {"folder holding images",
         band(3, EntryKind::directory, FileSpectrum::unknown, usageOf({{FileSpectrum::image, 10}})), "图片与设计"},
        {"folder holding three types", band(3, EntryKind::directory, FileSpectrum::unknown, threeTypes), "3 种类型"},
        {"empty folder", band(3, EntryKind::directory, FileSpectrum::unknown, {}), "文件夹"},
        {"package folder", band(3, EntryKind::directory, FileSpectrum::application, threeTypes), "应用与安装"},
        {"large file",
         band(4, EntryKind::file, FileSpectrum::audio, usageOf({{FileSpectrum::audio, 1'000'000'000'000}})), "音频"},
        {"empty file", band(4, EntryKind::file, FileSpectrum::document, {}), "文稿与数据"},
        {"link", band(5, EntryKind::link, FileSpectrum::unknown, usageOf({{FileSpectrum::unknown, 7}})), "未知类型"},
        {"remainder", remainderBand(3, threeTypes), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(typeLabel(c.band), QString::fromUtf8(c.label));
    }
}

TEST(SpectrumBand, UsageBreakdownListsThePositiveLanes)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Sizes use decimal units: 1,500,000 bytes read 1.5 MB, and 4096 bytes round to 4 KB.
    SpectrumBand folder = band(2, EntryKind::directory, FileSpectrum::unknown,
                               usageOf({{FileSpectrum::video, 1'500'000},
                                        {FileSpectrum::document, -4096}, // never listed
                                        {FileSpectrum::unknown, 4096}}));
    EXPECT_EQ(usageBreakdown(folder, english), QStringLiteral("视频  1.5 MB\n未知类型  4 KB"));
    EXPECT_EQ(usageBreakdown(folder, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("视频  1,5 MB\n未知类型  4 KB"));

    // The remainder gets a fixed prompt in place of its lanes, though its usage is not empty.
    EXPECT_EQ(usageBreakdown(remainderBand(2, folder.usage), english), QStringLiteral("查看其他项目"));

    // Nothing positive to list: the breakdown is the label.
    EXPECT_EQ(usageBreakdown(band(2, EntryKind::directory, FileSpectrum::unknown, {}), english),
              QStringLiteral("文件夹"));
    EXPECT_EQ(usageBreakdown(band(2, EntryKind::file, FileSpectrum::image, {}), english), QStringLiteral("图片与设计"));
}

// The tooltip starts with the path where there is one; the holding folder
// is the path less its last component.
TEST(SpectrumBand, ToolTipAndHoldingFolderComeFromTheLocation)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    SpectrumBand clip = band(7, EntryKind::file, FileSpectrum::video, usageOf({{FileSpectrum::video, 1'500'000}}));
    EXPECT_EQ(bandToolTip(clip, english), QStringLiteral("视频  1.5 MB")) << "no location, no path";
    EXPECT_EQ(holdingFolder(clip), QString());

    // An item directly below the root must give "/", not an empty path. Spaces and non-ASCII names
    // pass through unchanged.
    const struct {
        const char *location;
        const char *folder;
    } cases[] = {
        {"/home/ada/Movies/clip.mov", "/home/ada/Movies"},
        {"/clip.mov", "/"},
        {"/home/ada/a b/日本語.mov", "/home/ada/a b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        clip.location = QString::fromUtf8(c.location);
        EXPECT_EQ(holdingFolder(clip), QString::fromUtf8(c.folder));
        EXPECT_EQ(bandToolTip(clip, english), clip.location + QStringLiteral("\n视频  1.5 MB"));
    }
}

TEST(SpectrumBand, SampleBandsOnePerClass)
{
    const QList<SpectrumBand> &samples = sampleBands();
    // Must stop the test on failure, as the loop indexes the list by raw value.
    ASSERT_EQ(samples.size(), fileSpectrumCount);
    for (FileSpectrum spectrum : allFileSpectra) {
        const SpectrumBand &sample = samples[rawValue(spectrum)];
        // Sample ids count down from -2, since -1 belongs to the remainder: raw value 0 has -2,
        // raw value 3 has -5.
        EXPECT_EQ(sample.id, -2 - rawValue(spectrum));
        EXPECT_TRUE(sample.isSample());
        EXPECT_TRUE(sample.name.isEmpty());
        EXPECT_EQ(sample.usage, FileSpectrumUsage::single(spectrum, 1));
        EXPECT_EQ(sample.kind, EntryKind::file);
        EXPECT_EQ(sample.type, spectrum);
    }
    // Each call must return the same list, not an equal copy, so a reference to it stays usable.
    EXPECT_EQ(&sampleBands(), &samples);
}
