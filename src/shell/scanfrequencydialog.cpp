/*
 * Builds a modal choice of the scan frequency: a labelled list filled around the screen's
 * remembered value, with OK and Cancel. Only accept() reads the list, turning the selected
 * position into the 1-based value and its command frame before closing, so both getters hold
 * results only after OK.
 */
#include "shell/scanfrequencydialog.h"

#include "frames/settingframes.h"
#include "shell/frequencylist.h"
#include "shell/settingtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ScanFrequencyDialog::ScanFrequencyDialog(Messenger *messenger, int scanFrequency, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SettingText(messenger, "ScanningFrequency", "设置点频"));
    m_list = new QComboBox(this);
    FillFrequencyList(m_list, scanFrequency);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(SettingText(messenger, "Frequency", "点频"), this));
    row->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void ScanFrequencyDialog::accept()
{
    // Position 0 gives 1 and position 7 gives 8; with no selection currentIndex() is -1, so the
    // value is 0.
    m_scanFrequency = m_list->currentIndex() + 1;
    m_frame = MakeScanFrequencyFrame(m_scanFrequency);
    QDialog::accept();
}
