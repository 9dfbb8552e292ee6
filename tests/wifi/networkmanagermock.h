/*
 * Gives a test its own NetworkManager over D-Bus. It starts a dbus-daemon, reads the bus address
 * the daemon prints as its first line, and connects to it under a connection name unique to the
 * instance. Unless told otherwise, it then starts the dbusmock networkmanager template on that bus
 * and waits until the service name appears. The accessors return QDBusInterface objects on that
 * connection. If construction stops early, m_bus may be null or the service absent, and running()
 * is the check tests use.
 */
#pragma once

// NetworkManager played by python3-dbusmock's networkmanager template on a private
// bus that a dbus-daemon started for one test provides; nothing here reaches the
// machine's system bus. Both processes end with the object.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

class NetworkManagerMock
{
public:
    // Used for the daemon's start. It is also used once more as a single deadline covering both
    // the address read and the wait for the mock's service.
    static constexpr int StartWaitMs = 30000;

    // Starts the private bus; with `withService` also the mock NetworkManager on it.
    explicit NetworkManagerMock(bool withService = true)
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(StartWaitMs))
            return;
        const QDeadlineTimer deadline(StartWaitMs);
        // --print-address=1 sends the address to stdout. The loop checks for a full line every 100
        // ms until the deadline.
        while (!m_daemon.canReadLine() && !deadline.hasExpired())
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // With no address m_bus stays null, so running() is false and bus() and the interface
        // accessors must not be called.
        if (m_address.isEmpty())
            return;
        // Qt keys named connections per process, and connectToBus with a name already in use
        // returns that existing connection. The counter therefore gives every instance a fresh
        // name.
        static int connections = 0;
        m_name = QStringLiteral("nm-mock-%1").arg(++connections);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_name));
        if (!withService)
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The mock's --session flag uses DBUS_SESSION_BUS_ADDRESS, so pointing that at the private
        // daemon puts the NetworkManager name there.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        environment.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
        m_mock.setProcessEnvironment(environment);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                      QStringLiteral("networkmanager"), QStringLiteral("--session")});
        // The loop stops once the service is registered, the mock process has exited, or the
        // deadline passes. waitForFinished(50) serves as a 50 ms pause that ends early if the mock
        // dies.
        while (!deadline.hasExpired() && m_mock.state() != QProcess::NotRunning
               && !m_bus->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager")))
            m_mock.waitForFinished(50);
    }

    ~NetworkManagerMock()
    {
        // The named connection is dropped before the daemon it talks to is stopped.
        if (m_bus)
            QDBusConnection::disconnectFromBus(m_name);
        // The mock stops before the daemon. Each process gets up to 5 s to exit after terminate,
        // and is killed otherwise.
        for (QProcess *process : {&m_mock, &m_daemon}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    bool running() const
    {
        // True only when the bus connection is up and the mock has claimed the NetworkManager
        // name.
        return m_bus && m_bus->isConnected()
               && m_bus->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager"));
    }
    QDBusConnection bus() const { return *m_bus; }

    // The template's own methods (AddWiFiDevice, AddAccessPoint, ...).
    QDBusInterface control() const
    {
        return QDBusInterface(QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop"),
                              QStringLiteral("org.freedesktop.DBus.Mock"), *m_bus);
    }
    // The mock methods of one object (AddProperty, ...).
    QDBusInterface object(const QString &path) const
    {
        return QDBusInterface(QStringLiteral("org.freedesktop.NetworkManager"), path,
                              QStringLiteral("org.freedesktop.DBus.Mock"), *m_bus);
    }
    QDBusInterface interface(const QString &path, const QString &name) const
    {
        return QDBusInterface(QStringLiteral("org.freedesktop.NetworkManager"), path, name, *m_bus);
    }

private:
    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
    QString m_name;
    std::unique_ptr<QDBusConnection> m_bus;
};
