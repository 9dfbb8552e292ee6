#pragma once

#include "comm/channeloutcome.h"
#include "model/message.h"

#include <QString>

class Messenger;
struct SendCheckFailure;

// The system's own message for a failed channel operation: a key of section Prompt
// of the language file, or a fixed text (the serial open failure names its port);
// neither for the reasons the system has no message of its own (timeouts, wrong
// answers, short writes, a taken local port, a refused connection).
struct FailureMessage
{
    QString promptKey;
    QString text;
    MessageStyle style = InformationBox;
    bool namesTarget = false;   // the text says already where it was tried

    bool exists() const { return !promptKey.isEmpty() || !text.isEmpty(); }
};

// The one mapping from a channel failure to its message:
//   PortUnavailable        "打开串口"COM%d"失败", error icon
//   LineSettings           the system's words for it, error icon
//   NoController           "CanNotFindController"
//   SocketCreate           "FailedToCreateSocket", error icon
//   SocketBroadcast        "SetSocketBroadcastTypeError", error icon
//   ControllerUnreachable  "FailedToConnectControlleIP"
FailureMessage FailureMessageOf(const ChannelOutcome &outcome);

// The key of section SendProgress that says the reason in the operator's words
// ("Timeout", "WrongAnswer", ...); empty for None.
QString ReasonKeyOf(CommError error);

// The whole text of a failure for the operator, in the messenger's language: the
// system's message, or else the reason's words, then the line "Tried: <target>"
// unless the message names the place already.
QString FailureText(const Messenger &messenger, const ChannelOutcome &outcome);

// The text of a failed pre-send check: the Prompt text of its key, after the
// program and area names where the check names them. Empty when the check passed.
QString SendCheckFailureText(const Messenger &messenger, const SendCheckFailure &failure);
