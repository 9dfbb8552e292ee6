#pragma once

#include "comm/gprssession.h"

#include <QDialog>

class Messenger;
class QLabel;
class QLineEdit;

// Asks for one line of text and checks it by its mode:
//   0 the screen parameters' access code (one of the configured codes),
//   2 a new WiFi password and 3 a new WiFi name (digits and letters, 1-19),
//   4 the GPRS secondary password, which the relay server checks (the dialog is the
//     session's target while it is open and closes when the server accepts),
//   5 the GPRS advanced-settings password (the configured one),
//   6 free text (the GPRS window's search).
// Formerly CPasswordDlg.
class PasswordDialog : public QDialog, public GprsTarget
{
    Q_OBJECT
public:
    enum Mode { ScreenParameters = 0, WiFiPassword = 2, WiFiName = 3, GprsSecondary = 4, GprsAdvanced = 5, FreeText = 6 };
    static constexpr int WiderPixels = 60;
    // Room the title bar takes beside the caption (icon, close and help buttons).
    static constexpr int TitleBarButtonsPixels = 120;

    // `session` is needed in mode 4 only; the dialog does not take ownership.
    PasswordDialog(int mode, Messenger *messenger, QWidget *parent = nullptr, GprsSession *session = nullptr);
    ~PasswordDialog() override;

    int mode() const { return m_mode; }
    // The entered text after OK (mode 2: extended with "~" to 8 characters).
    QString text() const { return m_text; }
    // Mode 4: the server's answer, 1 when it accepted the password.
    quint8 resultByte() const { return m_result; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *label() const { return m_label; }

    void accept() override;
    void done(int result) override;

    void RelayMessageReceived(const RelayMessage &message) override;
    void RelayConnectionLost() override;

private:
    void Refuse(const QString &promptKey, bool clear = false);

    int m_mode;
    Messenger *m_messenger;
    GprsSession *m_session;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_text;
    quint8 m_result = 0;
};
