#pragma once

#include "model/controllersettings.h"

#include <QByteArray>
#include <QDialog>

#include <array>

class Messenger;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

// The timed power switch command dialog: set timing with up to two on/off groups, or
// cancel timing. Starts from the remembered `Switch` of the current screen; OK builds
// the command frame and the setting to remember, Cancel nothing.
class CTSwitchDlg : public QDialog
{
    Q_OBJECT
public:
    CTSwitchDlg(Messenger *messenger, const SwitchSetting &current, QWidget *parent = nullptr);

    // After OK: the finished frame and the setting to remember.
    const QByteArray &frame() const { return m_frame; }
    const SwitchSetting &setting() const { return m_setting; }

    QRadioButton *setRadio() const { return m_set; }
    QRadioButton *cancelRadio() const { return m_cancelTiming; }
    QCheckBox *groupBox(int group) const { return m_groups[group].box; }
    QTimeEdit *turnOnPicker(int group) const { return m_groups[group].turnOn; }
    QTimeEdit *turnOffPicker(int group) const { return m_groups[group].turnOff; }
    QLabel *turnOffLabel(int group) const { return m_groups[group].label; }

    void accept() override;

private:
    struct Group
    {
        QCheckBox *box = nullptr;
        QTimeEdit *turnOn = nullptr;
        QLabel *label = nullptr;
        QTimeEdit *turnOff = nullptr;
    };
    void UpdateEnabling();

    Messenger *m_messenger = nullptr;
    QRadioButton *m_set = nullptr;
    QRadioButton *m_cancelTiming = nullptr;
    std::array<Group, 2> m_groups;
    QByteArray m_frame;
    SwitchSetting m_setting;
};
