#pragma once

#include "model/controllersettings.h"

#include <QWidget>

#include <array>

class Messenger;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

// The controls of the timed power switch: "设置定时" / "取消定时" and two groups of
// a turn-on and a turn-off time, each with its box. The timed switch dialog and the
// power switch page of the USB settings dialog both show one; they start it from
// the remembered `Switch` and read the choice back with setting().
class SwitchSettingWidget : public QWidget
{
    Q_OBJECT
public:
    // Mode set timing: the groups whose flag is set are ticked with their times, the
    // others disabled; cancel timing: both groups disabled; not chosen: no radio.
    SwitchSettingWidget(Messenger *messenger, const SwitchSetting &current, QWidget *parent = nullptr);

    // What the controls show now: the mode of the chosen radio (NotChosen without
    // one), both flags and all four picker times.
    SwitchSetting setting() const;

    QRadioButton *setRadio() const { return m_set; }
    QRadioButton *cancelRadio() const { return m_cancelTiming; }
    QCheckBox *groupBox(int group) const { return m_groups[group].box; }
    QTimeEdit *turnOnPicker(int group) const { return m_groups[group].turnOn; }
    QTimeEdit *turnOffPicker(int group) const { return m_groups[group].turnOff; }
    QLabel *turnOffLabel(int group) const { return m_groups[group].label; }

private:
    struct Group
    {
        QCheckBox *box = nullptr;
        QTimeEdit *turnOn = nullptr;
        QLabel *label = nullptr;
        QTimeEdit *turnOff = nullptr;
    };
    void UpdateEnabling();

    QRadioButton *m_set = nullptr;
    QRadioButton *m_cancelTiming = nullptr;
    std::array<Group, 2> m_groups;
};
