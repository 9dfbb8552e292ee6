/*
 * Shows the scan frequency list inside a titled group for a settings tab, filled around the
 * remembered value; the value is read from the list on demand and not stored.
 */
#include "shell/scanfrequencypage.h"

#include "shell/frequencylist.h"
#include "shell/settingtext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

ScanFrequencyPage::ScanFrequencyPage(Messenger *messenger, int scanFrequency, QWidget *parent) : QWidget(parent)
{
    auto *group = new QGroupBox(SettingText(messenger, "ScanningFrequency", "扫描点频"), this);
    m_list = new QComboBox(group);
    FillFrequencyList(m_list, scanFrequency);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_list);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

int ScanFrequencyPage::scanFrequency() const
{
    // Position 0 maps to 1; an empty selection gives -1 + 1 = 0.
    return m_list->currentIndex() + 1;
}
