#pragma once

#include "comm/commerror.h"
#include "comm/presencecheck.h"
#include "comm/transferprogress.h"

#include <QByteArray>
#include <QHostAddress>

// Where the WiFi link connects: section WiFiLink of the configuration (keys Address,
// Port) and the packet size TcpBuffer of section WiFi.
struct WiFiSettings
{
    QHostAddress address{QStringLiteral("192.168.47.1")};
    quint16 port = 25622;
    int packetSizeBytes = 1024;

    static WiFiSettings FromConfig();
};

// What one WiFi operation sends; owned by the WiFi window (or a worker) for the
// length of the operation.
struct WiFiJob
{
    QByteArray data;              // the command frame, or the screen data image
    quint8 electricalByte = 0;    // image transfers: ElectricalByte(screen)
};

namespace WiFiLink {
constexpr int PresenceChecks = 6;
constexpr int PresenceRetryPauseMs = 1500;
constexpr int PresenceTimeoutMs = 1000;
constexpr int ConnectTimeoutMs = 10000;
constexpr int AnswerWaitMs = 3000;
constexpr int ReadyForDataWaitMs = 60000;
constexpr int PacketWriteWaitMs = 8000;
constexpr int FinalAnswerWaitMs = 42000;
} // namespace WiFiLink

// Up to six presence checks of the controller's access point, 1500 ms apart;
// ControllerUnreachable when none succeeded. Blocks up to about 13.5 s.
CommError WiFiCheckPresence(const WiFiSettings &settings);

// Sends the job's frame over a fresh TCP connection (after the presence check) and,
// when `awaitsAnswer`, waits up to 3 s for the byte 0x88. Every frame but the
// brightness frames awaits the answer. Settings from WiFiSettings::FromConfig().
CommError WiFiSendFrame(const WiFiJob &job, bool awaitsAnswer);

// The screen data transfer over a fresh TCP connection: start frame with the job's
// electrical byte, 0x03 within 60 s (progress 3), the image in TcpBuffer-sized
// packets each written within 8 s, 0x88 within 42 s (progress 50). Meant for a
// worker thread; `progress` is called on it.
CommError WiFiSendImage(const WiFiJob &job, const ProgressCallback &progress = {});
