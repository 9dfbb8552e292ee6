/*
 * Shows a one-line entry dialog in one of three modes and checks the entry on OK before closing.
 * The screen-parameter mode hides the entry and accepts only a code LedConfig accepts. The two
 * WiFi modes show the entry, let only digits and letters in and check its length. A refused entry
 * shows a prompt through the messenger and keeps the dialog open.
 */
#include "shell/passworddlg.h"

#include "persistence/ledconfig.h"
#include "persistence/messenger.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int WiFiMinimumChars = 8;
constexpr int WiFiMaximumChars = 19;

// Looks up key in section through the messenger; an empty answer, or no messenger, gives the UTF-8
// fallback, so every control gets some text.
QString DialogText(const Messenger *messenger, const char *section, const char *key, const char *fallbackUtf8)
{
    const QString text = messenger ? messenger->Text(QString::fromLatin1(section), QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallbackUtf8) : text;
}

// Shorthand for keys in the PasswordDlg section.
QString DialogText(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return DialogText(messenger, "PasswordDlg", key, fallbackUtf8);
}

} // namespace

CPasswordDlg::CPasswordDlg(int mode, Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_messenger(messenger)
{
    QString caption = DialogText(messenger, "PasswordDialog", "请输入设置屏参密码");
    QString label = DialogText(messenger, "PleaseEnterThePassword", "请输入密码：");
    // Any mode other than the two WiFi ones gets the screen-parameter prompt, a hidden entry and
    // no character filter.
    const bool wifi = mode == WiFiPassword || mode == WiFiName;
    if (mode == WiFiPassword) {
        caption = DialogText(messenger, "WiFiDlg", "ChangePassword", "修改密码");
        label = DialogText(messenger, "WiFiDlg", "PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19",
                           "请输入新密码（仅支持数字、英文，长度1-19）：");
    } else if (mode == WiFiName) {
        caption = DialogText(messenger, "WiFiDlg", "ChangeName", "修改名称");
        label = DialogText(messenger, "WiFiDlg", "PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19",
                           "请输入新名称（仅支持数字、英文，长度1-19）：");
    }
    setWindowTitle(caption);
    m_label = new QLabel(label, this);
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(wifi ? QLineEdit::Normal : QLineEdit::Password);
    if (wifi) {
        // Only digits and letters reach the box (backspace still works).
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), m_edit));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(messenger, "OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(messenger, "Cancel", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // WiFi dialogs get the layout width plus 60; then every mode is kept at least as wide as the
    // caption plus 120, e.g. a 90-pixel caption gives at least 210.
    if (wifi)
        setMinimumWidth(sizeHint().width() + WiderPixels);
    // The title bar shows the whole caption beside its buttons.
    setMinimumWidth(qMax(minimumWidth(), fontMetrics().horizontalAdvance(caption) + TitleBarButtonsPixels));
    m_edit->setFocus();
}

// Shows the prompt when there is a messenger; the dialog stays open, and clear empties the box.
void CPasswordDlg::Refuse(const QString &promptKey, bool clear)
{
    if (m_messenger)
        m_messenger->Message(promptKey);
    if (clear)
        m_edit->clear();
}

void CPasswordDlg::accept()
{
    QString typed = m_edit->text();
    switch (m_mode) {
    case WiFiPassword:
        if (typed.isEmpty())
            return Refuse(QStringLiteral("pleaseEnterThePassword"));
        // E.g. "abcd" gets four '~' and becomes "abcd~~~~"; the box is updated to show what will
        // be returned.
        if (typed.size() < WiFiMinimumChars) {
            typed += QString(WiFiMinimumChars - typed.size(), QLatin1Char('~'));
            m_edit->setText(typed);
        }
        // Only entries of more than 19 characters are refused here, since padding stops at 8.
        if (typed.size() > WiFiMaximumChars)
            return Refuse(QStringLiteral("TheLengthOfPasswordCannotExceed19"));
        break;
    case WiFiName:
        if (typed.isEmpty())
            return Refuse(QStringLiteral("TheNameCanNotBeEmpty"));
        if (typed.size() > WiFiMaximumChars)
            return Refuse(QStringLiteral("TheLengthOfNameCannotExceed19"));
        break;
    // ScreenParameters and any other mode: an empty entry is refused as it is, and a wrong code is
    // refused with the box cleared.
    default:
        if (typed.isEmpty())
            return Refuse(QStringLiteral("pleaseEnterThePassword"));
        if (!LedConfig().AcceptsScreenParameterPassword(typed))
            return Refuse(QStringLiteral("PasswordErrorPleaseEnterPasswordAgain"), true);
        break;
    }
    // Set only on success, so text() stays empty after Cancel or a refusal.
    m_text = typed;
    QDialog::accept();
}
