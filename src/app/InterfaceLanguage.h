#pragma once

#include <QStringList>

class QTranslator;

// The languages the window's texts come in. The sources write every text in
// Chinese; English is a translation built with the program. Qt's own texts
// (standard dialogs and buttons) follow the same choice.
enum class InterfaceLanguage {
    simplifiedChinese,  // our texts as written, Qt's in zh_CN
    traditionalChinese, // our texts as written, Qt's in zh_TW
    english,            // our English translation, Qt's texts as Qt writes them
};

// The language for a desktop whose preferred languages are `uiLanguages`,
// most preferred first, as QLocale::uiLanguages() lists them: the first
// that is Chinese or English, English when none is.
InterfaceLanguage interfaceLanguageFor(const QStringList &uiLanguages);

// Puts the translations for `language` on the running application, in place
// of any installed here before; widgets built afterwards show their texts in
// it. Returns false, with a warning, when our English translation cannot be
// loaded; a missing Qt translation only leaves Qt's texts in English.
bool installInterfaceLanguage(InterfaceLanguage language);

// Loads our English translation into `translator` without installing it, to
// read the English of a text whatever language the application shows. False
// when the translation is missing.
bool loadEnglishTranslation(QTranslator &translator);
