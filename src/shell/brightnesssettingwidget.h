#pragma once

#include "model/controllersettings.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Messenger;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The controls of the brightness: "手动调亮" with the level list, "定时调亮" with up to
// four entries (added through the entry dialog, kept in the order added) and
// "取消定时调亮". The brightness dialog and the brightness page of the USB settings
// dialog both show one; the choice is read back with chosenMode() and setting().
class BrightnessSettingWidget : public QWidget
{
    Q_OBJECT
public:
    // Runs the entry dialog; nothing when it was cancelled.
    using EntryRunner = std::function<std::optional<TimedBrightnessEntry>(QWidget *parent)>;

    // Selects the radio of `current`'s mode and fills its controls: the manual level,
    // or one row per timed entry. NotSet selects no radio.
    BrightnessSettingWidget(Messenger *messenger, const BrightnessSetting &current, QWidget *parent = nullptr);

    // Replaces the modal entry dialog (tests).
    void SetEntryRunner(EntryRunner runner) { m_entryRunner = std::move(runner); }

    // "添加条目": refused with "TheAmountOfItemsAreNotAllowedToExceedFour" at four rows.
    void AddEntry();
    // "删除条目": the selected row; "PleaseSelectTheItemToDeletFirest" without one.
    void DeleteEntry();

    // The mode of the chosen radio; NotSet when none is chosen.
    BrightnessMode chosenMode() const;
    // What the controls show now: the chosen mode with the selected level position
    // (-1 when no level is selected) or the rows. Without a chosen radio: cancelled.
    BrightnessSetting setting() const;

    QRadioButton *manualRadio() const { return m_manual; }
    QRadioButton *timedRadio() const { return m_timed; }
    QRadioButton *cancelRadio() const { return m_cancel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QComboBox *levelList() const { return m_levelList; }
    QTreeWidget *entryList() const { return m_entryList; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    const std::vector<TimedBrightnessEntry> &entries() const { return m_entries; }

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
};
