/*
 * Drives the relay login. The dialog registers itself as the session's message target and fills
 * the fields from the stored login when the remember mark is set. On OK it checks the typed
 * account and password and asks the session to log in. While the reply is awaited the fields and
 * OK are disabled. The login reply either re-enables them after a message, or stores or clears the
 * remembered login and closes the dialog. A lost connection closes the session and rejects, and
 * the destructor hands the target back.
 */
#include "shell/gprslogindialog.h"

#include "frames/ansitext.h"
#include "frames/relaymessages.h"
#include "persistence/credentialscrambler.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The clear text of a remembered value; empty when it is missing or not in the stored form.
QString Remembered(const QString &stored)
{
    // When UnscrambleCredential yields no value the result is empty; otherwise its bytes are read
    // as ANSI text.
    const auto clear = UnscrambleCredential(stored);
    return clear ? FromAnsiText(*clear) : QString();
}

} // namespace

void ShowGprsConnectError(Messenger *messenger, GprsConnectError error)
{
    if (!messenger)
        return;
    // None shows nothing. Only the connect failure uses a fixed text; the other two use a
    // language-file key.
    switch (error) {
    case GprsConnectError::None:
        break;
    case GprsConnectError::SocketCreate:
        messenger->Message(QStringLiteral("FailedToCreateListeningSocket"));
        break;
    case GprsConnectError::ConnectFailed:
        messenger->MessageText(QStringLiteral("连接服务器失败"), MessageStyle{MessageButtons::Ok, MessageIcon::Error});
        break;
    case GprsConnectError::ThreadStart:
        messenger->Message(QStringLiteral("FailedToCreateAcceptionThread"));
        break;
    }
}

GprsLoginDialog::GprsLoginDialog(GprsSession &session, Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_session(session), m_messenger(messenger)
{
    setWindowTitle(LanguageTextOr(messenger, QStringLiteral("LoginDlg"), "Login", "登录窗口"));
    m_account = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_save = new QCheckBox(LanguageTextOr(messenger, QStringLiteral("LoginDlg"), "SavePassword", "保存密码"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(LanguageTextOr(messenger, QStringLiteral("LoginDlg"), "Account", "账号") + QStringLiteral("："), m_account);
    layout->addRow(LanguageTextOr(messenger, QStringLiteral("LoginDlg"), "Password", "密码") + QStringLiteral("："), m_password);
    layout->addRow(m_save);
    layout->addRow(buttons);

    // The dialog is registered before anything is sent, so the login reply started from accept
    // reaches RelayMessageReceived.
    m_session.SetTarget(this);
    const LedConfig config;
    m_save->setChecked(config.GprsRememberLogin());
    if (m_save->isChecked()) {
        const QString account = Remembered(config.GprsStoredId());
        const QString password = Remembered(config.GprsStoredPassword());
        // The stored pair is shown only when both parts decode to non-empty text, so a half-stored
        // login leaves both fields empty.
        if (!account.isEmpty() && !password.isEmpty()) {
            m_account->setText(account);
            m_password->setText(password);
        }
    }
}

GprsLoginDialog::~GprsLoginDialog()
{
    m_session.ReleaseTarget(this);
}

bool GprsLoginDialog::ConnectSession()
{
    // An open session is reused and the window is shown without a new connection.
    if (m_session.isConnected())
        return true;
    const GprsConnectError error = m_session.Connect();
    ShowGprsConnectError(m_messenger, error);
    return error == GprsConnectError::None;
}

void GprsLoginDialog::SetWaiting(bool waiting)
{
    m_account->setEnabled(!waiting);
    m_password->setEnabled(!waiting);
    m_ok->setEnabled(!waiting);
}

void GprsLoginDialog::accept()
{
    const QString account = m_account->text();
    const QString password = m_password->text();
    QString refusal;
    // The rules are checked in order and the first failing one names the message. Lengths are
    // counted in the bytes ToAnsiText gives, not in characters.
    if (account.isEmpty())
        refusal = QStringLiteral("TheNameCanNotBeEmpty");
    else if (ToAnsiText(account).size() > MaxFieldChars)
        refusal = QStringLiteral("TheLengthOfNameCannotExceed19");
    else if (password.isEmpty())
        refusal = QStringLiteral("pleaseEnterThePassword");
    else if (ToAnsiText(password).size() > MaxFieldChars)
        refusal = QStringLiteral("TheLengthOfPasswordCannotExceed19");
    if (!refusal.isEmpty()) {
        if (m_messenger)
            m_messenger->Message(refusal);
        return;
    }
    m_session.SetAccount(account, password);
    // Waiting begins only if the login request went out; the reply arrives later in
    // RelayMessageReceived.
    if (m_session.Login())
        SetWaiting(true);
}

void GprsLoginDialog::RelayMessageReceived(const RelayMessage &message)
{
    if (message.code != RelayCode::Login)
        return;
    // The first payload byte is kept for the caller, but it is reset to 0 on any refusal, so a
    // failed login reads as no result.
    m_loginResult = ResultByte(message.payload);
    const LoginOutcome outcome = ParseLoginReply(message.payload);
    if (outcome != LoginOutcome::Accepted) {
        m_loginResult = 0;
        if (m_messenger)
            m_messenger->Message(outcome == LoginOutcome::Expired ? QStringLiteral("GPRSUserExpire")
                                                                  : QStringLiteral("LoginFailed"));
        SetWaiting(false);
        return;
    }
    const LedConfig config;
    config.WriteGprsRememberLogin(m_save->isChecked());
    // Without the mark, a login remembered earlier is forgotten too.
    if (m_save->isChecked())
        config.WriteGprsStoredLogin(ScrambleCredential(ToAnsiText(m_account->text())),
                                    ScrambleCredential(ToAnsiText(m_password->text())));
    else
        config.WriteGprsStoredLogin(QString(), QString());
    // The base class accept closes the dialog; this class's own accept would validate and log in
    // again.
    QDialog::accept();
}

void GprsLoginDialog::RelayConnectionLost()
{
    m_session.ReleaseTarget(this);
    m_session.Close();
    if (m_messenger)
        m_messenger->Message(QStringLiteral("ConnectionIsAbort"));
    reject();
}
