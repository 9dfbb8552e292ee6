/*
 * Turns a failed channel outcome into text for the operator. FailureMessageOf picks a system
 * message for a few reasons, and ReasonKeyOf names a SendProgress key for every reason.
 * FailureText combines the two through language-file lookups and uses built-in text when a key is
 * missing. SendCheckFailureText handles pre-send checks, but yields nothing when its key has no
 * text.
 */
#include "comm/failuretext.h"

#include "persistence/messenger.h"
#include "screendata/sendcheck.h"

namespace {

// Style for messages that show the error icon with only an OK button.
constexpr MessageStyle ErrorBox{MessageButtons::Ok, MessageIcon::Error};

// Looks up a language-file text and uses the fallback when the lookup gives an empty string.
QString TextOr(const Messenger &messenger, const QString &section, const QString &key, const QString &fallback)
{
    const QString text = messenger.Text(section, key);
    return text.isEmpty() ? fallback : text;
}

} // namespace

FailureMessage FailureMessageOf(const ChannelOutcome &outcome)
{
    switch (outcome.error) {
    case CommError::PortUnavailable:
        // This message names the port itself, with COM<n> filling %1, so namesTarget suppresses
        // the extra Tried line.
        return {QStringLiteral("FailedToOpenTheSerialPort"), QString::fromUtf8("打开串口\"%1\"失败"),
                QStringLiteral("COM%1").arg(outcome.portNumber), ErrorBox, true};
    // No key here: the system's own description of the failure is the whole message.
    case CommError::LineSettings: return {{}, outcome.systemError, {}, ErrorBox, false};
    case CommError::NoController: return {QStringLiteral("CanNotFindController"), {}, {}, InformationBox, false};
    case CommError::SocketCreate: return {QStringLiteral("FailedToCreateSocket"), {}, {}, ErrorBox, false};
    case CommError::SocketBroadcast: return {QStringLiteral("SetSocketBroadcastTypeError"), {}, {}, ErrorBox, false};
    case CommError::ControllerUnreachable:
        return {QStringLiteral("FailedToConnectControlleIP"), {}, {}, InformationBox, false};
    // The other reasons have no system message, so FailureText uses the reason's words alone.
    default: return {};
    }
}

QString ReasonKeyOf(CommError error)
{
    switch (error) {
    case CommError::None: return {};
    case CommError::PortUnavailable: return QStringLiteral("PortUnavailable");
    case CommError::LineSettings: return QStringLiteral("LineSettings");
    case CommError::NoController: return QStringLiteral("NoController");
    case CommError::SocketCreate: return QStringLiteral("SocketCreate");
    case CommError::SocketBroadcast: return QStringLiteral("SocketBroadcast");
    case CommError::Bind: return QStringLiteral("Bind");
    case CommError::ControllerUnreachable: return QStringLiteral("ControllerUnreachable");
    case CommError::ConnectFailed: return QStringLiteral("ConnectFailed");
    case CommError::ShortWrite: return QStringLiteral("ShortWrite");
    case CommError::Timeout: return QStringLiteral("Timeout");
    case CommError::WrongAnswer: return QStringLiteral("WrongAnswer");
    case CommError::InvalidFrame: return QStringLiteral("InvalidFrame");
    case CommError::Cancelled: return QStringLiteral("Cancelled");
    case CommError::NoChannel: return QStringLiteral("NoChannel");
    case CommError::Busy: return QStringLiteral("Busy");
    case CommError::BadAddress: return QStringLiteral("BadAddress");
    }
    return {};
}

QString FailureText(const Messenger &messenger, const ChannelOutcome &outcome)
{
    if (outcome.ok())
        return {};
    const QString section = QStringLiteral("SendProgress");
    const QString reasonWords = TextOr(messenger, section, ReasonKeyOf(outcome.error),
                                       QString::fromLatin1(CommErrorName(outcome.error)));
    const FailureMessage message = FailureMessageOf(outcome);
    // For example, Timeout has no system message, so the text is the SendProgress Timeout entry,
    // or "timeout" if the file lacks it. It is followed by "Tried: COM1 (/dev/ttyS0)" when a
    // target is known.
    const QString fallback = message.fallbackText.isEmpty() ? reasonWords : message.fallbackText;
    QString text = message.promptKey.isEmpty() ? fallback
                                               : TextOr(messenger, QStringLiteral("Prompt"), message.promptKey, fallback);
    // Only PortUnavailable sets an argument, so only its text gets %1 filled.
    if (!message.argument.isEmpty())
        text = text.arg(message.argument);
    if (!message.namesTarget && !outcome.target.isEmpty())
        text += QLatin1Char('\n') + TextOr(messenger, section, QStringLiteral("TriedAt"), QStringLiteral("Tried: %1")).arg(outcome.target);
    return text;
}

QString SendCheckFailureText(const Messenger &messenger, const SendCheckFailure &failure)
{
    if (!failure.failed())
        return {};
    const QString text = messenger.Text(QStringLiteral("Prompt"), failure.promptKey);
    if (text.isEmpty())
        return {};
    // The detail fills %1 of the prompt, and the name prefix goes before the text unformatted.
    if (!failure.detail.isEmpty())
        return failure.namePrefix + text.arg(failure.detail);
    return failure.namePrefix + text;
}
