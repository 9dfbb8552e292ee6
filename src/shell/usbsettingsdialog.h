#pragma once

#include "model/nodekind.h"
#include "screendata/usbexport.h"

#include <QDialog>
#include <QString>

class ScanFrequencyPage;
class BrightnessPage;
class PowerSwitchPage;
class TimeCalibrationPage;
class Messenger;
class ProjectDocument;
class QPushButton;
class QTabWidget;

// The USB settings dialog of a screen whose communication mode is USB disk: four
// pages (time calibration, power switch, brightness, scan frequency) on a tab
// control, started from the remembered settings of the screen. Save fills the
// 81-byte `ConRom` record, stores the four remembered settings in the screen and
// writes the record to the given path; Cancel changes nothing. Opened modally by
// the USB disk commands.
// Formerly CUSBSetDlg.
class UsbSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Does not take ownership of `messenger` or `document`. `screenNode` is the
    // current screen whose settings are shown and remembered (NoNode: defaults,
    // nothing remembered). The time calibration picker starts at the current time.
    UsbSettingsDialog(Messenger *messenger, ProjectDocument *document, NodeId screenNode, QString conRomPath,
               UsbSettingsPage firstPage, QWidget *parent = nullptr);

    const QString &conRomPath() const { return m_conRomPath; }
    UsbSettingsPage currentPage() const;
    void ShowPage(UsbSettingsPage page);

    QTabWidget *tabs() const { return m_tabs; }
    TimeCalibrationPage *timingPage() const { return m_timingPage; }
    PowerSwitchPage *switchPage() const { return m_switchPage; }
    BrightnessPage *brightnessPage() const { return m_brightnessPage; }
    ScanFrequencyPage *frequencyPage() const { return m_frequencyPage; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Save: refuses timed brightness without entries (brightness page, message,
    // nothing written); otherwise stores and writes, and closes with OK. A file that
    // cannot be written is reported and closes the dialog without OK.
    void accept() override;

private:
    Messenger *m_messenger = nullptr;
    ProjectDocument *m_document = nullptr;
    NodeId m_screenNode = NoNode;
    QString m_conRomPath;
    int m_rememberedScanFrequency = 4;
    QTabWidget *m_tabs = nullptr;
    TimeCalibrationPage *m_timingPage = nullptr;
    PowerSwitchPage *m_switchPage = nullptr;
    BrightnessPage *m_brightnessPage = nullptr;
    ScanFrequencyPage *m_frequencyPage = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
