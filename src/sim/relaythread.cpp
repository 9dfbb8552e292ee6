/*
 * Hosts a RelayServer on its own QThread. Start creates the server inside the thread's started
 * handler, so the server belongs to that thread, and waits on a semaphore until Listen has run;
 * the destructor deletes the server on that thread before stopping it. ParseRelayOption turns one
 * command-line option into RelayOptions.
 */
#include "sim/relaythread.h"

#include <QSemaphore>

RelayThread::~RelayThread()
{
    // The blocking queued call deletes the server and its sockets on their own thread and returns
    // only afterwards, before the event loop is stopped.
    if (m_server)
        QMetaObject::invokeMethod(m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

std::unique_ptr<RelayThread> RelayThread::Start(RelayOptions options, RelayServer::Log log,
                                                const QHostAddress &address, quint16 port)
{
    std::unique_ptr<RelayThread> relay(new RelayThread);
    QSemaphore listening;
    std::optional<quint16> bound;
    RelayThread *raw = relay.get();
    // The handler may use these locals by reference only because acquire below waits until it has
    // run.
    QObject::connect(&relay->m_thread, &QThread::started, [&, raw] {
        raw->m_server = new RelayServer(std::move(options), std::move(log));
        bound = raw->m_server->Listen(address, port);
        listening.release();
    });
    relay->m_thread.start();
    listening.acquire();
    // A failed listen still leaves a server, which the destructor of the discarded RelayThread
    // deletes.
    if (!bound)
        return nullptr;
    relay->m_port = *bound;
    return relay;
}

// Returns true for any relay option, even when error was set for a bad value.
bool ParseRelayOption(const QString &option, const QString &value, RelayOptions &options, QString &error)
{
    if (option == QLatin1String("--relay-account")) {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        // Splits at the first colon, so a password may contain colons; a missing colon or an empty
        // account is an error.
        if (colon <= 0)
            error = QStringLiteral("bad account \"%1\" (ACCOUNT:PASSWORD)").arg(value);
        else
            options.accounts[value.left(colon).toLocal8Bit()] = value.mid(colon + 1).toLocal8Bit();
    } else if (option == QLatin1String("--relay-verify-password")) {
        options.verifyPassword = value.toLocal8Bit();
    } else if (option == QLatin1String("--relay-device")) {
        if (const auto device = RelayOptions::ParseDevice(value))
            options.devices.append(*device);
        else
            error = QStringLiteral("bad device \"%1\"").arg(value);
    } else if (option == QLatin1String("--relay-push")) {
        if (const auto push = RelayOptions::ParsePush(value))
            options.pushes.append(*push);
        else
            error = QStringLiteral("bad push \"%1\"").arg(value);
    } else if (option == QLatin1String("--relay-fault")) {
        if (const auto fault = RelayOptions::ParseFault(value))
            options.faults.insert(*fault);
        else
            error = QStringLiteral("unknown relay fault \"%1\"").arg(value);
    } else {
        return false;
    }
    return true;
}
