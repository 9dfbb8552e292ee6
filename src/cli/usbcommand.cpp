/*
 * Parses --out and the screen choice, loads the project, makes sure the output folder exists, and
 * passes the screen and the chosen current time to UsbExport::ExportScreen. Each export error is
 * turned into its own message. Any failure after parsing uses exit code 1 through the local Fail.
 */
#include "cli/usbcommand.h"

#include "cli/commandline.h"
#include "cli/imagecommand.h"
#include "model/projectdocument.h"
#include "screendata/usbexport.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace {

const char *const UsbSummary =
    "Writes the USB disk files of screen NAME (default: the first screen) of PROJECT\n"
    "(default: the working copy LEDProject.qzled in the data directory) into DIR:\n"
    "LedRom, the screen data image, and ConRom, the settings record made from the\n"
    "screen's remembered time calibration, power switch, brightness and scan\n"
    "frequency. TIME (yyyy-MM-ddTHH:mm:ss[.zzz], local) is taken as the current time:\n"
    "the image's build time, the fixed calibration time and the time the clocks,\n"
    "dates and timers are drawn for; default: now.";

} // namespace

int RunUsbCommand(const QStringList &args)
{
    CommandLine line("usb", QString::fromLatin1(UsbSummary));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The folder of the USB disk."),
                                       QStringLiteral("DIR"));
    line.AddOption(outOption);
    // ScreenChoice adds its own options to line, so it must be built before Parse and read after
    // it.
    ScreenChoice choice(line);
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    const QString outFolder = line.value(outOption);
    if (const QString problem = choice.Read(); !problem.isEmpty())
        return line.Fail(problem);
    if (outFolder.isEmpty())
        return line.Fail(QStringLiteral("--out DIR is missing"));
    // Problems found after parsing are not argument faults, so they use exit code 1 instead of
    // Fail's default.
    const auto Fail = [&line](const QString &message) { return line.Fail(message, 1); };
    NodeId screen = NoNode;
    QString failure;
    const std::unique_ptr<ProjectDocument> loaded = choice.Load(&screen, &failure);
    if (!loaded)
        return Fail(failure);
    ProjectDocument &document = *loaded;

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(outFolder))
        return Fail(QStringLiteral("cannot create the folder \"%1\"").arg(outFolder));
    // choice.now() serves as the image's build time, the calibration time and the time the clocks
    // are drawn for.
    const UsbExportResult result = UsbExport::ExportScreen(document, screen, outFolder, choice.now());
    switch (result.error) {
    case UsbExportError::None:
        return 0;
    case UsbExportError::BuildFailed:
        return Fail(ScreenDataFailureText(result.build));
    case UsbExportError::TimedBrightnessWithoutEntries:
        return Fail(QStringLiteral("timed brightness is chosen but the screen has no brightness entries"));
    case UsbExportError::FileNotWritten:
        return Fail(QStringLiteral("cannot write \"%1\"").arg(result.filePath));
    case UsbExportError::NoScreen:
    // NoScreen and Cancelled leave the switch and end in the "no screen" message below.
    case UsbExportError::Cancelled:
        break;
    }
    return Fail(QStringLiteral("no screen"));
}
