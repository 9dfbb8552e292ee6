/*
 * Drives the GPRS relay window: a table of the relay's devices plus menus of controller commands
 * and device management. Each row shows the device's name check box, state, chosen screen, signal,
 * send status and decoded device settings. m_table holds the rows, and the window redraws the
 * QTableWidget from it, with m_filling keeping redraws from feeding check changes back. The window
 * is the session's message target; dialogs that talk to the session take the target, and
 * TakeTargetBack reclaims it. Relay replies arrive in RelayMessageReceived, and Exit releases the
 * target, closes the session and hides the window.
 */
#include "shell/gprswindow.h"

#include "frames/ansitext.h"
#include "frames/commandframes.h"
#include "comm/gprsarchive.h"
#include "comm/gprsdevicesettings.h"
#include "shell/devicedialog.h"
#include "shell/changepassworddialog.h"
#include "shell/passworddialog.h"
#include "shell/shellservices.h"
#include "model/controllersettings.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/languagedocument.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "persistence/safefile.h"
#include "shell/brightnessdialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/timedswitchdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace GprsCommand {
// Menu command ids for SendControllerCommand; only their identity matters there.
constexpr int TimeCalibration = 32858;
constexpr int Brightness = 32859;
constexpr int PowerOn = 32860;
constexpr int PowerOff = 32861;
constexpr int TimedSwitch = 32868;
constexpr int DotFrequency = 32862;
} // namespace GprsCommand

// Status keys in the same order as m_sendingTexts. ReportStatus maps a key to the text at the same
// index, and index 2 is also the status for a finished controller answer.
const char *const StatusKeys[] = {"CommandHasBeenSent", "DataUploadedToTheServer", "SendComplete"};
// The frame sent unchanged to read the controller version.
const QByteArray DetectFrame = QByteArray::fromHex("AA55AA5500008304");
constexpr int SettingsIndent = 10;
// Bounds of the heartbeat input dialog, in seconds.
constexpr int HeartbeatMinimumSeconds = 10;
constexpr int HeartbeatMaximumSeconds = 254;

// Returns the language text for a key, or `fallback` when there is no messenger or the text is
// empty, so every retitle keeps the current text when a key is missing.
QString Localized(const Messenger *messenger, const QString &section, const QString &key, const QString &fallback)
{
    const QString text = messenger ? messenger->Text(section, key) : QString();
    return text.isEmpty() ? fallback : text;
}

} // namespace

GprsWindow::GprsWindow(GprsSession &session, ProjectDocument &document, Messenger *messenger,
                       ShellServices &services, QWidget *parent)
    : QDialog(parent), m_session(session), m_document(document), m_messenger(messenger), m_services(services)
{
    // The built-in title stays unless Retitle finds a language text for it.
    setWindowTitle(QStringLiteral("GPRS发送窗口"));
    // The window becomes the session's target at once, so relay messages reach
    // RelayMessageReceived.
    m_session.SetTarget(this);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    BuildMenus(bar);

    m_list = new QTableWidget(0, ColumnCount, this);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Only the name column has a check box. Changes made during redraws are ignored through
    // m_filling, so only the operator's clicks update the row's checked flag.
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == NameColumn)
            m_table.row(item->row()).checked = item->checkState() == Qt::Checked;
    });
    layout->addWidget(m_list);

    m_selectAll = new QCheckBox(QStringLiteral("全选"), this);
    connect(m_selectAll, &QCheckBox::toggled, this, &GprsWindow::SelectAll);
    m_count = new QLabel(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_count, 1);
    auto addButton = [&](const QString &text, auto slot) {
        auto *button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    m_findButton = addButton(QStringLiteral("查找"), &GprsWindow::Find);
    m_refreshButton = addButton(QStringLiteral("刷新"), &GprsWindow::Refresh);
    m_sendButton = addButton(QStringLiteral("发送"), &GprsWindow::SendPrograms);
    m_hideButton = addButton(QStringLiteral("退出"), &QWidget::hide);   // hides: the session stays
    m_exitButton = addButton(QStringLiteral("退出"), &GprsWindow::Exit);
    layout->addLayout(buttons);

    // Names must be read before Redraw fills the content drop-downs, and Retitle sets the state
    // and count texts that Redraw uses.
    ReadNames();
    Retitle();
    Redraw();
    resize(1080, 520);
}

GprsWindow::~GprsWindow()
{
    m_session.ReleaseTarget(this);
}

// Each item is connected to a lambda. Retitle later renames items by their position in the menu,
// separators included, so the order here must match the language file's item indexes.
void GprsWindow::BuildMenus(QMenuBar *bar)
{
    auto add = [this](QMenu *menu, const QString &text, auto slot) {
        connect(menu->addAction(text), &QAction::triggered, this, slot);
    };
    QMenu *system = m_menus[0] = bar->addMenu(QStringLiteral("系统"));
    add(system, QStringLiteral("修改密码"), [this] { ChangePassword(); });
    system->addSeparator();
    add(system, QStringLiteral("退出"), [this] { Exit(); });
    QMenu *commands = m_menus[1] = bar->addMenu(QStringLiteral("常用命令"));
    const std::pair<const char *, int> commandItems[] = {
        {"校时", GprsCommand::TimeCalibration}, {"亮度调整", GprsCommand::Brightness}, {"开机", GprsCommand::PowerOn},
        {"关机", GprsCommand::PowerOff},        {"定时开关机", GprsCommand::TimedSwitch}, {"设置点频", GprsCommand::DotFrequency}};
    // Each command item captures its own id, so all six share SendControllerCommand.
    for (const auto &[text, id] : commandItems)
        add(commands, QString::fromUtf8(text), [this, id = id] { SendControllerCommand(id); });
    QMenu *management = m_menus[2] = bar->addMenu(QStringLiteral("管理"));
    add(management, QStringLiteral("添加设备"), [this] { AddDevice(); });
    management->addAction(QStringLiteral("删除设备"))->setEnabled(false);   // the relay has no delete request
    add(management, QStringLiteral("修改名称"), [this] { RenameDevice(); });
    add(management, QStringLiteral("查看节目"), [this] { ViewProgram(); });
    management->addSeparator();
    add(management, QStringLiteral("读取模块配置信息"), [this] { ReadModuleSettings(); });
    add(management, QStringLiteral("读取控制卡版本号"), [this] { ReadControllerVersion(); });
    add(management, QStringLiteral("设置IP及端口号"), [this] { SetServerAddress(); });
    add(management, QStringLiteral("设置心跳间隔"), [this] { SetHeartbeat(); });
    management->addSeparator();
    add(management, QStringLiteral("升级控制卡"), [this] { Upgrade(RelayUploadKind::ControllerFirmware); });
    add(management, QStringLiteral("升级模块"), [this] { Upgrade(RelayUploadKind::ModemFirmware); });
}

void GprsWindow::ReadNames()
{
    // Collects three lookups: the names of screens sent by either GPRS mode, the scan mode names
    // for the numbers under Scannings/Nums (0 to 8 when the key is absent), and the controller
    // card names by number.
    m_screenNames.clear();
    for (const NodeId screenNode : m_document.screenNodes()) {
        const Screen *screen = m_document.screen(screenNode);
        if (screen && (screen->CommMode == CommGprs || screen->CommMode == CommGprsAlt))
            m_screenNames << screen->Name;
    }
    const LedConfig config;
    const QString numbers = config.ini().ReadString(QStringLiteral("Scannings"), QStringLiteral("Nums"),
                                                    QStringLiteral("0,1,2,3,4,5,6,7,8"));
    // Empty parts are skipped and each number is trimmed; a part that is not a number reads as 0.
    for (const QString &number : numbers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_scanNames.insert(number.trimmed().toInt(), config.ScanModeName(number.trimmed().toInt()));
    for (const ControllerCard &card : config.CardTypes())
        m_cardNames.insert(card.number, card.section);
}

void GprsWindow::Retitle()
{
    const QString section = QStringLiteral("GPRSDlg");
    setWindowTitle(Localized(m_messenger, section, QStringLiteral("GPRSSendingWindow"), windowTitle()));
    // headers and fallbacks must stay aligned with the column order, with ColumnCount entries
    // each.
    const char *headers[] = {"DeviceName", "Status", "SendingContent", "SignalStrength", "SendingStatus",
                             "DeviceType", "Width",  "Height",         "ScanningMode",   "RowOrder"};
    const char *fallbacks[] = {"模块名称", "状态", "发送内容", "信号强度", "发送状态", "卡类型", "宽度", "高度", "扫描方式", "行顺序"};
    QStringList labels;
    for (int column = 0; column < ColumnCount; ++column)
        labels << Localized(m_messenger, section, QString::fromLatin1(headers[column]), QString::fromUtf8(fallbacks[column]));
    m_list->setHorizontalHeaderLabels(labels);
    // The usual widths, wider where a language's header needs more.
    const int widths[] = {150, 70, 100, 70, 120, 60, 50, 50, 290, 50};
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, std::max(widths[column], m_list->horizontalHeader()->sectionSizeHint(column)));
    m_selectAll->setText(Localized(m_messenger, section, QStringLiteral("SelectAll"), m_selectAll->text()));
    const std::pair<QPushButton *, const char *> buttons[] = {
        {m_refreshButton, "Refresh"}, {m_sendButton, "Send"}, {m_hideButton, "Hide"}, {m_exitButton, "Exit"}};
    for (const auto &[button, key] : buttons)
        button->setText(Localized(m_messenger, section, QString::fromLatin1(key), button->text()));
    // The search's button is named as the search's own window.
    m_findButton->setText(Localized(m_messenger, QStringLiteral("PasswordDlg"), QStringLiteral("InputBoxCap"), m_findButton->text()));
    // The menus' titles and items; an item's index counts the separators.
    const char *menuKeys[] = {"System", "Commands", "Management"};
    // Menu texts need the language document, so without a messenger the built-in titles stay. An
    // item index outside the menu, or one that points at a separator, is skipped.
    for (int i = 0; i < 3 && m_messenger; ++i) {
        const LanguageMenu menu = m_messenger->document().Menu(QStringList{section}, QString::fromLatin1(menuKeys[i]));
        if (!menu.title.isEmpty())
            m_menus[i]->setTitle(menu.title);
        const QList<QAction *> entries = m_menus[i]->actions();
        for (const LanguageMenuItem &item : menu.items)
            if (item.index >= 0 && item.index < entries.size() && !entries[item.index]->isSeparator())
                entries[item.index]->setText(item.text);
    }
    // Index 1 holds the online text and 0 the offline text; RedrawRow looks the state up by its
    // integer value.
    m_stateTexts[1] = Localized(m_messenger, section, QStringLiteral("Online"), m_stateTexts[1]);
    m_stateTexts[0] = Localized(m_messenger, section, QStringLiteral("Offline"), m_stateTexts[0]);
    for (int i = 0; i < 3; ++i)
        m_sendingTexts[i] = Localized(m_messenger, section, QString::fromLatin1(StatusKeys[i]), m_sendingTexts[i]);
    m_countPrefix = Localized(m_messenger, section, QStringLiteral("DeviceQuantity"), m_countPrefix);
    const char *signalKeys[] = {"Strongest", "Strong", "Medium", "Weak", "Weakest"};
    // Signal words come from the WiFiDlg section, and the five texts are indexed by
    // SignalStrengthClass.
    for (int i = 0; i < 5; ++i)
        m_signalTexts[i] = Localized(m_messenger, QStringLiteral("WiFiDlg"), QString::fromLatin1(signalKeys[i]), m_signalTexts[i]);
}

QString GprsWindow::CardName(int number) const
{
    // Gives empty text for a number that is not in the table.
    return m_cardNames.value(number);
}

QString GprsWindow::ScanName(int number) const
{
    return m_scanNames.value(number);
}

QString GprsWindow::cellText(int row, int column) const
{
    // The content column holds a combo box rather than an item, so its text is the box's current
    // text; a cell with neither gives empty text.
    if (column == ContentColumn) {
        const auto *box = qobject_cast<QComboBox *>(m_list->cellWidget(row, column));
        return box ? box->currentText() : QString();
    }
    const QTableWidgetItem *item = m_list->item(row, column);
    return item ? item->text() : QString();
}

void GprsWindow::Redraw()
{
    // m_filling is set so that no itemChanged fired during the resize updates the checked flags.
    m_filling = true;
    m_list->setRowCount(int(m_table.rows().size()));
    m_filling = false;
    for (int row = 0; row < int(m_table.rows().size()); ++row)
        RedrawRow(row);
    // The count reads prefix:total/online/offline. For example, 5 devices with 3 online give
    // ":5/3/2" after the prefix.
    m_count->setText(QStringLiteral("%1:%2/%3/%4")
                         .arg(m_countPrefix)
                         .arg(m_table.rows().size())
                         .arg(m_table.onlineCount())
                         .arg(int(m_table.rows().size()) - m_table.onlineCount()));
}

void GprsWindow::RedrawRow(int row)
{
    const GprsDeviceRow &entry = m_table.rows()[size_t(row)];
    const GprsDevice &device = *entry.device;
    m_filling = true;
    // Cells are created on first use and reused after that.
    auto set = [&](int column, const QString &text) {
        if (QTableWidgetItem *item = m_list->item(row, column))
            item->setText(text);
        else
            m_list->setItem(row, column, new QTableWidgetItem(text));
    };
    set(NameColumn, entry.name);
    // The name cell is checkable but not editable, and its check state mirrors the row's checked
    // flag while m_filling is set.
    m_list->item(row, NameColumn)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    m_list->item(row, NameColumn)->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    set(StateColumn, m_stateTexts.value(int(entry.state)));
    set(SignalColumn, entry.state == RelayDeviceState::Online ? device.Signal : QString());
    set(SendStateColumn, device.SendState);
    // Settings are parsed only when they contain '|'; otherwise every decoded column stays empty.
    // A card or scan number missing from the lookups shows empty. Row order is shown one less than
    // stored, so 2 shows as 1.
    const auto settings = device.Settings.contains(QLatin1Char('|')) ? GprsDeviceSettings::Parse(device.Settings)
                                                                      : std::nullopt;
    set(CardColumn, settings && m_cardNames.contains(settings->controller) ? CardName(settings->controller) : QString());
    set(WidthColumn, settings ? QString::number(settings->widthDots) : QString());
    set(HeightColumn, settings ? QString::number(settings->heightDots) : QString());
    set(ScanColumn, settings && m_scanNames.contains(settings->scanMode) ? ScanName(settings->scanMode) : QString());
    set(RowOrderColumn, settings ? QString::number(settings->rowOrder - 1) : QString());
    // The combo is created once per row. Its handler finds the box's row by scanning the cell
    // widgets when activated, rather than capturing the row number.
    auto *box = qobject_cast<QComboBox *>(m_list->cellWidget(row, ContentColumn));
    if (!box) {
        box = new QComboBox(m_list);
        m_list->setCellWidget(row, ContentColumn, box);
        connect(box, &QComboBox::activated, this, [this, box](int) {
            for (int r = 0; r < m_list->rowCount(); ++r)
                if (m_list->cellWidget(r, ContentColumn) == box)
                    ChooseContent(r, box->currentText());
        });
    }
    // activated fires only on the operator's choice, so this refill does not reach ChooseContent.
    box->clear();
    box->addItems(m_screenNames);
    box->setCurrentText(device.Content);
    m_filling = false;
}

void GprsWindow::SetRowChecked(int row, bool checked)
{
    // The change goes through the check box, so itemChanged updates the row's flag whenever
    // m_filling is clear.
    m_list->item(row, NameColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void GprsWindow::SelectAll(bool checked)
{
    // When called from code, the box is set too. Its toggled signal re-enters once, finds the box
    // already matching, and stops there.
    m_table.SelectAll(checked);
    if (m_selectAll->isChecked() != checked)
        m_selectAll->setChecked(checked);
    Redraw();
}

void GprsWindow::Refresh()
{
    // A dropped connection or a refused list request ends the session through Exit; otherwise the
    // list arrives later as a DeviceList message.
    if (!m_session.isConnected() || !m_session.RequestDeviceList())
        Exit();
}

void GprsWindow::ReloadScreens()
{
    // The names are re-read and handed to the table before the redraw.
    ReadNames();
    m_table.ApplyScreenNames(m_screenNames);
    Redraw();
}

bool GprsWindow::TakeTargetBack()
{
    // A dialog that met the connection's loss has said so and closed the session.
    if (!m_session.isConnected()) {
        Exit();
        return false;
    }
    m_session.SetTarget(this);
    return true;
}

int GprsWindow::Run(QDialog &dialog)
{
    return m_services.RunDialog(dialog);
}

void GprsWindow::Find()
{
    // Selects every row whose device id or name equals the typed text and scrolls to the last
    // match. Cancelling or giving empty input does nothing, and no match shows NotFound.
    PasswordDialog dialog(PasswordDialog::FreeText, m_messenger, this);
    if (Run(dialog) != QDialog::Accepted || dialog.text().isEmpty())
        return;
    m_list->clearSelection();
    int last = -1;
    for (int row = 0; row < int(m_table.rows().size()); ++row) {
        const GprsDeviceRow &entry = m_table.rows()[size_t(row)];
        if (entry.device->Id == dialog.text() || entry.name == dialog.text()) {
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
            last = row;
        }
    }
    if (last < 0) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("NotFound"));
        return;
    }
    m_list->setFocus();
    m_list->scrollToItem(m_list->item(last, NameColumn));
}

QStringList GprsWindow::Chosen(bool needed)
{
    // The send states of checked rows are cleared and redrawn before their numbers are returned,
    // so a new command starts from a blank status. With `needed`, an empty choice is reported.
    m_table.ClearCheckedSendStates();
    Redraw();
    const QStringList numbers = m_table.ChosenDevices();
    if (needed && numbers.isEmpty() && m_messenger)
        m_messenger->Message(QStringLiteral("PleaseSelectDTU"));
    return numbers;
}

void GprsWindow::ReportStatus(const QStringList &numbers, const QString &statusKeyOrText)
{
    // A known key is replaced by its localized text, and any other status text is shown as given.
    // Numbers that are not in the table are skipped.
    QString text = statusKeyOrText;
    for (int i = 0; i < 3; ++i)
        if (statusKeyOrText == QLatin1String(StatusKeys[i]))
            text = m_sendingTexts[i];
    for (const QString &number : numbers)
        if (const int row = m_table.SetSendState(number, text); row >= 0)
            RedrawRow(row);
}

void GprsWindow::SendControllerCommand(int commandId)
{
    // The dialogs start from the settings of a default-constructed Screen, not from any selected
    // screen.
    const ControllerSettings remembered = ControllerSettings::FromScreen(Screen());
    QByteArray frame;
    // Time and power commands build their frame directly. The others take it from an accepted
    // dialog, and cancelling sends nothing.
    switch (commandId) {
    case GprsCommand::TimeCalibration: frame = MakeTimeFrame(); break;
    case GprsCommand::PowerOn: frame = MakePowerOnFrame(); break;
    case GprsCommand::PowerOff: frame = MakePowerOffFrame(); break;
    case GprsCommand::Brightness: {
        BrightnessDialog dialog(m_messenger, remembered.brightness, this);
        if (Run(dialog) != QDialog::Accepted)
            return;
        frame = dialog.frame();
        break;
    }
    case GprsCommand::TimedSwitch: {
        TimedSwitchDialog dialog(m_messenger, remembered.powerSwitch, this);
        if (Run(dialog) != QDialog::Accepted)
            return;
        frame = dialog.frame();
        break;
    }
    case GprsCommand::DotFrequency: {
        ScanFrequencyDialog dialog(m_messenger, remembered.scanFrequency, this);
        if (Run(dialog) != QDialog::Accepted)
            return;
        frame = dialog.frame();
        break;
    }
    default:
        return;
    }
    // Devices are collected only after the frame exists, and nothing is reported unless the
    // session sent it.
    const QStringList numbers = Chosen(false);
    if (!numbers.isEmpty() && !frame.isEmpty() && m_session.SendToDevices(numbers, frame))
        ReportStatus(numbers, QStringLiteral("CommandHasBeenSent"));
}

bool GprsWindow::RequireSecondaryPassword()
{
    // Once an entry is accepted, later calls pass without asking. The password dialog talks to the
    // session itself, so the window must take the target back afterwards. If the connection was
    // lost in the meantime, the window exits and the action is dropped.
    if (m_secondaryPasswordGiven)
        return true;
    PasswordDialog dialog(PasswordDialog::GprsSecondary, m_messenger, this, &m_session);
    const bool accepted = Run(dialog) == QDialog::Accepted;
    if (!TakeTargetBack())
        return false;
    m_secondaryPasswordGiven = accepted;
    return accepted;
}

void GprsWindow::SendText(const QStringList &numbers, const QByteArray &text)
{
    if (!numbers.isEmpty() && m_session.SendText(numbers, text))
        ReportStatus(numbers, QStringLiteral("CommandHasBeenSent"));
}

void GprsWindow::ReadModuleSettings()
{
    // Chosen(false) shows no message when no device is checked.
    if (RequireSecondaryPassword())
        SendText(Chosen(false), QByteArrayLiteral("*getv;"));
}

void GprsWindow::ReadControllerVersion()
{
    if (!RequireSecondaryPassword())
        return;
    const QStringList numbers = Chosen(true);
    if (!numbers.isEmpty() && m_session.SendToDevices(numbers, DetectFrame))
        ReportStatus(numbers, QStringLiteral("CommandHasBeenSent"));
}

void GprsWindow::SetServerAddress()
{
    if (!RequireSecondaryPassword())
        return;
    const QStringList numbers = Chosen(true);
    if (numbers.isEmpty())
        return;
    DeviceDialog dialog(DeviceDialog::Use::Address, m_messenger, QString(), QString(), this);
    if (Run(dialog) != QDialog::Accepted)
        return;
    // The dialog's number and name fill the command around a fixed middle part. For example,
    // number A and name B give *setip:A#115200@B;.
    SendText(numbers, ToAnsiText(QStringLiteral("*setip:%1#115200@%2;").arg(dialog.number(), dialog.name())));
}

void GprsWindow::SetHeartbeat()
{
    if (!RequireSecondaryPassword())
        return;
    const QStringList numbers = Chosen(true);
    if (numbers.isEmpty())
        return;
    // The input starts from the stored WAN heartbeat and allows 10 to 254 seconds.
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(HeartbeatMinimumSeconds, HeartbeatMaximumSeconds);
    dialog.setIntValue(LedConfig().WanHeartbeatSeconds());
    const QString section = QStringLiteral("NetworkSend");
    dialog.setWindowTitle(Localized(m_messenger, section, QStringLiteral("SetHeartbeat"), QString::fromUtf8("设置心跳")));
    dialog.setLabelText(QStringLiteral("%1 (%2)").arg(
        Localized(m_messenger, section, QStringLiteral("HeartbeatInterval"), QString::fromUtf8("心跳间隔")),
        Localized(m_messenger, section, QStringLiteral("Seconds"), QString::fromUtf8("秒"))));
    if (Run(dialog) != QDialog::Accepted)
        return;
    const int seconds = dialog.intValue();
    // Seconds are sent as three zero-padded digits, so 30 becomes *heartbeat:030;. The session
    // then records the interval for each device.
    SendText(numbers, ToAnsiText(QStringLiteral("*heartbeat:%1;").arg(seconds, 3, 10, QLatin1Char('0'))));
    for (const QString &number : numbers)
        m_session.SetDeviceAttribute(RelayDeviceAttribute::HeartbeatInterval, number, QString::number(seconds));
}

void GprsWindow::RenameDevice()
{
    // Only the first checked device is renamed. The rename is sent only when the dialog was
    // accepted and its result byte is not 0, and a sent rename requests the list again.
    const auto checked = std::find_if(m_table.rows().begin(), m_table.rows().end(),
                                      [](const GprsDeviceRow &row) { return row.checked; });
    if (checked == m_table.rows().end())
        return;
    const QString number = checked->device->Id;
    DeviceDialog dialog(DeviceDialog::Use::Rename, m_messenger, number, checked->name, this, &m_session);
    const bool accepted = Run(dialog) == QDialog::Accepted;
    if (!TakeTargetBack() || !accepted || dialog.resultByte() == 0)
        return;
    if (m_session.SendText({number}, ToAnsiText(QStringLiteral("*setname:%1;").arg(dialog.name()))))
        Refresh();
}

void GprsWindow::AddDevice()
{
    // The add dialog repeats while the number is already in the table, and cancelling ends the
    // loop. The row is added locally only when the session accepted the request.
    for (;;) {
        DeviceDialog dialog(DeviceDialog::Use::Add, m_messenger, QString(), QString(), this);
        if (Run(dialog) != QDialog::Accepted)
            return;
        if (m_table.RowOf(dialog.number()) >= 0) {
            if (m_messenger)
                m_messenger->Message(QStringLiteral("GPRSDevIsExist"));
            continue;
        }
        if (m_session.AddDevice(dialog.number(), dialog.name())) {
            m_table.AddDevice(dialog.number(), dialog.name());
            Redraw();
        }
        return;
    }
}

void GprsWindow::ChangePassword()
{
    ChangePasswordDialog dialog(m_messenger, this);
    connect(&dialog, &ChangePasswordDialog::requested, this,
            [this](const QString &oldPassword, const QString &newPassword) { m_session.ChangePassword(oldPassword, newPassword); });
    // The dialog's address is kept while it runs, so a ChangePassword reply can finish it, and it
    // is cleared before the dialog goes out of scope.
    m_changePassword = &dialog;
    Run(dialog);
    m_changePassword = nullptr;
}

void GprsWindow::ViewProgram()
{
    // Only the first checked device is asked for; its reply arrives as StoredProgram.
    const auto checked = std::find_if(m_table.rows().begin(), m_table.rows().end(),
                                      [](const GprsDeviceRow &row) { return row.checked; });
    if (checked != m_table.rows().end())
        m_session.RequestProgram(checked->device->Id);
}

void GprsWindow::Upgrade(RelayUploadKind kind)
{
    if (!RequireSecondaryPassword())
        return;
    // CheckedDevices is used rather than Chosen, so send states are not cleared and no message
    // appears when nothing is checked.
    const QStringList numbers = m_table.CheckedDevices();
    if (numbers.isEmpty())
        return;
    const QString path = m_services.ChooseFile({}, this);
    QFile file(path);
    // An empty path, or a file that will not open, ends without a message.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray firmware = file.readAll();
    ReportStatus(numbers, QStringLiteral("发送中..."));
    m_session.Upload(kind, firmware, QString(), QString(), numbers);
}

void GprsWindow::StoreSettings(int row, const QString &settings)
{
    // The device's settings change locally only when the session accepted the attribute, and the
    // row is redrawn either way.
    GprsDevice &device = *m_table.row(row).device;
    if (m_session.SetDeviceAttribute(RelayDeviceAttribute::Settings, device.Id, settings))
        device.Settings = settings;
    RedrawRow(row);
}

bool GprsWindow::AcceptScreenSettings(int row, NodeId screenNode, const QString &settings)
{
    // Decides whether a device may take a screen whose settings differ. A device without '|'
    // settings accepts at once, and identical settings return false. Otherwise a message lists
    // each differing value as screen / stored, and after confirmation the secondary password
    // dialog must return result byte 1.
    GprsDevice &device = *m_table.row(row).device;
    if (device.Settings.isEmpty() || !device.Settings.contains(QLatin1Char('|')))
        return true;
    if (device.Settings == settings)
        return false;
    const auto screen = GprsDeviceSettings::Parse(settings);
    // Stored settings that fail to parse are compared as a default record.
    const auto stored = GprsDeviceSettings::Parse(device.Settings).value_or(GprsDeviceSettings{});
    const QString prompt = QStringLiteral("Prompt");
    auto text = [&](const char *key) { return m_messenger ? m_messenger->Text(prompt, QString::fromLatin1(key)) : QString(); };
    QString message = text("GPRSSettingDiffCap") + QLatin1Char('\n') + text("GPRSSettingDiff");
    const QString indent(SettingsIndent, QLatin1Char(' '));
    auto line = [&](const char *key, const QString &ours, const QString &theirs) {
        if (ours != theirs)
            message += QLatin1Char('\n') + indent + text(key) + ours + QStringLiteral(" / ") + theirs;
    };
    line("GPRSSettingDiffControlType", CardName(screen->controller), CardName(stored.controller));
    line("GPRSSettingDiffWidth", QString::number(screen->widthDots), QString::number(stored.widthDots));
    line("GPRSSettingDiffHeight", QString::number(screen->heightDots), QString::number(stored.heightDots));
    // Scan modes are shown on two lines, the screen's then the device's, instead of a single
    // screen / stored line.
    if (screen->scanMode != stored.scanMode) {
        message += QLatin1Char('\n') + indent + text("GPRSSettingDiffProgramScan") + ScanName(screen->scanMode);
        message += QLatin1Char('\n') + indent + text("GPRSSettingDiffDevScan") + ScanName(stored.scanMode);
    }
    line("GPRSSettingDiffLine", QString::number(screen->rowOrder), QString::number(stored.rowOrder));
    message += QLatin1Char('\n') + text("PleaseInputAdvPwd");
    Q_UNUSED(screenNode);
    if (!m_messenger || !IsAccepted(m_messenger->MessageText(message, MessageStyle{MessageButtons::OkCancel, MessageIcon::Information})))
        return false;
    PasswordDialog dialog(PasswordDialog::GprsSecondary, m_messenger, this, &m_session);
    Run(dialog);
    // Unlike RequireSecondaryPassword, this asks every time and does not set the once-given flag.
    return TakeTargetBack() && dialog.resultByte() == 1;
}

void GprsWindow::ChooseContent(int row, const QString &screenName)
{
    // Called from a row's content drop-down. Identical settings just take the new content.
    // Differing settings need AcceptScreenSettings: a refusal leaves the device unchanged, while
    // acceptance stores the content and the new settings.
    if (row < 0 || row >= int(m_table.rows().size()))
        return;
    const NodeId screenNode = m_document.ScreenByName(screenName);
    const Screen *screen = m_document.screen(screenNode);
    if (!screen)
        return;
    // Settings are derived from the chosen screen at the document's zoom, as a string compared
    // with the device's stored string.
    const QString settings = GprsDeviceSettings::OfScreen(*screen, m_document.zoom()).ToString();
    GprsDevice &device = *m_table.row(row).device;
    if (device.Settings == settings) {
        device.Content = screenName;
        return;
    }
    if (!AcceptScreenSettings(row, screenNode, settings)) {
        RedrawRow(row);   // the drop-down shows the content again
        return;
    }
    device.Content = screenName;
    StoreSettings(row, settings);
}

void GprsWindow::SendPrograms()
{
    // Works in three passes, so nothing is uploaded unless every chosen screen exists, passes
    // m_sendCheck and yields an image. The first pass resolves each content name and the second
    // builds all the images. The third compresses the archive, uploads each group and stores the
    // screen's settings on its devices. A failure in either of the first two passes returns with
    // the send states already cleared.
    const std::map<QString, QStringList> groups = m_table.CheckedByContent();
    if (groups.empty())
        return;
    m_table.ClearCheckedSendStates();
    Redraw();
    std::map<QString, NodeId> screens;
    for (const auto &[name, numbers] : groups) {
        const NodeId screenNode = m_document.ScreenByName(name);
        if (!m_document.screen(screenNode) || (m_sendCheck && !m_sendCheck(screenNode)))
            return;
        screens[name] = screenNode;
    }
    std::map<QString, QByteArray> images;
    for (const auto &[name, screenNode] : screens) {
        const std::optional<QByteArray> image = m_imageBuilder ? m_imageBuilder(screenNode) : std::nullopt;
        if (!image)
            return;
        images[name] = *image;
    }
    const GprsArchive archive = GprsArchive::FromConfig();
    for (const auto &[name, numbers] : groups) {
        const NodeId screenNode = screens[name];
        const QString settings = GprsDeviceSettings::OfScreen(*m_document.screen(screenNode), m_document.zoom()).ToString();
        archive.Compress(m_document, screenNode);
        ReportStatus(numbers, QStringLiteral("发送中..."));
        // The group's devices show the sending status first and the uploaded status only if the
        // session accepted the upload; settings are stored either way.
        if (m_session.Upload(RelayUploadKind::ScreenData, images[name], name, GprsArchive::ArchivePath(), numbers))
            ReportStatus(numbers, QStringLiteral("DataUploadedToTheServer"));
        for (const QString &number : numbers)
            if (const int row = m_table.RowOf(number); row >= 0)
                StoreSettings(row, settings);
    }
}

void GprsWindow::Exit()
{
    // The shared way out: the close event, reject and a lost connection all end here, closing the
    // session before hiding and emitting exited.
    m_session.ReleaseTarget(this);
    m_session.Close();
    hide();
    emit exited();
}

void GprsWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted, and Exit also closes the session.
    event->accept();
    Exit();
}

void GprsWindow::reject()
{
    Exit();
}

void GprsWindow::HandleDeviceList(const QByteArray &payload)
{
    m_table.ApplyDeviceList(ParseDeviceList(payload), m_screenNames);
    Redraw();
    // No row is current until the operator picks one.
    m_list->setCurrentIndex(QModelIndex());
}

void GprsWindow::HandleControllerAnswer(const RelayMessage &message)
{
    const QString number = FromAnsiText(message.text1);
    QString status;
    // A single 0x88 byte shows the send-complete text. In a three-byte payload the first byte
    // names the card and the next two appear in hex, the third padded to two digits, so 1 and 10
    // give Version 1.0a. Any other payload changes nothing.
    if (message.payload == QByteArray(1, char(0x88))) {
        status = m_sendingTexts[2];
    } else if (message.payload.size() == 3 && m_messenger) {
        const QString text = QStringLiteral("%1  Version %2.%3")
                                 .arg(CardName(quint8(message.payload[0])))
                                 .arg(quint8(message.payload[1]), 0, 16)
                                 .arg(quint8(message.payload[2]), 2, 16, QLatin1Char('0'));
        m_messenger->MessageWithCaption(text, QStringLiteral("Version"));
    }
    if (!status.isEmpty())
        if (const int row = m_table.SetSendState(number, status); row >= 0)
            RedrawRow(row);
}

void GprsWindow::HandleStoredProgram(const QByteArray &payload)
{
    // Only a parsed stored program is saved. The archive's folder is created, the bytes are
    // written atomically and then extracted. Any failure stops without a message, while success
    // hides the window and announces the extracted project.
    const std::optional<QByteArray> archiveBytes = ParseStoredProgram(payload);
    if (!archiveBytes)
        return;
    QDir().mkpath(QFileInfo(GprsArchive::ArchivePath()).absolutePath());
    if (WriteFileAtomically(GprsArchive::ArchivePath(), *archiveBytes) != FileError::None)
        return;
    if (!GprsArchive::FromConfig().Extract())
        return;
    hide();
    emit projectArchiveExtracted();
}

void GprsWindow::RelayMessageReceived(const RelayMessage &message)
{
    switch (message.code) {
    case RelayCode::DeviceList:
        HandleDeviceList(message.payload);
        break;
    // A state change redraws the whole table, because the online count in the summary changes with
    // it; a signal report redraws only its own row.
    case RelayCode::DeviceState:
        if (const auto change = ParseDeviceStateChange(message.payload))
            if (const int row = m_table.SetState(FromAnsiText(change->number), change->state); row >= 0)
                Redraw();
        break;
    case RelayCode::SignalReport:
        if (const auto quality = ParseSignalQuality(message.payload)) {
            const QString number = FromAnsiText(message.text1);
            if (const int row = m_table.SetSignal(number, m_signalTexts[SignalStrengthClass(*quality)]); row >= 0)
                RedrawRow(row);
        }
        break;
    case RelayCode::ControllerCommand:
        HandleControllerAnswer(message);
        break;
    case RelayCode::ChangePassword:
        // Result byte 1 means success. The change-password dialog is finished only while it is
        // open, as tracked by m_changePassword.
        if (ResultByte(message.payload) == 1) {
            if (m_changePassword)
                m_changePassword->Finish();
        } else if (m_messenger) {
            m_messenger->Message(QStringLiteral("GPRSChangePWDFailed"));
        }
        break;
    case RelayCode::AddDevice:
    case RelayCode::DeleteDevice:
        // On success the device list is requested again, so the table shows the change.
        if (ResultByte(message.payload) == 1)
            Refresh();
        else if (m_messenger)
            m_messenger->Message(message.code == RelayCode::AddDevice ? QStringLiteral("GPRSAddDevFailed")
                                                                      : QStringLiteral("GPRSDelDevFailed"));
        break;
    case RelayCode::StoredProgram:
        HandleStoredProgram(message.payload);
        break;
    case RelayCode::ModemText:
        if (m_messenger)
            m_messenger->MessageWithCaption(FromAnsiText(message.payload), QStringLiteral("控制卡信息"));
        break;
    default:
        break;
    }
}

void GprsWindow::RelayConnectionLost()
{
    m_session.ReleaseTarget(this);
    m_session.Close();
    // The window says the connection was lost, then Exit hides it and emits exited.
    if (m_messenger)
        m_messenger->Message(QStringLiteral("ConnectionIsAbort"));
    Exit();
}
