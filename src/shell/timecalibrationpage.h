#pragma once

#include "model/controllersettings.h"

#include <QDateTime>
#include <QWidget>

class Messenger;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QRadioButton;
class QSpinBox;

// The time calibration page of the USB settings dialog: "校时设置" ticked or not,
// then either a fixed time at which the operator plugs the disk into the controller,
// or an offset (sign, hours, minutes 0-255) by which the controller adjusts its
// clock. Owned by the dialog's tab control.
// Formerly CTimingSetDlg.
class TimeCalibrationPage : public QWidget
{
    Q_OBJECT
public:
    // Starts from the remembered `Timing`; the picker at `now`.
    TimeCalibrationPage(Messenger *messenger, const TimingSetting &current, const QDateTime &now,
                  QWidget *parent = nullptr);

    // The calibration the page shows: NotChosen when the box is unticked or no
    // radio is chosen.
    TimingSetting setting() const;
    // The box is ticked but neither radio is chosen: the remembered `Timing` stays.
    bool tickedWithoutChoice() const;
    // The picker's time: the fixed calibration time written to the disk.
    QDateTime fixedTime() const;

    QCheckBox *timingBox() const { return m_box; }
    QRadioButton *fixedRadio() const { return m_fixed; }
    QRadioButton *offsetRadio() const { return m_offset; }
    QLabel *fixedLabel() const { return m_fixedLabel; }
    QDateTimeEdit *timePicker() const { return m_picker; }
    QComboBox *signList() const { return m_sign; }
    QSpinBox *hoursEdit() const { return m_hours; }
    QSpinBox *minutesEdit() const { return m_minutes; }

private:
    QSpinBox *NewOffsetEdit();
    void OnBoxToggled(bool ticked);
    void UpdateEnabling();

    QCheckBox *m_box = nullptr;
    QRadioButton *m_fixed = nullptr;
    QRadioButton *m_offset = nullptr;
    QLabel *m_fixedLabel = nullptr;
    QDateTimeEdit *m_picker = nullptr;
    QComboBox *m_sign = nullptr;
    QSpinBox *m_hours = nullptr;
    QSpinBox *m_minutes = nullptr;
    std::vector<QWidget *> m_offsetControls;   // sign, edits and their labels
};
