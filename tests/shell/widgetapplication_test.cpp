#include "items/fontsubstitution.h"

#include <QApplication>

#include <gtest/gtest.h>

// The shell's tests make widgets, which need a QApplication rather than the
// QGuiApplication of the shared test main. This main takes the shared one's place in
// test_shell only: the linker then leaves testsupport's main in its archive. Keep it
// the only main() among the tests/shell files.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
