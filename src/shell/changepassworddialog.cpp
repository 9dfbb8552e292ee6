/*
 * Builds the password change dialog: three masked fields in a form with OK and Cancel, labelled
 * from the ChangePwd language section with built-in fallbacks. OK runs the overridden accept,
 * which refuses with a messenger message and keeps the dialog open, or emits requested with old
 * and new texts; the dialog closes only through Finish.
 */
#include "shell/changepassworddialog.h"

#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

ChangePasswordDialog::ChangePasswordDialog(Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_messenger(messenger), m_old(new QLineEdit(this)), m_new(new QLineEdit(this)),
      m_repeat(new QLineEdit(this))
{
    const QString section = QStringLiteral("ChangePwd");
    setWindowTitle(LanguageTextOr(messenger, section, "ChangePassword", "修改密码"));
    for (QLineEdit *edit : {m_old, m_new, m_repeat})
        edit->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(LanguageTextOr(messenger, section, "OldPassword", "旧密码"), m_old);
    layout->addRow(LanguageTextOr(messenger, section, "NewPassword", "新密码"), m_new);
    layout->addRow(LanguageTextOr(messenger, section, "RepeatNewPassword", "确认新密码"), m_repeat);
    layout->addRow(buttons);
}

void ChangePasswordDialog::accept()
{
    QString refusal;
    // The mismatch test comes first, so two empty new fields count as matching and are then
    // refused by the empty test.
    if (m_new->text() != m_repeat->text())
        refusal = QStringLiteral("ConfirmPwdFailed");
    else if (m_new->text().isEmpty())
        refusal = QStringLiteral("PleaseInputNewPwd");
    if (!refusal.isEmpty()) {
        if (m_messenger)
            m_messenger->Message(refusal);
        return;
    }
    emit requested(m_old->text(), m_new->text());
}
