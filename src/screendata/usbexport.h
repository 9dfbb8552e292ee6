#pragma once

#include "model/controllersettings.h"
#include "model/nodekind.h"
#include "screendata/screendatabuilder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class ProjectDocument;
class RemovableDrives;
class UsbFolder;

// Why a USB disk command wrote nothing or not everything. None means success.
enum class UsbExportError {
    None,
    Cancelled,                       // no folder chosen, or the settings dialog cancelled
    NoScreen,                        // no screen given and none current
    TimedBrightnessWithoutEntries,   // nothing written ("YouHaveChosenTimingBrighter…")
    BuildFailed,                     // the screen data image could not be built: see `build`
    FileNotWritten,                  // `filePath` could not be created or written
};

struct UsbExportResult
{
    UsbExportError error = UsbExportError::None;
    ScreenDataResult build;   // the builder's outcome for BuildFailed
    QString filePath;         // the file that could not be written for FileNotWritten

    bool ok() const { return error == UsbExportError::None; }
};

// The pages of the USB settings dialog, in tab order.
enum class UsbSettingsPage { TimeCalibration = 0, PowerSwitch = 1, Brightness = 2, ScanFrequency = 3 };

// The main window's commands that have a USB disk form. Power on and power off
// have none.
enum class UsbCommand { Send, TimeCalibration, Brightness, TimedSwitch, DotFrequency };

// Writing the USB disk of a screen whose communication mode is USB disk: `LedRom`,
// the screen data image byte for byte, and `ConRom`, the 81-byte settings record.
// The send command writes both, the four settings commands `ConRom` only. The shell
// supplies the folder browser and the settings dialog; everything else is here.
class UsbExport
{
public:
    // The folder followed by "/LedRom" and "/ConRom".
    static QString LedRomPath(const QString &folder);
    static QString ConRomPath(const QString &folder);

    // The page the settings dialog opens on: send and time calibration 0, timed
    // switch 1, brightness 2, dot frequency 3.
    static UsbSettingsPage FirstPageOf(UsbCommand command);
    // Only the send command builds the image and writes `LedRom`.
    static bool WritesLedRom(UsbCommand command) { return command == UsbCommand::Send; }

    // Creates or truncates `path` and writes `bytes`; the file appears complete or
    // not at all. False on any file error.
    static bool WriteFile(const QString &path, const QByteArray &bytes);

    // The settings dialog's Save. Timed brightness without entries writes and stores
    // nothing (the dialog shows its message on the brightness page). Otherwise stores
    // the four remembered settings in `screenNode` (nothing when NoNode), then writes
    // the record filled from `settings` and `fixedLocalTime` to `conRomPath`. With
    // `keepRememberedTiming` the screen's `Timing` text stays as it is (the time
    // calibration page was ticked without a choice); the record still takes
    // `settings.timing`.
    static UsbExportResult SaveSettings(ProjectDocument &document, NodeId screenNode,
                                        const ControllerSettings &settings, const QDateTime &fixedLocalTime,
                                        const QString &conRomPath, bool keepRememberedTiming = false);

    // Builds the image of `screenNode` (NoNode: the current screen) and writes it to
    // `LedRom` in `folder`. A failed build writes nothing.
    static UsbExportResult WriteLedRom(const ProjectDocument &document, NodeId screenNode, const QString &folder,
                                       ScreenDataBuilder::Clock clock = {});

    // The whole disk without a dialog, as the command-line tool writes it: the image
    // and the record from the screen's remembered settings, `now` taken as the build
    // time and as the fixed calibration time (invalid: the current time). The image
    // is built first, so a failed build or refused settings write no file at all.
    static UsbExportResult ExportScreen(const ProjectDocument &document, NodeId screenNode, const QString &folder,
                                        const QDateTime &now = QDateTime());

    // What the shell supplies to a command.
    struct Hooks
    {
        // The folder browser (title `SelectUDisk` of section `USBSelectDlg`); empty when cancelled.
        std::function<QString()> browseFolder;
        // Runs the USB settings dialog on `conRomPath`, opened on `firstPage`; true
        // when it was closed with Save (it wrote `ConRom` through SaveSettings).
        std::function<bool(const QString &conRomPath, UsbSettingsPage firstPage)> runSettingsDialog;
    };

    // One command on a USB screen: choose the folder (the remembered one while it is
    // on a removable drive); run the settings dialog on the command's page; for the
    // send command only, and only after Save, build the image of `screenNode`
    // (NoNode: the current screen) and write `LedRom`. A failed build leaves the
    // `ConRom` the dialog wrote.
    static UsbExportResult RunCommand(UsbCommand command, const ProjectDocument &document, NodeId screenNode,
                                      UsbFolder &folder, const RemovableDrives &drives, const Hooks &hooks,
                                      ScreenDataBuilder::Clock clock = {});
};
