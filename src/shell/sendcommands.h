#pragma once

#include "comm/channeloutcome.h"
#include "comm/controllerchannel.h"
#include "model/nodekind.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class Messenger;
class ProjectDocument;
class QWidget;
class SendController;
class SendProgressDialog;
class ShellServices;

// Sending screen data images and controller commands as the editor's windows run
// it: the pre-send check that selects the node at fault, the image build that says
// why it failed, the start of a transfer whose end shows in the status bar and in a
// message, the command dialogs whose choice the screen remembers, and a command's
// failure in words. Owns the send controller, which runs one send or command at a
// time, and the progress dialog that shows it. The main window owns it.
class SendCommands : public QObject
{
    Q_OBJECT
public:
    // `window` is the parent of the progress dialog and the command dialogs.
    SendCommands(ProjectDocument &document, Messenger *messenger, ShellServices &services, QWidget *window);
    // Cancels an operation still running and waits for its worker.
    ~SendCommands() override;

    SendController *controller() const { return m_controller; }
    SendProgressDialog *progress() const { return m_progress; }
    ProjectDocument &document() const { return m_document; }
    Messenger *messenger() const { return m_messenger; }
    ShellServices &services() const { return m_services; }

    // The pre-send check of a screen with the card's storage; false after selecting
    // the node at fault and telling why.
    bool PassesSendCheck(NodeId screenNode);
    // The screen data image of `screenNode` for a transfer; nothing (after telling
    // why) on failure.
    std::optional<QByteArray> BuildImageForSend(NodeId screenNode);
    // Starts the transfer of `image` on the controller's worker; false (after telling
    // why) when it could not start. The end is told when it comes.
    bool StartTransfer(NodeId screenNode, const QByteArray &image);
    // The command of a controller command id (menulayout.h) for `screenNode`: the
    // command dialog first where there is one (its choice is remembered in the screen
    // at OK), then the frame. Nothing when the dialog was cancelled.
    std::optional<ControllerCommand> CommandFor(int commandId, NodeId screenNode);
    // A command that failed: the reason and where it was tried.
    void ShowCommandFailure(const ChannelOutcome &outcome);

signals:
    // The text of the status bar's result pane: empty when a send or command
    // begins, the result when a transfer has ended.
    void resultTextChanged(const QString &text);

private:
    // The end of a transfer: the result in the status bar and in a message, with the
    // reason and where it was tried when it failed (nothing more when cancelled).
    void ShowSendResult(const ChannelOutcome &outcome);

    ProjectDocument &m_document;
    Messenger *m_messenger;
    ShellServices &m_services;
    QWidget *m_window;
    SendController *m_controller;
    SendProgressDialog *m_progress;
};
