/*
 * Wraps a SwitchSettingWidget in a page, with the controls held at the top, and passes its chosen
 * setting straight through.
 */
#include "shell/startssetdlg.h"

#include "shell/switchsettingwidget.h"

#include <QVBoxLayout>

CStartSSetDlg::CStartSSetDlg(Messenger *messenger, const SwitchSetting &current, QWidget *parent) : QWidget(parent)
{
    m_controls = new SwitchSettingWidget(messenger, current, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    // The stretch keeps the controls at the top.
    layout->addStretch();
}

SwitchSetting CStartSSetDlg::setting() const
{
    return m_controls->setting();
}
