#pragma once

#include "comm/commerror.h"
#include "comm/transferprogress.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
struct CScreenInfo;

// One screen data transfer on its own worker thread. The shell creates a job on its
// thread, connects to progress() and finished(), and calls Start(); both signals are
// emitted from the worker and so arrive queued on the shell's thread. The job owns
// its copy of the image and of the screen values it needs; destroying it waits for
// the worker to end. error() tells why a transfer failed once finished() arrived.
// The command-line tool calls the channels' SendImage directly instead.
class SendJob : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker thread; reports positions 0-50 through the callback.
    using Work = std::function<CommError(const ProgressCallback &progress)>;

    explicit SendJob(Work work, QObject *parent = nullptr);
    ~SendJob() override;

    // A serial (CSerialPort), LAN (CLanChannel) or WiFi (WiFiSendImage) transfer of `image`.
    static std::unique_ptr<SendJob> Serial(const CScreenInfo &screen, QByteArray image);
    static std::unique_ptr<SendJob> Lan(QByteArray image);
    static std::unique_ptr<SendJob> WiFi(const CScreenInfo &screen, QByteArray image);

    // Starts the worker; does nothing when already started.
    void Start();
    // Blocks until the worker has ended or `timeoutMs` passed; true when it ended.
    bool Wait(int timeoutMs);
    bool isRunning() const;
    // CommError::None until the transfer ended, then its outcome.
    CommError error() const { return m_error.load(); }

signals:
    void progress(int position);
    void finished(bool success);

private:
    Work m_work;
    std::unique_ptr<QThread> m_thread;
    std::atomic<CommError> m_error{CommError::None};
};
