/*
 * Puts a checkbox above a brightness settings widget. The box enables the controls and decides
 * whether setting() returns an unset brightness or the widget's own choice.
 */
#include "shell/brightnesspage.h"

#include "shell/brightnesssettingwidget.h"
#include "shell/settingtext.h"

#include <QCheckBox>
#include <QVBoxLayout>

BrightnessPage::BrightnessPage(Messenger *messenger, const BrightnessSetting &current, QWidget *parent) : QWidget(parent)
{
    m_box = new QCheckBox(SettingText(messenger, "BrightnessAdjustment", "亮度调整"), this);
    m_controls = new BrightnessSettingWidget(messenger, current, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    layout->addWidget(m_controls);
    // The box starts ticked for any set mode. From then on the toggled connection keeps the
    // controls' enabled state equal to the box.
    m_box->setChecked(current.mode != BrightnessMode::NotSet);
    m_controls->setEnabled(m_box->isChecked());
    connect(m_box, &QCheckBox::toggled, m_controls, &QWidget::setEnabled);
}

bool BrightnessPage::TimedWithoutEntries() const
{
    // An unticked box makes setting() return NotSet, so timed mode without entries matters only
    // while the box is ticked.
    return m_box->isChecked() && m_controls->chosenMode() == BrightnessMode::Timed && m_controls->entries().empty();
}

BrightnessSetting BrightnessPage::setting() const
{
    if (!m_box->isChecked())
        return {};
    BrightnessSetting chosen = m_controls->setting();
    // A manual choice always has a level: the list is never empty.
    if (chosen.mode == BrightnessMode::Manual && chosen.manualPosition < 0)
        chosen.manualPosition = 0;
    return chosen;
}
