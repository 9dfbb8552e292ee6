/*
 * Checks how TransferProgress turns transfer stages and sent packets into progress-bar positions,
 * delivered through a callback. SerialPositions drives the order a serial upload uses: Detected,
 * Ready, BeginPackets with the packet count, one PacketSent per packet, then Done. It records
 * every reported position. The expected lists put Detected at 2, Ready at 3 and Done at 50, with
 * the packets sharing the 46 steps from 3 up to 49.
 */
#include "comm/transferprogress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The positions a serial transfer of `imageBytes` reports.
std::vector<int> SerialPositions(qsizetype imageBytes, int packetBytes)
{
    std::vector<int> positions;
    TransferProgress progress({[&](int position) { positions.push_back(position); }});
    progress.Set(TransferProgress::Detected);
    progress.Set(TransferProgress::Ready);
    const qsizetype count = TransferProgress::PacketCount(imageBytes, packetBytes);
    progress.BeginPackets(count);
    for (qsizetype i = 0; i < count; ++i)
        progress.PacketSent();
    progress.Set(TransferProgress::Done);
    return positions;
}

} // namespace

TEST(TransferProgress, PacketCountRoundsUp)
{
    struct Case { qsizetype image; int packet; qsizetype expected; };
    // A zero or negative packet size gives zero packets instead of a division by it. 100000 / 512
    // is about 195.3, which rounds up to 196.
    const Case cases[] = {{600, 512, 2}, {512, 512, 1}, {513, 512, 2}, {100000, 512, 196},
                          {1, 1024, 1}, {0, 512, 0}, {10, 0, 0}, {10, -5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(TransferProgress::PacketCount(c.image, c.packet), c.expected);
    }
}

TEST(TransferProgress, SixHundredBytesInTwoPackets)
{
    // The two packets split the 46 steps evenly: 3 + 23 = 26, then 49, then Done sets 50.
    EXPECT_EQ(SerialPositions(600, 512), (std::vector<int>{2, 3, 26, 49, 50}));
}

TEST(TransferProgress, ManyPacketsGainOneEveryKthPacket)
{
    // 196 packets: k = ceil(196 / 46) = 5, so 39 gains of 1 (4 ... 42), then 50.
    std::vector<int> expected = {2, 3};
    for (int p = 4; p <= 42; ++p)
        expected.push_back(p);
    expected.push_back(50);
    EXPECT_EQ(SerialPositions(100000, 512), expected);
}

TEST(TransferProgress, BoundaryCounts)
{
    // 46 packets gain 1 each (3 ... 49); 47 packets gain 1 every 2nd (23 gains, up to 26).
    const std::vector<int> at46 = SerialPositions(46 * 10, 10);
    ASSERT_EQ(at46.size(), 2u + 46u + 1u);
    EXPECT_EQ(at46[at46.size() - 2], 49);
    const std::vector<int> at47 = SerialPositions(47 * 10, 10);
    ASSERT_EQ(at47.size(), 2u + 23u + 1u);
    EXPECT_EQ(at47[at47.size() - 2], 26);
    // One packet gains 46 at once.
    EXPECT_EQ(SerialPositions(5, 10), (std::vector<int>{2, 3, 49, 50}));
}

TEST(TransferProgress, StepsAddToTheCurrentPosition)
{
    std::vector<int> positions;
    TransferProgress progress({[&](int position) { positions.push_back(position); }});
    progress.Set(1);
    progress.Set(3);
    progress.BeginPackets(3);   // 15 per packet
    progress.PacketSent();
    progress.Set(10);           // someone else moved the bar
    progress.PacketSent();
    // 18 is 3 + 15. After Set(10) the next packet gives 25, so each packet step is added to
    // whatever position is current rather than counted from a stored start.
    EXPECT_EQ(positions, (std::vector<int>{1, 3, 18, 10, 25}));
}

TEST(TransferProgress, EmptyImageMakesNoSteps)
{
    EXPECT_EQ(SerialPositions(0, 512), (std::vector<int>{2, 3, 50}));
}
