#pragma once

#include <QWidget>

class Messenger;
class QComboBox;

// The scan frequency page of the USB settings dialog: the frequency list 1MHz …
// 8MHz at the remembered `ScanFrequency`. Owned by the dialog's tab control.
// Formerly CDotFSetDlg.
class ScanFrequencyPage : public QWidget
{
    Q_OBJECT
public:
    ScanFrequencyPage(Messenger *messenger, int scanFrequency, QWidget *parent = nullptr);

    // The selected position + 1 (1-8); 0 when nothing is selected.
    int scanFrequency() const;
    QComboBox *frequencyList() const { return m_list; }

private:
    QComboBox *m_list = nullptr;
};
