/*
 * Reads the remembered ControllerSettings of the screen, or defaults, and shows them on four tab
 * pages. On Save it collects each page's setting into a new ControllerSettings and passes it to
 * UsbExport::SaveSettings, together with the timing page's fixed time and ticked-without-choice
 * state. The remembered scan frequency is kept apart so an empty frequency choice does not lose
 * it. currentPage and ShowPage convert directly between tab index and UsbSettingsPage, so the tab
 * order must follow that enum.
 */
#include "shell/usbsettingsdialog.h"

#include "model/controllersettings.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/scanfrequencypage.h"
#include "shell/fileerrormessage.h"
#include "shell/brightnesspage.h"
#include "shell/settingtext.h"
#include "shell/powerswitchpage.h"
#include "shell/timecalibrationpage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

UsbSettingsDialog::UsbSettingsDialog(Messenger *messenger, ProjectDocument *document, NodeId screenNode, QString conRomPath,
                       UsbSettingsPage firstPage, QWidget *parent)
    : QDialog(parent), m_messenger(messenger), m_document(document), m_screenNode(screenNode),
      m_conRomPath(std::move(conRomPath))
{
    setWindowTitle(SettingText(messenger, "Settings", "U盘设置"));
    // A null document or an unknown screen node gives default settings.
    const Screen *screen = document ? document->screen(screenNode) : nullptr;
    const ControllerSettings remembered = screen ? ControllerSettings::FromScreen(*screen) : ControllerSettings();
    m_rememberedScanFrequency = remembered.scanFrequency;

    m_tabs = new QTabWidget(this);
    // The pages are created without a parent; addTab reparents them to the tab widget, which then
    // owns them.
    m_timingPage = new TimeCalibrationPage(messenger, remembered.timing, QDateTime::currentDateTime());
    m_switchPage = new PowerSwitchPage(messenger, remembered.powerSwitch);
    m_brightnessPage = new BrightnessPage(messenger, remembered.brightness);
    m_frequencyPage = new ScanFrequencyPage(messenger, remembered.scanFrequency);
    m_tabs->addTab(m_timingPage, SettingText(messenger, "TimingSettings", "校时设置"));
    m_tabs->addTab(m_switchPage, SettingText(messenger, "SwitchSettings", "开关机设置"));
    m_tabs->addTab(m_brightnessPage, SettingText(messenger, "BrightnessAdjustment", "亮度调整"));
    m_tabs->addTab(m_frequencyPage, SettingText(messenger, "ScanningFrequency", "扫描点频"));

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(SettingText(messenger, "Save", "保存"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(SettingText(messenger, "Cancel", "取消"), QDialogButtonBox::RejectRole);
    m_save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    // ShowPage clamps, so any firstPage value opens some tab.
    ShowPage(firstPage);
}

UsbSettingsPage UsbSettingsDialog::currentPage() const
{
    return UsbSettingsPage(m_tabs->currentIndex());
}

void UsbSettingsDialog::ShowPage(UsbSettingsPage page)
{
    // Clamped to the existing tabs: with four tabs, a page value of 9 shows tab 3 and -1 shows tab
    // 0.
    m_tabs->setCurrentIndex(qBound(0, int(page), m_tabs->count() - 1));
}

void UsbSettingsDialog::accept()
{
    // Checked before anything is gathered, so the refused Save writes nothing and leaves the user
    // on the brightness page.
    if (m_brightnessPage->TimedWithoutEntries()) {
        ShowPage(UsbSettingsPage::Brightness);
        if (m_messenger)
            m_messenger->Message(QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"));
        return;
    }
    ControllerSettings chosen;
    chosen.timing = m_timingPage->setting();
    chosen.powerSwitch = m_switchPage->setting();
    chosen.brightness = m_brightnessPage->setting();
    // Nothing selected (the remembered value was outside 1-8): the remembered value
    // stays, and the record carries its code.
    const int frequency = m_frequencyPage->scanFrequency();
    // A frequency below 1 means no selection on the page.
    chosen.scanFrequency = frequency >= 1 ? frequency : m_rememberedScanFrequency;

    // Without a document nothing can be stored or written, so Save closes the dialog as cancelled.
    if (!m_document) {
        reject();
        return;
    }
    const UsbExportResult saved = UsbExport::SaveSettings(*m_document, m_screenNode, chosen, m_timingPage->fixedTime(),
                                                          m_conRomPath, m_timingPage->tickedWithoutChoice());
    // Only a failed file write closes the dialog, and it closes as rejected after the message.
    if (saved.error == UsbExportError::FileNotWritten) {
        ShowFileWriteError(m_messenger, saved.filePath);
        reject();
        return;
    }
    // Any other failure keeps the dialog open without a message from here.
    if (!saved.ok())
        return;
    QDialog::accept();
}
