#pragma once

#include "model/nodekind.h"

#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <array>

class Messenger;
class ProjectDocument;
struct Program;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

// A spin box for an unsigned 16-bit number that takes any typed integer and
// corrects it: above 65535 becomes 65535, below 0 becomes 0.
class CorrectingSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CorrectingSpinBox(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
};

// The program panel of the property pane: play mode, fixed play length, timed play
// dates, times and weekdays, and the program border. Edits the current program
// through the document; every change is stored at once.
class ProgramPanel : public QWidget
{
    Q_OBJECT
public:
    ProgramPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Shows the current program's values (defaults when there is none).
    Q_INVOKABLE void Refresh();
    void Retitle();

    // The controls, for the window and for tests.
    QRadioButton *playModeButton(int type) const { return m_playModes[type]; }
    QSpinBox *secondsField() const { return m_seconds; }
    QDateEdit *startDateEdit() const { return m_startDate; }
    QDateEdit *endDateEdit() const { return m_endDate; }
    QTimeEdit *startTimeEdit() const { return m_startTime; }
    QTimeEdit *endTimeEdit() const { return m_endTime; }
    QCheckBox *weekdayBox(int mondayFirst) const { return m_weekdays[mondayFirst]; }
    QCheckBox *showBorderBox() const { return m_showBorder; }
    QComboBox *patternList() const { return m_pattern; }
    QComboBox *stepsList() const { return m_steps; }
    QComboBox *speedList() const { return m_speed; }
    QComboBox *styleList() const { return m_style; }

signals:
    // The border was switched on or off or got another pattern: the LED screen
    // window prepares its animator, fits the areas inside, stops a preview when off.
    void borderSettingsChanged(NodeId programNode, bool shown);

private:
    NodeId ProgramNode() const;
    void UpdateEnabling();
    void FillPatterns(int colors);
    template <typename Edit> void Edit(Edit edit);
    void OnPlayMode(int type);
    void OnBorderShown(bool shown);
    void OnPattern(int index);

    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    bool m_loading = false;
    int m_patternColors = -1;

    QGroupBox *m_playModeGroup;
    QButtonGroup *m_playModeButtons;
    std::array<QRadioButton *, 3> m_playModes{};
    CorrectingSpinBox *m_seconds;
    QLabel *m_secondsLabel;
    QGroupBox *m_playTimeGroup;
    QLabel *m_startLabel;
    QLabel *m_endLabel;
    QLabel *m_everyDayStartLabel;
    QLabel *m_everyDayEndLabel;
    QDateEdit *m_startDate;
    QDateEdit *m_endDate;
    QTimeEdit *m_startTime;
    QTimeEdit *m_endTime;
    std::array<QCheckBox *, 7> m_weekdays{};
    QGroupBox *m_borderGroup;
    QCheckBox *m_showBorder;
    QLabel *m_patternLabel;
    QLabel *m_stepsLabel;
    QLabel *m_speedLabel;
    QLabel *m_styleLabel;
    QComboBox *m_pattern;
    QComboBox *m_steps;
    QComboBox *m_speed;
    QComboBox *m_style;
};
