#include "comm/transferprogress.h"

#include <utility>

TransferProgress::TransferProgress(ProgressCallback callback)
    : m_callback(std::move(callback))
{
}

qsizetype TransferProgress::PacketCount(qsizetype imageSizeBytes, int packetSizeBytes)
{
    if (imageSizeBytes <= 0 || packetSizeBytes <= 0)
        return 0;
    return (imageSizeBytes + packetSizeBytes - 1) / packetSizeBytes;
}

void TransferProgress::Set(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    if (m_callback)
        m_callback(m_position);
}

void TransferProgress::BeginPackets(qsizetype packetCount)
{
    m_packetCount = packetCount;
    m_packetsSent = 0;
}

void TransferProgress::PacketSent()
{
    ++m_packetsSent;
    if (m_packetCount <= 0)
        return;
    if (m_packetCount <= PacketRange) {
        Set(m_position + int(PacketRange / m_packetCount));
        return;
    }
    const qsizetype every = (m_packetCount + PacketRange - 1) / PacketRange;
    if (m_packetsSent % every == 0)
        Set(m_position + 1);
}
