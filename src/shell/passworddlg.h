#pragma once

#include <QDialog>

class Messenger;
class QLabel;
class QLineEdit;

// Asks for one line of text and checks it by its mode:
//   0 the screen parameters' access code (one of the configured codes),
//   2 a new WiFi password and 3 a new WiFi name (digits and letters, 1-19).
class CPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ScreenParameters = 0, WiFiPassword = 2, WiFiName = 3 };
    static constexpr int WiderPixels = 60;
    // Room the title bar takes beside the caption (icon, close and help buttons).
    static constexpr int TitleBarButtonsPixels = 120;

    CPasswordDlg(int mode, Messenger *messenger, QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    // The entered text after OK (mode 2: extended with "~" to 8 characters).
    QString text() const { return m_text; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *label() const { return m_label; }

    void accept() override;

private:
    void Refuse(const QString &promptKey, bool clear = false);

    int m_mode;
    Messenger *m_messenger;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_text;
};
