#pragma once

// What the end-to-end tests of `send` and `command` share: brivane-sim and
// brivane-cli run as processes, a data directory of their own and project files
// built in code.

#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/projectfile.h"

#include "clirun.h"
#include "simulatorprocess.h"
#include "tempdatadir.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace clitest {

// brivane-sim on loopback for one test (the shared helper of the test support).
using Simulator = SimulatorProcess;

// A data directory with the English language file and a LedConfig.ini of the
// channel settings the test gives; peers the test leaves unset stay on loopback
// instead of the shipped broadcast address and access point.
class CliDataDir
{
public:
    explicit CliDataDir(const QString &channelSettings)
    {
        QFile english(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/English.xml"));
        english.open(QIODevice::ReadOnly);
        m_dir.WriteFile(QStringLiteral("Language/English.xml"), english.readAll());
        WriteConfig((QStringLiteral("[Language]\nLCID=2057\n") + channelSettings).toUtf8());
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString received() const { return m_dir.filePath(QStringLiteral("received")); }
    QByteArray Kept(int number) const { return m_dir.ReadFile(QStringLiteral("received/image-%1.bin").arg(number)); }
    void WriteFile(const QString &name, const QByteArray &bytes) const { m_dir.WriteFile(name, bytes); }
    // LedConfig.ini with `text`; peers the text does not name stay on loopback.
    void WriteConfig(const QByteArray &text) const { m_dir.WriteConfig(text); }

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
inline std::unique_ptr<Screen> MakeScreen(int commMode, const QString &name = QStringLiteral("Shop"))
{
    auto screen = std::make_unique<Screen>();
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
inline bool SaveScreensOnly(const QString &path, std::vector<std::unique_ptr<Screen>> screens)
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
