#include "comm/sendjob.h"

#include "comm/lanchannel.h"
#include "comm/serialport.h"
#include "comm/wifilink.h"
#include "comm/frames/commandframes.h"
#include "model/screeninfo.h"

#include <QThread>

#include <utility>

SendJob::SendJob(Work work, QObject *parent)
    : QObject(parent), m_work(std::move(work))
{
}

SendJob::~SendJob()
{
    if (m_thread)
        m_thread->wait();
}

std::unique_ptr<SendJob> SendJob::Serial(const CScreenInfo &screen, QByteArray image)
{
    return std::make_unique<SendJob>([screen, image = std::move(image)](const ProgressCallback &progress) {
        CSerialPort port(screen);
        return port.SendImage(image, progress);
    });
}

std::unique_ptr<SendJob> SendJob::Lan(QByteArray image)
{
    return std::make_unique<SendJob>([image = std::move(image)](const ProgressCallback &progress) {
        CLanChannel channel;
        return channel.SendImage(image, progress);
    });
}

std::unique_ptr<SendJob> SendJob::WiFi(const CScreenInfo &screen, QByteArray image)
{
    WiFiJob job{std::move(image), ElectricalByte(screen)};
    return std::make_unique<SendJob>([job = std::move(job)](const ProgressCallback &progress) {
        return WiFiSendImage(job, progress);
    });
}

void SendJob::Start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        const CommError result = m_work([this](int position) { emit progress(position); });
        m_error.store(result);
        emit finished(result == CommError::None);
    }));
    m_thread->start();
}

bool SendJob::Wait(int timeoutMs)
{
    return !m_thread || m_thread->wait(QDeadlineTimer(timeoutMs));
}

bool SendJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}
