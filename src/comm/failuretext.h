#pragma once

#include "comm/channeloutcome.h"
#include "model/message.h"

#include <QString>

class Messenger;
struct SendCheckFailure;

// The system's own message for a failed channel operation: a key of section Prompt
// of the language file (with the text used when the file has none), or the
// system's words; nothing for the reasons the system has no message of its own
// (timeouts, wrong answers, short writes, a taken local port, a refused connection).
struct FailureMessage
{
    QString promptKey;
    QString fallbackText;       // without a key, the message itself
    QString argument;           // what %1 of the text stands for
    MessageStyle style = InformationBox;
    bool namesTarget = false;   // the text says already where it was tried

    bool exists() const { return !promptKey.isEmpty() || !fallbackText.isEmpty(); }
};

// The one mapping from a channel failure to its message:
//   PortUnavailable        "FailedToOpenTheSerialPort" ("打开串口"%1"失败") of "COM<n>", error icon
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
