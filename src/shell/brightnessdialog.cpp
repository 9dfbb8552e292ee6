/*
 * Wraps a brightness settings widget with OK and Cancel. OK checks the chosen setting, builds its
 * command frame with MakeBrightnessFrame and keeps both frame and setting for the caller. Any
 * failed check leaves the dialog open.
 */
#include "shell/brightnessdialog.h"

#include "frames/settingframes.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

// The dialog shows a brightness that is not set as the manual choice.
BrightnessSetting ShownByTheDialog(BrightnessSetting setting)
{
    if (setting.mode == BrightnessMode::NotSet)
        setting.mode = BrightnessMode::Manual;
    return setting;
}

} // namespace

BrightnessDialog::BrightnessDialog(Messenger *messenger, const BrightnessSetting &current, QWidget *parent)
    : QDialog(parent), m_messenger(messenger)
{
    setWindowTitle(SettingText(messenger, "BrightnessAdjustment", "调整亮度"));
    m_controls = new BrightnessSettingWidget(messenger, ShownByTheDialog(current), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(buttons);
}

void BrightnessDialog::accept()
{
    const BrightnessSetting chosen = m_controls->setting();
    // manualPosition is -1 when the level list has no selected item.
    if (chosen.mode == BrightnessMode::Manual && chosen.manualPosition < 0)
        return;   // no level: nothing to build
    if (chosen.mode == BrightnessMode::Timed && chosen.entries.empty()) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"));
        return;
    }
    const std::optional<QByteArray> frame = MakeBrightnessFrame(chosen);
    // A frame that cannot be built keeps the dialog open with no message.
    if (!frame)
        return;
    // Frame and setting are assigned only here, so after Cancel or a refused OK they keep their
    // default-constructed values.
    m_frame = *frame;
    m_setting = chosen;
    QDialog::accept();
}
