/*
 * Dialog that lists the devices registered with a WAN server and sends them screen images,
 * controller commands, heartbeat intervals, firmware and new names. Each table row is keyed by the
 * device SN kept on its name cell. The check box on that cell picks the targets, and a combo box
 * in the content cell picks the network-mode screen to send. Rows are filled from the server on
 * construction and on Refresh, then kept current by the server's signals. Jobs go only to checked
 * devices that are online and not busy.
 */
#include "shell/networkwindow.h"

#include "frames/remotepacket.h"
#include "shell/heartbeatdialog.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "persistence/safefile.h"
#include "shell/devicedialog.h"
#include "shell/sendcommands.h"
#include "shell/settingtext.h"
#include "shell/shellservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"NetworkDlg"_s;
// Item data role under which the name cell keeps the device SN. RowOf and SnOfRow find rows by it,
// so the shown name can change without losing the row.
constexpr int SnRole = Qt::UserRole + 1;

// Entries of Commands are indexed by a Command minus TimeCalibration, so their order must follow
// the six command values that BuildMenus adds in the same order.
struct CommandEntry
{
    int menuCommand;   // the menu command whose frame the send commands build
    // The WAN job kind handed to StartJob, which decides what the server awaits.
    quint8 kind;
};

// The common commands: the frame comes from the menu command's (its dialog first
// where there is one), the job kind decides what the server awaits.
const CommandEntry Commands[] = {
    {MenuCommand::TimeCalibration, WanJobKind::TimeCalibration},
    {MenuCommand::Brightness, WanJobKind::Brightness},
    {MenuCommand::PowerOn, WanJobKind::PowerOn},
    {MenuCommand::PowerOff, WanJobKind::PowerOff},
    {MenuCommand::TimedSwitch, WanJobKind::TimedSwitch},
    {MenuCommand::DotFrequency, WanJobKind::DotFrequency},
};

} // namespace

NetworkWindow::NetworkWindow(SendCommands &sending, ShellServices &services, WanServer *server, QWidget *parent)
    : QDialog(parent), m_sending(sending), m_services(services), m_messenger(sending.messenger()), m_server(server),
      m_menuBar(new QMenuBar(this)), m_context(new QMenu(this)),
      m_list(new QTableWidget(0, ColumnCount, this)), m_selectAll(new QCheckBox(this)),
      m_refresh(new QPushButton(this)), m_send(new QPushButton(this)), m_exit(new QPushButton(this)),
      m_count(new QLabel(this))
{
    // Only screens set to network communication are offered as send content. The list is read once
    // here, so screens added or renamed later appear only in a newly built window.
    const ProjectDocument &document = m_sending.document();
    for (const NodeId node : document.screenNodes()) {
        const Screen *screen = document.screen(node);
        if (screen && screen->CommMode == CommNetwork)
            m_screenNames << screen->Name;
    }
    BuildMenus();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setShowGrid(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(NameColumn, 170);
    m_list->setColumnWidth(StateColumn, 80);
    m_list->setColumnWidth(ContentColumn, 150);
    // A right click opens the Send/Delete menu at the cursor, mapped from viewport to screen
    // coordinates.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_context->popup(m_list->viewport()->mapToGlobal(at)); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_selectAll);
    bottom->addWidget(m_count, 1);
    bottom->addWidget(m_refresh);
    bottom->addWidget(m_send);
    bottom->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    connect(m_selectAll, &QCheckBox::toggled, this, &NetworkWindow::SelectAll);
    connect(m_refresh, &QPushButton::clicked, this, &NetworkWindow::FillList);
    connect(m_send, &QPushButton::clicked, this, &NetworkWindow::Send);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    // Retitle must run before FillList, since ShowDevice writes the online/offline texts and the
    // server's status texts that Retitle sets.
    Retitle();
    FillList();
    // The server's threads notify; the connections queue onto this window's thread.
    connect(m_server, &WanServer::deviceRegistered, this, [this](const QString &sn) {
        // A registration may be for a device already listed; ShowDevice then updates its row in
        // place instead of adding one.
        if (const auto device = m_server->FindDevice(sn))
            ShowDevice(*device);
        UpdateCount();
    });
    connect(m_server, &WanServer::deviceOffline, this, [this](const QString &sn) {
        const int row = RowOf(sn);
        // Only the state cell changes; the row stays, with its check mark and content choice.
        if (row >= 0)
            m_list->item(row, StateColumn)->setText(m_offlineText);
        UpdateCount();
    });
    connect(m_server, &WanServer::deviceStatusChanged, this, [this](const QString &sn, const QString &status) {
        ShowStatus(sn, status);
        UpdateCount();
    });
    resize(640, 420);
}

QString NetworkWindow::Text(const char *key, const char *fallback) const
{
    // Looks the key up in this dialog's language section, with the fallback as the built-in text.
    return LanguageTextOr(m_messenger, Section, key, fallback);
}

void NetworkWindow::BuildMenus()
{
    // The menus start with built-in texts; Retitle later replaces them from the language file by
    // position.
    QMenu *system = m_menuBar->addMenu(u"系统"_s);
    QMenu *commands = m_menuBar->addMenu(u"常用命令"_s);
    QMenu *management = m_menuBar->addMenu(u"管理"_s);
    m_actions[Exit] = system->addAction(u"退出"_s, this, &QDialog::reject);
    const char *const commandTexts[] = {"校时", "亮度调整", "开机", "关机", "定时开关机", "设置点频"};
    // The six actions map to consecutive Command values starting at TimeCalibration, matching the
    // order of commandTexts and of Commands.
    for (int i = 0; i < 6; ++i) {
        const auto command = Command(TimeCalibration + i);
        m_actions[command] = commands->addAction(QString::fromUtf8(commandTexts[i]), this,
                                                 [this, command] { RunCommand(command); });
    }
    m_actions[Rename] = management->addAction(u"修改控制卡名称"_s, this, &NetworkWindow::RenameDevice);
    m_actions[Upgrade] = management->addAction(u"升级控制卡"_s, this, &NetworkWindow::UpgradeFirmware);
    m_actions[Heartbeat] = management->addAction(u"设置心跳"_s, this, &NetworkWindow::SetHeartbeat);
    m_contextSend = m_context->addAction(u"发送"_s, this, &NetworkWindow::Send);
    m_contextDelete = m_context->addAction(u"删除"_s, this, &NetworkWindow::DeleteSelected);
}

void NetworkWindow::Retitle()
{
    setWindowTitle(Text("NetworkSendingWindow", "网络发送"));
    const LanguageDocument &language = m_messenger->document();
    const QList<QAction *> menus = m_menuBar->actions();
    const char *const menuKeys[] = {"System", "Commands", "Management"};
    // Language menus are matched by position to the three top menus, and each item by its index.
    // Indexes outside a menu's range are ignored, and an empty title keeps the current text.
    for (int i = 0; i < 3 && i < menus.size(); ++i) {
        const LanguageMenu menu = language.Menu(QStringList{Section}, QString::fromLatin1(menuKeys[i]));
        if (!menu.title.isEmpty())
            menus[i]->setText(menu.title);
        const QList<QAction *> entries = menus[i]->menu()->actions();
        for (const LanguageMenuItem &item : menu.items)
            if (item.index >= 0 && item.index < entries.size())
                entries[item.index]->setText(item.text);
    }
    m_contextSend->setText(Text("Send", "发送"));
    m_contextDelete->setText(LanguageTextOr(m_messenger, u"NetworkSend"_s, "Delete", "删除"));
    const QString gprs = u"GPRSDlg"_s;
    m_list->setHorizontalHeaderLabels({LanguageTextOr(m_messenger, gprs, "DeviceName", "模块名称"),
                                       LanguageTextOr(m_messenger, gprs, "Status", "状态"),
                                       LanguageTextOr(m_messenger, gprs, "SendingContent", "发送内容"),
                                       LanguageTextOr(m_messenger, gprs, "SendingStatus", "发送状态")});
    // These texts are kept in members because later row updates write them and UpdateCount
    // compares against the online text.
    m_onlineText = LanguageTextOr(m_messenger, gprs, "Online", "在线");
    m_offlineText = LanguageTextOr(m_messenger, gprs, "Offline", "离线");
    m_countText = LanguageTextOr(m_messenger, gprs, "DeviceQuantity", "模块总数");
    m_selectAll->setText(Text("SelectAll", "全选"));
    m_refresh->setText(Text("Refresh", "刷新"));
    m_send->setText(Text("Send", "发送"));
    m_exit->setText(Text("Exit", "退出"));
    // The server shows its statuses in this language from now on.
    WanStatusTexts texts;
    // Every status with a language key gets the loaded text, with the server's built-in wording as
    // the fallback. Statuses without a key are left unset in the texts passed to the server.
    for (int role = 0; role < int(WanStatus::Count); ++role) {
        const auto status = WanStatus(role);
        const QString key = WanStatusTexts::Key(status);
        if (!key.isEmpty())
            texts.setText(status, LanguageTextOr(m_messenger, Section, key.toLatin1().constData(),
                                                 WanStatusTexts::BuiltIn(status).toUtf8().constData()));
    }
    m_server->SetStatusTexts(texts);
}

// Linear search over all rows; returns -1 when no row carries the SN.
int NetworkWindow::RowOf(const QString &sn) const
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (SnOfRow(row) == sn)
            return row;
    return -1;
}

QString NetworkWindow::SnOfRow(int row) const
{
    const QTableWidgetItem *item = m_list->item(row, NameColumn);
    return item ? item->data(SnRole).toString() : QString();
}

bool NetworkWindow::IsChecked(int row) const
{
    const QTableWidgetItem *item = m_list->item(row, NameColumn);
    return item && item->checkState() == Qt::Checked;
}

void NetworkWindow::SetChecked(int row, bool checked)
{
    if (QTableWidgetItem *item = m_list->item(row, NameColumn))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString NetworkWindow::ContentOf(int row) const
{
    const auto *box = qobject_cast<QComboBox *>(m_list->cellWidget(row, ContentColumn));
    return box ? box->currentText() : QString();
}

void NetworkWindow::SetContent(int row, const QString &screenName)
{
    // An unknown name makes findText return -1, which is clamped to 0, the first entry.
    if (auto *box = qobject_cast<QComboBox *>(m_list->cellWidget(row, ContentColumn)))
        box->setCurrentIndex(std::max(0, box->findText(screenName)));
}

void NetworkWindow::FillList()
{
    // Clears every row. Check marks restart from the Select All state, and content choices come
    // from each device's stored data.
    m_list->setRowCount(0);
    for (const WanDeviceInfo &device : m_server->Devices())
        ShowDevice(device);
    UpdateCount();
}

// The device's row (a new one at the end when it has none) with its four cells.
void NetworkWindow::ShowDevice(const WanDeviceInfo &device)
{
    int row = RowOf(device.sn);
    if (row < 0) {
        row = m_list->rowCount();
        m_list->insertRow(row);
        auto *name = new QTableWidgetItem;
        name->setData(SnRole, device.sn);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // New rows take their check state from the Select All box, so ticking it before devices
        // register selects them too.
        name->setCheckState(m_selectAll->isChecked() ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(row, NameColumn, name);
        m_list->setItem(row, StateColumn, new QTableWidgetItem);
        m_list->setItem(row, StatusColumn, new QTableWidgetItem);
        // The combo box lists the screens read at construction; the table owns it once it is set
        // as the cell widget.
        auto *content = new QComboBox(m_list);
        content->addItems(m_screenNames);
        m_list->setCellWidget(row, ContentColumn, content);
    }
    m_list->item(row, NameColumn)->setText(device.name);
    m_list->item(row, StateColumn)->setText(device.online ? m_onlineText : m_offlineText);
    // A screen that no longer exists shows the first screen.
    SetContent(row, m_screenNames.contains(device.sendContent) ? device.sendContent : QString());
    // The raw status goes through the server's status texts, so the cell uses the language set by
    // Retitle.
    m_list->item(row, StatusColumn)->setText(m_server->statusTexts().Shown(device.sendStatus));
}

void NetworkWindow::ShowStatus(const QString &sn, const QString &status)
{
    const int row = RowOf(sn);
    if (row >= 0)
        m_list->item(row, StatusColumn)->setText(m_server->statusTexts().Shown(status));
}

void NetworkWindow::UpdateCount()
{
    int online = 0;
    for (int row = 0; row < m_list->rowCount(); ++row)
        online += m_list->item(row, StateColumn)->text() == m_onlineText ? 1 : 0;
    // The label reads text, total, online and offline: five rows with three online show
    // "<text>:5/3/2".
    m_count->setText(u"%1:%2/%3/%4"_s.arg(m_countText).arg(m_list->rowCount()).arg(online)
                         .arg(m_list->rowCount() - online));
}

void NetworkWindow::SelectAll(bool checked)
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        SetChecked(row, checked);
}

std::vector<int> NetworkWindow::CheckedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (IsChecked(row))
            rows.push_back(row);
    return rows;
}

std::vector<QString> NetworkWindow::ReadyDevices() const
{
    std::vector<QString> ready;
    // Checked rows are filtered by the server's live data, so a device that has gone offline or
    // started a job since the table was drawn is skipped.
    for (const int row : CheckedRows()) {
        const auto device = m_server->FindDevice(SnOfRow(row));
        if (device && device->online && !device->busy)
            ready.push_back(device->sn);
    }
    return ready;
}

void NetworkWindow::RunCommand(Command command)
{
    // The warning fires only when nothing is checked. If boxes are checked but no device is ready,
    // nothing is sent and nothing is said.
    if (CheckedRows().empty()) {
        m_messenger->Message(u"PleaseSelectTheItemToSetupFirst"_s);
        return;
    }
    const CommandEntry &entry = Commands[command - TimeCalibration];
    // The frame is built once for the current screen and sent unchanged to every ready device;
    // when no frame comes back, the command ends silently.
    const auto built = m_sending.CommandFor(entry.menuCommand, m_sending.document().CurrentScreen());
    if (!built)
        return;
    // Offline and busy devices are left out without a word.
    for (const QString &sn : ReadyDevices()) {
        // A started job's new send status is shown at once, without waiting for the server's
        // status signal.
        if (m_server->StartJob(sn, RemotePacketCode::CommandFrame, entry.kind, built->frame, true))
            ShowStatus(sn, m_server->FindDevice(sn)->sendStatus);
    }
}

void NetworkWindow::SetHeartbeat()
{
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        m_messenger->Message(u"PleaseSelectTheItemToSetupFirst"_s);
        return;
    }
    // The dialog is seeded with the heartbeat of the last checked device. If that device is
    // unknown or busy, the command ends without a message.
    const auto last = m_server->FindDevice(SnOfRow(rows.back()));
    if (!last || last->busy)
        return;
    HeartbeatDialog dialog(m_messenger, last->heartbeat, this);
    if (m_services.RunDialog(dialog) != QDialog::Accepted)
        return;
    // The seconds are zero-padded to at least three digits: 30 becomes "*heartbeat:030;".
    const QByteArray payload = QString::asprintf("*heartbeat:%.3d;", dialog.seconds()).toLatin1();
    for (const QString &sn : ReadyDevices()) {
        if (m_server->StartJob(sn, RemotePacketCode::HeartbeatInterval, WanJobKind::HeartbeatInterval, payload, true))
            ShowStatus(sn, m_server->FindDevice(sn)->sendStatus);
    }
}

void NetworkWindow::UpgradeFirmware()
{
    if (CheckedRows().empty()) {
        m_messenger->Message(u"PleaseSelectTheItemToSetupFirst"_s);
        return;
    }
    const QString path =
        m_services.ChooseFile({ShellServices::FileDialogKind::Open, QString(), u"All Files (*)"_s, QString()}, this);
    if (path.isEmpty())
        return;
    // The file is read within the media size limit; an unreadable or empty file stops the upgrade
    // without a message.
    const FileReadResult firmware = ReadRegularFile(path, FileLimits::MediaBytes);
    if (!firmware.ok() || firmware.bytes.isEmpty())
        return;
    for (const QString &sn : ReadyDevices()) {
        if (m_server->StartJob(sn, RemotePacketCode::FirmwareImage, WanJobKind::Firmware, firmware.bytes, true))
            ShowStatus(sn, m_server->FindDevice(sn)->sendStatus);
    }
}

void NetworkWindow::RenameDevice()
{
    const std::vector<int> rows = CheckedRows();
    // Only the first checked device is renamed. Unlike the other commands, having none checked
    // does nothing and shows no warning.
    if (rows.empty())
        return;
    const QString sn = SnOfRow(rows.front());
    const auto device = m_server->FindDevice(sn);
    if (!device)
        return;
    std::optional<QString> name;
    // A name asker set on the window takes the place of the device dialog.
    if (m_nameAsker) {
        name = m_nameAsker(sn, device->name);
    } else {
        // The device dialog's rename, locally: the SN read only, the name to change.
        DeviceDialog dialog(DeviceDialog::Use::Rename, m_messenger, sn, device->name, this);
        if (m_services.RunDialog(dialog) == QDialog::Accepted)
            name = dialog.name();
    }
    if (!name)
        return;
    // Names of 256 characters or more are refused; 255 is the longest accepted.
    if (name->size() >= 256) {
        m_messenger->Message(u"TheLengthOfTheNameCannotExceed255Characters"_s);
        return;
    }
    m_server->RenameDevice(sn, *name);
    m_list->item(rows.front(), NameColumn)->setText(*name);
}

void NetworkWindow::DeleteSelected()
{
    // Delete works on the highlighted row, not the checked ones. The row is removed only when the
    // server reports the device deleted.
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    if (m_server->DeleteDevice(SnOfRow(row))) {
        m_list->removeRow(row);
        UpdateCount();
    }
}

void NetworkWindow::Send()
{
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        m_messenger->Message(u"FirstlyPleaseCheckTheItemYouWantToSend"_s);
        return;
    }
    // One image per distinct screen, however many devices receive it.
    QMap<QString, QByteArray> images;
    ProjectDocument &document = m_sending.document();
    // The first pass builds the images. A missing screen or a failed build stops the whole send
    // before any device is given content.
    for (const int row : rows) {
        const QString content = ContentOf(row);
        if (images.contains(content))
            continue;
        NodeId screenNode = NoNode;
        // Screens are matched by name, so with duplicate names the first in document order is
        // used.
        for (const NodeId node : document.screenNodes()) {
            const Screen *screen = document.screen(node);
            if (screen && screen->Name == content) {
                screenNode = node;
                break;
            }
        }
        if (screenNode == NoNode) {
            m_messenger->Message(u"FailedToGetTheScreenNode"_s);
            return;
        }
        // The screen becomes the document's selected node before its image is built, so the last
        // screen built stays selected afterwards.
        document.SelectNode(screenNode);
        const std::optional<QByteArray> image = m_sending.BuildImageForSend(screenNode);
        if (!image)
            return;
        images.insert(content, *image);
    }
    // The second pass hands each checked device its screen's name and image. A device whose
    // content cannot be stored gets a message naming its SN, and the others still proceed.
    for (const int row : rows) {
        const QString sn = SnOfRow(row);
        const auto status = m_server->AssignContent(sn, ContentOf(row), images.value(ContentOf(row)));
        if (!status) {
            m_messenger->MessageText(LanguageTextOr(m_messenger, u"NetworkSend"_s, "StagingFileFailed",
                                                  "设备“%1”的发送数据无法保存。")
                                       .arg(sn));
            continue;
        }
        // The status text returned by AssignContent replaces the sending-status cell as given.
        m_list->item(row, StatusColumn)->setText(*status);
    }
}
