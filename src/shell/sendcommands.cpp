/*
 * Implements the editor's send and command actions on top of a SendController that this object
 * creates and owns. The constructor wires the controller's signals both ways: Cancel in the
 * progress dialog reaches the controller, and busy, progress and step changes drive the dialog and
 * the status bar's result pane. PassesSendCheck, BuildImageForSend and StartTransfer each report
 * their own failure through the messenger and return false or nothing, so a caller can chain them
 * and stop at the first failure. CommandFor runs a command dialog where one exists, stores the
 * choice in the screen record and turns the menu id into a command frame. Texts are looked up in
 * the messenger by key, with built-in fallbacks when a lookup comes back empty.
 */
#include "shell/sendcommands.h"

#include "comm/failuretext.h"
#include "comm/sendcontroller.h"
#include "frames/commandframes.h"
#include "model/controllersettings.h"
#include "model/projectdocument.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "screendata/screendatabuilder.h"
#include "shell/brightnessdialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/sendprogressdialog.h"
#include "shell/shellservices.h"
#include "shell/timedswitchdialog.h"

SendCommands::SendCommands(ProjectDocument &document, Messenger *messenger, ShellServices &services, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_messenger(messenger)
    , m_services(services)
    , m_window(window)
    , m_controller(new SendController(document, this))
    , m_progress(new SendProgressDialog(messenger, window))
{
    connect(m_progress, &SendProgressDialog::cancelRequested, m_controller, &SendController::Cancel);
    connect(m_controller, &SendController::progressChanged, m_progress, &SendProgressDialog::ShowPosition);
    connect(m_controller, &SendController::stepChanged, m_progress, &SendProgressDialog::ShowStep);
    // The pane is cleared and the dialog opened with the running operation's transfer flag and
    // target when work starts. It is hidden when work stops, so the dialog's visibility follows
    // the controller's busy state.
    connect(m_controller, &SendController::busyChanged, this, [this](bool busy) {
        if (busy) {
            emit resultTextChanged(QString());
            m_progress->Begin(m_controller->running().transfer, m_controller->running().target);
        } else {
            m_progress->hide();
        }
    });
    // Only transfers are reported here. A command's outcome (transfer false) is left to the
    // caller, for example through ShowCommandFailure.
    connect(m_controller, &SendController::finished, this, [this](const ChannelOutcome &outcome) {
        if (outcome.transfer)
            ShowSendResult(outcome);
    });
}

SendCommands::~SendCommands()
{
    // The controller is a child of this object. Deleting it here makes it stop inside this
    // destructor rather than in QObject's later child cleanup. Qt also removes it from the
    // children, so it is not deleted twice.
    delete m_controller;   // cancels an operation still running and waits for its worker
    m_controller = nullptr;
}

bool SendCommands::PassesSendCheck(NodeId screenNode)
{
    const SendCheckFailure failure = m_controller->Check(screenNode);
    if (!failure.failed())
        return true;
    // The selection moves only when the failure names a node. A failure with NoNode just shows its
    // text.
    if (failure.problemNode != NoNode)
        m_document.SelectNode(failure.problemNode);
    m_messenger->MessageText(SendCheckFailureText(*m_messenger, failure));
    return false;
}

std::optional<QByteArray> SendCommands::BuildImageForSend(NodeId screenNode)
{
    ScreenDataResult result;
    const QByteArray image = m_controller->BuildImage(screenNode, &result);
    // A ready text wins over a prompt key. If both are empty the failure returns nothing without
    // any message.
    if (!result.ok()) {
        if (!result.text.isEmpty())
            m_messenger->MessageText(result.text);
        else if (!result.promptKey.isEmpty())
            m_messenger->Message(result.promptKey);
        return std::nullopt;
    }
    return image;
}

bool SendCommands::StartTransfer(NodeId screenNode, const QByteArray &image)
{
    // The worker owns its copy of the image and of the channel's settings.
    if (const CommError started = m_controller->StartSend(screenNode, image); started != CommError::None) {
        // A refusal to start is reported exactly like a transfer that ended with that error, so
        // the operator sees the same pane text and message.
        ChannelOutcome refused;
        refused.transfer = true;
        refused.error = started;
        ShowSendResult(refused);
        return false;
    }
    return true;
}

void SendCommands::ShowCommandFailure(const ChannelOutcome &outcome)
{
    m_messenger->MessageText(FailureText(*m_messenger, outcome), FailureMessageOf(outcome).style);
}

std::optional<ControllerCommand> SendCommands::CommandFor(int commandId, NodeId screenNode)
{
    // An unknown node yields nothing, just as a cancelled dialog does.
    const Screen *screen = m_document.screen(screenNode);
    if (!screen)
        return std::nullopt;
    // The frame of a command dialog, taken after OK; the choice is remembered in the
    // screen record at the same time.
    std::optional<QByteArray> dialogFrame;
    // The screen's stored settings are read first so each dialog opens on the screen's last
    // choice.
    const ControllerSettings remembered = ControllerSettings::FromScreen(*screen);
    switch (commandId) {
    case MenuCommand::Brightness: {
        BrightnessDialog dialog(m_messenger, remembered.brightness, m_window);
        if (m_services.RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        m_document.EditScreen(screenNode, [&dialog](Screen &s) {
            s.Brightness = ControllerSettings::FormatBrightness(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::TimedSwitch: {
        TimedSwitchDialog dialog(m_messenger, remembered.powerSwitch, m_window);
        if (m_services.RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        m_document.EditScreen(screenNode, [&dialog](Screen &s) {
            s.Switch = ControllerSettings::FormatSwitch(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::DotFrequency: {
        ScanFrequencyDialog dialog(m_messenger, remembered.scanFrequency, m_window);
        if (m_services.RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        // A frequency below 1 is not written to the screen, but the dialog's frame is still used
        // for the command.
        if (dialog.scanFrequency() >= 1)
            m_document.EditScreen(screenNode,
                                  [&dialog](Screen &s) { s.ScanFrequency = quint8(dialog.scanFrequency()); });
        dialogFrame = dialog.frame();
        break;
    }
    default: break;
    }
    // Time calibration and power on or off need no dialog and build their frames directly. The
    // other branches use the frame kept from the first switch, and the default branch makes the
    // dot frequency command.
    switch (commandId) {
    case MenuCommand::TimeCalibration: return ControllerCommand{CommandKind::TimeCalibration, MakeTimeFrame()};
    case MenuCommand::PowerOn: return ControllerCommand{CommandKind::PowerOn, MakePowerOnFrame()};
    case MenuCommand::PowerOff: return ControllerCommand{CommandKind::PowerOff, MakePowerOffFrame()};
    case MenuCommand::Brightness: return ControllerCommand{CommandKind::Brightness, *dialogFrame};
    case MenuCommand::TimedSwitch: return ControllerCommand{CommandKind::TimedSwitch, *dialogFrame};
    default: return ControllerCommand{CommandKind::DotFrequency, *dialogFrame};
    }
}

void SendCommands::ShowSendResult(const ChannelOutcome &outcome)
{
    // A cancelled transfer only updates the pane, with no message box. It falls back to
    // "Cancelled." when the lookup is empty.
    if (outcome.error == CommError::Cancelled) {
        const QString text = m_messenger->Text(QStringLiteral("SendProgress"), QStringLiteral("Cancelled"));
        emit resultTextChanged(text.isEmpty() ? QStringLiteral("Cancelled.") : text);
        return;
    }
    const QString key = outcome.ok() ? QStringLiteral("SentSuccessfully") : QStringLiteral("SendFailed");
    QString text = m_messenger->Text(QStringLiteral("StatusBar"), key);
    if (text.isEmpty())
        text = outcome.ok() ? QString::fromUtf8("发送成功") : QString::fromUtf8("发送失败");
    // The pane keeps the result until the next send or command begins.
    emit resultTextChanged(text);
    // Success shows the text alone. Failure appends the reason and where it was tried, and uses
    // the failure's message style.
    if (outcome.ok())
        m_messenger->MessageText(text);
    else
        m_messenger->MessageText(text + QLatin1Char('\n') + FailureText(*m_messenger, outcome),
                                 FailureMessageOf(outcome).style);
}
