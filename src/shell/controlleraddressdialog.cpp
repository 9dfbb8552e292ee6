/*
 * Builds the controller address dialog: four address boxes, a port spin box and a name box in a
 * form, with OK and Cancel below. A validator lets each address box hold only a partial dotted
 * address. Each text change rechecks isComplete to enable or disable OK, and settings() then
 * parses the boxes into a ControllerAddressing. Labels and button texts come from the
 * SearchControllerDlg language section with built-in fallbacks. The dialog moves right once, on
 * its first show not caused by the window system.
 */
#include "shell/controlleraddressdialog.h"

#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Up to four decimal parts 0-255 while typing; ParseAddressText decides whether
// the address is complete.
QLineEdit *AddressBox(QWidget *parent, const QString &objectName, quint32 address, bool emptyWhenZero)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // Each part is 0-255 without leading zeros: up to three parts each followed by a dot, then an
    // optional last part. So "192.168." and the empty string pass while "256" and "01" fail.
    static const QRegularExpression partial(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){0,3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?$"));
    // The validator is parented to the box and is deleted with it.
    box->setValidator(new QRegularExpressionValidator(partial, box));
    // emptyWhenZero shows a zero server address as an empty box, which means LAN mode, instead of
    // its dotted form.
    box->setText(emptyWhenZero && address == 0 ? QString() : AddressText(address));
    // Wide enough for the longest possible address plus 16 pixels.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 16);
    return box;
}

} // namespace

ControllerAddressDialog::ControllerAddressDialog(const Messenger *messenger, const ControllerAddressing &initial, QWidget *parent)
    : QDialog(parent)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("controllerAddressDialog"));
    m_ip = AddressBox(this, QStringLiteral("ipAddress"), initial.ipAddress, false);
    m_mask = AddressBox(this, QStringLiteral("subnetMask"), initial.subnetMask, false);
    m_gateway = AddressBox(this, QStringLiteral("gateway"), initial.gateway, false);
    m_server = AddressBox(this, QStringLiteral("serverAddress"), initial.serverAddress, true);
    m_server->setPlaceholderText(QStringLiteral("LAN"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("serverPort"));
    m_port->setRange(0, 65535);
    // The port shows 0 unless the initial settings are in WAN mode.
    m_port->setValue(initial.IsWanMode() ? initial.serverPort : 0);
    m_name = new QLineEdit(initial.name, this);
    m_name->setObjectName(QStringLiteral("deviceName"));

    auto *form = new QFormLayout;
    QWidget *fields[] = {m_ip, m_mask, m_gateway, m_server, m_port, m_name};
    // Label i belongs to field i. Retitle's key table uses the same order, so reordering one means
    // reordering the other.
    for (int i = 0; i < 6; ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setBuddy(fields[i]);
        form->addRow(m_labels[i], fields[i]);
    }
    m_ok = new QPushButton(this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The port box is not connected: its range allows only 0-65535, so it never affects OK.
    for (QLineEdit *box : {m_ip, m_mask, m_gateway, m_server, m_name})
        connect(box, &QLineEdit::textChanged, this, &ControllerAddressDialog::UpdateOk);
    // Retitle fills the still-empty labels and buttons. UpdateOk then sets OK's first state from
    // the initial values.
    Retitle();
    UpdateOk();
}

QString ControllerAddressDialog::Text(const char *key, const char *fallbackUtf8) const
{
    return LanguageTextOr(m_messenger, QStringLiteral("SearchControllerDlg"), key, fallbackUtf8);
}

void ControllerAddressDialog::Retitle()
{
    setWindowTitle(Text("SetControllerIP", "设置控制器IP"));
    const char *const keys[6][2] = {{"IPAddress", "IP地址"},          {"SubnetMask", "子网掩码"},
                                    {"Gateway", "网关地址"},          {"ServerAddress", "服务器地址"},
                                    {"ServerPort", "服务端口"},       {"DeviceName", "设备名称"}};
    for (int i = 0; i < 6; ++i)
        m_labels[i]->setText(Text(keys[i][0], keys[i][1]));
    m_ok->setText(Text("OK", "确定"));
    m_cancel->setText(Text("Cancel", "取消"));
}

bool ControllerAddressDialog::isComplete() const
{
    // The IP address, mask and gateway must each parse as a complete address.
    for (const QLineEdit *box : {m_ip, m_mask, m_gateway}) {
        if (!ParseAddressText(box->text()))
            return false;
    }
    // The server box may be empty, meaning LAN mode, but any text in it must parse.
    if (!m_server->text().isEmpty() && !ParseAddressText(m_server->text()))
        return false;
    // The name is measured in encoded bytes, not characters, against the request's limit.
    return ControllerNameBytes(m_name->text()).size() <= ControllerSearchPackets::MaxNameBytes;
}

ControllerAddressing ControllerAddressDialog::settings() const
{
    ControllerAddressing settings;
    // value_or(0) turns a box that does not parse into 0, so an empty server box gives 0.
    settings.ipAddress = ParseAddressText(m_ip->text()).value_or(0);
    settings.subnetMask = ParseAddressText(m_mask->text()).value_or(0);
    settings.gateway = ParseAddressText(m_gateway->text()).value_or(0);
    settings.serverAddress = ParseAddressText(m_server->text()).value_or(0);
    // The spin box range keeps this cast lossless.
    settings.serverPort = quint16(m_port->value());
    settings.name = m_name->text();
    return settings;
}

void ControllerAddressDialog::UpdateOk()
{
    m_ok->setEnabled(isComplete());
}

void ControllerAddressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Beside the search window's list rather than over it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        move(pos() + QPoint(RightShiftPixels, 0));
    }
}
