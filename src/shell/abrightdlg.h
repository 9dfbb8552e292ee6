#pragma once

#include "model/controllersettings.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <optional>

class Messenger;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The brightness command dialog: manual level, timed levels (up to four entries) or
// cancel timed brightness. Starts from the remembered `Brightness` of the current
// screen; OK builds the command frame and the setting to remember, Cancel nothing.
class CABrightDlg : public QDialog
{
    Q_OBJECT
public:
    // Runs the entry dialog; nothing when it was cancelled.
    using EntryRunner = std::function<std::optional<TimedBrightnessEntry>(QWidget *parent)>;

    CABrightDlg(Messenger *messenger, const BrightnessSetting &current, QWidget *parent = nullptr);

    // Replaces the modal entry dialog (tests).
    void SetEntryRunner(EntryRunner runner) { m_entryRunner = std::move(runner); }

    // After OK: the finished frame and the setting to remember.
    const QByteArray &frame() const { return m_frame; }
    const BrightnessSetting &setting() const { return m_setting; }

    // "添加条目" and "删除条目".
    void AddEntry();
    void DeleteEntry();

    QRadioButton *manualRadio() const { return m_manual; }
    QRadioButton *timedRadio() const { return m_timed; }
    QRadioButton *cancelRadio() const { return m_cancel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QComboBox *levelList() const { return m_levelList; }
    QTreeWidget *entryList() const { return m_entryList; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    const std::vector<TimedBrightnessEntry> &entries() const { return m_entries; }

    void accept() override;

private:
    void UpdateEnabling();
    void AppendRow(const TimedBrightnessEntry &entry);

    Messenger *m_messenger = nullptr;
    QRadioButton *m_manual = nullptr;
    QRadioButton *m_timed = nullptr;
    QRadioButton *m_cancel = nullptr;
    QLabel *m_levelLabel = nullptr;
    QComboBox *m_levelList = nullptr;
    QTreeWidget *m_entryList = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    std::vector<TimedBrightnessEntry> m_entries;   // the rows, in the order added
    EntryRunner m_entryRunner;
    QByteArray m_frame;
    BrightnessSetting m_setting;
};
