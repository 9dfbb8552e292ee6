#pragma once

#include "shell/clockpanel.h"

#include <array>

class FontControls;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The dial panel (section DialDlg) of the selected dial clock area: the face shape,
// the minute scale, the hour and 3-6-9 marks, the three hands, and the three text
// units (fixed text, date, weekday), each ticked on with its text or format. The
// unit list chooses the unit that the font, colour and position buttons act on.
// Every change is stored in the selected item and renders it.
class DialPanel : public ClockPanel
{
    Q_OBJECT
public:
    static constexpr int MaxMarkSizeDots = 10;
    static constexpr int MaxHandWidth = 10;

    enum Move { MoveUp, MoveDown, MoveLeft, MoveRight, Restore };

    DialPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    QRadioButton *roundButton() const { return m_round; }
    QRadioButton *ovalButton() const { return m_oval; }
    QCheckBox *minuteScaleBox() const { return m_minuteScale; }
    // Mark 0 the hour marks, 1 the 3-6-9 marks.
    QComboBox *markShapeList(int mark) const { return m_marks[size_t(mark)].shape; }
    QSpinBox *markSizeField(int mark) const { return m_marks[size_t(mark)].size; }
    QComboBox *markColourList(int mark) const { return m_marks[size_t(mark)].colour; }
    // Hand 0 hour, 1 minute, 2 second.
    QSpinBox *handWidthField(int hand) const { return m_hands[size_t(hand)].width; }
    QComboBox *handColourList(int hand) const { return m_hands[size_t(hand)].colour; }
    // Unit 0 fixed text, 1 date, 2 weekday.
    QCheckBox *unitBox(int unit) const { return m_unitBoxes[size_t(unit)]; }
    QLineEdit *fixedTextField() const { return m_fixedText; }
    QComboBox *dateFormatList() const { return m_dateFormat; }
    QComboBox *weekdayFormatList() const { return m_weekdayFormat; }
    QComboBox *unitList() const { return m_unitList; }
    FontControls *unitFontControls() const { return m_unitFont; }
    QComboBox *unitColourList() const { return m_unitColour; }
    QPushButton *moveButton(Move move) const { return m_moves[size_t(move)]; }

    // The position buttons on the unit chosen in the unit list.
    void MoveUnit(Move move);

protected:
    void ReadItem(const Item *item) override;
    void RetitleControls(const Messenger &messenger) override;

private:
    struct MarkControls
    {
        QLabel *label = nullptr;
        QComboBox *shape = nullptr;
        QSpinBox *size = nullptr;
        QComboBox *colour = nullptr;
    };
    struct HandControls
    {
        QLabel *label = nullptr;
        QSpinBox *width = nullptr;
        QComboBox *colour = nullptr;
    };
    int ChosenUnit() const;

    QGroupBox *m_shapeGroup;
    QRadioButton *m_round;
    QRadioButton *m_oval;
    QCheckBox *m_minuteScale;
    QGroupBox *m_markGroup;
    std::array<MarkControls, 2> m_marks;
    std::array<HandControls, 3> m_hands;
    QGroupBox *m_unitGroup;
    std::array<QCheckBox *, 3> m_unitBoxes{};
    QLineEdit *m_fixedText;
    QComboBox *m_dateFormat;
    QComboBox *m_weekdayFormat;
    QLabel *m_unitListLabel;
    QComboBox *m_unitList;
    FontControls *m_unitFont;
    QComboBox *m_unitColour;
    std::array<QPushButton *, 5> m_moves{};
};
