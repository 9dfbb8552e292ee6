#pragma once

#include "model/controllersettings.h"
#include "shell/switchsettingwidget.h"

#include <QByteArray>
#include <QDialog>

class Messenger;

// The timed power switch command dialog: set timing with up to two on/off groups, or
// cancel timing. Starts from the remembered `Switch` of the current screen; OK builds
// the command frame and the setting to remember, Cancel nothing.
// Formerly CTSwitchDlg.
class TimedSwitchDialog : public QDialog
{
    Q_OBJECT
public:
    TimedSwitchDialog(Messenger *messenger, const SwitchSetting &current, QWidget *parent = nullptr);

    // After OK: the finished frame and the setting to remember.
    const QByteArray &frame() const { return m_frame; }
    const SwitchSetting &setting() const { return m_setting; }

    SwitchSettingWidget *controls() const { return m_controls; }
    QRadioButton *setRadio() const { return m_controls->setRadio(); }
    QRadioButton *cancelRadio() const { return m_controls->cancelRadio(); }
    QCheckBox *groupBox(int group) const { return m_controls->groupBox(group); }
    QTimeEdit *turnOnPicker(int group) const { return m_controls->turnOnPicker(group); }
    QTimeEdit *turnOffPicker(int group) const { return m_controls->turnOffPicker(group); }
    QLabel *turnOffLabel(int group) const { return m_controls->turnOffLabel(group); }

    void accept() override;

private:
    Messenger *m_messenger = nullptr;
    SwitchSettingWidget *m_controls = nullptr;
    QByteArray m_frame;
    SwitchSetting m_setting;
};
