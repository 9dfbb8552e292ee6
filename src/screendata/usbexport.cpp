/*
 * Writes a screen's USB disk folder: `ConRom`, the settings record, and for the send path
 * `LedRom`, the screen data image. RunCommand picks the folder through UsbFolder and hands the
 * `ConRom` path to the shell's settings dialog, which saves through SaveSettings. Only after that
 * dialog's Save does it build and write `LedRom` through WriteLedRom. ExportScreen writes both
 * files without any dialog. Every file goes through WriteFile, and each stop comes back as a
 * UsbExportResult whose error names the step, with `filePath` or `build` filled in where it
 * applies.
 */
#include "screendata/usbexport.h"

#include "model/projectdocument.h"
#include "persistence/safefile.h"
#include "screendata/conrom.h"
#include "screendata/removabledrives.h"
#include "screendata/usbfolder.h"

#include <QDir>

namespace {

// Only `error` and `filePath` are set; `build` keeps its default, so only BuildImage results carry
// a builder outcome.
UsbExportResult Failure(UsbExportError error, QString filePath = QString())
{
    UsbExportResult result;
    result.error = error;
    result.filePath = std::move(filePath);
    return result;
}

// Timed mode needs at least one entry; SaveSettings and ExportScreen test this before anything is
// stored or written.
bool TimedBrightnessWithoutEntries(const ControllerSettings &settings)
{
    return settings.brightness.mode == BrightnessMode::Timed && settings.brightness.entries.empty();
}

// The image of `screenNode`, or the failure.
UsbExportResult BuildImage(const ProjectDocument &document, NodeId screenNode, ScreenDataBuilder::Clock clock,
                           std::vector<quint8> &image)
{
    // The builder's outcome is kept in `build` on success too, so WriteLedRom and ExportScreen
    // hand it back to the caller. Only a failed build turns the error into BuildFailed.
    ScreenDataBuilder builder(document, std::move(clock));
    UsbExportResult result;
    result.build = builder.BuildScreenData(image, screenNode);
    if (!result.build.ok())
        result.error = UsbExportError::BuildFailed;
    return result;
}

QByteArray ToBytes(const std::vector<quint8> &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

} // namespace

QString UsbExport::LedRomPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("LedRom"));
}

QString UsbExport::ConRomPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("ConRom"));
}

UsbSettingsPage UsbExport::FirstPageOf(UsbCommand command)
{
    // Send and TimeCalibration both fall through to the time calibration page, which is the page 0
    // in the tab order. A value outside the listed enumerators lands there as well.
    switch (command) {
    case UsbCommand::TimedSwitch:
        return UsbSettingsPage::PowerSwitch;
    case UsbCommand::Brightness:
        return UsbSettingsPage::Brightness;
    case UsbCommand::DotFrequency:
        return UsbSettingsPage::ScanFrequency;
    case UsbCommand::Send:
    case UsbCommand::TimeCalibration:
        break;
    }
    return UsbSettingsPage::TimeCalibration;
}

bool UsbExport::WriteFile(const QString &path, const QByteArray &bytes)
{
    // Any FileError other than None becomes false; the specific error is dropped, and callers
    // report only the path.
    return WriteFileAtomically(path, bytes) == FileError::None;
}

UsbExportResult UsbExport::SaveSettings(ProjectDocument &document, NodeId screenNode,
                                        const ControllerSettings &settings, const QDateTime &fixedLocalTime,
                                        const QString &conRomPath, bool keepRememberedTiming)
{
    if (TimedBrightnessWithoutEntries(settings))
        return Failure(UsbExportError::TimedBrightnessWithoutEntries);
    // The screen is edited before the file is written, so a failed write returns FileNotWritten
    // with the screen's settings already changed. `Timing` is read before StoreIn overwrites it,
    // so that `keepRememberedTiming` can put it back.
    document.EditScreen(screenNode, [&](Screen &screen) {
        const QString rememberedTiming = screen.Timing;
        settings.StoreIn(screen);
        if (keepRememberedTiming)
            screen.Timing = rememberedTiming;
    });
    if (!WriteFile(conRomPath, ConRom::FromSettings(settings, fixedLocalTime).ToByteArray()))
        return Failure(UsbExportError::FileNotWritten, conRomPath);
    return {};
}

UsbExportResult UsbExport::WriteLedRom(const ProjectDocument &document, NodeId screenNode, const QString &folder,
                                       ScreenDataBuilder::Clock clock)
{
    std::vector<quint8> image;
    // A failed build returns here with BuildFailed, and no file is opened.
    UsbExportResult result = BuildImage(document, screenNode, std::move(clock), image);
    if (!result.ok())
        return result;
    const QString path = LedRomPath(folder);
    if (!WriteFile(path, ToBytes(image)))
        return Failure(UsbExportError::FileNotWritten, path);
    return result;
}

UsbExportResult UsbExport::ExportScreen(const ProjectDocument &document, NodeId screenNode, const QString &folder,
                                        const QDateTime &now)
{
    // NoNode stands for the current screen; when there is none either, the result is NoScreen.
    if (screenNode == NoNode)
        screenNode = document.CurrentScreen();
    const Screen *screen = document.screen(screenNode);
    if (!screen)
        return Failure(UsbExportError::NoScreen);
    const ControllerSettings settings = ControllerSettings::FromScreen(*screen);
    if (TimedBrightnessWithoutEntries(settings))
        return Failure(UsbExportError::TimedBrightnessWithoutEntries);

    // One time value serves both the build clock and the `ConRom` calibration time, so the two
    // files agree. An invalid `now` means the moment of this call.
    const QDateTime time = now.isValid() ? now : QDateTime::currentDateTime();
    std::vector<quint8> image;
    // The image is built before either file is written, so a failed build leaves the folder
    // untouched. `ConRom` is written before `LedRom`, though, so a failed `LedRom` write leaves
    // the new `ConRom` in place.
    UsbExportResult result = BuildImage(document, screenNode, [time] { return time; }, image);
    if (!result.ok())
        return result;
    const QString conRomPath = ConRomPath(folder);
    if (!WriteFile(conRomPath, ConRom::FromSettings(settings, time).ToByteArray()))
        return Failure(UsbExportError::FileNotWritten, conRomPath);
    const QString ledRomPath = LedRomPath(folder);
    if (!WriteFile(ledRomPath, ToBytes(image)))
        return Failure(UsbExportError::FileNotWritten, ledRomPath);
    return result;
}

UsbExportResult UsbExport::RunCommand(UsbCommand command, const ProjectDocument &document, NodeId screenNode,
                                      UsbFolder &folder, const RemovableDrives &drives, const Hooks &hooks,
                                      ScreenDataBuilder::Clock clock)
{
    // This can return the remembered folder without asking anyone; an empty result means the
    // browser was cancelled.
    const QString chosen = folder.Choose(drives, hooks.browseFolder);
    if (chosen.isEmpty())
        return Failure(UsbExportError::Cancelled);
    // A missing dialog hook counts as a cancel, just like closing the dialog without Save.
    if (!hooks.runSettingsDialog || !hooks.runSettingsDialog(ConRomPath(chosen), FirstPageOf(command)))
        return Failure(UsbExportError::Cancelled);
    // The four settings commands are finished once the dialog has written `ConRom`.
    if (!WritesLedRom(command))
        return {};
    return WriteLedRom(document, screenNode, chosen, std::move(clock));
}
