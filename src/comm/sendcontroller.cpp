/*
 * Runs one send or command at a time for a screen of the project. Start finds the screen, its
 * channel settings and channel, and records the operation in m_running. It then builds a SendJob
 * through the given factory and forwards the job's signals. OnJobFinished gathers the job's result
 * and the channel's system error into a ChannelOutcome, frees the job and the channel, and emits
 * finished. RunToEnd wraps this in a local event loop for callers that have none.
 */
#include "comm/sendcontroller.h"

#include "comm/sendjob.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"

#include <QEventLoop>

#include <optional>
#include <utility>

SendController::SendController(const ProjectDocument &document, QObject *parent)
    : QObject(parent), m_document(document)
{
    // Registered so that TransferStep can travel through the queued connections from the job's
    // worker thread.
    qRegisterMetaType<TransferStep>();
    // Both defaults read a fresh LedConfig on every call, so configuration changes apply to the
    // next operation.
    m_settingsSource = [](const Screen &screen) { return ChannelSettingsFor(screen, LedConfig()); };
    m_checkOptions.romSizeMegabytes = [](quint8 controller) { return LedConfig().RomSizeMegabytes(controller); };
}

SendController::~SendController()
{
    // The job's destructor cancels and waits.
    m_job.reset();
}

SendCheckFailure SendController::Check(NodeId screenNode) const
{
    SendCheckOptions options = m_checkOptions;
    options.testStorage = true;
    return CheckScreenBeforeSend(m_document, screenNode, options);
}

QByteArray SendController::BuildImage(NodeId screenNode, ScreenDataResult *result) const
{
    ScreenDataBuilder builder(m_document, m_buildClock);
    std::vector<quint8> image;
    const ScreenDataResult built = builder.BuildScreenData(image, screenNode);
    if (result)
        *result = built;
    if (!built.ok())
        return {};
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

ChannelSettings SendController::SettingsOf(const Screen &screen) const
{
    return m_settingsSource(screen);
}

CommError SendController::StartSend(NodeId screenNode, QByteArray image)
{
    // Capturing by reference holds because Start calls makeJob before it returns.
    return Start(screenNode, true, [&image](std::shared_ptr<ControllerChannel> channel) {
        return SendJob::Transfer(std::move(channel), std::move(image));
    });
}

CommError SendController::StartCommand(NodeId screenNode, ControllerCommand command)
{
    return Start(screenNode, false, [&command](std::shared_ptr<ControllerChannel> channel) {
        return SendJob::Command(std::move(channel), std::move(command));
    });
}

CommError SendController::Start(NodeId screenNode, bool transfer,
                                const std::function<std::unique_ptr<SendJob>(std::shared_ptr<ControllerChannel>)> &makeJob)
{
    if (m_job)
        return CommError::Busy;
    const Screen *screen = m_document.screen(screenNode);
    if (!screen)
        return CommError::NoChannel;
    const ChannelSettings settings = SettingsOf(*screen);
    std::shared_ptr<ControllerChannel> channel = MakeChannel(settings);
    if (!channel)
        return CommError::NoChannel;
    // Reset before each start so that no field of the previous operation carries over into this
    // one.
    m_running = ChannelOutcome{};
    m_running.transfer = transfer;
    m_running.kind = channel->kind();
    m_running.target = channel->target();
    m_running.portNumber = settings.serial.portNumber;
    m_channel = channel;
    m_job = makeJob(std::move(channel));
    // The job object belongs to this thread while the worker thread emits, so these connections
    // are queued and the slots run here.
    connect(m_job.get(), &SendJob::progress, this, &SendController::progressChanged);
    connect(m_job.get(), &SendJob::stepChanged, this, &SendController::stepChanged);
    connect(m_job.get(), &SendJob::finished, this, &SendController::OnJobFinished);
    m_job->Start();
    emit busyChanged(true);
    return CommError::None;
}

void SendController::OnJobFinished()
{
    if (!m_job)
        return;
    m_job->Wait(-1);   // the worker has emitted its last signal; let it end
    const CommandAnswer result = m_job->result();
    ChannelOutcome outcome = m_running;
    outcome.error = result.error;
    outcome.answer = result.answer;
    // The system error is read before the channel is released below.
    outcome.systemError = m_channel ? m_channel->lastSystemError() : QString();
    // This runs from the job's own signal: let it go once the signal has returned.
    SendJob *done = m_job.release();
    done->setParent(this);
    done->deleteLater();
    m_channel.reset();
    // busyChanged comes before finished, so a finished handler already sees isBusy false and may
    // start the next operation.
    emit busyChanged(false);
    emit finished(outcome);
}

ChannelOutcome SendController::RunToEnd(const std::function<CommError()> &start)
{
    std::optional<ChannelOutcome> ended;
    QEventLoop loop;
    connect(this, &SendController::finished, &loop, [&](const ChannelOutcome &outcome) {
        ended = outcome;
        loop.quit();
    });
    // When nothing started, the outcome holds only that error and the loop is never entered.
    if (const CommError started = start(); started != CommError::None) {
        ChannelOutcome refused;
        refused.error = started;
        return refused;
    }
    loop.exec();
    // No outcome means the loop was ended from outside before the job finished. The job is asked
    // to cancel, and the description recorded at start is returned with Cancelled.
    if (ended)
        return *ended;
    Cancel();
    ChannelOutcome cancelled = m_running;
    cancelled.error = CommError::Cancelled;
    return cancelled;
}

void SendController::Cancel()
{
    if (m_job)
        m_job->Cancel();
}

bool SendController::Wait(int timeoutMs)
{
    // True when no job is held, or when its worker thread has ended even though finished() is
    // still queued.
    return !m_job || m_job->Wait(timeoutMs);
}
