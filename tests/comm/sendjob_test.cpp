#include "comm/sendjob.h"

#include "model/screeninfo.h"
#include "persistence/datadirectory.h"

#include "fakecontroller.h"
#include "tempdatadir.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(SendJob, ReportsProgressAndResultOnTheStartingThread)
{
    fake::UdpController controller({{QByteArray("\x03", 1)}, {QByteArray("\x80", 1)}, {QByteArray("\x88", 1)}});
    TempDataDir dir;
    dir.WriteConfig(QStringLiteral("[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[Wan]\nPacketSize=100\n")
                        .arg(controller.port())
                        .arg(FreeUdpPort())
                        .toUtf8());
    SetDataDirectory(dir.path());

    auto job = SendJob::Lan(QByteArray(150, 'x'));
    std::vector<int> positions;
    bool allOnThisThread = true;
    QObject::connect(job.get(), &SendJob::progress, job.get(), [&](int position) {
        positions.push_back(position);
        allOnThisThread = allOnThisThread && QThread::currentThread() == qApp->thread();
    });
    QSignalSpy finished(job.get(), &SendJob::finished);
    job->Start();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(job->error(), CommError::None);
    EXPECT_EQ(positions, (std::vector<int>{3, 26, 49, 50}));
    EXPECT_TRUE(allOnThisThread);
    controller.Join();
    EXPECT_EQ(controller.datagrams().size(), 3u);
}

TEST(SendJob, FailureCarriesTheReason)
{
    TempDataDir dir;
    dir.WriteConfig("[SerialPort]\nCOM4=/nonexistent/tty4\n");
    SetDataDirectory(dir.path());
    CScreenInfo screen;
    screen.PortNumber = 4;
    auto job = SendJob::Serial(screen, QByteArray(100, 'x'));
    QSignalSpy finished(job.get(), &SendJob::finished);
    QSignalSpy progress(job.get(), &SendJob::progress);
    job->Start();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(job->error(), CommError::PortUnavailable);
    EXPECT_EQ(progress.count(), 0);
}

TEST(SendJob, RunsAnyWorkAndCanBeWaitedFor)
{
    std::atomic<bool> ranOnWorker{false};
    const QThread *mainThread = QThread::currentThread();
    SendJob job([&](const ProgressCallback &report) {
        ranOnWorker = QThread::currentThread() != mainThread;
        report(7);
        return CommError::Timeout;
    });
    QSignalSpy finished(&job, &SendJob::finished);
    job.Start();
    EXPECT_TRUE(job.Wait(20000));
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(job.error(), CommError::Timeout);
    // QSignalSpy records directly on the emitting thread, so the signal is in already.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}
