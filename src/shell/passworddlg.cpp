#include "shell/passworddlg.h"

#include "persistence/ledconfig.h"
#include "persistence/messenger.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DialogText(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    const QString text = messenger ? messenger->Text(QStringLiteral("PasswordDlg"), QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallbackUtf8) : text;
}

} // namespace

CPasswordDlg::CPasswordDlg(int mode, Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_messenger(messenger)
{
    setWindowTitle(DialogText(messenger, "PasswordDialog", "请输入设置屏参密码"));
    m_label = new QLabel(DialogText(messenger, "PleaseEnterThePassword", "请输入密码："), this);
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(messenger, "OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(messenger, "Cancel", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

void CPasswordDlg::accept()
{
    const QString typed = m_edit->text();
    if (typed.isEmpty()) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("pleaseEnterThePassword"));
        return;
    }
    if (!LedConfig().AcceptsScreenParameterPassword(typed)) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PasswordErrorPleaseEnterPasswordAgain"));
        m_edit->clear();
        return;
    }
    m_text = typed;
    QDialog::accept();
}
