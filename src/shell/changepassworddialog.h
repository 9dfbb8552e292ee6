#pragma once

#include <QDialog>

class Messenger;
class QLineEdit;

// The GPRS account's password change: old password, new password and the new one
// repeated. OK checks the two new ones and hands old and new to the GPRS window
// (through `requested`), which sends them; the window closes it when the server
// accepted.
// Formerly CChangePwd.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswordDialog(Messenger *messenger, QWidget *parent = nullptr);

    QLineEdit *oldEdit() const { return m_old; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *repeatEdit() const { return m_repeat; }

    void accept() override;
    // The server accepted the change.
    void Finish() { QDialog::accept(); }

signals:
    void requested(const QString &oldPassword, const QString &newPassword);

private:
    Messenger *m_messenger;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
};
