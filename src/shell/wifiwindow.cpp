/*
 * Lists the wireless networks a WiFiBackend reports, marks the connected controller network, and
 * in one of seven modes sends either an image or a controller command over the chosen network.
 * Each action takes the selected row's name and joins that network through Connect and
 * JoinAndWait, which remember the password in LedConfig. It then runs the transfer or command
 * through the shared SendController, while SetBusy locks the buttons and closing. Backend signals
 * keep the list current: scanDone rebuilds it, while connected and disconnected update
 * m_connected, m_connectedName and the status column.
 */
#include "shell/wifiwindow.h"

#include "frames/commandframes.h"
#include "comm/sendcontroller.h"
#include "wifi/controllernetworks.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "screendata/usbexport.h"
#include "shell/fileerrormessage.h"
#include "shell/sendcommands.h"
#include "shell/shellservices.h"
#include "shell/passworddialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace ControllerNetworks;

namespace {

// Column indices of the three-column table built in the constructor.
enum Column { NameColumn, SignalColumn, StatusColumn };

constexpr MessageStyle WarningBox{MessageButtons::Ok, MessageIcon::Warning};
constexpr MessageStyle ErrorBox{MessageButtons::Ok, MessageIcon::Error};

// The send button's key and built-in text in each mode, and the menu command of
// modes 1-6.
struct ModeEntry
{
    const char *key;
    const char *text;
    int commandId;
};
// Indexed by m_mode, which the constructor clamps to SendImage..DotFrequency, so there must be one
// entry per mode in that range. The send-image entry's command id is never read, because Send
// takes the image path for that mode.
const ModeEntry Modes[] = {
    {"Send", "发送", MenuCommand::Send},
    {"Timing", "校时", MenuCommand::TimeCalibration},
    {"BrightnessAdjustMent", "调整亮度", MenuCommand::Brightness},
    {"TurnOn", "开机", MenuCommand::PowerOn},
    {"TurnOff", "关机", MenuCommand::PowerOff},
    {"TimeSwitch", "定时设置", MenuCommand::TimedSwitch},
    {"ScanningFrequency", "设置点频", MenuCommand::DotFrequency},
};

// The signal texts, strongest first.
const ModeEntry SignalTexts[] = {
    {"Strongest", "极强", 0}, {"Strong", "强", 0}, {"Medium", "中等", 0}, {"Weak", "弱", 0}, {"Weakest", "极弱", 0},
};

} // namespace

// Clamping means an out-of-range mode acts as the nearest valid one.
WiFiWindow::WiFiWindow(int mode, SendCommands &sending, ShellServices &services, NodeId screenNode,
                       std::unique_ptr<WiFiBackend> backend, QWidget *parent)
    : QDialog(parent)
    , m_mode(std::clamp(mode, int(SendImage), int(DotFrequency)))
    , m_sending(sending)
    , m_services(services)
    , m_messenger(sending.messenger())
    , m_screenNode(screenNode)
    , m_backend(std::move(backend))
{
    setObjectName(QStringLiteral("wifiWindow"));
    // Rows are read-only and only one row can be selected, so RequireSelection and
    // ShowRememberedPassword can take the first selected item's row.
    m_list = new QTableWidget(0, 3, this);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(NameColumn, 100);
    m_list->setColumnWidth(SignalColumn, 70);
    m_list->setColumnWidth(StatusColumn, 70);
    m_list->horizontalHeader()->setStretchLastSection(true);

    m_refresh = new QPushButton(this);
    m_send = new QPushButton(this);
    m_more = new QPushButton(this);
    m_close = new QPushButton(this);
    auto *firstRow = new QHBoxLayout;
    for (QPushButton *button : {m_refresh, m_send, m_more, m_close})
        firstRow->addWidget(button);
    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    // Below the separator: what "more features" shows.
    m_morePanel = new QWidget(this);
    auto *passwordLabel = new QLabel(m_morePanel);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_password = new QLineEdit(m_morePanel);
    m_password->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(m_password);
    m_plainText = new QCheckBox(m_morePanel);
    m_connect = new QPushButton(m_morePanel);
    m_changeName = new QPushButton(m_morePanel);
    m_changePassword = new QPushButton(m_morePanel);
    m_export = new QPushButton(m_morePanel);
    // Export exists only in send-image mode; ExportToPhone checks the mode again.
    m_export->setEnabled(m_mode == SendImage);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel);
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_plainText);
    auto *moreButtons = new QHBoxLayout;
    for (QPushButton *button : {m_connect, m_changeName, m_changePassword, m_export})
        moreButtons->addWidget(button);
    auto *moreLayout = new QVBoxLayout(m_morePanel);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    moreLayout->addLayout(passwordRow);
    moreLayout->addLayout(moreButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(firstRow);
    layout->addWidget(m_separator);
    layout->addWidget(m_morePanel);
    // With this constraint, adjustSize in ToggleMoreFeatures can shrink the window back when the
    // panel is hidden.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_morePanel->hide();   // collapsed to the separator below the first row of buttons
    // With auto-default off, Enter in the password field does not click a button.
    for (QPushButton *button : {m_refresh, m_send, m_more, m_close, m_connect, m_changeName, m_changePassword, m_export})
        button->setAutoDefault(false);
    m_list->setMinimumSize(280, 150);

    connect(m_refresh, &QPushButton::clicked, this, [this] {
        // The list is rebuilt when the scan has ended; a refused scan rebuilds it now.
        if (!m_backend->RequestScan().ok())
            RefreshList();
    });
    connect(m_send, &QPushButton::clicked, this, &WiFiWindow::Send);
    connect(m_more, &QPushButton::clicked, this, &WiFiWindow::ToggleMoreFeatures);
    connect(m_close, &QPushButton::clicked, this, &WiFiWindow::reject);
    connect(m_connect, &QPushButton::clicked, this, &WiFiWindow::ConnectSelected);
    connect(m_changeName, &QPushButton::clicked, this, &WiFiWindow::ChangeName);
    connect(m_changePassword, &QPushButton::clicked, this, &WiFiWindow::ChangePassword);
    connect(m_export, &QPushButton::clicked, this, &WiFiWindow::ExportToPhone);
    connect(m_plainText, &QCheckBox::toggled, this, [this](bool plain) {
        m_password->setEchoMode(plain ? QLineEdit::Normal : QLineEdit::Password);
    });
    // Every selection change loads the remembered password of the newly selected network into the
    // field.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &WiFiWindow::ShowRememberedPassword);
    connect(m_messenger, &Messenger::languageChanged, this, &WiFiWindow::Retitle);
    connect(m_backend.get(), &WiFiBackend::scanDone, this, &WiFiWindow::RefreshList);
    connect(m_backend.get(), &WiFiBackend::connected, this, &WiFiWindow::OnConnected);
    connect(m_backend.get(), &WiFiBackend::disconnected, this, &WiFiWindow::OnDisconnected);

    Retitle();
    // Notifications are only registered after a successful first listing. A failed registration is
    // reported, but the window stays usable.
    if (RefreshList()) {
        m_watching = m_backend->Watch();
        if (!m_watching)
            m_messenger->Message(QStringLiteral("FailedToRegisterWLANNotification"), ErrorBox);
    }
}

WiFiWindow::~WiFiWindow() = default;

// An empty translation falls back to the built-in UTF-8 text, so no control is ever left blank.
QString WiFiWindow::Text(const char *key, const char *fallbackUtf8) const
{
    const QString text = m_messenger->Text(QStringLiteral("WiFiDlg"), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallbackUtf8) : text;
}

void WiFiWindow::Retitle()
{
    setWindowTitle(Text("PleaseSelectTheWiFi", "请选择要连接的WiFi网络"));
    m_list->setHorizontalHeaderLabels(
        {Text("Name", "名称"), Text("SignalStrength", "信号强度"), Text("ConnectStatus", "连接状态")});
    m_refresh->setText(Text("RefreshList", "刷新列表"));
    m_send->setText(Text(Modes[m_mode].key, Modes[m_mode].text));
    // The suffix character differs between the expanded and collapsed states, so Retitle is called
    // again after each toggle.
    m_more->setText(Text("MoreFeatures", "更多功能") + (m_expanded ? QChar(0xFE3D) : QChar(0xFE3E)));
    m_close->setText(Text("Close", "关闭"));
    m_connect->setText(Text("Connection", "连接"));
    m_export->setText(Text("ExportDataToMobilePhone", "导出数据到手机"));
    // Found by the object name set in the constructor; renaming that object would leave this
    // lookup null.
    findChild<QLabel *>(QStringLiteral("passwordLabel"))->setText(Text("Password", "密码"));
    m_plainText->setText(Text("Plaintext", "明文"));
    m_changeName->setText(Text("ChangeName", "修改名称"));
    m_changePassword->setText(Text("ChangePassword", "修改密码"));
    // Signal and status texts are rebuilt from each row's UserRole data, so a language change
    // relabels the rows without a new scan. A row with no stored signal class gets empty signal
    // text. The stored class must index SignalTexts, which has five entries with the strongest
    // first.
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QVariant signalClass = m_list->item(row, SignalColumn)->data(Qt::UserRole);
        m_list->item(row, SignalColumn)
            ->setText(signalClass.isValid() ? Text(SignalTexts[signalClass.toInt()].key, SignalTexts[signalClass.toInt()].text)
                                            : QString());
        const bool connected = m_list->item(row, StatusColumn)->data(Qt::UserRole).toBool();
        m_list->item(row, StatusColumn)->setText(connected ? Text("Connected", "已连接") : Text("Unconnected", "未连接"));
    }
}

bool WiFiWindow::RefreshList()
{
    Messenger &messenger = *m_messenger;
    const WiFiAdapter adapter = m_backend->Adapter();
    // Only WiFiError::None goes on to list networks. Every other case reports and returns false,
    // which also keeps the constructor from registering notifications.
    switch (adapter.status.error) {
    case WiFiError::None:
        break;
    case WiFiError::ServiceUnavailable:
        // The system's words: there is no wireless service to ask.
        messenger.MessageText(adapter.status.systemText.isEmpty() ? messenger.Text(QStringLiteral("Prompt"), QStringLiteral("TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction"))
                                                                  : adapter.status.systemText);
        return false;
    case WiFiError::EnumerationFailed: {
        const QString text =
            messenger.Text(QStringLiteral("Prompt"), QStringLiteral("FailedToEnumWirelessNetworkAdapterErrorCode"));
        // With an empty translation nothing is shown, but the refresh still fails.
        if (!text.isEmpty())
            messenger.MessageText(text + QString::number(adapter.status.errorCode));
        return false;
    }
    default:   // no adapter, or one that is not ready
        messenger.Message(QStringLiteral("TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction"));
        return false;
    }
    // Only a controller network counts as connected; while the adapter is on any other network,
    // m_connected is false and the name is empty.
    const QString connectedName = adapter.connected ? NameOf(adapter.connectedSsid) : QString();
    m_connected = IsControllerNetwork(connectedName);
    m_connectedName = m_connected ? connectedName : QString();

    WiFiNetworkList list = m_backend->Networks();
    if (!list.status.ok()) {
        messenger.Message(QStringLiteral("FailedToGetsTheListOfAvailableNetworks"));
        return false;
    }
    m_networks = std::move(list.networks);
    // The blocker silences the table until the function returns, including the selection change
    // from selectRow. That is why ShowRememberedPassword is called directly at the end.
    const QSignalBlocker quiet(m_list);
    m_list->setRowCount(0);
    for (const Row &row : RowsOf(m_networks, m_connectedName)) {
        const int at = m_list->rowCount();
        m_list->insertRow(at);
        auto *name = new QTableWidgetItem(row.name);
        name->setData(Qt::UserRole, qulonglong(row.networkIndex));
        auto *signal = new QTableWidgetItem;
        // The signal class is stored only when the row has one; Retitle then shows empty text for
        // that cell.
        if (row.signalClass)
            signal->setData(Qt::UserRole, *row.signalClass);
        auto *status = new QTableWidgetItem;
        status->setData(Qt::UserRole, row.connected);
        m_list->setItem(at, NameColumn, name);
        m_list->setItem(at, SignalColumn, signal);
        m_list->setItem(at, StatusColumn, status);
    }
    // The new rows have data but no text yet; Retitle fills in their texts.
    Retitle();
    if (m_list->rowCount() > 0)
        m_list->selectRow(0);
    ShowRememberedPassword();
    return true;
}

void WiFiWindow::ShowRememberedPassword()
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The lookup key is the name column's text. With no selection the field keeps what it had.
    m_password->setText(LedConfig().WiFiPassword(m_list->item(selected.front()->row(), NameColumn)->text()));
}

QString WiFiWindow::RequireSelection()
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_messenger->Message(QStringLiteral("PleaseSelectTheWiFi"), WarningBox);
        return {};
    }
    return m_list->item(selected.front()->row(), NameColumn)->text();
}

// m_busy also stops reject and closeEvent. Refresh, more-features and export stay enabled;
// ExportToPhone checks m_busy itself.
void WiFiWindow::SetBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *button : {m_send, m_connect, m_changeName, m_changePassword, m_close})
        button->setEnabled(!busy);
}

void WiFiWindow::ToggleMoreFeatures()
{
    m_expanded = !m_expanded;
    m_morePanel->setVisible(m_expanded);
    Retitle();
    adjustSize();
}

// Maps each join error to its message. ProfileFailed appends the system's text and shows nothing
// when its translation is empty.
void WiFiWindow::ShowJoinFailure(const WiFiStatus &status)
{
    Messenger &messenger = *m_messenger;
    switch (status.error) {
    case WiFiError::UnsupportedSecurity:
        messenger.Message(QStringLiteral("TheSecurityOfThisWiFiNetworkIsNotSupported"), ErrorBox);
        return;
    case WiFiError::ProfileFailed: {
        const QString text = messenger.Text(QStringLiteral("Prompt"), QStringLiteral("FailedToSetConfigurationFile"));
        if (!text.isEmpty())
            messenger.MessageText(text + QStringLiteral("\n ") + status.systemText, ErrorBox);
        return;
    }
    case WiFiError::PermissionDenied: messenger.Message(QStringLiteral("PermissionError"), ErrorBox); return;
    case WiFiError::InvalidHandle: messenger.Message(QStringLiteral("HANDLEError"), ErrorBox); return;
    case WiFiError::InvalidParameter: messenger.Message(QStringLiteral("ParametersError"), ErrorBox); return;
    default: messenger.Message(QStringLiteral("ConnectionError"), ErrorBox); return;
    }
}

// Returns true once the backend has accepted the join, which may not have finished yet. Being on
// the requested controller network already only refreshes the remembered password. Being on
// another one disconnects first.
bool WiFiWindow::Connect(const QString &name, const QString &password)
{
    if (m_connected) {
        if (m_connectedName == name) {
            LedConfig().RememberWiFi(name, Unpadded(password));
            return true;
        }
        m_backend->Disconnect();
    }
    const auto network = std::find_if(m_networks.begin(), m_networks.end(),
                                      [&](const WiFiNetwork &n) { return NameOf(n.ssid) == name; });
    // A name missing from the last listing is reported as an invalid-handle failure.
    if (network == m_networks.end()) {
        ShowJoinFailure({WiFiError::InvalidHandle, 0, {}});
        return false;
    }
    // The backend gets the padded password, while LedConfig always stores the unpadded form.
    if (const WiFiStatus joined = m_backend->Connect(*network, Padded(password)); !joined.ok()) {
        ShowJoinFailure(joined);
        return false;
    }
    LedConfig().RememberWiFi(name, Unpadded(password));
    return true;
}

bool WiFiWindow::JoinAndWait(const QString &name, const QString &password)
{
    if (!Connect(name, password))
        return false;
    // Already on this network: there is nothing to wait for.
    if (m_connected && m_connectedName == name)
        return true;
    // The join completes later; the controller is tried when the adapter reports the
    // network connected, or after the wait in any case (the channel then says whether
    // the controller can be reached).
    QEventLoop loop;
    // A nested event loop runs until m_joinWaitMs passes or the backend reports this very name
    // connected. Both connections end with the loop and timer on return. Other slots such as
    // OnConnected still run during the wait, so SetBusy must already be on to block re-entry. A
    // timeout still returns true.
    QTimer wait;
    wait.setSingleShot(true);
    connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_backend.get(), &WiFiBackend::connected, &loop, [&loop, name](const QByteArray &ssid) {
        if (NameOf(ssid) == name)
            loop.quit();
    });
    wait.start(m_joinWaitMs);
    loop.exec();
    return true;
}

bool WiFiWindow::RunCommand(CommandKind kind, const QByteArray &frame)
{
    SendController *sender = m_sending.controller();
    const ControllerCommand command{kind, frame};
    // RunToEnd starts the command through the lambda and returns the final outcome. A cancelled
    // command fails without a failure message.
    const ChannelOutcome outcome =
        sender->RunToEnd([&] { return sender->StartCommand(m_screenNode, command); });
    if (!outcome.ok() && outcome.error != CommError::Cancelled)
        m_sending.ShowCommandFailure(outcome);
    return outcome.ok();
}

void WiFiWindow::Send()
{
    // The controller may be busy with a send started elsewhere, so both flags are checked.
    if (m_busy || m_sending.controller()->isBusy())
        return;
    const QString name = RequireSelection();
    if (name.isEmpty())
        return;
    // Image mode is asynchronous. Every failure before the transfer starts clears busy here; after
    // it starts, the single-shot finished connection clears it exactly once.
    if (m_mode == SendImage) {
        SetBusy(true);
        if (!JoinAndWait(name, m_password->text())) {
            SetBusy(false);
            return;
        }
        const std::optional<QByteArray> image = m_sending.BuildImageForSend(m_screenNode);
        if (!image || !m_sending.StartTransfer(m_screenNode, *image)) {
            SetBusy(false);
            return;
        }
        // The send commands tell the result; the buttons come back when it has ended.
        connect(m_sending.controller(), &SendController::finished, this, [this] { SetBusy(false); },
                Qt::SingleShotConnection);
        return;
    }
    // The command dialog first where there is one; cancelling it ends the action.
    const std::optional<ControllerCommand> command = m_sending.CommandFor(Modes[m_mode].commandId, m_screenNode);
    if (!command)
        return;
    SetBusy(true);
    // The command only runs if the join succeeded. The success message key is chosen from the
    // command's kind.
    if (JoinAndWait(name, m_password->text()) && RunCommand(command->kind, command->frame))
        m_messenger->Message(CommandSuccessKey(command->kind));
    SetBusy(false);
}

void WiFiWindow::ConnectSelected()
{
    const QString name = RequireSelection();
    // Checking the selection first means a missing selection is reported even while busy.
    // Connect's result is not used here because it reports its own failures.
    if (name.isEmpty() || m_busy)
        return;
    SetBusy(true);
    Connect(name, m_password->text());
    SetBusy(false);
}

void WiFiWindow::ChangeName()
{
    const QString name = RequireSelection();
    // Unlike ConnectSelected, this also waits for an idle controller, because it sends a command.
    if (name.isEmpty() || m_busy || m_sending.controller()->isBusy())
        return;
    PasswordDialog dialog(PasswordDialog::WiFiName, m_messenger, this);
    if (m_services.RunDialog(dialog) != QDialog::Accepted)
        return;
    // The name goes to the controller as Latin-1 bytes; a null frame ends the action before
    // anything is joined.
    const std::optional<QByteArray> frame = MakeWiFiRenameFrame(dialog.text().toLatin1());
    if (!frame)
        return;
    SetBusy(true);
    const QString password = m_password->text();
    // The join uses the current password. After the rename, the network is remembered under Prefix
    // plus the new name with that password, and the old name is forgotten.
    if (JoinAndWait(name, password) && RunCommand(CommandKind::WiFiRename, *frame)) {
        const LedConfig config;
        config.ForgetWiFi(name);
        config.RememberWiFi(Prefix + dialog.text(), Unpadded(password));
        m_messenger->Message(
            QStringLiteral("ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"));
    }
    SetBusy(false);
}

void WiFiWindow::ChangePassword()
{
    const QString name = RequireSelection();
    if (name.isEmpty() || m_busy || m_sending.controller()->isBusy())
        return;
    PasswordDialog dialog(PasswordDialog::WiFiPassword, m_messenger, this);
    if (m_services.RunDialog(dialog) != QDialog::Accepted)
        return;
    // The new password goes to the controller as entered and padded.
    const std::optional<QByteArray> frame = MakeWiFiPasswordFrame(dialog.text().toLatin1());
    if (!frame)
        return;
    SetBusy(true);
    // The join uses the old password from the field. After success, the new password is remembered
    // under the same name and the field shows the remembered value.
    if (JoinAndWait(name, m_password->text()) && RunCommand(CommandKind::WiFiPassword, *frame)) {
        const LedConfig config;
        config.RememberWiFi(name, Unpadded(dialog.text()));
        m_password->setText(config.WiFiPassword(name));
        m_messenger->Message(
            QStringLiteral("ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"));
    }
    SetBusy(false);
}

void WiFiWindow::ExportToPhone()
{
    // Export joins no network: it builds the image and writes it to LedRomPath in the chosen
    // folder.
    if (m_mode != SendImage || m_busy)
        return;
    const QString folder = m_services.ChooseFolder(QString::fromUtf8("请选择要发送的目标磁盘"), QString(), this);
    if (folder.isEmpty())
        return;
    const std::optional<QByteArray> image = m_sending.BuildImageForSend(m_screenNode);
    if (!image)
        return;
    const QString path = UsbExport::LedRomPath(folder);
    if (!UsbExport::WriteFile(path, *image)) {
        ShowFileWriteError(m_messenger, path);
        return;
    }
    m_messenger->Message(QStringLiteral("SaveTheProgramCompleted"));
}

// The previous controller row is marked unconnected when the name changes. For example, moving
// from controller A to a non-controller network B marks A unconnected, clears m_connected, and
// marks no row connected.
void WiFiWindow::OnConnected(const QByteArray &ssid)
{
    const QString name = NameOf(ssid);
    if (m_connected && m_connectedName != name)
        SetRowStatus(m_connectedName, false);
    m_connected = IsControllerNetwork(name);
    m_connectedName = m_connected ? name : QString();
    if (m_connected)
        SetRowStatus(name, true);
}

void WiFiWindow::OnDisconnected()
{
    if (m_connected)
        SetRowStatus(m_connectedName, false);
    m_connected = false;
    m_connectedName.clear();
}

// Every row with this name is updated, and both the data and the text change, so Retitle keeps
// showing the same status.
void WiFiWindow::SetRowStatus(const QString &name, bool connected)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_list->item(row, NameColumn)->text() != name)
            continue;
        QTableWidgetItem *status = m_list->item(row, StatusColumn);
        status->setData(Qt::UserRole, connected);
        status->setText(connected ? Text("Connected", "已连接") : Text("Unconnected", "未连接"));
    }
}

void WiFiWindow::reject()
{
    // Ignoring reject while busy covers the Close button and Escape.
    if (!m_busy)
        QDialog::reject();
}

void WiFiWindow::closeEvent(QCloseEvent *event)
{
    // A title-bar close is refused while busy, for the same reason as reject.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
