/*
 * Holds the channel-independent parts of command and image delivery: the success-text key for each
 * command, and the open, exchange, close wrapping around a subclass's ExchangeCommand and
 * TransferImage. Whatever the wrapper opened, it closes again. Any failure that happens after
 * cancellation is reported as Cancelled.
 */
#include "comm/controllerchannel.h"

QString CommandSuccessKey(CommandKind kind)
{
    switch (kind) {
    case CommandKind::TimeCalibration: return QStringLiteral("TimingSuccessfully");
    case CommandKind::PowerOn: return QStringLiteral("TurnOnSuccessfully");
    case CommandKind::PowerOff: return QStringLiteral("TurnOffSuccessfully");
    case CommandKind::Brightness: return QStringLiteral("BrightnessAdjustmentSuccessfully");
    case CommandKind::TimedSwitch: return QStringLiteral("SetupHaveBeenSaved");
    case CommandKind::DotFrequency: return QStringLiteral("SetFrequencySuccessfully");
    case CommandKind::WiFiRename: return QStringLiteral("ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation");
    case CommandKind::WiFiPassword: return QStringLiteral("ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation");
    }
    // Only for a value outside the enumerators: an empty key.
    return {};
}

CommandAnswer ControllerChannel::RunCommand(const ControllerCommand &command, const TransferControl &control)
{
    if (command.frame.isEmpty())
        return {CommError::InvalidFrame, {}};
    const bool openedHere = !isOpen();
    if (openedHere) {
        if (const CommError opened = Open(control); opened != CommError::None)
            return {opened, {}};
    }
    CommandAnswer answer = ExchangeCommand(command, control);
    if (openedHere)
        Close();
    // A failure while the flag is raised is reported as Cancelled, because cancelling can end an
    // operation through another error such as a timeout. A success stays a success even if the
    // flag was raised.
    if (answer.error != CommError::None && control.cancelled())
        answer.error = CommError::Cancelled;
    return answer;
}

CommError ControllerChannel::SendImage(const QByteArray &image, const TransferControl &control)
{
    if (image.isEmpty())
        return CommError::InvalidFrame;
    TransferProgress progress(control);
    const bool openedHere = !isOpen();
    CommError result = openedHere ? Open(control) : CommError::None;
    if (result == CommError::None)
        result = TransferImage(image, progress);
    if (openedHere)
        Close();
    if (result != CommError::None && control.cancelled())
        return CommError::Cancelled;
    // Done is reported only after the channel is closed and the result is known to be good.
    if (result == CommError::None)
        progress.Set(TransferProgress::Done);
    return result;
}
