#pragma once

#include <QDialog>

class Messenger;
class QLabel;
class QLineEdit;

// Asks for one line of text and checks it by its mode. Mode 0 guards the screen
// parameters: OK closes only for one of the configured access codes.
class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ScreenParameters = 0 };

    CPasswordDlg(int mode, Messenger *messenger, QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    // The entered text after OK.
    QString text() const { return m_text; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *label() const { return m_label; }

    void accept() override;

private:
    int m_mode;
    Messenger *m_messenger;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_text;
};
