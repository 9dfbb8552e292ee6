/*
 * Implements progress and step reporting for a channel operation. WaitInSlices splits one blocking
 * wait into short slices, so a cancel is seen between them. ReportStage sends a plain stage step.
 * TransferProgress turns the packets sent into bar positions. Callers call BeginPackets before the
 * packet loop, then PacketSending and PacketSent around each packet.
 */
#include "comm/transferprogress.h"

#include <QDeadlineTimer>

#include <utility>

bool WaitInSlices(int timeoutMs, const TransferControl &control, const std::function<bool(int sliceMs)> &wait)
{
    // A negative timeout counts as 0, so unless already cancelled `wait` still runs once with a
    // slice of 0 before the expiry check ends the loop.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    while (!control.cancelled()) {
        const int sliceMs = int(qMin<qint64>(deadline.remainingTime(), CancelFlag::WaitSliceMs));
        if (wait(sliceMs))
            return true;
        if (deadline.hasExpired())
            return false;
    }
    return false;
}

void ReportStage(const TransferControl &control, TransferStep::Stage stage)
{
    if (control.step)
        control.step(TransferStep{stage, 0, 0});
}

TransferProgress::TransferProgress(TransferControl control)
    : m_control(std::move(control))
{
}

qsizetype TransferProgress::PacketCount(qsizetype imageSizeBytes, int packetSizeBytes)
{
    if (imageSizeBytes <= 0 || packetSizeBytes <= 0)
        return 0;
    // Rounded-up division: 2500 bytes in 1024-byte packets give (2500 + 1023) / 1024 = 3 packets.
    return (imageSizeBytes + packetSizeBytes - 1) / packetSizeBytes;
}

void TransferProgress::Set(int position)
{
    // Repeating the current position sends nothing to the callback.
    if (position == m_position)
        return;
    m_position = position;
    if (m_control.progress)
        m_control.progress(m_position);
}


void TransferProgress::BeginPackets(qsizetype packetCount)
{
    m_packetCount = packetCount;
    m_packetsSent = 0;
}

void TransferProgress::PacketSending()
{
    if (m_control.step)
        m_control.step(TransferStep{TransferStep::Stage::SendingPacket, m_packetsSent + 1, m_packetCount});
}

void TransferProgress::PacketSent()
{
    ++m_packetsSent;
    if (m_packetCount <= 0)
        return;
    if (m_packetCount <= PacketRange) {
        // Example: 10 packets add 46 / 10 = 4 each, so from 3 the bar reaches 43 after the last
        // one.
        Set(m_position + int(PacketRange / m_packetCount));
        return;
    }
    // Example: 100 packets give every = 3, so the position climbs by 1 on packets 3, 6, ... 99,
    // which is 33 steps in all.
    const qsizetype every = (m_packetCount + PacketRange - 1) / PacketRange;
    if (m_packetsSent % every == 0)
        Set(m_position + 1);
}
