#pragma once

#include "model/controllersettings.h"

#include <QDialog>

class Messenger;
class QComboBox;
class QTimeEdit;

// The entry dialog of the timed brightness: a time and a level. Opens at the current
// time with the brightest level; OK keeps the chosen entry.
// Formerly CAddLightDlg.
class BrightnessEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BrightnessEntryDialog(Messenger *messenger, QWidget *parent = nullptr);

    QTimeEdit *timePicker() const { return m_time; }
    QComboBox *levelList() const { return m_level; }
    // The entry chosen at OK.
    const TimedBrightnessEntry &entry() const { return m_entry; }

    void accept() override;

private:
    QTimeEdit *m_time = nullptr;
    QComboBox *m_level = nullptr;
    TimedBrightnessEntry m_entry;
};
