// The test main for tests that show widgets: every test runs inside a
// QApplication, with the texts as the sources write them and our widgets'
// accessibility installed as the application installs it. A test links it
// instead of the QCoreApplication main of orvella_test_support by listing
// this file among its sources.

#include "app/InterfaceLanguage.h"
#include "ui/common/Accessibility.h"

#include <QApplication>

#include <gtest/gtest.h>

// Qt keeps the fontconfig patterns of the fallback fonts it found for the
// life of the process (for the Chinese of its own dialogs, say): not ours to
// free, so the leak checker leaves out what fontconfig allocated. It names
// the library, as the checker's quick stacks end inside it.
extern "C" __attribute__((used)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Without a display, draw off screen rather than fail to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Tests compare the texts as written, whatever the desktop's language.
    installInterfaceLanguage(InterfaceLanguage::simplifiedChinese);
    installAccessibility();
    return RUN_ALL_TESTS();
}
