/*
 * Lays out three exclusive radios: manual with a level list, timed with an entry table and add and
 * delete buttons, and cancel timed. Each group is enabled only while its radio is chosen. Timed
 * entries are held both as tree rows and in m_entries; AppendRow and DeleteEntry keep them at the
 * same indices. New entries come from a replaceable runner that by default shows the entry dialog
 * modally.
 */
#include "shell/brightnesssettingwidget.h"

#include "persistence/messenger.h"
#include "shell/brightnessentrydialog.h"
#include "shell/settingtext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

QString EntryTimeText(const TimedBrightnessEntry &entry)
{
    // Zero-pads both parts to two digits, e.g. hour 7 and minute 5 give "07:05".
    return QStringLiteral("%1:%2").arg(entry.hour, 2, 10, QLatin1Char('0')).arg(entry.minute, 2, 10, QLatin1Char('0'));
}

} // namespace

BrightnessSettingWidget::BrightnessSettingWidget(Messenger *messenger, const BrightnessSetting &current,
                                                 QWidget *parent)
    : QWidget(parent), m_messenger(messenger)
{
    m_manual = new QRadioButton(SettingText(messenger, "ManualBrighter", "手动调亮"), this);
    m_timed = new QRadioButton(SettingText(messenger, "TimingBrighter", "定时调亮"), this);
    m_cancel = new QRadioButton(SettingText(messenger, "CancelTimingBrighter", "取消定时调亮"), this);
    // The group makes the radios mutually exclusive. All three start unchecked, so a NotSet
    // setting leaves none chosen.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *radio : {m_manual, m_timed, m_cancel}) {
        group->addButton(radio);
        // Every toggle re-runs UpdateEnabling, so the enabled controls follow whichever radio is
        // chosen.
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
    m_levelLabel = new QLabel(SettingText(messenger, "SelectBrightness", "亮度选择:"), this);
    m_levelList = new QComboBox(this);
    // One item per level position, so the combo index equals the position stored as
    // manualPosition.
    for (int position = 0; position < ControllerSettings::LevelCount; ++position)
        m_levelList->addItem(BrightnessListText(messenger, position));
    m_levelList->setCurrentIndex(0);

    m_entryList = new QTreeWidget(this);
    m_entryList->setRootIsDecorated(false);
    m_entryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryList->setHeaderLabels({SettingText(messenger, "Time", "时间"), SettingText(messenger, "Brightness", "亮度")});
    m_entryList->setColumnWidth(0, 130);
    m_entryList->setColumnWidth(1, 100);
    m_add = new QPushButton(SettingText(messenger, "AddItem", "添加条目"), this);
    m_delete = new QPushButton(SettingText(messenger, "DeleteItem", "删除条目"), this);
    connect(m_add, &QPushButton::clicked, this, &BrightnessSettingWidget::AddEntry);
    connect(m_delete, &QPushButton::clicked, this, &BrightnessSettingWidget::DeleteEntry);

    // The lambda captures only the messenger, so the default runner uses no member of this widget.
    m_entryRunner = [messenger](QWidget *owner) -> std::optional<TimedBrightnessEntry> {
        BrightnessEntryDialog dialog(messenger, owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.entry();
    };

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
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

    switch (current.mode) {
    case BrightnessMode::NotSet:
        break;
    case BrightnessMode::Manual:
        m_manual->setChecked(true);
        // A stored position outside the list is clamped, e.g. -1 selects the first level and
        // LevelCount selects the last.
        m_levelList->setCurrentIndex(qBound(0, current.manualPosition, ControllerSettings::LevelCount - 1));
        break;
    case BrightnessMode::Timed:
        m_timed->setChecked(true);
        // Stored entries are appended as they are; the four-entry check is made only in AddEntry.
        for (const TimedBrightnessEntry &entry : current.entries)
            AppendRow(entry);
        break;
    case BrightnessMode::TimedCancelled: m_cancel->setChecked(true); break;
    }
    // Needed because a NotSet mode checks no radio, so no toggled signal runs the update; without
    // it every control would stay enabled.
    UpdateEnabling();
}

void BrightnessSettingWidget::UpdateEnabling()
{
    const bool manual = m_manual->isChecked();
    const bool timed = m_timed->isChecked();
    m_levelLabel->setEnabled(manual);
    m_levelList->setEnabled(manual);
    m_entryList->setEnabled(timed);
    m_add->setEnabled(timed);
    m_delete->setEnabled(timed);
}

void BrightnessSettingWidget::AppendRow(const TimedBrightnessEntry &entry)
{
    // The vector element and the tree row are added together, so tree row i always matches
    // m_entries[i], which DeleteEntry relies on.
    m_entries.push_back(entry);
    new QTreeWidgetItem(m_entryList, {EntryTimeText(entry), BrightnessLevelText(m_messenger, entry.level)});
}

void BrightnessSettingWidget::AddEntry()
{
    // The limit is checked before the runner runs, so a full table never opens the entry dialog.
    if (int(m_entries.size()) >= ControllerSettings::MaxTimedEntries) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("TheAmountOfItemsAreNotAllowedToExceedFour"));
        return;
    }
    // A cancelled dialog returns nothing and leaves the rows unchanged.
    if (const std::optional<TimedBrightnessEntry> entry = m_entryRunner(this))
        AppendRow(*entry);
}

void BrightnessSettingWidget::DeleteEntry()
{
    QTreeWidgetItem *item = m_entryList->currentItem();
    // The current item counts only while it is also selected; otherwise row stays -1 and the
    // message is shown.
    const int row = item && item->isSelected() ? m_entryList->indexOfTopLevelItem(item) : -1;
    if (row < 0) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSelectTheItemToDeletFirest"));
        return;
    }
    // The same index removes the tree row and the vector element, keeping the two in step.
    delete m_entryList->takeTopLevelItem(row);
    m_entries.erase(m_entries.begin() + row);
}

BrightnessMode BrightnessSettingWidget::chosenMode() const
{
    if (m_manual->isChecked())
        return BrightnessMode::Manual;
    if (m_timed->isChecked())
        return BrightnessMode::Timed;
    if (m_cancel->isChecked())
        return BrightnessMode::TimedCancelled;
    return BrightnessMode::NotSet;
}

BrightnessSetting BrightnessSettingWidget::setting() const
{
    BrightnessSetting chosen;
    switch (chosenMode()) {
    case BrightnessMode::Manual:
        chosen.mode = BrightnessMode::Manual;
        chosen.manualPosition = m_levelList->currentIndex();
        break;
    case BrightnessMode::Timed:
        chosen.mode = BrightnessMode::Timed;
        chosen.entries = m_entries;
        break;
    case BrightnessMode::TimedCancelled:
    case BrightnessMode::NotSet:
        chosen.mode = BrightnessMode::TimedCancelled;
        break;
    }
    return chosen;
}
