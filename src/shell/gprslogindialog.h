#pragma once

#include "comm/gprssession.h"

#include <QDialog>

class Messenger;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The login window of the GPRS relay: connects the session when it is not
// connected, offers the remembered login, sends the login and closes on the
// server's acceptance, remembering the login (scrambled) when asked to. The
// caller opens the GPRS window when result() is not 0 after it closed.
// Formerly CLoginDlg.
class GprsLoginDialog : public QDialog, public GprsTarget
{
    Q_OBJECT
public:
    static constexpr int MaxFieldChars = 255;

    // Does not take ownership of `session`.
    GprsLoginDialog(GprsSession &session, Messenger *messenger, QWidget *parent = nullptr);
    ~GprsLoginDialog() override;

    // Connects the session unless it is connected; false (after saying why) when it
    // cannot, and the window is then not to be shown.
    bool ConnectSession();
    // The first byte of the last login reply (0 until one came).
    quint8 loginResult() const { return m_loginResult; }

    QLineEdit *accountEdit() const { return m_account; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *saveBox() const { return m_save; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;

    void RelayMessageReceived(const RelayMessage &message) override;
    void RelayConnectionLost() override;

private:
    void SetWaiting(bool waiting);

    GprsSession &m_session;
    Messenger *m_messenger;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_save = nullptr;
    QPushButton *m_ok = nullptr;
    quint8 m_loginResult = 0;
};

// Shows the connection failure of the session in the system's words.
void ShowGprsConnectError(Messenger *messenger, GprsConnectError error);
