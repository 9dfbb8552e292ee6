/*
 * Wraps one SwitchSettingWidget built from the current setting above a stretch that keeps it at
 * the top; setting() returns the widget's value.
 */
#include "shell/powerswitchpage.h"

#include "shell/switchsettingwidget.h"

#include <QVBoxLayout>

PowerSwitchPage::PowerSwitchPage(Messenger *messenger, const SwitchSetting &current, QWidget *parent) : QWidget(parent)
{
    m_controls = new SwitchSettingWidget(messenger, current, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addStretch();
}

SwitchSetting PowerSwitchPage::setting() const
{
    return m_controls->setting();
}
