// The main of the window tests: Qt's offscreen platform (a run that names an offscreen
// screen of its own keeps it), the character type, fonts and Qt's Polish as the program sets
// them up.
#include "ui/FileDialog.h"
#include "ui/Fonts.h"
#include "ui/Locale.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program starts.
    UseUtf8CharacterType();
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as their discovery does during the build, needs no application.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication application(argc, argv);
    InstallFontFallbacks();
    UsePolishForQt();
    return RUN_ALL_TESTS();
}
