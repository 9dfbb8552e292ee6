/*
 * A settings page for setting a controller's clock: a tick box turns calibration on, then one of
 * two radio choices picks either a fixed time from a date-time edit or a signed hour and minute
 * offset. UpdateEnabling keeps only the chosen mode's controls enabled, and unticking the box
 * clears the choice. The constructor loads a TimingSetting into the controls and setting() reads
 * them back, passing each offset through ControllerSettings::OffsetFieldValue. tickedWithoutChoice
 * lets the caller catch a ticked box with neither choice, and fixedTime gives the picked time,
 * which the setting does not carry.
 */
#include "shell/timecalibrationpage.h"

#include "shell/settingtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The offset edits accept up to four typed digits; -1 is where the down arrow at 0
// lands before it turns into 255.
constexpr int OffsetEditMinimum = -1;
// 9999 lets four digits be typed before the edit holds the value back.
constexpr int OffsetEditMaximum = 9999;
constexpr int IndentPixels = 24;

// An exclusive group will not uncheck its last checked button, so exclusivity is off while both
// radios are cleared and then restored.
void ClearChoice(QButtonGroup *group)
{
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

TimeCalibrationPage::TimeCalibrationPage(Messenger *messenger, const TimingSetting &current, const QDateTime &now,
                             QWidget *parent)
    : QWidget(parent)
{
    m_box = new QCheckBox(SettingText(messenger, "TimingSettings", "校时设置"), this);
    m_fixed = new QRadioButton(SettingText(messenger, "UseFixedTimeForTiming", "使用固定时间校时"), this);
    m_offset = new QRadioButton(SettingText(messenger, "AdjustScreenTime", "调整屏幕时间"), this);
    auto *radios = new QButtonGroup(this);
    radios->addButton(m_fixed);
    radios->addButton(m_offset);
    m_fixedLabel = new QLabel(
        SettingText(messenger, "PleaseInsertUDiskToTimingInTheFollowingTime", "请在如下时间吧U盘插入控制卡开始校时"), this);
    m_picker = new QDateTimeEdit(now, this);
    m_picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_sign = new QComboBox(this);
    // Index 0 is "+" and 1 is "-"; the constructor sets the index from `negative` and setting()
    // reads the sign back by its text.
    m_sign->addItems({QStringLiteral("+"), QStringLiteral("-")});
    m_sign->setCurrentIndex(0);
    m_hours = NewOffsetEdit();
    m_minutes = NewOffsetEdit();
    auto *plusLabel = new QLabel(SettingText(messenger, "AddSignifyingScreenTimeIncreaseTheFollowingValueOfNumber",
                                             "“+”表示屏幕时间增加以下数值"),
                                 this);
    auto *minusLabel = new QLabel(SettingText(messenger, "MinusSignifyingScreenTimeDecreaseTheFollowingValueOfNumber",
                                              "“-”表示屏幕时间减少以下数值"),
                                  this);
    auto *hourLabel = new QLabel(SettingText(messenger, "Hour", "时"), this);
    auto *minuteLabel = new QLabel(SettingText(messenger, "Minute", "分"), this);
    // Every control that is enabled only in offset mode; the two explanation labels sit in the
    // grid, the rest in the indented offset row.
    m_offsetControls = {plusLabel, minusLabel, m_sign, m_hours, hourLabel, m_minutes, minuteLabel};

    auto *fixedRow = new QHBoxLayout;
    fixedRow->addSpacing(IndentPixels);
    fixedRow->addWidget(m_fixedLabel);
    fixedRow->addWidget(m_picker);
    fixedRow->addStretch();
    auto *offsetRow = new QHBoxLayout;
    offsetRow->addSpacing(IndentPixels);
    for (QWidget *control : {static_cast<QWidget *>(m_sign), static_cast<QWidget *>(m_hours), static_cast<QWidget *>(hourLabel),
                             static_cast<QWidget *>(m_minutes), static_cast<QWidget *>(minuteLabel)})
        offsetRow->addWidget(control);
    offsetRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    auto *choices = new QGridLayout;
    // Column 0 is kept empty at the indent width so every choice sits indented under the tick box.
    choices->setColumnMinimumWidth(0, IndentPixels);
    choices->addWidget(m_fixed, 0, 1);
    choices->addLayout(fixedRow, 1, 1);
    choices->addWidget(m_offset, 2, 1);
    choices->addWidget(plusLabel, 3, 1);
    choices->addWidget(minusLabel, 4, 1);
    choices->addLayout(offsetRow, 5, 1);
    layout->addLayout(choices);
    layout->addStretch();
    // These labels sit straight in the grid and not in an indented row, so their own margin gives
    // the extra indent.
    plusLabel->setContentsMargins(IndentPixels, 0, 0, 0);
    minusLabel->setContentsMargins(IndentPixels, 0, 0, 0);

    connect(m_box, &QCheckBox::toggled, this, &TimeCalibrationPage::OnBoxToggled);
    // Checking one radio unchecks the other, so either signal runs UpdateEnabling again.
    connect(m_fixed, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(m_offset, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });

    // NotChosen leaves the box unticked with no choice; in every mode the picker keeps `now`,
    // since the setting gives it no time.
    switch (current.mode) {
    case TimingMode::NotChosen:
        break;
    case TimingMode::FixedTime:
        m_box->setChecked(true);
        m_fixed->setChecked(true);
        break;
    case TimingMode::Offset:
        m_box->setChecked(true);
        m_offset->setChecked(true);
        m_sign->setCurrentIndex(current.negative ? 1 : 0);
        // A stored offset is shown as OffsetFieldValue holds it, the same value setting() would
        // return.
        m_hours->setValue(ControllerSettings::OffsetFieldValue(current.hours));
        m_minutes->setValue(ControllerSettings::OffsetFieldValue(current.minutes));
        break;
    }
    // Also needed for NotChosen, where no toggle fires and the controls would otherwise keep their
    // default enabling.
    UpdateEnabling();
}

QSpinBox *TimeCalibrationPage::NewOffsetEdit()
{
    auto *edit = new QSpinBox(this);
    edit->setRange(OffsetEditMinimum, OffsetEditMaximum);
    edit->setValue(0);
    edit->setMinimumWidth(64);
    // A value outside 0-255, typed or stepped to, becomes 255 at once.
    connect(edit, &QSpinBox::valueChanged, this, [edit](int value) {
        const int held = ControllerSettings::OffsetFieldValue(value);
        if (held != value)
            edit->setValue(held);
    });
    return edit;
}

void TimeCalibrationPage::OnBoxToggled(bool ticked)
{
    // Ticking the box again therefore starts with no choice, the case tickedWithoutChoice reports.
    if (!ticked)
        ClearChoice(m_fixed->group());
    UpdateEnabling();
}

void TimeCalibrationPage::UpdateEnabling()
{
    // The radios follow the box; each mode's controls need both the box and their own radio
    // checked.
    const bool ticked = m_box->isChecked();
    m_fixed->setEnabled(ticked);
    m_offset->setEnabled(ticked);
    const bool fixed = ticked && m_fixed->isChecked();
    const bool offset = ticked && m_offset->isChecked();
    m_fixedLabel->setEnabled(fixed);
    m_picker->setEnabled(fixed);
    for (QWidget *control : m_offsetControls)
        control->setEnabled(offset);
}

TimingSetting TimeCalibrationPage::setting() const
{
    TimingSetting timing;
    // An unticked box, like a ticked box with neither radio, gives a default-constructed
    // TimingSetting.
    if (!m_box->isChecked())
        return timing;
    if (m_fixed->isChecked()) {
        timing.mode = TimingMode::FixedTime;
    } else if (m_offset->isChecked()) {
        timing.mode = TimingMode::Offset;
        timing.negative = m_sign->currentText() == QLatin1String("-");
        // Clamped again, so the setting holds the value the field shows even if a correction has
        // not run yet.
        timing.hours = ControllerSettings::OffsetFieldValue(m_hours->value());
        timing.minutes = ControllerSettings::OffsetFieldValue(m_minutes->value());
    }
    return timing;
}

bool TimeCalibrationPage::tickedWithoutChoice() const
{
    return m_box->isChecked() && !m_fixed->isChecked() && !m_offset->isChecked();
}

QDateTime TimeCalibrationPage::fixedTime() const
{
    return m_picker->dateTime();
}
