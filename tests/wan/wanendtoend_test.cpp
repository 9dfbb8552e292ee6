/*
 * Runs the command-line server and the controller simulator as child processes and checks their
 * printed lines. The server listens on a port the system picks and has one image assigned to SIM2.
 * Three simulated controllers then connect, and only SIM2 receives the image and writes it to
 * disk. After delivery, SIM2's heartbeats must report the identity of that image, and both
 * processes must exit with status 0.
 */
#include "screendataimage.h"
#include "tempdatadir.h"
#include "toolprocess.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WanEndToEnd, CommandLineServerDeliversAnImageToSimulatedControllers)
{
    TempDataDir data;
    data.WriteConfig("[Wan]\nHeartbeat=60\n");
    const QByteArray image = ValidScreenDataImage(5000);
    data.WriteFile(u"hall.bin"_s, image);
    // Port 0 lets the system pick a free port. The real number is read back from the "listening on
    // port" line.
    ToolProcess server(u"brivane-cli"_s, {u"wan-server"_s, u"--data-dir"_s, data.path(), u"--port"_s, u"0"_s,
                                   u"--deliver"_s, u"SIM2="_s + data.filePath(u"hall.bin"_s)});
    const auto listening = server.WaitForLine(u"^listening on port (\\d+)$"_s);
    ASSERT_TRUE(listening.hasMatch()) << server.lines().join(u'\n').toStdString();
    EXPECT_FALSE(server.WaitForLine(u"^assigned SIM2: 待发送$"_s, 0).captured().isEmpty());

    const QString out = data.filePath(u"received"_s);
    ToolProcess devices(u"brivane-sim"_s, {u"--wan"_s, u"127.0.0.1:"_s + listening.captured(1), u"--count"_s, u"3"_s,
                                    u"--heartbeat-ms"_s, u"300"_s, u"--out"_s, out});
    ASSERT_TRUE(devices.WaitForLine(u"^\\[SIM2\\] kept as "_s).hasMatch()) << devices.lines().join(u'\n').toStdString();
    ASSERT_TRUE(server.WaitForLine(u"^delivered SIM2 ok$"_s).hasMatch()) << server.lines().join(u'\n').toStdString();
    for (const char *sn : {"SIM1", "SIM2", "SIM3"})
        EXPECT_TRUE(server.WaitForLine(u"^registered "_s + QLatin1String(sn) + u'$').hasMatch()) << sn;
    // SIM1 holds no image, so its heartbeat reports an all-zero identity.
    EXPECT_TRUE(server.WaitForLine(u"^heartbeat SIM1 0\\.0\\.0\\.0\\.0\\.0$"_s).hasMatch());

    QFile received(out + u"/SIM2.bin"_s);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), image);
    EXPECT_FALSE(QFile::exists(out + u"/SIM1.bin"_s));

    // The controller now reports the identity of the image it holds.
    const QByteArray id = image.mid(image.size() - 12, 7);
    const QString identity = u"%1.%2.%3.%4.%5.%6"_s.arg(quint8(id[0])).arg(quint8(id[1])).arg(quint8(id[2]))
                                 .arg(quint8(id[3])).arg(quint8(id[4])).arg(quint8(id[5]) * 256 + quint8(id[6]));
    EXPECT_TRUE(server.WaitForLine(u"^heartbeat SIM2 "_s + QRegularExpression::escape(identity) + u'$').hasMatch());

    EXPECT_EQ(devices.Terminate(), 0);
    EXPECT_EQ(server.Terminate(), 0);
    EXPECT_TRUE(server.lines().contains(u"stopped"_s));
}
