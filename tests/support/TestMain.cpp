#include "app/InterfaceLanguage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    // Tests compare the texts as written, whatever the desktop's language.
    installInterfaceLanguage(InterfaceLanguage::simplifiedChinese);
    return RUN_ALL_TESTS();
}
