#ifdef BRIVANE_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif

#include "tempdatadir.h"

#include <QDir>

#include <gtest/gtest.h>

// Text drawing needs a QGuiApplication, widget tests a QApplication; tests never
// need a real display. The working directory, which is the data directory of every
// test that names none (and of the tools a test starts without --data-dir), is a
// fresh folder whose configuration keeps the channels' peers on loopback.
int main(int argc, char **argv)
{
    const TempDataDir defaultDataDirectory;
    defaultDataDirectory.WriteConfig(QByteArray());
    QDir::setCurrent(defaultDataDirectory.path());
    // No test reaches the machine's system bus (its NetworkManager above all): tests
    // of the wireless service start a private bus of their own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brivane-tests/system_bus_socket");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
#ifdef BRIVANE_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
