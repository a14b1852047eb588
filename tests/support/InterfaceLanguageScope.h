#pragma once

#include "app/InterfaceLanguage.h"

// Shows the texts in `language` while it lives, then as the sources write
// them again, which is what the test mains install.
class InterfaceLanguageScope
{
public:
    explicit InterfaceLanguageScope(InterfaceLanguage language) { m_installed = installInterfaceLanguage(language); }
    ~InterfaceLanguageScope() { installInterfaceLanguage(InterfaceLanguage::simplifiedChinese); }
    InterfaceLanguageScope(const InterfaceLanguageScope &) = delete;
    InterfaceLanguageScope &operator=(const InterfaceLanguageScope &) = delete;

    // Whether every translation the language needs of ours was found.
    bool installed() const { return m_installed; }

private:
    bool m_installed = false;
};
