#pragma once

// What the end-to-end tests of `send` and `command` share: brivane-sim and
// brivane-cli run as processes, a data directory of their own and project files
// built in code.

#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "model/screeninfo.h"
#include "persistence/projectfile.h"

#include "tempdatadir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <stdlib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace clitest {

// brivane-sim on loopback, started for one test and stopped with SIGTERM.
class Simulator
{
public:
    explicit Simulator(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"));
        m_process.setArguments(arguments + QStringList{QStringLiteral("--max-seconds"), QStringLiteral("120")});
        m_process.start();
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
                continue;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_output << line;
                if (line == QStringLiteral("ready"))
                    return;
                const qsizetype colon = line.indexOf(QStringLiteral(": "));
                if (colon > 0)
                    m_endpoints.insert(line.left(colon), line.mid(colon + 2));
            }
        }
    }
    ~Simulator() { Stop(); }

    QString endpoint(const QString &channel) const { return m_endpoints.value(channel); }
    quint16 port(const QString &channel) const { return quint16(endpoint(channel).section(QLatin1Char(':'), -1).toUInt()); }

    // Stops the simulator and returns every line it printed.
    QStringList Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(20000);
        }
        const QStringList rest = QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : rest)
            m_output << line.trimmed();
        return m_output;
    }

private:
    QProcess m_process;
    QMap<QString, QString> m_endpoints;
    QStringList m_output;
};

inline quint16 FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

struct CliRun
{
    int exitCode = -1;   // -1: crashed or still running after the wait (then killed)
    QString standardError;
    QStringList errorLines() const { return standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs brivane-cli with `args`; a run that has not ended within `waitMs` is killed
// and reported as -1, so that a hanging transfer fails the test instead of blocking it.
inline CliRun RunCli(const QStringList &args, int waitMs = 30000)
{
    QProcess process;
    process.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane-cli"), args);
    CliRun run;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(5000);
        run.standardError = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A data directory with the English language file and a LedConfig.ini of the
// channel settings the test gives.
class CliDataDir
{
public:
    explicit CliDataDir(const QString &channelSettings)
    {
        QFile english(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/English.xml"));
        english.open(QIODevice::ReadOnly);
        m_dir.WriteFile(QStringLiteral("Language/English.xml"), english.readAll());
        m_dir.WriteFile(QStringLiteral("LedConfig.ini"),
                        (QStringLiteral("[Language]\nLCID=2057\n") + channelSettings).toUtf8());
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString received() const { return m_dir.filePath(QStringLiteral("received")); }
    QByteArray Kept(int number) const { return m_dir.ReadFile(QStringLiteral("received/image-%1.bin").arg(number)); }
    void WriteFile(const QString &name, const QByteArray &bytes) const { m_dir.WriteFile(name, bytes); }

private:
    TempDataDir m_dir;
};

// A document whose items come from the item factory, as the command-line tool loads them.
inline std::unique_ptr<ProjectDocument> FactoryDocument()
{
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    return std::make_unique<ProjectDocument>(std::move(host));
}

// A screen of 64 x 16 dots reached by `commMode` (serial port 1 or the LAN).
inline std::unique_ptr<CScreenInfo> MakeScreen(int commMode, const QString &name = QStringLiteral("Shop"))
{
    auto screen = std::make_unique<CScreenInfo>();
    screen->Name = name;
    screen->Width = 64;
    screen->Height = 16;
    screen->Colors = 0;
    screen->CommMode = quint8(commMode);
    screen->NetworkKind = 0;
    screen->PortNumber = 1;
    screen->ScanMode = 3;
    screen->OE = 1;
    screen->DataPolarity = 0;
    return screen;
}

// Saves a project holding only the screens given (no programs) to `path`.
inline bool SaveScreensOnly(const QString &path, std::vector<std::unique_ptr<CScreenInfo>> screens)
{
    auto document = FactoryDocument();
    for (auto &screen : screens)
        document->AppendScreen(std::move(screen));
    return ProjectFile::SaveProject(*document, path, false) == ProjectFileError::None;
}

// A pseudo-terminal whose far end nobody answers: a serial line without a controller.
class SilentLine
{
public:
    SilentLine()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_path = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~SilentLine()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString path() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

} // namespace clitest
