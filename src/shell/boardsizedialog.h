#pragma once

#include <QDialog>

class Messenger;
class QSpinBox;

// The unit board size dialog of the screen parameters: the width and height in LED
// dots of one unit board of a scan mode. OK writes both to the scan mode's section of
// the configuration file when both are non-zero; otherwise the dialog stays open.
// Formerly CCustomWHDlg.
class BoardSizeDialog : public QDialog
{
    Q_OBJECT
public:
    BoardSizeDialog(int scanMode, Messenger *messenger, QWidget *parent = nullptr);

    QSpinBox *widthField() const { return m_width; }
    QSpinBox *heightField() const { return m_height; }

    void accept() override;

private:
    int m_scanMode;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
};
