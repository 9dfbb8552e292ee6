#pragma once

#include "comm/controllerchannel.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class QThread;

// One channel operation (a screen data transfer or a command) on its own worker
// thread. The owner creates the job on its thread, connects to its signals and calls
// Start(); the signals are emitted on the worker and so arrive queued on the
// owner's thread. Cancel() asks the operation to stop; destroying the job cancels
// it and waits for the worker to end. result() tells the outcome once finished()
// arrived.
class SendJob : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker thread; reports through `control`, which carries the job's
    // cancel flag.
    using Work = std::function<CommandAnswer(const TransferControl &control)>;

    explicit SendJob(Work work, QObject *parent = nullptr);
    ~SendJob() override;

    // The screen data transfer of `image` over `channel`, and one command.
    static std::unique_ptr<SendJob> Transfer(std::shared_ptr<ControllerChannel> channel, QByteArray image);
    static std::unique_ptr<SendJob> Command(std::shared_ptr<ControllerChannel> channel, ControllerCommand command);

    // Starts the worker; does nothing when already started.
    void Start();
    // Asks the operation to stop; it ends soon with CommError::Cancelled.
    void Cancel() { m_cancel.Cancel(); }
    // Blocks until the worker has ended or `timeoutMs` passed; true when it ended.
    bool Wait(int timeoutMs);
    bool isRunning() const;
    // CommError::None and no bytes until the operation ended, then its outcome.
    CommandAnswer result() const;
    CommError error() const { return result().error; }

signals:
    void progress(int position);
    void stepChanged(const TransferStep &step);
    void finished(bool success);

private:
    Work m_work;
    CancelFlag m_cancel;
    std::unique_ptr<QThread> m_thread;
    mutable std::mutex m_mutex;
    CommandAnswer m_result;
};
