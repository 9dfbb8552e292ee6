/*
 * Tests VirtualController, which reads command frames and screen data images from a byte stream
 * (FeedStream) or from datagrams (FeedDatagram) and returns reply bytes. It also logs each command
 * in words and hands every received image to an image sink. Frames come from the frame builders,
 * often split at arbitrary points, and the replies are compared as hex. The tests expect "51 5A
 * 56" for detect, "03" when a data start frame is accepted and "88" when a command or image is
 * complete. They also expect "80" for each datagram of an unfinished image and "05" for a refused
 * image. Image bytes are only treated as an image after a data start frame.
 */
#include "sim/virtualcontroller.h"

#include "frames/commandframes.h"

#include "hex.h"
#include "screendataimage.h"

#include <gtest/gtest.h>

#include <vector>


TEST(VirtualController, DescribesCommandsInWords)
{
    struct Case { QByteArray frame; const char *words; };
    // Each case pairs a frame with its expected description. A manual brightness byte of 0x00 is
    // expected to read as level 16. The hand-written hex frame repeats the calibration with a
    // weekday byte of 3, and the description has to flag that it does not match the date.
    const Case cases[] = {
        {MakeTimeFrame(QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15))),
         "time calibration 2024-03-10 08:30:15"},
        {FromHex("AA 55 AA 55 00 00 07 0F 1E 08 0A 03 03 18 04"),
         "time calibration 2024-03-10 08:30:15 (weekday byte 3 does not match)"},
        {MakePowerOnFrame(), "power on"},
        {MakePowerOffFrame(), "power off"},
        {MakeManualBrightnessFrame(BrightnessByte(5)), "brightness level 5"},
        {MakeManualBrightnessFrame(0x00), "brightness level 16"},
        {*MakeTimedBrightnessFrame({{8, 30, 5}, {20, 0, 1}}), "timed brightness 08:30 level 5, 20:00 level 1"},
        {MakeCancelTimedBrightnessFrame(), "cancel timed brightness"},
        {*MakeTimedSwitchFrame(SwitchMode::SetTiming, {}, {true, QTime(7, 0), QTime(22, 15)}),
         "timed switch on 07:00 off 22:15"},
        {*MakeTimedSwitchFrame(SwitchMode::CancelTiming, {}, {}), "timed switch cancelled"},
        {MakeDotFrequencyFrame(2), "dot frequency 3MHz"},
        {*MakeWiFiRenameFrame("Shop1"), "wifi rename \"Shop1\""},
        {MakeDataStartFrame(0x13), "screen data start (electrical byte 0x13)"},
        {MakeDetectFrame(), "detect"},
    };
    for (const Case &c : cases) {
        // Names the failing case in the test output, since the loop shares one line of source.
        SCOPED_TRACE(c.words);
        EXPECT_EQ(VirtualController::Describe(c.frame).toStdString(), c.words);
    }
}

TEST(VirtualController, StreamAnswersAndCollectsTheImage)
{
    VirtualController controller;
    std::vector<QString> log;
    QByteArray kept;
    // The log collects one line per command or image, in the order they arrive.
    controller.SetLog([&](const QString &line) { log.push_back(line); });
    controller.SetImageSink([&](int number, const QByteArray &image) {
        EXPECT_EQ(number, 1);
        kept = image;
    });
    const QByteArray image = ValidScreenDataImage(600);
    EXPECT_EQ(ToHex(controller.FeedStream(MakeDetectFrame())), "51 5A 56");
    // Frames may arrive split anywhere.
    const QByteArray start = MakeDataStartFrame(0x13);
    // The first three bytes of the start frame are not enough for a frame, so nothing is answered
    // until the rest arrives.
    EXPECT_EQ(ToHex(controller.FeedStream(start.left(3))), "");
    EXPECT_EQ(ToHex(controller.FeedStream(start.mid(3))), "03");
    // 2 + 510 = 512 of the 600 image bytes are in, so the controller is still mid-image and
    // answers nothing yet.
    EXPECT_EQ(ToHex(controller.FeedStream(image.left(2))), "");
    EXPECT_EQ(ToHex(controller.FeedStream(image.mid(2, 510))), "");
    EXPECT_TRUE(controller.receivingImage());
    // The last 88 bytes complete the image: the sink gets it as image number 1 and the reply is
    // "88".
    EXPECT_EQ(ToHex(controller.FeedStream(image.mid(512))), "88");
    EXPECT_EQ(kept, image);
    EXPECT_EQ(controller.imagesReceived(), 1);
    // Two frames arrive concatenated in one call, and a single "88" is expected back.
    EXPECT_EQ(ToHex(controller.FeedStream(MakePowerOffFrame() + MakeManualBrightnessFrame(0x0F))), "88");
    // The lines are detect, data start, the image, power off and brightness, so the image sits at
    // index 2 and brightness at index 4.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2], QStringLiteral("image 1: 600 bytes"));
    EXPECT_EQ(log[4], QStringLiteral("brightness level 15"));
}

TEST(VirtualController, DatagramsAreAnsweredPerPacket)
{
    VirtualController controller;
    const QByteArray image = ValidScreenDataImage(250);
    // Over datagrams the data start frame uses LanElectricalByte rather than 0x13.
    EXPECT_EQ(ToHex(controller.FeedDatagram(MakeDataStartFrame(LanElectricalByte))), "03");
    // Each datagram that leaves the image unfinished is answered on its own with "80".
    EXPECT_EQ(ToHex(controller.FeedDatagram(image.mid(0, 100))), "80");
    EXPECT_EQ(ToHex(controller.FeedDatagram(image.mid(100, 100))), "80");
    EXPECT_EQ(ToHex(controller.FeedDatagram(image.mid(200))), "88");
    EXPECT_EQ(ToHex(controller.FeedDatagram(MakePowerOnFrame())), "88");
    // A datagram that is no frame gets no reply.
    EXPECT_EQ(ToHex(controller.FeedDatagram(QByteArray("junk"))), "");
}

TEST(VirtualController, InvalidImagesAreKeptButRefused)
{
    const QByteArray valid = ValidScreenDataImage(120);
    std::vector<quint8> bytes(valid.begin(), valid.end());
    // Zeroing this byte makes the image invalid in content only, because the checksums are
    // resealed right after it.
    bytes[56] = 0;   // the speed of the item
    ResealChecksums(bytes);
    const QByteArray slowest(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));

    VirtualController controller;
    QByteArray kept;
    controller.SetImageSink([&](int, const QByteArray &image) { kept = image; });
    EXPECT_EQ(ToHex(controller.FeedStream(MakeDataStartFrame(0x13))), "03");
    // The refused image still reaches the sink, but the reply is "05" instead of "88".
    EXPECT_EQ(ToHex(controller.FeedStream(slowest)), "05");
    EXPECT_EQ(kept, slowest);
    EXPECT_EQ(ToHex(controller.FeedDatagram(MakeDataStartFrame(LanElectricalByte))), "03");
    EXPECT_EQ(ToHex(controller.FeedDatagram(slowest.left(60))), "80");
    EXPECT_EQ(ToHex(controller.FeedDatagram(slowest.mid(60))), "05");
    // A start frame and a valid image in one feed give both replies, "03 88".
    EXPECT_EQ(ToHex(controller.FeedStream(MakeDataStartFrame(0x13) + valid)), "03 88");
    // Refused images count as received too: two refused plus one valid make 3.
    EXPECT_EQ(controller.imagesReceived(), 3);
}

TEST(VirtualController, Faults)
{
    // Under WrongStart the data start is refused with "05" and the controller stays out of image
    // mode.
    VirtualController wrongStart(ControllerFault::WrongStart);
    EXPECT_EQ(ToHex(wrongStart.FeedDatagram(MakeDataStartFrame(LanElectricalByte))), "05");
    EXPECT_FALSE(wrongStart.receivingImage());

    // Under NoFinal the image is counted as received, but no final reply is sent.
    VirtualController noFinal(ControllerFault::NoFinal);
    EXPECT_EQ(ToHex(noFinal.FeedStream(MakeDataStartFrame(0x13))), "03");
    EXPECT_EQ(ToHex(noFinal.FeedStream(ValidScreenDataImage(120))), "");
    EXPECT_EQ(noFinal.imagesReceived(), 1);
}

TEST(VirtualController, BareTimedSwitchFrameWaitsForQuietOrNextFrame)
{
    VirtualController controller;
    // This frame carries no mode, so its bytes alone do not show where it ends.
    const QByteArray bare = *MakeTimedSwitchFrame(SwitchMode::NotChosen, {}, {});
    EXPECT_EQ(ToHex(controller.FeedStream(bare)), "");
    // An empty feed with the second argument true ends the pending frame, which is then answered.
    EXPECT_EQ(ToHex(controller.FeedStream(QByteArray(), true)), "88");
    // The start of a following frame also ends the pending frame, giving one "88" for each frame.
    EXPECT_EQ(ToHex(controller.FeedStream(bare + MakePowerOnFrame())), "88 88");
    // A first hour of 4 is not mistaken for the end byte.
    const QByteArray four = *MakeTimedSwitchFrame(SwitchMode::SetTiming, {true, QTime(4, 0), QTime(5, 0)}, {});
    EXPECT_EQ(ToHex(controller.FeedStream(four.left(10))), "");
    EXPECT_EQ(ToHex(controller.FeedStream(four.mid(10))), "88");
}

TEST(VirtualController, GarbageBeforeAFrameIsSkipped)
{
    VirtualController controller;
    // The leading bytes, including a lone 0xAA, do not start a valid frame and are dropped before
    // the power-on frame is found.
    EXPECT_EQ(ToHex(controller.FeedStream(QByteArray("\x01\x02\xAA\x00", 4) + MakePowerOnFrame())), "88");
}
