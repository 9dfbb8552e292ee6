#pragma once

#include "comm/cancelflag.h"

#include <QMetaType>
#include <QtGlobal>

#include <functional>

// Receives progress bar positions 0-50 during a screen data transfer. Called on the
// thread that runs the transfer.
using ProgressCallback = std::function<void(int position)>;

// What a channel operation is doing now, in the terms the operator is told.
struct TransferStep
{
    enum class Stage {
        Connecting,             // opening the port or socket, detecting or reaching the controller
        WaitingForController,   // a frame went out; its answer is awaited
        SendingPacket,          // packet `packet` of `packetCount` of an image is going out
    };
    Stage stage = Stage::Connecting;
    qsizetype packet = 0;        // 1-based, SendingPacket only
    qsizetype packetCount = 0;   // SendingPacket only

    friend bool operator==(const TransferStep &, const TransferStep &) = default;
};
Q_DECLARE_METATYPE(TransferStep)

// Receives every new step of an operation, on the thread that runs it.
using StepCallback = std::function<void(const TransferStep &step)>;

// How the caller follows and stops one channel operation; every member may be
// empty. Does not own `cancel`, which must outlive the operation.
struct TransferControl
{
    ProgressCallback progress;   // image transfers: positions 0-50
    StepCallback step;
    const CancelFlag *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->isCancelled(); }
};

// Calls `wait(sliceMs)` with slices of at most CancelFlag::WaitSliceMs until it
// returns true, `timeoutMs` has passed or the operation is cancelled; true only
// when `wait` returned true. `wait` blocks at most its slice.
bool WaitInSlices(int timeoutMs, const TransferControl &control, const std::function<bool(int sliceMs)> &wait);

// Tells `control` that the operation entered `stage` (Connecting or
// WaitingForController; packets are reported by TransferProgress::PacketSending).
void ReportStage(const TransferControl &control, TransferStep::Stage stage);

// The progress rule of a screen data transfer: 2 once the serial controller was
// detected, 3 when 0x03 arrived, then with count packets either floor(46 / count)
// after every packet (count <= 46) or 1 after every k-th packet (k = ceil(count / 46)),
// and 50 when 0x88 arrived. Steps add to the position last reported. Reports only
// changes of the position, and every step. Owned by the operation that uses it.
class TransferProgress
{
public:
    static constexpr int Detected = 2;
    static constexpr int Ready = 3;
    static constexpr int Done = 50;
    static constexpr int PacketRange = 46;

    explicit TransferProgress(TransferControl control = {});

    // Packets an image of `imageSizeBytes` makes: the size divided by the packet
    // size, rounded up (0 for an empty image or a packet size below 1).
    static qsizetype PacketCount(qsizetype imageSizeBytes, int packetSizeBytes);

    void Set(int position);
    // Sets up the steps for the packets that follow.
    void BeginPackets(qsizetype packetCount);
    // Reports that the next packet is going out.
    void PacketSending();
    // Advances after one more packet went out.
    void PacketSent();

    int position() const { return m_position; }
    const TransferControl &control() const { return m_control; }

private:
    TransferControl m_control;
    int m_position = 0;
    qsizetype m_packetCount = 0;
    qsizetype m_packetsSent = 0;
};
