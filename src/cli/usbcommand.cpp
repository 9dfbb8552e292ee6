#include "cli/usbcommand.h"

#include "cli/commandfailure.h"
#include "cli/imagecommand.h"
#include "model/projectdocument.h"
#include "screendata/usbexport.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace {

const char *const UsbUsage =
    "usage: brivane-cli usb [PROJECT.qzled] [--screen NAME] --out DIR [--now TIME]\n"
    "\n"
    "Writes the USB disk files of screen NAME (default: the first screen) of PROJECT\n"
    "(default: the working copy LEDProject.qzled in the data directory) into DIR:\n"
    "LedRom, the screen data image, and ConRom, the settings record made from the\n"
    "screen's remembered time calibration, power switch, brightness and scan\n"
    "frequency. TIME (yyyy-MM-ddTHH:mm:ss[.zzz], local) is taken as the current time:\n"
    "the image's build time, the fixed calibration time and the time the clocks,\n"
    "dates and timers are drawn for; default: now.\n";

int Fail(const QString &message, int exitCode)
{
    return ReportCommandFailure("usb", UsbUsage, message, exitCode);
}

} // namespace

int RunUsbCommand(const QStringList &args)
{
    QString projectPath, screenName, outFolder, nowText;
    bool screenGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--screen") || arg == QLatin1String("--out") || arg == QLatin1String("--now")) {
            if (i + 1 >= args.size())
                return Fail(QStringLiteral("missing value after \"%1\"").arg(arg), 2);
            const QString value = args.at(++i);
            if (arg == QLatin1String("--screen")) {
                screenName = value;
                screenGiven = true;
            } else if (arg == QLatin1String("--out")) {
                outFolder = value;
            } else {
                nowText = value;
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return Fail(QStringLiteral("unknown option \"%1\"").arg(arg), 2);
        } else if (projectPath.isEmpty()) {
            projectPath = arg;
        } else {
            return Fail(QStringLiteral("more than one project given"), 2);
        }
    }
    if (outFolder.isEmpty())
        return Fail(QStringLiteral("--out DIR is missing"), 2);
    QDateTime now;
    if (!nowText.isEmpty()) {
        now = QDateTime::fromString(nowText, Qt::ISODateWithMs);
        if (!now.isValid())
            return Fail(QStringLiteral("\"%1\" is not a time of the form yyyy-MM-ddTHH:mm:ss").arg(nowText), 2);
    }
    NodeId screen = NoNode;
    QString failure;
    const std::unique_ptr<ProjectDocument> loaded =
        LoadProjectScreen(projectPath, screenGiven ? std::optional<QString>(screenName) : std::nullopt, &screen, &failure,
                          now.isValid() ? ItemClock([now] { return now; }) : SystemClock());
    if (!loaded)
        return Fail(failure, 1);
    ProjectDocument &document = *loaded;

    if (!QDir().mkpath(outFolder))
        return Fail(QStringLiteral("cannot create the folder \"%1\"").arg(outFolder), 1);
    const UsbExportResult result = UsbExport::ExportScreen(document, screen, outFolder, now);
    switch (result.error) {
    case UsbExportError::None:
        return 0;
    case UsbExportError::BuildFailed:
        return Fail(ScreenDataFailureText(result.build), 1);
    case UsbExportError::TimedBrightnessWithoutEntries:
        return Fail(QStringLiteral("timed brightness is chosen but the screen has no brightness entries"), 1);
    case UsbExportError::FileNotWritten:
        return Fail(QStringLiteral("cannot write \"%1\"").arg(result.filePath), 1);
    case UsbExportError::NoScreen:
    case UsbExportError::Cancelled:
        break;
    }
    return Fail(QStringLiteral("no screen"), 1);
}
