#pragma once

#include <QtGlobal>

#include <functional>

// Receives progress bar positions 0-50 during a screen data transfer. Called on the
// thread that runs the transfer.
using ProgressCallback = std::function<void(int position)>;

// The progress rule of a screen data transfer: 2 once the serial controller was
// detected, 3 when 0x03 arrived, then with count packets either floor(46 / count)
// after every packet (count <= 46) or 1 after every k-th packet (k = ceil(count / 46)),
// and 50 when 0x88 arrived. Steps add to the position last reported. Reports only
// changes. Owned by the transfer that uses it.
class TransferProgress
{
public:
    static constexpr int Detected = 2;
    static constexpr int Ready = 3;
    static constexpr int Done = 50;
    static constexpr int PacketRange = 46;

    explicit TransferProgress(ProgressCallback callback = {});

    // Packets an image of `imageSizeBytes` makes: the size divided by the packet
    // size, rounded up (0 for an empty image or a packet size below 1).
    static qsizetype PacketCount(qsizetype imageSizeBytes, int packetSizeBytes);

    void Set(int position);
    // Sets up the steps for the packets that follow.
    void BeginPackets(qsizetype packetCount);
    // Advances after one more packet went out.
    void PacketSent();

    int position() const { return m_position; }

private:
    ProgressCallback m_callback;
    int m_position = 0;
    qsizetype m_packetCount = 0;
    qsizetype m_packetsSent = 0;
};
