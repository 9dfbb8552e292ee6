/*
 * Builds a dialog with one seconds field and OK/Cancel buttons. Its accept override parses the
 * field and range-checks it. A bad value shows a message and keeps the dialog open; a good one is
 * stored for seconds().
 */
#include "shell/heartbeatdialog.h"

#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HeartbeatDialog::HeartbeatDialog(Messenger *messenger, int seconds, QWidget *parent)
    : QDialog(parent), m_messenger(messenger), m_box(new QLineEdit(this)), m_seconds(seconds)
{
    const QString section = u"NetworkSend"_s;
    setWindowTitle(LanguageTextOr(messenger, section, "SetHeartbeat", "设置心跳"));
    // The validator limits typing to at most three digits, so the text can be empty or reach 999;
    // the 10 to 254 range is enforced only in accept.
    m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,3}"_s), m_box));
    m_box->setText(QString::number(seconds));
    m_box->selectAll();
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(LanguageTextOr(messenger, section, "HeartbeatInterval", "心跳间隔"), this));
    row->addWidget(m_box, 1);
    row->addWidget(new QLabel(LanguageTextOr(messenger, section, "Seconds", "秒"), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &HeartbeatDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void HeartbeatDialog::accept()
{
    bool ok = false;
    const int value = m_box->text().toInt(&ok);
    // An empty field fails toInt (ok false); "5" parses but is below MinSeconds. Both show the
    // message.
    if (!ok || value < MinSeconds || value > MaxSeconds) {
        if (m_messenger)
            m_messenger->Message(u"HeartBeatNumError"_s);
        m_box->setFocus();
        m_box->selectAll();
        return;
    }
    // Only a checked value replaces m_seconds, so Cancel leaves the constructor's value.
    m_seconds = value;
    QDialog::accept();
}
