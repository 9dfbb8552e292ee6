/*
 * Tests SerialChannel against a pseudo-terminal whose master side plays the controller through a
 * scripted StreamController. Each command and each image transfer begins with the detect frame,
 * whose answer decides whether a controller is present; only then come the command frame or the
 * start frame and the image bytes. The device and packet size come from the [SerialPort] section
 * of the data directory's configuration, which WriteConfig rewrites before Settings() reads it.
 * Other tests check answer and stray-byte handling, cancellation, exclusive use of the port and
 * the wire-time formula for a baud rate.
 */
#include "comm/serialchannel.h"

#include "comm/channelsettings.h"
#include "frames/commandframes.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "fakecontroller.h"
#include "hex.h"
#include "tempdatadir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

namespace {

// The controller's answer to the detect frame, and the detect frame written first in every
// exchange.
const QByteArray DetectAnswer("\x11\x22\x33", 3);
const char *const DetectHex = "AA 55 AA 55 00 00 83 04";
// A ready-made power-on command, used by tests that do not care which command is sent.
const ControllerCommand PowerOn{CommandKind::PowerOn, MakePowerOnFrame()};

// A serial port 7 that is a pseudo-terminal whose master the test plays.
class SerialChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a working pseudo-terminal none of the tests below can run.
        ASSERT_TRUE(m_terminal.ok());
        // COM7 maps to the terminal's slave device, and COM9 to a path that does not exist, for
        // the missing-device test.
        WriteConfig(QByteArray());
        m_screen.PortNumber = 7;
        m_screen.para2 = 9600;
        m_screen.ScanMode = 3;
        m_screen.OE = 1;
        m_screen.DataPolarity = 0;
    }

    void WriteConfig(const QByteArray &extra)
    {
        // The whole file is rewritten on each call, so extra keys from an earlier call do not
        // carry over.
        m_dir.WriteConfig("[SerialPort]\nCOM7=" + m_terminal.slavePath().toLocal8Bit() + "\nCOM9=/nonexistent/tty9\n" + extra);
        SetDataDirectory(m_dir.path());
    }

    // The serial settings of the screen, from the data directory's configuration.
    SerialSettings Settings() const { return ChannelSettingsFor(m_screen, LedConfig()).serial; }

    // Each step names how many bytes to read and what to answer; a third value, as the stray-byte
    // and cancel tests use it, holds the answer back that many milliseconds.
    std::unique_ptr<fake::StreamController> Controller(std::vector<fake::Step> steps)
    {
        const int master = m_terminal.master();
        return std::make_unique<fake::StreamController>(std::move(steps), [master] { return master; }, false);
    }

    // Bytes the channel wrote after the controller's script ended.
    QByteArray Leftover() { return fake::ReadStream(m_terminal.master(), 1 << 20, QDeadlineTimer(50)); }

    TempDataDir m_dir;
    fake::PseudoTerminal m_terminal;
    Screen m_screen;
};

} // namespace

TEST_F(SerialChannelTest, CommandsDetectThenExchange)
{
    // A fixed date and time keep the time calibration frame's bytes constant.
    const QDateTime sunday(QDate(2009, 3, 1), QTime(0, 0, 5));
    struct Case {
        const char *name;
        std::function<CommError(SerialChannel &)> send;
        const char *frame;
        QByteArray answer;
        CommError expected;
    };
    const Case cases[] = {
        {"time calibration", [&](SerialChannel &p) { return p.RunCommand({CommandKind::TimeCalibration, MakeTimeFrame(sunday)}).error; },
         "AA 55 AA 55 00 00 07 05 00 00 01 03 07 09 04", QByteArray("\x88", 1), CommError::None},
        {"power on", [](SerialChannel &p) { return p.RunCommand({CommandKind::PowerOn, MakePowerOnFrame()}).error; }, "AA 55 AA 55 00 00 08 04",
         QByteArray("\x88", 1), CommError::None},
        {"power off, wrong answer", [](SerialChannel &p) { return p.RunCommand({CommandKind::PowerOff, MakePowerOffFrame()}).error; }, "AA 55 AA 55 00 00 09 04",
         QByteArray("\x03", 1), CommError::WrongAnswer},
        {"dot frequency", [](SerialChannel &p) { return p.RunCommand({CommandKind::DotFrequency, MakeDotFrequencyFrame(2)}).error; },
         "AA 55 AA 55 00 00 86 04 00", QByteArray("\x88", 1), CommError::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The controller reads exactly the frame's length before answering, taken from the
        // expected hex.
        const qsizetype frameBytes = FromHex(c.frame).size();
        auto controller = Controller({{8, DetectAnswer}, {frameBytes, c.answer}});
        SerialChannel port(Settings());
        EXPECT_EQ(port.portNumber(), 7);
        EXPECT_EQ(c.send(port), c.expected);
        // A port that the command opened by itself is closed again when the command ends.
        EXPECT_FALSE(port.isOpen());
        controller->Join();
        // The device received the detect frame followed by the command frame.
        EXPECT_EQ(ToHex(controller->received()), std::string(DetectHex) + " " + c.frame);
    }
}

TEST_F(SerialChannelTest, BrightnessNeedsOnlyTheDetectAnswer)
{
    // After the detect answer the controller reads the nine-byte brightness frame and answers
    // nothing, yet the command succeeds.
    auto controller = Controller({{8, DetectAnswer}, {9, QByteArray()}});
    SerialChannel port(Settings());
    EXPECT_EQ(port.RunCommand({CommandKind::Brightness, MakeManualBrightnessFrame(0x0F)}).error, CommError::None);
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), std::string(DetectHex) + " AA 55 AA 55 00 00 0A 0F 04");
}

TEST_F(SerialChannelTest, SilentControllerIsNotFound)
{
    auto controller = Controller({{8, QByteArray()}});
    SerialChannel port(Settings());
    EXPECT_EQ(port.RunCommand(PowerOn).error, CommError::NoController);
    controller->Join();
    // After a silent detect, nothing but the detect frame was written, and no command followed.
    EXPECT_EQ(ToHex(controller->received()), DetectHex);
    EXPECT_TRUE(Leftover().isEmpty());
}

// A two-byte answer to the detect frame counts as no controller.
TEST_F(SerialChannelTest, ShortDetectAnswerIsNotAController)
{
    auto controller = Controller({{8, QByteArray("\x01\x02", 2)}});
    SerialChannel port(Settings());
    EXPECT_EQ(port.RunCommand(PowerOn).error, CommError::NoController);
}

TEST_F(SerialChannelTest, ImageOfSixHundredBytes)
{
    QByteArray image(600, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    // With the default 512-byte packets, 600 bytes make two packets of 512 and 88 bytes.
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1)}, {600, QByteArray("\x88", 1)}});
    std::vector<int> positions;
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    controller->Join();
    // Position 2 follows the detect answer, 3 the Ready answer, then 26 and 49 for the two packets
    // and 50 at the end.
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 26, 49, 50}));
    // The image bytes follow the start frame with nothing in between.
    EXPECT_EQ(ToHex(controller->received()), std::string(DetectHex) + " AA 55 AA 55 00 00 78 13 " + ToHex(image));
}

TEST_F(SerialChannelTest, PacketSizeComesFromComBuffer)
{
    // ComBuffer in [SerialPort] sets the packet size.
    WriteConfig("ComBuffer=100\n");
    EXPECT_EQ(Settings().packetSizeBytes, 100);
    const QByteArray image(250, 'x');
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1)}, {250, QByteArray("\x88", 1)}});
    std::vector<int> positions;
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    // Three 100-byte packets for 250 bytes step by 15 from 3 (18, 33, 48).
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 18, 33, 48, 50}));
}

TEST_F(SerialChannelTest, WrongStartAnswerSendsNoImageByte)
{
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x88", 1)}});
    std::vector<int> positions;
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(QByteArray(600, 'x'), {[&](int p) { positions.push_back(p); }}), CommError::WrongAnswer);
    controller->Join();
    // When the start frame is answered with 0x88, not one image byte is written, and progress
    // stops at 2.
    EXPECT_EQ(ToHex(controller->received()), std::string(DetectHex) + " AA 55 AA 55 00 00 78 13");
    EXPECT_TRUE(Leftover().isEmpty());
    EXPECT_EQ(positions, (std::vector<int>{2}));
}

TEST_F(SerialChannelTest, WrongFinalAnswerFails)
{
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1)}, {10, QByteArray("\x80", 1)}});
    SerialChannel port(Settings());
    // A final 0x80 instead of 0x88 fails the transfer.
    EXPECT_EQ(port.SendImage(QByteArray(10, 'x')), CommError::WrongAnswer);
}

TEST_F(SerialChannelTest, MissingDeviceCannotBeOpened)
{
    // COM9 maps to a device that does not exist.
    m_screen.PortNumber = 9;
    SerialChannel port(Settings());
    EXPECT_EQ(port.RunCommand(PowerOn).error, CommError::PortUnavailable);
    EXPECT_EQ(port.portNumber(), 9);
    // The system's reason for the failed open is kept.
    EXPECT_FALSE(port.lastSystemError().isEmpty());
    EXPECT_EQ(port.SendImage(QByteArray(10, 'x')), CommError::PortUnavailable);
}

TEST_F(SerialChannelTest, DeviceNames)
{
    const auto deviceOf = [this](int portNumber) {
        m_screen.PortNumber = quint8(portNumber);
        return Settings().device;
    };
    EXPECT_EQ(deviceOf(7), m_terminal.slavePath());
    // Port number 0 has no device.
    EXPECT_EQ(deviceOf(0), QString());
    // Without a key: the USB adapter when it exists, else the built-in port.
    const QString fallback = deviceOf(3);
    // Port 3 maps to index 2 in either device name.
    EXPECT_TRUE(fallback == QStringLiteral("/dev/ttyUSB2") || fallback == QStringLiteral("/dev/ttyS2"))
        << fallback.toStdString();
    EXPECT_EQ(fallback == QStringLiteral("/dev/ttyUSB2"), QFileInfo::exists(QStringLiteral("/dev/ttyUSB2")));
}

TEST_F(SerialChannelTest, NonPositiveComBufferFallsBackToDefault)
{
    WriteConfig("ComBuffer=0\n");
    // Zero and negative ComBuffer values both fall back to 512 bytes.
    EXPECT_EQ(Settings().packetSizeBytes, 512);
    WriteConfig("ComBuffer=-3\n");
    EXPECT_EQ(Settings().packetSizeBytes, 512);
}

TEST_F(SerialChannelTest, PortIsNotShared)
{
    SerialChannel first(Settings());
    ASSERT_EQ(first.Open(), CommError::None);
    SerialChannel second(Settings());
    // A second channel cannot open the device while the first holds it, and can once it is closed.
    EXPECT_EQ(second.Open(), CommError::PortUnavailable);
    first.Close();
    EXPECT_EQ(second.Open(), CommError::None);
}

TEST_F(SerialChannelTest, LargerImageInManyPackets)
{
    QByteArray image(100000, '\0');
    // The repeat length of 251 does not divide the packet size, so a misplaced packet would not
    // match.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i % 251);
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1)}, {100000, QByteArray("\x88", 1)}});
    std::vector<int> positions;
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(image, {[&](int p) { positions.push_back(p); }}), CommError::None);
    controller->Join();
    // The first 16 received bytes are the detect frame and the start frame.
    EXPECT_EQ(controller->received().mid(16), image);
    // Two positions before the packets, 39 packet positions ending at 42, then the final 50.
    ASSERT_EQ(positions.size(), 2u + 39u + 1u);
    EXPECT_EQ(positions[positions.size() - 2], 42);
}

// An answer is every byte until the line is quiet: 0x88 with a byte after it is a
// two-byte answer, and the command fails.
TEST_F(SerialChannelTest, CommandAnswerMustBeExactlyOneByte)
{
    struct Case { const char *name; QByteArray answer; CommError expected; };
    const Case cases[] = {
        {"0x88 alone", QByteArray("\x88", 1), CommError::None},
        {"0x88 and a trailing byte", QByteArray("\x88\x88", 2), CommError::WrongAnswer},
        {"0x88 after another byte", QByteArray("\x03\x88", 2), CommError::WrongAnswer},
        {"nothing", QByteArray(), CommError::Timeout},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = Controller({{8, DetectAnswer}, {8, c.answer}});
        SerialChannel port(Settings());
        const CommandAnswer answer = port.RunCommand(PowerOn);
        EXPECT_EQ(answer.error, c.expected);
        // The answer carries the bytes received even when the command fails.
        EXPECT_EQ(ToHex(answer.answer), ToHex(c.answer));
        controller->Join();
    }
}

// A byte that comes late, after an answer, is stale by the next exchange: the
// transfer that follows on the still open port takes its own answers.
TEST_F(SerialChannelTest, StrayByteDoesNotFailTheNextTransfer)
{
    const QByteArray image(100, 'i');
    // After the power-on answer, a stray 0x88 comes unasked, later than twice the quiet time. Then
    // the script expects a new detect, the start frame and the image.
    auto controller = Controller({{8, DetectAnswer},
                                  {8, QByteArray("\x88", 1)},
                                  {0, QByteArray("\x88", 1), 2 * SerialChannel::AnswerQuietMs + 200},
                                  {8, DetectAnswer},
                                  {8, QByteArray("\x03", 1)},
                                  {100, QByteArray("\x88", 1)}});
    SerialChannel port(Settings());
    // Opening explicitly keeps the port open across the command, so the stray byte lands on the
    // same open port.
    ASSERT_EQ(port.Open(), CommError::None);
    EXPECT_EQ(port.RunCommand(PowerOn).error, CommError::None);
    EXPECT_TRUE(port.isOpen());
    // The stray byte is in before the transfer begins.
    ASSERT_TRUE(port.WaitForReceived(5000));
    // The transfer succeeds although a 0x88 was waiting before its detect frame.
    EXPECT_EQ(port.SendImage(image), CommError::None);
    port.Close();
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()),
              std::string(DetectHex) + " AA 55 AA 55 00 00 08 04 " + DetectHex + " AA 55 AA 55 00 00 78 13 " + ToHex(image));
}

// A detect answer one byte too long does not answer the data start frame.
TEST_F(SerialChannelTest, SurplusDetectByteIsNotTheReadyAnswer)
{
    // The fourth byte of the detect answer, 0x88, must not be taken as the answer to the start
    // frame; the real 0x03 follows it.
    auto controller = Controller({{8, QByteArray("\x11\x22\x33\x88", 4)}, {8, QByteArray("\x03", 1)}, {10, QByteArray("\x88", 1)}});
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(QByteArray(10, 'x')), CommError::None);
}

TEST_F(SerialChannelTest, TransferReportsItsSteps)
{
    WriteConfig("ComBuffer=100\n");
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1)}, {250, QByteArray("\x88", 1)}});
    std::vector<TransferStep> steps;
    SerialChannel port(Settings());
    TransferControl control;
    control.step = [&](const TransferStep &step) { steps.push_back(step); };
    EXPECT_EQ(port.SendImage(QByteArray(250, 'x'), control), CommError::None);
    using Stage = TransferStep::Stage;
    // 250 bytes in 100-byte packets give three packet steps, numbered 1 to 3 of 3.
    EXPECT_EQ(steps, (std::vector<TransferStep>{{Stage::Connecting, 0, 0},
                                                {Stage::WaitingForController, 0, 0},
                                                {Stage::SendingPacket, 1, 3},
                                                {Stage::SendingPacket, 2, 3},
                                                {Stage::SendingPacket, 3, 3},
                                                {Stage::WaitingForController, 0, 0}}));
}

// Cancelling while the controller is slow to answer ends the wait for 0x03: the
// channel has given up and closed the port when the late 0x03 comes, and sends no
// image byte.
TEST_F(SerialChannelTest, CancelEndsTheWaitForTheController)
{
    // The controller holds the 0x03 back for 1500 ms.
    auto controller = Controller({{8, DetectAnswer}, {8, QByteArray("\x03", 1), 1500}});
    CancelFlag cancel;
    TransferControl control;
    control.cancel = &cancel;
    // The cancel flag is raised as soon as the channel reports waiting for the controller, which
    // first happens while it waits for 0x03.
    control.step = [&](const TransferStep &step) {
        if (step.stage == TransferStep::Stage::WaitingForController)
            cancel.Cancel();
    };
    SerialChannel port(Settings());
    EXPECT_EQ(port.SendImage(QByteArray(10, 'x'), control), CommError::Cancelled);
    // The cancelled channel has closed the port.
    EXPECT_FALSE(port.isOpen());
    controller->Join();
    EXPECT_EQ(ToHex(controller->received()), std::string(DetectHex) + " AA 55 AA 55 00 00 78 13");
    // No image byte followed (the line may echo the late 0x03 back, as a closed
    // terminal does).
    EXPECT_FALSE(Leftover().contains('x'));
}

// A byte is ten bits on the line (start, eight data, stop); the waits for a packet
// grow with this time, so a slow line is no failure.
TEST(SerialLine, WireTimeOfBytesAtABaudRate)
{
    struct Case { qint64 bytes; qint32 baud; qint64 ms; };
    const Case cases[] = {
        {512, 2400, 2134},      // 5120 bits / 2400 = 2133.3 ms
        {512, 115200, 45},      // 44.4 ms
        {1, 115200, 1},         // 0.087 ms, rounded up
        {960, 9600, 1000},
        {0, 9600, 0},
        {100, 0, 0},            // no baud rate: nothing to wait for
    };
    for (const Case &c : cases) {
        // The trace packs bytes and baud into one number, for example 512002400 for 512 bytes at
        // 2400 baud.
        SCOPED_TRACE(c.bytes * 1000000 + c.baud);
        EXPECT_EQ(SerialChannel::WireTimeMs(c.bytes, c.baud), c.ms);
    }
}
