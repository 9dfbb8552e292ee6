/*
 * Runs one piece of channel work on its own QThread and reports back through signals. Start builds
 * the TransferControl, whose progress and step hooks emit this object's signals and whose cancel
 * points at m_cancel. The worker stores the result under the mutex and then emits finished with
 * whether it succeeded.
 */
#include "comm/sendjob.h"

#include <QThread>

#include <utility>

SendJob::SendJob(Work work, QObject *parent)
    : QObject(parent), m_work(std::move(work))
{
    qRegisterMetaType<TransferStep>();
}

SendJob::~SendJob()
{
    // The worker uses this object, so the destructor cancels and waits until the thread has ended.
    if (m_thread) {
        m_cancel.Cancel();
        m_thread->wait();
    }
}

std::unique_ptr<SendJob> SendJob::Transfer(std::shared_ptr<ControllerChannel> channel, QByteArray image)
{
    return std::make_unique<SendJob>([channel = std::move(channel), image = std::move(image)](const TransferControl &control) {
        return CommandAnswer{channel->SendImage(image, control), {}};
    });
}

std::unique_ptr<SendJob> SendJob::Command(std::shared_ptr<ControllerChannel> channel, ControllerCommand command)
{
    return std::make_unique<SendJob>([channel = std::move(channel), command = std::move(command)](const TransferControl &control) {
        return channel->RunCommand(command, control);
    });
}

void SendJob::Start()
{
    // A second Start does nothing, even after the work has ended.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        TransferControl control;
        control.progress = [this](int position) { emit progress(position); };
        control.step = [this](const TransferStep &step) { emit stepChanged(step); };
        control.cancel = &m_cancel;
        const CommandAnswer result = m_work(control);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Stored before finished is emitted, so a receiver that calls result() sees this
            // value.
            m_result = result;
        }
        emit finished(result.ok());
    }));
    m_thread->start();
}

bool SendJob::Wait(int timeoutMs)
{
    // A job that never started counts as done; a timeout of -1 waits without limit.
    return !m_thread || m_thread->wait(QDeadlineTimer(timeoutMs));
}

bool SendJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

CommandAnswer SendJob::result() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}
