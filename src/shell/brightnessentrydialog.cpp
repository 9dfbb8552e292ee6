/*
 * Asks for one timed brightness entry. A time picker starts at the current time, and a level list
 * holds one item per list position, starting at the first. OK copies the hour, the minute and the
 * level of the chosen position into the stored entry, which the caller reads after exec.
 */
#include "shell/brightnessentrydialog.h"

#include "shell/settingtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QTimeEdit>
#include <QVBoxLayout>

BrightnessEntryDialog::BrightnessEntryDialog(Messenger *messenger, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SettingText(messenger, "AddBrightness", "添加亮度"));
    m_time = new QTimeEdit(QTime::currentTime(), this);
    // Seconds are not shown; only hour and minute are copied into the entry at OK.
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_level = new QComboBox(this);
    // Positions run from 0 to LevelCount - 1, and LevelOfListPosition turns the chosen position
    // into the level kept in the entry.
    for (int position = 0; position < ControllerSettings::LevelCount; ++position)
        m_level->addItem(BrightnessListText(messenger, position));
    m_level->setCurrentIndex(0);

    auto *form = new QFormLayout;
    form->addRow(SettingText(messenger, "Time", "时间"), m_time);
    form->addRow(SettingText(messenger, "Brightness", "亮度"), m_level);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void BrightnessEntryDialog::accept()
{
    const QTime time = m_time->time();
    m_entry.hour = time.hour();
    m_entry.minute = time.minute();
    // No selection counts as the first position, the brightest level.
    m_entry.level = ControllerSettings::LevelOfListPosition(qMax(0, m_level->currentIndex()));
    QDialog::accept();
}
