#pragma once

#include "shell/clockpanel.h"

#include <array>

class FontControls;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The timing panel (section TimingDlg) of the selected timing area: layout, font and
// caption alignment; the caption with its colour; the target time with the time
// colour; and the units. The units shown are always a leading run of days, hours,
// minutes and seconds: ticking a unit ticks the ones before it, unticking one
// unticks the ones after it; days cannot be unticked. A label field is enabled while
// its box is ticked. Every change is stored in the selected item and renders it;
// all but the two colour lists also fit the area to the content. A target 999 days
// or more away is moved to 999 days and reported (TimeIntervalOver999).
class TimingPanel : public ClockPanel
{
    Q_OBJECT
public:
    TimingPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    QRadioButton *singleLineButton() const { return m_singleLine; }
    QRadioButton *twoLinesButton() const { return m_twoLines; }
    FontControls *fontControls() const { return m_font; }
    // Alignment 0 left, 1 centre, 2 right.
    QToolButton *alignmentButton(int alignment) const { return m_align[size_t(alignment)]; }
    QCheckBox *captionBox() const { return m_captionBox; }
    QLineEdit *captionField() const { return m_caption; }
    QComboBox *captionColourList() const { return m_captionColour; }
    QDateTimeEdit *targetField() const { return m_target; }
    QComboBox *timeColourList() const { return m_timeColour; }
    // Unit 0 days, 1 hours, 2 minutes, 3 seconds.
    QCheckBox *unitBox(int unit) const { return m_units[size_t(unit)].box; }
    QLineEdit *labelField(int unit) const { return m_units[size_t(unit)].label; }
    QCheckBox *hideUnitsBox() const { return m_hideUnits; }

protected:
    void ReadItem(const Item *item) override;
    void RetitleControls(const Messenger &messenger) override;
    QString TakePrompt(Item &item) override;

private:
    struct UnitControls
    {
        QCheckBox *box = nullptr;
        QLineEdit *label = nullptr;
    };
    void ToggleUnit(int unit, bool on);
    void ToggleCaption(bool on);

    QGroupBox *m_group;
    QRadioButton *m_singleLine;
    QRadioButton *m_twoLines;
    FontControls *m_font;
    std::array<QToolButton *, 3> m_align{};
    QCheckBox *m_captionBox;
    QLineEdit *m_caption;
    QComboBox *m_captionColour;
    QLabel *m_targetLabel;
    QDateTimeEdit *m_target;
    QComboBox *m_timeColour;
    QGroupBox *m_formatGroup;
    std::array<UnitControls, 4> m_units;
    QCheckBox *m_hideUnits;
};
