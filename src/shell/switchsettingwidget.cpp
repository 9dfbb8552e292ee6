/*
 * Edits a power on and off timing. Two radio buttons choose between setting and cancelling the
 * timing, and two rows each offer a turn-on and a turn-off time behind a check box. The
 * constructor builds the rows, connects every toggle to UpdateEnabling and then loads the given
 * setting. setting() reads the controls back into a SwitchSetting.
 */
#include "shell/switchsettingwidget.h"

#include "shell/settingtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

SwitchSettingWidget::SwitchSettingWidget(Messenger *messenger, const SwitchSetting &current, QWidget *parent)
    : QWidget(parent)
{
    m_set = new QRadioButton(SettingText(messenger, "SetTiming", "设置定时"), this);
    m_cancelTiming = new QRadioButton(SettingText(messenger, "CancelTiming", "取消定时"), this);
    // The group makes the two radios exclusive; when neither is checked, the mode reads as
    // NotChosen.
    auto *radios = new QButtonGroup(this);
    radios->addButton(m_set);
    radios->addButton(m_cancelTiming);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_set, 0, 0, 1, 2);
    grid->addWidget(m_cancelTiming, 0, 2, 1, 2);
    // Both rows start at 00:00, so a row left unset still holds a valid time.
    for (int g = 0; g < 2; ++g) {
        Group &group = m_groups[g];
        group.box = new QCheckBox(SettingText(messenger, "TurnOn", "开机"), this);
        group.turnOn = new QTimeEdit(QTime(0, 0), this);
        group.label = new QLabel(SettingText(messenger, "TurnOff", "关机"), this);
        group.turnOff = new QTimeEdit(QTime(0, 0), this);
        for (QTimeEdit *picker : {group.turnOn, group.turnOff})
            picker->setDisplayFormat(QStringLiteral("HH:mm"));
        grid->addWidget(group.box, g + 1, 0);
        grid->addWidget(group.turnOn, g + 1, 1);
        grid->addWidget(group.label, g + 1, 2);
        grid->addWidget(group.turnOff, g + 1, 3);
        connect(group.box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    }
    grid->setColumnStretch(4, 1);   // the pickers keep their size; the rest goes to the right
    connect(m_set, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(m_cancelTiming, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });

    // Only enabled remembered rows are loaded; disabled rows stay at 00:00. NotChosen leaves both
    // radios unchecked.
    if (current.mode == SwitchSettingMode::SetTiming) {
        m_set->setChecked(true);
        for (int g = 0; g < 2; ++g) {
            const SwitchGroupSetting &remembered = current.groups[g];
            if (!remembered.enabled)
                continue;
            m_groups[g].box->setChecked(true);
            if (remembered.turnOn)
                m_groups[g].turnOn->setTime(*remembered.turnOn);
            if (remembered.turnOff)
                m_groups[g].turnOff->setTime(*remembered.turnOff);
        }
    } else if (current.mode == SwitchSettingMode::CancelTiming) {
        m_cancelTiming->setChecked(true);
    }
    // Needed when nothing was toggled while loading (NotChosen), because no signal has set the
    // enabled states yet.
    UpdateEnabling();
}

void SwitchSettingWidget::UpdateEnabling()
{
    const bool cancelled = m_cancelTiming->isChecked();
    for (Group &group : m_groups) {
        group.box->setEnabled(!cancelled);
        // Cancelling disables every row, its check box included, but keeps the checks. With row 1
        // checked, choosing Set again re-enables row 1's pickers.
        const bool on = !cancelled && group.box->isChecked();
        group.turnOn->setEnabled(on);
        group.label->setEnabled(on);
        group.turnOff->setEnabled(on);
    }
}

SwitchSetting SwitchSettingWidget::setting() const
{
    SwitchSetting chosen;
    chosen.mode = m_set->isChecked()            ? SwitchSettingMode::SetTiming
                  : m_cancelTiming->isChecked() ? SwitchSettingMode::CancelTiming
                                                : SwitchSettingMode::NotChosen;
    for (int g = 0; g < 2; ++g) {
        const Group &group = m_groups[g];
        SwitchGroupSetting &setting = chosen.groups[g];
        // Times are reported even for unchecked rows, and seconds are dropped, so 08:30:15 becomes
        // 08:30.
        setting.enabled = group.box->isChecked();
        const QTime on = group.turnOn->time();
        const QTime off = group.turnOff->time();
        setting.turnOn = on.isValid() ? std::optional<QTime>(QTime(on.hour(), on.minute())) : std::nullopt;
        setting.turnOff = off.isValid() ? std::optional<QTime>(QTime(off.hour(), off.minute())) : std::nullopt;
    }
    return chosen;
}
