/*
 * Shows a one-line entry dialog whose caption, label, echo mode and character filter depend on the
 * mode, and checks the entry on OK by that mode before closing. The screen-parameter and advanced
 * modes compare the entry with the codes LedConfig accepts, and the WiFi modes check its length.
 * The secondary mode passes the text to the GPRS session and stays open until RelayMessageReceived
 * gets the server's answer. In that mode the dialog is the session's target while open, and it
 * gives that role back in done, in the destructor and when the connection drops.
 */
#include "shell/passworddialog.h"

#include "frames/relaymessages.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A shorter WiFi password is padded with '~' up to this length in accept rather than refused;
// names are never padded.
constexpr int WiFiMinimumChars = 8;
// The validator only filters characters, not length, so entries longer than this are refused in
// accept.
constexpr int WiFiMaximumChars = 19;

} // namespace

PasswordDialog::PasswordDialog(int mode, Messenger *messenger, QWidget *parent, GprsSession *session)
    : QDialog(parent), m_mode(mode), m_messenger(messenger), m_session(session)
{
    // These defaults serve ScreenParameters and any mode the switch does not list.
    QString caption = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "PasswordDialog", "请输入设置屏参密码");
    QString label = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "PleaseEnterThePassword", "请输入密码：");
    switch (mode) {
    case WiFiPassword:
        caption = LanguageTextOr(messenger, QStringLiteral("WiFiDlg"), "ChangePassword", "修改密码");
        label = LanguageTextOr(messenger, QStringLiteral("WiFiDlg"), "PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19",
                           "请输入新密码（仅支持数字、英文，长度1-19）：");
        break;
    case WiFiName:
        caption = LanguageTextOr(messenger, QStringLiteral("WiFiDlg"), "ChangeName", "修改名称");
        label = LanguageTextOr(messenger, QStringLiteral("WiFiDlg"), "PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19",
                           "请输入新名称（仅支持数字、英文，长度1-19）：");
        break;
    case GprsSecondary:
        caption = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "SecondaryPasswordCap", "二级密码");
        label = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "SecondaryPassword", "请输入二级密码：");
        break;
    case GprsAdvanced:
        caption = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "AdvancedPasswordCap", "高级密码");
        label = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "GPRSSetAdvPwd", "请输入高级密码：");
        break;
    case FreeText:
        caption = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "InputBoxCap", "输入");
        label = LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "FindDevice", "查找设备：");
        break;
    default:
        break;
    }
    setWindowTitle(caption);
    m_label = new QLabel(label, this);
    m_edit = new QLineEdit(this);
    // The WiFi modes and the search show what is typed; the three password modes hide it.
    const bool inClear = mode == WiFiPassword || mode == WiFiName || mode == FreeText;
    m_edit->setEchoMode(inClear ? QLineEdit::Normal : QLineEdit::Password);
    if (mode == WiFiPassword || mode == WiFiName) {
        // Only digits and letters reach the box (backspace still works).
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), m_edit));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(LanguageTextOr(messenger, QStringLiteral("PasswordDlg"), "Cancel", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // WiFi prompts are long, so those dialogs get 60 pixels beyond the layout's width; the next
    // step can still widen any mode, e.g. a caption 150 pixels wide gives a minimum of at least
    // 270.
    if (mode == WiFiPassword || mode == WiFiName)
        setMinimumWidth(sizeHint().width() + WiderPixels);
    // The title bar shows the whole caption beside its buttons.
    setMinimumWidth(qMax(minimumWidth(), fontMetrics().horizontalAdvance(caption) + TitleBarButtonsPixels));
    // Only the secondary mode registers with the session, so only it receives the relay answers
    // handled below.
    if (mode == GprsSecondary && m_session)
        m_session->SetTarget(this);
    m_edit->setFocus();
}

PasswordDialog::~PasswordDialog()
{
    // Covers a dialog destroyed while it is still the session's target.
    if (m_session)
        m_session->ReleaseTarget(this);
}

// Shows the prompt when there is a messenger and leaves the dialog open; clear empties the box, as
// after a wrong password.
void PasswordDialog::Refuse(const QString &promptKey, bool clear)
{
    if (m_messenger)
        m_messenger->Message(promptKey);
    if (clear)
        m_edit->clear();
}

void PasswordDialog::accept()
{
    QString typed = m_edit->text();
    switch (m_mode) {
    case ScreenParameters:
    case GprsAdvanced: {
        if (typed.isEmpty())
            return Refuse(QStringLiteral("pleaseEnterThePassword"));
        const LedConfig config;
        // Each of the two modes checks against its own stored code; a wrong code empties the box
        // so the next try starts clean.
        const bool accepted = m_mode == ScreenParameters ? config.AcceptsScreenParameterPassword(typed)
                                                         : config.AcceptsGprsAdvancedPassword(typed);
        if (!accepted)
            return Refuse(QStringLiteral("PasswordErrorPleaseEnterPasswordAgain"), true);
        break;
    }
    case WiFiPassword:
        if (typed.isEmpty())
            return Refuse(QStringLiteral("pleaseEnterThePassword"));
        // Short passwords are padded, not refused: "abc" gets five '~' and becomes "abc~~~~~",
        // which the box then shows and text() returns.
        if (typed.size() < WiFiMinimumChars) {
            typed += QString(WiFiMinimumChars - typed.size(), QLatin1Char('~'));
            m_edit->setText(typed);
        }
        // Only entries of more than 19 characters reach this refusal, since padding stops at 8.
        if (typed.size() > WiFiMaximumChars)
            return Refuse(QStringLiteral("TheLengthOfPasswordCannotExceed19"));
        break;
    case WiFiName:
        if (typed.isEmpty())
            return Refuse(QStringLiteral("TheNameCanNotBeEmpty"));
        if (typed.size() > WiFiMaximumChars)
            return Refuse(QStringLiteral("TheLengthOfNameCannotExceed19"));
        break;
    case GprsSecondary:
        // The server answers; the dialog stays open until it does.
        if (m_session)
            m_session->VerifyPassword(typed);
        // Stored so text() holds the entry once the server's acceptance closes the dialog.
        m_text = typed;
        return;
    // FreeText and any unlisted mode take the text unchecked, even when it is empty.
    default:
        break;
    }
    m_text = typed;
    QDialog::accept();
}

// OK, Cancel, the server's acceptance and reject all pass through here, so the session stops
// sending to a dialog that is no longer shown.
void PasswordDialog::done(int result)
{
    if (m_session)
        m_session->ReleaseTarget(this);
    QDialog::done(result);
}

void PasswordDialog::RelayMessageReceived(const RelayMessage &message)
{
    // Other relay messages, and any that reach a dialog in another mode, are ignored.
    if (m_mode != GprsSecondary || message.code != RelayCode::VerifyPassword)
        return;
    m_result = ResultByte(message.payload);
    // Any answer other than 1 shows the failure prompt and leaves the dialog open for another try;
    // resultByte() keeps the last answer.
    if (m_result == 1) {
        QDialog::accept();
        return;
    }
    if (m_messenger)
        m_messenger->Message(QStringLiteral("GPRSPWDVerifyFailed"));
}

void PasswordDialog::RelayConnectionLost()
{
    // Drops the target and closes the session before the prompt, then rejects, so the caller sees
    // a cancelled dialog.
    if (m_session) {
        m_session->ReleaseTarget(this);
        m_session->Close();
    }
    if (m_messenger)
        m_messenger->Message(QStringLiteral("ConnectionIsAbort"));
    reject();
}
