#pragma once

#include "model/controllersettings.h"

#include <QWidget>

class Messenger;
class SwitchSettingWidget;

// The power switch page of the USB settings dialog: the same controls, string and
// enabling as the timed switch dialog. Owned by the dialog's tab control.
// Formerly CStartSSetDlg.
class PowerSwitchPage : public QWidget
{
    Q_OBJECT
public:
    PowerSwitchPage(Messenger *messenger, const SwitchSetting &current, QWidget *parent = nullptr);

    // The switch setting the page shows, as the timed switch dialog stores it.
    SwitchSetting setting() const;
    SwitchSettingWidget *controls() const { return m_controls; }

private:
    SwitchSettingWidget *m_controls = nullptr;
};
