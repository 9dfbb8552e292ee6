/*
 * Shows a SwitchSettingWidget built from the remembered setting above OK and Cancel buttons.
 * accept() reads the widget back, refuses a timing request with no group enabled, and builds the
 * command frame with MakeSwitchFrame. Only when that frame exists are frame and setting stored and
 * the dialog closed.
 */
#include "shell/timedswitchdialog.h"

#include "frames/settingframes.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TimedSwitchDialog::TimedSwitchDialog(Messenger *messenger, const SwitchSetting &current, QWidget *parent)
    : QDialog(parent), m_messenger(messenger)
{
    setWindowTitle(SettingText(messenger, "SwitchSettings", "定时开关机"));
    m_controls = new SwitchSettingWidget(messenger, current, this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(buttons);
}

void TimedSwitchDialog::accept()
{
    const SwitchSetting chosen = m_controls->setting();
    // Set timing with neither group enabled has nothing to send, so the messenger reports it and
    // the dialog stays open. With a null messenger it stays open without a message.
    if (chosen.mode == SwitchSettingMode::SetTiming && !chosen.groups[0].enabled && !chosen.groups[1].enabled) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSetTimeFirst"));
        return;
    }
    const std::optional<QByteArray> frame = MakeSwitchFrame(chosen);
    // When no frame can be built, the dialog stays open and frame() and setting() keep their
    // earlier values.
    if (!frame)
        return;
    m_frame = *frame;
    m_setting = chosen;
    QDialog::accept();
}
