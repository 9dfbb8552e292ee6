/*
 * Gives each communication error a fixed, lowercase, hyphenated name for logs and command-line
 * output.
 */
#include "comm/commerror.h"

const char *CommErrorName(CommError error)
{
    switch (error) {
    case CommError::None: return "none";
    case CommError::PortUnavailable: return "port-unavailable";
    case CommError::LineSettings: return "line-settings";
    case CommError::NoController: return "no-controller";
    case CommError::SocketCreate: return "socket-create";
    case CommError::SocketBroadcast: return "socket-broadcast";
    case CommError::Bind: return "bind";
    case CommError::ControllerUnreachable: return "controller-unreachable";
    case CommError::ConnectFailed: return "connect-failed";
    case CommError::ShortWrite: return "short-write";
    case CommError::Timeout: return "timeout";
    case CommError::WrongAnswer: return "wrong-answer";
    case CommError::InvalidFrame: return "invalid-frame";
    case CommError::Cancelled: return "cancelled";
    case CommError::NoChannel: return "no-channel";
    case CommError::Busy: return "busy";
    case CommError::BadAddress: return "bad-address";
    }
    // Reached only for a value outside the enumerators, such as a cast integer. The switch lists
    // every enumerator, so a compiler can warn when a new one has no name.
    return "unknown";
}
