/*
 * Tests SendJob, which runs either a channel's image transfer or any work function on a worker
 * thread. It delivers progress and a finished flag to its owner, and its error() is available once
 * the job is done. The job is started with Start(), and the owner can wait for it with a signal
 * spy or with Wait(). Cancel() reaches the work through the TransferControl it is given.
 */
#include "comm/sendjob.h"

#include "comm/lanchannel.h"
#include "comm/serialchannel.h"

#include "fakecontroller.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(SendJob, ReportsProgressAndResultOnTheStartingThread)
{
    // A two-packet script for 150 bytes in 100-byte packets: Ready, PacketReceived and Executed.
    fake::UdpController controller({{QByteArray("\x03", 1)}, {QByteArray("\x80", 1)}, {QByteArray("\x88", 1)}});
    LanSettings settings;
    settings.broadcast = QHostAddress(QHostAddress::LocalHost);
    settings.port = controller.port();
    settings.localPort = FreeUdpPort();
    settings.packetSizeBytes = 100;

    auto job = SendJob::Transfer(std::make_shared<LanChannel>(settings), QByteArray(150, 'x'));
    std::vector<int> positions;
    bool allOnThisThread = true;
    // With the job as context object, the slot runs in the main thread's event loop; the flag
    // records whether every call arrived there.
    QObject::connect(job.get(), &SendJob::progress, job.get(), [&](int position) {
        positions.push_back(position);
        allOnThisThread = allOnThisThread && QThread::currentThread() == qApp->thread();
    });
    QSignalSpy finished(job.get(), &SendJob::finished);
    job->Start();
    // Waiting on the spy runs the event loop, which also delivers the progress signals.
    ASSERT_TRUE(finished.wait(20000));
    // The first argument of finished is the success flag.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(job->error(), CommError::None);
    EXPECT_EQ(positions, (std::vector<int>{3, 26, 49, 50}));
    EXPECT_TRUE(allOnThisThread);
    controller.Join();
    EXPECT_EQ(controller.datagrams().size(), 3u);
}

// Port number 4 points at a device that does not exist, so opening fails.
TEST(SendJob, FailureCarriesTheReason)
{
    SerialSettings settings;
    settings.portNumber = 4;
    settings.device = QStringLiteral("/nonexistent/tty4");
    auto job = SendJob::Transfer(std::make_shared<SerialChannel>(settings), QByteArray(100, 'x'));
    QSignalSpy finished(job.get(), &SendJob::finished);
    QSignalSpy progress(job.get(), &SendJob::progress);
    job->Start();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(job->error(), CommError::PortUnavailable);
    // A job that fails on opening reports no progress at all.
    EXPECT_EQ(progress.count(), 0);
}

TEST(SendJob, RunsAnyWorkAndCanBeWaitedFor)
{
    std::atomic<bool> ranOnWorker{false};
    const QThread *mainThread = QThread::currentThread();
    // The work's CommandAnswer error becomes job.error(); Timeout here makes finished carry false.
    SendJob job([&](const TransferControl &control) {
        ranOnWorker = QThread::currentThread() != mainThread;
        control.progress(7);
        return CommandAnswer{CommError::Timeout, {}};
    });
    QSignalSpy finished(&job, &SendJob::finished);
    job.Start();
    // Wait blocks for up to 20 s and is true when the work has ended.
    EXPECT_TRUE(job.Wait(20000));
    EXPECT_TRUE(ranOnWorker);
    EXPECT_EQ(job.error(), CommError::Timeout);
    // QSignalSpy records directly on the emitting thread, so the signal is in already.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

// Cancel reaches the work through its control, from the owner's thread.
TEST(SendJob, CancelReachesTheWork)
{
    std::atomic<bool> started{false};
    SendJob job([&](const TransferControl &control) {
        started = true;
        // The slice callback sleeps for the given slice and never reports success, so the 60 s
        // wait can only end by timeout or cancellation; the returned error tells the two apart.
        const bool waited = WaitInSlices(60000, control, [](int sliceMs) {
            QThread::msleep(ulong(qMax(0, sliceMs)));
            return false;
        });
        return CommandAnswer{waited ? CommError::None : (control.cancelled() ? CommError::Cancelled : CommError::Timeout), {}};
    });
    QSignalSpy finished(&job, &SendJob::finished);
    job.Start();
    // Cancel is held back until the work has started, so it reaches a running wait.
    while (!started)
        QThread::msleep(5);
    job.Cancel();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(job.error(), CommError::Cancelled);
}
