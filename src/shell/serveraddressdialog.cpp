/*
 * Edits the WAN server's address and port and starts or stops the server through WanServerHost.
 * The fields are filled from LedConfig when the dialog is built. StartServer writes them back
 * whether or not the start succeeds and reports the outcome as a message key through the
 * messenger. UpdateButtons runs after every start or stop and enables Start only while the host is
 * not running and Stop only while it is. OK and Cancel only close the dialog.
 */
#include "shell/serveraddressdialog.h"

#include "wan/wanserverhost.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Language section for every label and button text of this dialog.
const QString Section = u"SetServerIPDlg"_s;

} // namespace

ServerAddressDialog::ServerAddressDialog(WanServerHost *host, Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_host(host), m_messenger(messenger), m_address(new QLineEdit(this)),
      m_port(new QLineEdit(this)),
      m_local(new QPushButton(LanguageTextOr(messenger, Section, "LocalIP", "获取本机IP"), this)),
      m_start(new QPushButton(LanguageTextOr(messenger, Section, "StartServer", "启动服务器"), this)),
      m_stop(new QPushButton(LanguageTextOr(messenger, Section, "StopServer", "停止服务器"), this))
{
    setWindowTitle(LanguageTextOr(messenger, Section, "ConfigureServer", "服务器IP配置"));
    // The address control: four numbers 0-255.
    m_address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(u"((25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\.){0,3}(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?"_s),
        m_address));
    // Up to five digits, so values from 65536 to 99999 can be typed; StartServer checks the range.
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), m_port));
    const LedConfig config;
    m_address->setText(config.WanAddress());
    m_port->setText(QString::number(config.WanPort()));

    auto *form = new QFormLayout;
    form->addRow(LanguageTextOr(messenger, Section, "ServerIP", "服务器IP"), m_address);
    form->addRow(LanguageTextOr(messenger, Section, "ServerPort", "服务器端口"), m_port);
    auto *serverButtons = new QHBoxLayout;
    serverButtons->addWidget(m_local);
    serverButtons->addWidget(m_start);
    serverButtons->addWidget(m_stop);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(LanguageTextOr(messenger, Section, "OK", "确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(LanguageTextOr(messenger, Section, "Cancel", "取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_local, &QPushButton::clicked, this, &ServerAddressDialog::FillLocalAddress);
    connect(m_start, &QPushButton::clicked, this, &ServerAddressDialog::StartServer);
    connect(m_stop, &QPushButton::clicked, this, &ServerAddressDialog::StopServer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(serverButtons);
    layout->addWidget(buttons);
    UpdateButtons();
}

void ServerAddressDialog::UpdateButtons()
{
    // A null host counts as not running, which leaves Start enabled and Stop disabled.
    const bool running = m_host && m_host->IsRunning();
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
}

void ServerAddressDialog::FillLocalAddress()
{
    // Loopback is kept only when no other IPv4 address is found.
    QString address = QHostAddress(QHostAddress::LocalHost).toString();
    // With several interfaces, the order returned by allAddresses decides which address is shown.
    for (const QHostAddress &candidate : QNetworkInterface::allAddresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol && !candidate.isLoopback()) {
            address = candidate.toString();
            break;
        }
    }
    m_address->setText(address);
}

void ServerAddressDialog::StartServer()
{
    const QString address = m_address->text().trimmed();
    const QString portText = m_port->text().trimmed();
    bool ok = false;
    // Empty or non-numeric text leaves ok false, which is handled like an out-of-range port below.
    const uint port = portText.toUInt(&ok);
    if (!m_host->IsRunning()) {
        const WanServer::StartError error =
            ok && port <= 0xFFFF ? m_host->Start(address, quint16(port)) : WanServer::StartError::Bind;
        switch (error) {
        case WanServer::StartError::None: m_messenger->Message(u"TCPServerStart"_s); break;
        case WanServer::StartError::Socket: m_messenger->Message(u"FailedToCreateListeningSocket"_s); break;
        case WanServer::StartError::Bind: m_messenger->Message(u"FailedToBlind"_s); break;
        case WanServer::StartError::Listen: m_messenger->Message(u"ListeningError"_s); break;
        case WanServer::StartError::Thread: m_messenger->Message(u"FailedToCreateAcceptionThread"_s); break;
        }
    }
    UpdateButtons();
    // The address is stored even when the start failed or the server was already running. An
    // unusable port keeps the stored one, so "70000" writes the new address with the old port.
    LedConfig().WriteWanServer(address, ok && port <= 0xFFFF ? quint16(port) : LedConfig().WanPort());
}

void ServerAddressDialog::StopServer()
{
    // The start and stop buttons are refreshed even when Stop reports false; the end message
    // appears only when it reports true.
    if (m_host->Stop())
        m_messenger->Message(u"TCPServerEnd"_s);
    UpdateButtons();
}
