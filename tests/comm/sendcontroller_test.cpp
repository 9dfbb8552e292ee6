/*
 * Tests SendController, which starts a transfer or a command for a screen of a project document
 * and reports through signals. It reports progress positions, transfer steps and busy changes
 * while running, then one finished outcome. SendFixture builds a one-screen LAN project and swaps
 * in a settings source that points the channel at a fake controller on the loopback address. The
 * tests wait for the outcome through a QSignalSpy. They check that only one operation runs at a
 * time, that Cancel ends a waiting transfer, and that screens without a direct channel start
 * nothing. They also cover the storage pre-check and image building, and the blocking RunToEnd.
 */
#include "comm/sendcontroller.h"

#include "frames/commandframes.h"
#include "screendata/screendatafixture.h"
#include "screendata/screendatareader.h"

#include "fakecontroller.h"
#include "hex.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QByteArray Executed("\x88", 1);
const QByteArray Ready("\x03", 1);
const QByteArray PacketReceived("\x80", 1);

// A LAN screen of 64 x 16 dots with one program and one subtitle area, whose
// channel goes to a controller on 127.0.0.1 instead of the broadcast address.
struct SendFixture
{
    // Members initialise in declaration order, so project must come before screen, which is taken
    // from it, and before sender, which uses its document.
    SampleProject project;
    NodeId screen = project.AddScreen(64, 16);
    SendController sender{*project.document};
    // The settings lambda reads this field when it is called, so tests can set it after the
    // fixture is built, as long as they do so before starting.
    quint16 controllerPort = 0;

    SendFixture()
    {
        project.screen(screen).CommMode = CommNetwork;
        const NodeId program = project.AddProgram(screen);
        project.AddItem(project.AddArea(program, KindSubtitle, {0, 0, 64, 16}), 64, 16).effect = StaticEffect;
        // A fixed build clock makes the build time stored in the image constant; the storage test
        // below checks it.
        sender.SetBuildClock(FixedBuildTime);
        sender.SetSettingsSource([this](const Screen &screenRecord) {
            ChannelSettings settings;
            settings.kind = ChannelOf(screenRecord);
            settings.lan.broadcast = QHostAddress(QHostAddress::LocalHost);
            settings.lan.port = controllerPort;
            // A new free local port for every operation, so consecutive operations never collide
            // on the port.
            settings.lan.localPort = FreeUdpPort();
            settings.lan.packetSizeBytes = 100;
            return settings;
        });
    }

    // Runs the event loop until finished() arrived; its outcome.
    ChannelOutcome Finish(QSignalSpy &finished)
    {
        // If finished already arrived, no wait is needed; otherwise a 30 s timeout gives an
        // outcome with a marker target, so the assertions fail visibly instead of reading an empty
        // spy.
        if (finished.isEmpty() && !finished.wait(30000)) {
            ChannelOutcome none;
            none.error = CommError::Timeout;
            none.target = QStringLiteral("test: no outcome");
            return none;
        }
        // takeFirst removes the signal, so a later isEmpty() check shows whether a second finished
        // followed.
        return finished.takeFirst().at(0).value<ChannelOutcome>();
    }
};

} // namespace

TEST(SendController, SendsWithProgressStepsAndOutcome)
{
    SendFixture f;
    // 150 bytes in 100-byte packets make two packets: Ready for the start frame, PacketReceived
    // for the first packet and Executed for the second.
    fake::UdpController controller({{Ready}, {PacketReceived}, {Executed}});
    f.controllerPort = controller.port();
    std::vector<int> positions;
    std::vector<TransferStep> steps;
    std::vector<bool> busy;
    QObject::connect(&f.sender, &SendController::progressChanged, [&](int position) { positions.push_back(position); });
    QObject::connect(&f.sender, &SendController::stepChanged, [&](const TransferStep &step) { steps.push_back(step); });
    QObject::connect(&f.sender, &SendController::busyChanged, [&](bool on) { busy.push_back(on); });
    QSignalSpy finished(&f.sender, &SendController::finished);

    const QByteArray image(150, 'x');
    ASSERT_EQ(f.sender.StartSend(f.screen, image), CommError::None);
    // StartSend returns before the transfer ends, and the sender is busy until finished.
    EXPECT_TRUE(f.sender.isBusy());
    const ChannelOutcome outcome = f.Finish(finished);
    EXPECT_EQ(outcome.error, CommError::None);
    EXPECT_TRUE(outcome.transfer);
    EXPECT_EQ(outcome.kind, ChannelKind::Lan);
    EXPECT_EQ(outcome.target, QStringLiteral("UDP 127.0.0.1:%1").arg(controller.port()));
    EXPECT_FALSE(f.sender.isBusy());
    // Two packets step the position by 23 from 3 (26, 49), then 50 at the end.
    EXPECT_EQ(positions, (std::vector<int>{3, 26, 49, 50}));
    using Stage = TransferStep::Stage;
    // Each packet step carries its number and the total count; the two waiting steps are for the
    // answer to the start frame and the answer to the last packet.
    EXPECT_EQ(steps, (std::vector<TransferStep>{{Stage::Connecting, 0, 0},
                                                {Stage::WaitingForController, 0, 0},
                                                {Stage::SendingPacket, 1, 2},
                                                {Stage::SendingPacket, 2, 2},
                                                {Stage::WaitingForController, 0, 0}}));
    // busyChanged fires exactly once on and once off for the whole operation.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    controller.Join();
    const auto datagrams = controller.datagrams();
    ASSERT_EQ(datagrams.size(), 3u);
    // Concatenating the two packet datagrams gives back the image.
    EXPECT_EQ(datagrams[1] + datagrams[2], image);
}

// While one operation runs nothing else starts; Cancel ends it with Cancelled.
TEST(SendController, OneOperationAtATimeAndCancel)
{
    SendFixture f;
    fake::UdpController silent({{QByteArray()}});   // takes the start frame, never answers
    f.controllerPort = silent.port();
    QSignalSpy finished(&f.sender, &SendController::finished);
    ASSERT_EQ(f.sender.StartSend(f.screen, QByteArray(150, 'x')), CommError::None);
    // A second transfer and a command are both refused with Busy while the first transfer runs.
    EXPECT_EQ(f.sender.StartSend(f.screen, QByteArray(10, 'y')), CommError::Busy);
    EXPECT_EQ(f.sender.StartCommand(f.screen, {CommandKind::PowerOn, MakePowerOnFrame()}), CommError::Busy);
    silent.Join();   // the start frame is out: the transfer waits for 0x03 now
    f.sender.Cancel();
    const ChannelOutcome outcome = f.Finish(finished);
    EXPECT_EQ(outcome.error, CommError::Cancelled);
    EXPECT_FALSE(f.sender.isBusy());
    // Cancelling produces exactly one finished signal.
    EXPECT_TRUE(finished.isEmpty());
}

TEST(SendController, CommandBringsItsAnswer)
{
    SendFixture f;
    fake::UdpController controller({{Executed}});
    f.controllerPort = controller.port();
    QSignalSpy finished(&f.sender, &SendController::finished);
    ASSERT_EQ(f.sender.StartCommand(f.screen, {CommandKind::PowerOff, MakePowerOffFrame()}), CommError::None);
    const ChannelOutcome outcome = f.Finish(finished);
    EXPECT_EQ(outcome.error, CommError::None);
    EXPECT_FALSE(outcome.transfer);
    EXPECT_EQ(ToHex(outcome.answer), "88");
    controller.Join();
    ASSERT_EQ(controller.datagrams().size(), 1u);
    EXPECT_EQ(ToHex(controller.datagrams()[0]), "AA 55 AA 55 00 00 09 04");
}

// Screens whose mode has no direct channel start nothing and report nothing.
TEST(SendController, ModesWithoutADirectChannelStartNothing)
{
    SendFixture f;
    QSignalSpy finished(&f.sender, &SendController::finished);
    QSignalSpy busy(&f.sender, &SendController::busyChanged);
    struct Case { int commMode; int networkKind; };
    // USB, both GPRS modes and the two non-LAN network kinds of the network mode each have no
    // direct channel.
    const Case cases[] = {{CommUsb, 0}, {CommGprs, 0}, {CommGprsAlt, 0}, {CommNetwork, 1}, {CommNetwork, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commMode * 10 + c.networkKind);
        // The screen is changed through the document, and the sender reads the changed record on
        // each start.
        f.project.document->EditScreen(f.screen, [&](Screen &screen) {
            screen.CommMode = quint8(c.commMode);
            screen.NetworkKind = quint8(c.networkKind);
        });
        EXPECT_EQ(f.sender.StartSend(f.screen, QByteArray(10, 'x')), CommError::NoChannel);
        EXPECT_FALSE(f.sender.isBusy());
    }
    // An unknown node is refused in the same way.
    EXPECT_EQ(f.sender.StartSend(NoNode, QByteArray(10, 'x')), CommError::NoChannel);
    // Processing events lets any queued signal arrive, so the zero counts mean nothing was
    // emitted, not merely that nothing has been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(busy.count(), 0);
}

// The pre-send check with the card's storage, and the image the builder makes.
TEST(SendController, ChecksStorageAndBuildsTheImage)
{
    SendFixture f;
    SendCheckOptions options;
    // The storage size callback reports 2.8 megabytes whatever its argument, plenty for the image.
    options.romSizeMegabytes = [](quint8) { return 2.8; };
    f.sender.SetSendCheckOptions(options);
    EXPECT_FALSE(f.sender.Check(f.screen).failed());
    ScreenDataResult built;
    const QByteArray image = f.sender.BuildImage(f.screen, &built);
    EXPECT_TRUE(built.ok());
    // One 64 x 16 one-page item on a one-colour screen: 213 bytes.
    EXPECT_EQ(image.size(), 213);
    const ScreenDataReadResult read =
        ScreenDataReader::Read(std::vector<quint8>(image.begin(), image.end()));
    ASSERT_TRUE(read.ok());
    // The build time read back is the one set by FixedBuildTime in the fixture.
    EXPECT_EQ(read.layout.buildTime, (std::array<int, 5>{12, 13, 15, 4, 5}));

    options.romSizeMegabytes = [](quint8) { return 0.0001; };   // 104 bytes
    f.sender.SetSendCheckOptions(options);
    // 0.0001 × 1048576 bytes is about 104 bytes, less than the 213-byte image, so the check fails
    // with the too-large prompt.
    EXPECT_EQ(f.sender.Check(f.screen).promptKey, QStringLiteral("TheProgramIsTooLargeToExceedTheInvalidStorageSpace"));

    // A newly added screen has no program: the check reports it as empty, and building gives no
    // image and the NoPrograms error.
    const NodeId empty = f.project.AddScreen(64, 16);
    EXPECT_EQ(f.sender.Check(empty).promptKey,
              QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending"));
    EXPECT_TRUE(f.sender.BuildImage(empty, &built).isEmpty());
    EXPECT_EQ(built.error, ScreenDataError::NoPrograms);
}

// RunToEnd waits in an event loop of its own; an operation that cannot start
// reports why at once.
TEST(SendController, RunToEndWaitsForTheOutcome)
{
    SendFixture f;
    fake::UdpController controller({{Executed}});
    f.controllerPort = controller.port();
    // RunToEnd calls the starter and then waits for finished in its own event loop, returning that
    // outcome.
    const ChannelOutcome outcome =
        f.sender.RunToEnd([&] { return f.sender.StartCommand(f.screen, {CommandKind::PowerOn, MakePowerOnFrame()}); });
    EXPECT_EQ(outcome.error, CommError::None);
    EXPECT_EQ(outcome.kind, ChannelKind::Lan);
    EXPECT_FALSE(f.sender.isBusy());

    // A USB screen cannot start; RunToEnd returns the NoChannel error from the starter without
    // waiting.
    f.project.document->EditScreen(f.screen, [](Screen &screen) { screen.CommMode = CommUsb; });
    EXPECT_EQ(f.sender.RunToEnd([&] { return f.sender.StartSend(f.screen, QByteArray(10, 'x')); }).error,
              CommError::NoChannel);
}
