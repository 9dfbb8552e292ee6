/*
 * The brightness dialog offers three exclusive modes, and UpdateEnabling enables only the controls
 * of the checked one. `m_entries` and the tree's top-level rows are kept in step, row for row, by
 * AppendRow and DeleteEntry. AddEntry gets each new entry from the replaceable `m_entryRunner`.
 * accept turns the checked mode into a BrightnessSetting and asks MakeBrightnessFrame for its
 * frame. The dialog closes only when that frame exists, and it keeps both the frame and the
 * setting for the caller.
 */
#include "shell/abrightdlg.h"

#include "comm/settingframes.h"
#include "persistence/messenger.h"
#include "shell/addlightdlg.h"
#include "shell/settingtext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString EntryTimeText(const TimedBrightnessEntry &entry)
{
    // Both parts are padded to two digits: hour 7, minute 5 gives "07:05".
    return QStringLiteral("%1:%2").arg(entry.hour, 2, 10, QLatin1Char('0')).arg(entry.minute, 2, 10, QLatin1Char('0'));
}

} // namespace

CABrightDlg::CABrightDlg(Messenger *messenger, const BrightnessSetting &current, QWidget *parent)
    : QDialog(parent), m_messenger(messenger)
{
    setWindowTitle(SettingText(messenger, "BrightnessAdjustment", "调整亮度"));
    m_manual = new QRadioButton(SettingText(messenger, "ManualBrighter", "手动调亮"), this);
    m_timed = new QRadioButton(SettingText(messenger, "TimingBrighter", "定时调亮"), this);
    m_cancel = new QRadioButton(SettingText(messenger, "CancelTimingBrighter", "取消定时调亮"), this);
    auto *group = new QButtonGroup(this);
    // The group makes the radios exclusive. A toggle fires on both the newly checked and the
    // unchecked button, and each one re-runs UpdateEnabling.
    for (QRadioButton *radio : {m_manual, m_timed, m_cancel}) {
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
    m_levelLabel = new QLabel(SettingText(messenger, "SelectBrightness", "亮度选择:"), this);
    m_levelList = new QComboBox(this);
    // The combo index is the level position, so `manualPosition` maps straight onto it.
    for (int position = 0; position < ControllerSettings::LevelCount; ++position)
        m_levelList->addItem(ControllerSettings::LevelListText(position));
    m_levelList->setCurrentIndex(0);

    m_entryList = new QTreeWidget(this);
    m_entryList->setRootIsDecorated(false);
    m_entryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryList->setHeaderLabels({SettingText(messenger, "Time", "时间"), SettingText(messenger, "Brightness", "亮度")});
    m_entryList->setColumnWidth(0, 130);
    m_entryList->setColumnWidth(1, 100);
    m_add = new QPushButton(SettingText(messenger, "AddItem", "添加条目"), this);
    m_delete = new QPushButton(SettingText(messenger, "DeleteItem", "删除条目"), this);
    connect(m_add, &QPushButton::clicked, this, &CABrightDlg::AddEntry);
    connect(m_delete, &QPushButton::clicked, this, &CABrightDlg::DeleteEntry);

    // By default each new entry comes from a modal CAddLightDlg; a cancelled dialog yields
    // nothing. SetEntryRunner can replace this runner.
    m_entryRunner = [messenger](QWidget *owner) -> std::optional<TimedBrightnessEntry> {
        CAddLightDlg dialog(messenger, owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.entry();
    };

    auto *grid = new QGridLayout;
    grid->addWidget(m_manual, 0, 0);
    grid->addWidget(m_levelLabel, 0, 1);
    grid->addWidget(m_levelList, 0, 2);
    grid->addWidget(m_timed, 1, 0);
    grid->addWidget(m_entryList, 2, 0, 1, 3);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(m_add);
    entryButtons->addWidget(m_delete);
    grid->addLayout(entryButtons, 3, 0, 1, 3);
    grid->addWidget(m_cancel, 4, 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // NotSet opens as manual. The position is clamped into the list, so -1 becomes 0 and
    // LevelCount+3 becomes LevelCount-1. Timed entries go through AppendRow to keep the rows and
    // `m_entries` aligned.
    switch (current.mode) {
    case BrightnessMode::NotSet:
    case BrightnessMode::Manual:
        m_manual->setChecked(true);
        m_levelList->setCurrentIndex(qBound(0, current.manualPosition, ControllerSettings::LevelCount - 1));
        break;
    case BrightnessMode::Timed:
        m_timed->setChecked(true);
        for (const TimedBrightnessEntry &entry : current.entries)
            AppendRow(entry);
        break;
    case BrightnessMode::TimedCancelled: m_cancel->setChecked(true); break;
    }
    // If no radio ended up checked, this disables both the level and the entry controls.
    UpdateEnabling();
}

void CABrightDlg::UpdateEnabling()
{
    // Cancel mode enables neither group of controls.
    const bool manual = m_manual->isChecked();
    const bool timed = m_timed->isChecked();
    m_levelLabel->setEnabled(manual);
    m_levelList->setEnabled(manual);
    m_entryList->setEnabled(timed);
    m_add->setEnabled(timed);
    m_delete->setEnabled(timed);
}

void CABrightDlg::AppendRow(const TimedBrightnessEntry &entry)
{
    // The vector and the tree grow together, so tree row i is always `m_entries[i]`, which
    // DeleteEntry relies on.
    m_entries.push_back(entry);
    new QTreeWidgetItem(m_entryList, {EntryTimeText(entry), ControllerSettings::LevelEntryText(entry.level)});
}

void CABrightDlg::AddEntry()
{
    // Once the list holds MaxTimedEntries, the message is shown and the entry dialog is not
    // opened.
    if (int(m_entries.size()) >= ControllerSettings::MaxTimedEntries) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("TheAmountOfItemsAreNotAllowedToExceedFour"));
        return;
    }
    if (const std::optional<TimedBrightnessEntry> entry = m_entryRunner(this))
        AppendRow(*entry);
}

void CABrightDlg::DeleteEntry()
{
    QTreeWidgetItem *item = m_entryList->currentItem();
    // Only a current item that is also selected counts; a current but deselected row gives -1 and
    // the message.
    const int row = item && item->isSelected() ? m_entryList->indexOfTopLevelItem(item) : -1;
    if (row < 0) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSelectTheItemToDeletFirest"));
        return;
    }
    // The same row index is removed from both the tree and the vector, keeping them aligned.
    delete m_entryList->takeTopLevelItem(row);
    m_entries.erase(m_entries.begin() + row);
}

void CABrightDlg::accept()
{
    BrightnessSetting chosen;
    if (m_manual->isChecked()) {
        if (m_levelList->currentIndex() < 0)
            return;   // no level: nothing to build
        chosen.mode = BrightnessMode::Manual;
        chosen.manualPosition = m_levelList->currentIndex();
    } else if (m_timed->isChecked()) {
        // Timed mode with no entries is refused with a message, the same rule UsbExport enforces.
        if (m_entries.empty()) {
            if (m_messenger)
                m_messenger->Message(QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"));
            return;
        }
        chosen.mode = BrightnessMode::Timed;
        chosen.entries = m_entries;
    } else {
        chosen.mode = BrightnessMode::TimedCancelled;
    }
    // A frame that cannot be built keeps the dialog open without a message. The frame and the
    // setting are stored only once the frame exists, so after Cancel the accessors still return
    // their earlier values.
    const std::optional<QByteArray> frame = MakeBrightnessFrame(chosen);
    if (!frame)
        return;
    m_frame = *frame;
    m_setting = chosen;
    QDialog::accept();
}
