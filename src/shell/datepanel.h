#pragma once

#include "shell/clockpanel.h"

#include <array>

class FontControls;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

// The date panel (section DateDlg) of the selected date and time area: layout, font,
// and for each of the date, the weekday and the time a check box with its format
// and colour lists, enabled only while the box is ticked. At least one box stays
// ticked. Every change is stored in the selected item, renders it and fits the area
// to the content.
class DatePanel : public ClockPanel
{
    Q_OBJECT
public:
    DatePanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    QRadioButton *singleLineButton() const { return m_singleLine; }
    QRadioButton *linePerPartButton() const { return m_linePerPart; }
    FontControls *fontControls() const { return m_font; }
    // Part 0 date, 1 weekday, 2 time.
    QCheckBox *partBox(int part) const { return m_parts[size_t(part)].box; }
    QComboBox *formatList(int part) const { return m_parts[size_t(part)].format; }
    QComboBox *colourList(int part) const { return m_parts[size_t(part)].colour; }

protected:
    void ReadItem(const Item *item) override;
    void RetitleControls(const Messenger &messenger) override;

private:
    struct PartControls
    {
        QCheckBox *box = nullptr;
        QComboBox *format = nullptr;
        QComboBox *colour = nullptr;
    };
    void TogglePart(int part, bool on);

    QGroupBox *m_group;
    QRadioButton *m_singleLine;
    QRadioButton *m_linePerPart;
    FontControls *m_font;
    std::array<PartControls, 3> m_parts;
};
