#pragma once

#include "comm/channeloutcome.h"
#include "comm/channelsettings.h"
#include "comm/controllerchannel.h"
#include "model/nodekind.h"
#include "screendata/screendatabuilder.h"
#include "screendata/sendcheck.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class ProjectDocument;
class SendJob;
struct Screen;

// The road from a screen to its controller card, without a window: the pre-send
// check with the card's storage, the screen data image, the channel the screen's
// communication mode chooses with its settings, and one transfer or command at a
// time on a worker thread with progress, steps, cancellation and an outcome. The
// main window and `brivane-cli send` and `command` each own one. Lives on the
// thread of the document; its signals arrive there. Destroying it cancels a running
// operation and waits for it to end.
class SendController : public QObject
{
    Q_OBJECT
public:
    // The settings of the channel of a screen; by default ChannelSettingsFor with the
    // data directory's configuration.
    using SettingsSource = std::function<ChannelSettings(const Screen &screen)>;

    // Does not take ownership of `document`, which must outlive the controller.
    explicit SendController(const ProjectDocument &document, QObject *parent = nullptr);
    ~SendController() override;

    // The local time images record as their build time (now unless replaced).
    void SetBuildClock(ScreenDataBuilder::Clock clock) { m_buildClock = std::move(clock); }
    void SetSettingsSource(SettingsSource source) { m_settingsSource = std::move(source); }
    // The storage of the card (ROMSize) and the item estimates of the pre-send check;
    // by default the configuration's card table and DefaultItemSize.
    void SetSendCheckOptions(SendCheckOptions options) { m_checkOptions = std::move(options); }

    // The pre-send check of the screen, with the storage test.
    SendCheckFailure Check(NodeId screenNode) const;
    // The screen's data image, a function of the project, the screen and the build
    // time alone; empty when it cannot be built, and `result` says why.
    QByteArray BuildImage(NodeId screenNode, ScreenDataResult *result = nullptr) const;
    // The settings of the screen's channel.
    ChannelSettings SettingsOf(const Screen &screen) const;

    // Starts the transfer of `image` to the controller of `screenNode` over the
    // channel its communication mode chooses. None when it started (finished()
    // follows); NoChannel for modes without a direct channel and Busy while another
    // operation runs start nothing.
    CommError StartSend(NodeId screenNode, QByteArray image);
    // The same for one command frame.
    CommError StartCommand(NodeId screenNode, ControllerCommand command);

    // Starts an operation with `start` (a call of StartSend or StartCommand) and
    // runs an event loop of its own until it has ended; its outcome, or why it did
    // not start. An event loop that is told to end first (the application quits)
    // cancels the operation and gives Cancelled.
    ChannelOutcome RunToEnd(const std::function<CommError()> &start);

    // Asks the running operation to stop; it ends soon with CommError::Cancelled.
    void Cancel();
    bool isBusy() const { return m_job != nullptr; }
    // The running operation: whether it is a transfer, its channel kind, target and
    // port (error None until it has ended).
    const ChannelOutcome &running() const { return m_running; }
    // Blocks until the running operation's worker ended or `timeoutMs` passed; true
    // when nothing runs any more. finished() still comes through the event loop.
    bool Wait(int timeoutMs);

signals:
    void busyChanged(bool busy);
    void stepChanged(const TransferStep &step);
    void progressChanged(int position);
    void finished(const ChannelOutcome &outcome);

private:
    CommError Start(NodeId screenNode, bool transfer,
                    const std::function<std::unique_ptr<SendJob>(std::shared_ptr<ControllerChannel>)> &makeJob);
    void OnJobFinished();

    const ProjectDocument &m_document;
    ScreenDataBuilder::Clock m_buildClock;
    SettingsSource m_settingsSource;
    SendCheckOptions m_checkOptions;
    std::unique_ptr<SendJob> m_job;
    std::shared_ptr<ControllerChannel> m_channel;
    ChannelOutcome m_running;
};
