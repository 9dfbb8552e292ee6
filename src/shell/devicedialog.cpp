/*
 * Serves three uses, chosen by Use: adding a device, renaming one, or entering an address and
 * port. The constructor picks the caption and the labels for the use; in address mode it masks the
 * first field to four dotted groups and limits the second to five digits. accept normalises and
 * checks the input. A rename with a session goes to the relay server, and the dialog then closes
 * only when RelayMessageReceived gets the DeviceAttribute answer or the connection drops. While a
 * session is given, the dialog is its target, and the destructor hands the target back.
 */
#include "shell/devicedialog.h"

#include "frames/relaymessages.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

DeviceDialog::DeviceDialog(Use use, Messenger *messenger, const QString &number, const QString &oldName,
                             QWidget *parent, GprsSession *session)
    : QDialog(parent), m_use(use), m_messenger(messenger), m_session(session)
{
    // Rename and Add have their own keys; address mode uses the third key of each choice.
    const char *caption = use == Use::Rename ? "CaptionChange" : use == Use::Add ? "CaptionAdd" : "CaptionIPPORT";
    const char *numberLabel = use == Use::Rename ? "OldName" : use == Use::Add ? "DeviceNum" : "IP";
    const char *nameLabel = use == Use::Rename ? "NewName" : use == Use::Add ? "DeviceName" : "PORT";
    // The fallback caption is the same for all three uses.
    setWindowTitle(LanguageTextOr(messenger, QStringLiteral("AddDeviceDlg"), caption, " 添加设备"));
    m_numberEdit = new QLineEdit(this);
    m_nameEdit = new QLineEdit(this);
    if (use == Use::Rename) {
        m_numberEdit->setText(number);
        m_numberEdit->setReadOnly(true);
        m_nameEdit->setText(oldName);
    }
    if (use == Use::Address) {
        // The address control: four numbers 0-255.
        m_numberEdit->setInputMask(QStringLiteral("000.000.000.000;_"));
        m_nameEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_nameEdit));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(LanguageTextOr(messenger, QStringLiteral("AddDeviceDlg"), numberLabel, "编号"), m_numberEdit);
    layout->addRow(LanguageTextOr(messenger, QStringLiteral("AddDeviceDlg"), nameLabel, "名称"), m_nameEdit);
    layout->addRow(buttons);
    if (m_session) {
        // The old target is kept so the destructor can give it back.
        m_previousTarget = m_session->target();
        m_session->SetTarget(this);
    }
}

DeviceDialog::~DeviceDialog()
{
    // The previous target is restored only if this dialog is still the target, so a target set by
    // someone else later is left alone.
    if (m_session && m_session->target() == this)
        m_session->SetTarget(m_previousTarget);
}

void DeviceDialog::accept()
{
    QString number = m_numberEdit->text().trimmed();
    if (m_use == Use::Address) {
        const QStringList parts = number.split(QLatin1Char('.'));
        QStringList numbers;
        for (const QString &part : parts)
            if (!part.trimmed().isEmpty())
                numbers << QString::number(part.trimmed().toInt());
        if (numbers.size() != 4 || QHostAddress(numbers.join(QLatin1Char('.'))).isNull()) {
            if (m_messenger)
                m_messenger->Message(QStringLiteral("IPAddressIsEmpty"));
            return;
        }
        number = numbers.join(QLatin1Char('.'));
    } else if (number.isEmpty()) {
        // An empty number in the add or rename use keeps the dialog open without a message.
        return;   // nothing to add or rename
    }
    m_number = number;
    m_name = m_nameEdit->text();
    // In address mode an empty port field becomes the address itself.
    if (m_name.isEmpty())
        m_name = m_number;
    // When SetDeviceAttribute returns false, the name is not sent to the relay and the dialog
    // closes at once.
    if (m_use == Use::Rename && m_session
        && m_session->SetDeviceAttribute(RelayDeviceAttribute::Name, m_number, m_name))
        return;   // the server's answer closes the dialog
    QDialog::accept();
}

void DeviceDialog::RelayMessageReceived(const RelayMessage &message)
{
    // Answers with any other code are ignored, and the dialog keeps waiting.
    if (message.code != RelayCode::DeviceAttribute)
        return;
    m_result = ResultByte(message.payload);
    QDialog::accept();
}

void DeviceDialog::RelayConnectionLost()
{
    if (m_session) {
        // The session releases this dialog and is closed before the user is told, then the dialog
        // is rejected.
        m_session->ReleaseTarget(this);
        m_session->Close();
    }
    if (m_messenger)
        m_messenger->Message(QStringLiteral("ConnectionIsAbort"));
    reject();
}
