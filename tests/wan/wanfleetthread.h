/*
 * Runs a simulated WanFleet on its own thread for as long as the object lives. Under a mutex it
 * records the last image each SN received and how many images arrived. The destructor raises the
 * stop flag that the fleet's Run loop polls and then joins the thread, so the image sink is not
 * called once destruction proceeds.
 */
#pragma once

#include "sim/wanfleet.h"

#include <QMap>

#include <atomic>
#include <mutex>
#include <thread>

// Simulated controllers run on a thread of their own until the test ends.
class WanFleetThread
{
public:
    explicit WanFleetThread(const WanFleetSettings &settings) : m_fleet(settings)
    {
        // The sink runs on the fleet thread, so both maps are written only under m_mutex, which
        // the readers below also take.
        m_fleet.SetImageSink([this](const QString &sn, const QByteArray &image) {
            std::lock_guard lock(m_mutex);
            m_images[sn] = image;
            ++m_counts[sn];
        });
        m_thread = std::thread([this] { m_fleet.Run([this] { return m_stop.load(); }, std::chrono::seconds(60)); });
    }
    ~WanFleetThread()
    {
        m_stop = true;
        m_thread.join();
    }
    QByteArray image(const QString &sn)
    {
        std::lock_guard lock(m_mutex);
        // An SN that received nothing gives an empty QByteArray.
        return m_images.value(sn);
    }
    // How many images `sn` received.
    int images(const QString &sn)
    {
        std::lock_guard lock(m_mutex);
        // An SN that received nothing gives 0.
        return m_counts.value(sn);
    }

private:
    WanFleet m_fleet;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QMap<QString, QByteArray> m_images;
    QMap<QString, int> m_counts;
    std::thread m_thread;
};

