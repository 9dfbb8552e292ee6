#pragma once

#include <QHostAddress>

#include <optional>

// How a presence check reached its verdict.
enum class PresenceMethod {
    IcmpDatagram,   // unprivileged ICMP echo socket (net.ipv4.ping_group_range allows it)
    IcmpRaw,        // raw ICMP socket (needs CAP_NET_RAW)
    TcpConnect,     // neither ICMP socket was allowed: a TCP connection attempt to the port
};

struct PresenceResult
{
    bool present = false;
    PresenceMethod method = PresenceMethod::IcmpDatagram;
};

// One ICMP echo request to the IPv4 `address` with the 6 data bytes "Hello\0",
// waiting up to `timeoutMs` for the echo reply. When the system allows neither an
// ICMP echo socket nor a raw ICMP socket, a TCP connection attempt to
// `fallbackTcpPort` stands in: the host counts as present when it accepts or
// refuses the connection within the time-out. Blocks the calling thread.
PresenceResult CheckPresence(const QHostAddress &address, quint16 fallbackTcpPort, int timeoutMs = 1000);

// One check by the given method only: nothing when the system does not allow the
// method (no socket of that kind may be created), else whether the host answered.
std::optional<bool> CheckPresenceBy(PresenceMethod method, const QHostAddress &address, quint16 tcpPort,
                                    int timeoutMs = 1000);
