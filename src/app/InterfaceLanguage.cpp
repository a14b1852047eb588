/*
 * Chooses between Chinese and English from the desktop's preferred languages and installs the
 * translators that go with the choice. Two static slots remember what was installed, one for our
 * texts and one for Qt's, so that a later call can take it away again.
 */
#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Built into the program with it, see translations/.
const QString englishTranslation = u":/i18n/orvella_en"_s;

// The translators installed by installInterfaceLanguage, owned by the application.
QPointer<QTranslator> &ourTranslator()
{
    // The QPointer turns null when the application deletes the translator, its child, so the slot
    // never points at a dead object.
    static QPointer<QTranslator> translator;
    return translator;
}

QPointer<QTranslator> &qtTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}

// Deleting the translator also clears the slot, so a second call does nothing.
void removeTranslator(QPointer<QTranslator> &translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Loads `file` and installs it; keeps it only when it loaded.
bool installTranslator(QPointer<QTranslator> &slot, const QString &file, const QString &folder = {})
{
    // On failure the new translator is deleted and the slot stays as it was; callers empty the
    // slot first, since it is simply overwritten here.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    slot = translator;
    return true;
}

// A script named by the locale decides alone; the territory counts only when there is none.
bool usesTraditionalCharacters(const QLocale &locale)
{
    if (locale.script() != QLocale::AnyScript)
        return locale.script() == QLocale::TraditionalHanScript;
    const QLocale::Territory territory = locale.territory();
    return territory == QLocale::Taiwan || territory == QLocale::HongKong || territory == QLocale::Macau;
}

} // namespace

// The first match wins: for "fr", "zh-TW", "en" French is passed over and the result is
// traditional Chinese, although English follows. An empty list gives English.
InterfaceLanguage interfaceLanguageFor(const QStringList &uiLanguages)
{
    for (const QString &name : uiLanguages) {
        // "zh-Hant-TW", "zh_CN.UTF-8" and "en" alike; "C" and unknown names read as C.
        const QLocale locale(name.section(u'.', 0, 0));
        if (locale.language() == QLocale::Chinese)
            return usesTraditionalCharacters(locale) ? InterfaceLanguage::traditionalChinese
                                                     : InterfaceLanguage::simplifiedChinese;
        if (locale.language() == QLocale::English)
            return InterfaceLanguage::english;
    }
    return InterfaceLanguage::english;
}

bool installInterfaceLanguage(InterfaceLanguage language)
{
    // The translators become children of the application, so it has to exist by now.
    Q_ASSERT(QCoreApplication::instance());
    // Both slots are emptied whatever the new language is; otherwise a change from Chinese to
    // English would leave Qt's buttons in Chinese.
    removeTranslator(ourTranslator());
    removeTranslator(qtTranslator());

    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    switch (language) {
    case InterfaceLanguage::simplifiedChinese:
        installTranslator(qtTranslator(), u"qtbase_zh_CN"_s, qtTranslations);
        return true;
    case InterfaceLanguage::traditionalChinese:
        installTranslator(qtTranslator(), u"qtbase_zh_TW"_s, qtTranslations);
        return true;
    case InterfaceLanguage::english:
        break;
    }
    if (!installTranslator(ourTranslator(), englishTranslation)) {
        qWarning("orvella: the English translation is missing; the window shows its texts in Chinese");
        return false;
    }
    return true;
}

bool loadEnglishTranslation(QTranslator &translator)
{
    return translator.load(englishTranslation);
}
