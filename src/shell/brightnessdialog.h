#pragma once

#include "model/controllersettings.h"
#include "shell/brightnesssettingwidget.h"

#include <QByteArray>
#include <QDialog>

class Messenger;

// The brightness command dialog: manual level, timed levels (up to four entries) or
// cancel timed brightness. Starts from the remembered `Brightness` of the current
// screen; OK builds the command frame and the setting to remember, Cancel nothing.
// Formerly CABrightDlg.
class BrightnessDialog : public QDialog
{
    Q_OBJECT
public:
    using EntryRunner = BrightnessSettingWidget::EntryRunner;

    // A `current` that is not set opens on the manual choice.
    BrightnessDialog(Messenger *messenger, const BrightnessSetting &current, QWidget *parent = nullptr);

    // Replaces the modal entry dialog (tests).
    void SetEntryRunner(EntryRunner runner) { m_controls->SetEntryRunner(std::move(runner)); }

    // After OK: the finished frame and the setting to remember.
    const QByteArray &frame() const { return m_frame; }
    const BrightnessSetting &setting() const { return m_setting; }

    // "添加条目" and "删除条目".
    void AddEntry() { m_controls->AddEntry(); }
    void DeleteEntry() { m_controls->DeleteEntry(); }

    BrightnessSettingWidget *controls() const { return m_controls; }
    QRadioButton *manualRadio() const { return m_controls->manualRadio(); }
    QRadioButton *timedRadio() const { return m_controls->timedRadio(); }
    QRadioButton *cancelRadio() const { return m_controls->cancelRadio(); }
    QLabel *levelLabel() const { return m_controls->levelLabel(); }
    QComboBox *levelList() const { return m_controls->levelList(); }
    QTreeWidget *entryList() const { return m_controls->entryList(); }
    QPushButton *addButton() const { return m_controls->addButton(); }
    QPushButton *deleteButton() const { return m_controls->deleteButton(); }
    const std::vector<TimedBrightnessEntry> &entries() const { return m_controls->entries(); }

    void accept() override;

private:
    Messenger *m_messenger = nullptr;
    BrightnessSettingWidget *m_controls = nullptr;
    QByteArray m_frame;
    BrightnessSetting m_setting;
};
