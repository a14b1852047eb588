#include "app/InterfaceLanguage.h"
#include "support/InterfaceLanguageScope.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char *nameOf(InterfaceLanguage language)
{
    switch (language) {
    case InterfaceLanguage::simplifiedChinese:
        return "simplified Chinese";
    case InterfaceLanguage::traditionalChinese:
        return "traditional Chinese";
    case InterfaceLanguage::english:
        return "English";
    }
    return "?";
}

} // namespace

TEST(InterfaceLanguage, TheFirstPreferredLanguageWeHaveWinsAndEnglishOtherwise)
{
    struct Case {
        QStringList uiLanguages;
        InterfaceLanguage expected;
    };
    const Case cases[] = {
        // As QLocale::uiLanguages() lists them for LANG=zh_CN.UTF-8 and friends.
        {{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s}, InterfaceLanguage::simplifiedChinese},
        {{u"zh-SG"_s}, InterfaceLanguage::simplifiedChinese},
        {{u"zh"_s}, InterfaceLanguage::simplifiedChinese},
        {{u"zh-TW"_s}, InterfaceLanguage::traditionalChinese},
        {{u"zh-HK"_s}, InterfaceLanguage::traditionalChinese},
        {{u"zh-Hant"_s}, InterfaceLanguage::traditionalChinese},
        {{u"zh-Hans-HK"_s}, InterfaceLanguage::simplifiedChinese},
        // A name as the environment spells it.
        {{u"zh_CN.UTF-8"_s}, InterfaceLanguage::simplifiedChinese},
        {{u"en-US"_s, u"en"_s}, InterfaceLanguage::english},
        {{u"en-GB"_s, u"zh-CN"_s}, InterfaceLanguage::english},
        // Languages we have no texts in give way to the next preferred one…
        {{u"fr-FR"_s, u"zh-CN"_s}, InterfaceLanguage::simplifiedChinese},
        // …and to English when none follows.
        {{u"fr-FR"_s, u"fr"_s}, InterfaceLanguage::english},
        {{u"ja-JP"_s}, InterfaceLanguage::english},
        {{u"C"_s}, InterfaceLanguage::english},
        {{}, InterfaceLanguage::english},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uiLanguages.join(u':').toStdString());
        EXPECT_STREQ(nameOf(interfaceLanguageFor(c.uiLanguages)), nameOf(c.expected));
    }
}

TEST(InterfaceLanguage, InstallingReplacesTheTextsOfOursAndOfQt)
{
    const auto ours = [] { return QCoreApplication::translate("FileSpectrum", "视频"); };
    // Qt's label for the Cancel button of its dialogs.
    const auto qts = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s))
        << "Qt's own translations are missing (Debian: qt6-translations-l10n)";

    // The test main shows the texts as written, and Qt's in Chinese.
    EXPECT_EQ(ours(), u"视频"_s);
    EXPECT_EQ(qts(), u"取消"_s);
    {
        const InterfaceLanguageScope english(InterfaceLanguage::english);
        ASSERT_TRUE(english.installed());
        EXPECT_EQ(ours(), u"Video"_s);
        EXPECT_EQ(qts(), u"Cancel"_s);
    }
    {
        const InterfaceLanguageScope traditional(InterfaceLanguage::traditionalChinese);
        EXPECT_EQ(ours(), u"视频"_s) << "our texts are written in simplified characters only";
        EXPECT_EQ(qts(), u"取消"_s);
    }
    // Back as the test main left it: nothing of the English stays behind.
    EXPECT_EQ(ours(), u"视频"_s);
    EXPECT_EQ(qts(), u"取消"_s);
}
