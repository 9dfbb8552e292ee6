/*
 * Lets the operator choose a scan frequency from the ControllerSettings list. On OK it keeps the
 * choice as a 1-based number together with the frame that MakeScanFrequencyFrame builds for it.
 * The list position is the value minus one in both directions, and Cancel leaves both results as
 * they were.
 */
#include "shell/setdotfdlg.h"

#include "comm/settingframes.h"
#include "model/controllersettings.h"
#include "shell/settingtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CSetDotFDlg::CSetDotFDlg(Messenger *messenger, int scanFrequency, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(SettingText(messenger, "ScanningFrequency", "设置点频"));
    m_list = new QComboBox(this);
    for (int position = 0; position < ControllerSettings::FrequencyCount; ++position)
        m_list->addItem(ControllerSettings::FrequencyListText(position));
    // A remembered value outside 1-8 selects nothing.
    m_list->setCurrentIndex(scanFrequency >= 1 && scanFrequency <= ControllerSettings::FrequencyCount ? scanFrequency - 1
                                                                                                      : -1);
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

void CSetDotFDlg::accept()
{
    // With nothing selected currentIndex is -1, so the value becomes 0 and the frame is built for
    // 0.
    m_scanFrequency = m_list->currentIndex() + 1;
    m_frame = MakeScanFrequencyFrame(m_scanFrequency);
    QDialog::accept();
}
