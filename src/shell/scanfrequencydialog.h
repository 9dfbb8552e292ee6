#pragma once

#include <QByteArray>
#include <QDialog>

class Messenger;
class QComboBox;

// The dot (scan) frequency command dialog: one of 1MHz … 8MHz. Starts from the
// remembered `ScanFrequency` of the current screen; OK builds the command frame and
// the value to remember, Cancel nothing.
// Formerly CSetDotFDlg.
class ScanFrequencyDialog : public QDialog
{
    Q_OBJECT
public:
    ScanFrequencyDialog(Messenger *messenger, int scanFrequency, QWidget *parent = nullptr);

    // After OK: the finished frame and `ScanFrequency` to remember (1-8; 0 when no
    // frequency was selected, which the caller does not remember).
    const QByteArray &frame() const { return m_frame; }
    int scanFrequency() const { return m_scanFrequency; }

    QComboBox *frequencyList() const { return m_list; }

    void accept() override;

private:
    QComboBox *m_list = nullptr;
    QByteArray m_frame;
    int m_scanFrequency = 0;
};
