/*
 * Builds the controller search window: a read-only table with single-row selection, a status line,
 * and Search, Modify and Close buttons. Each reply from ControllerSearch's controllerFound signal
 * goes to AddController, which adds one row per new MAC address and keeps m_reports parallel to
 * the rows; ModifySelected relies on that to map the current row back to a report. The constructor
 * opens the local port at once and keeps the result in m_openError, which Search retries and
 * Retitle shows again in the new language. Failures are shown as status-line text built by
 * FailureText; a socket creation failure also raises a message box.
 */
#include "shell/controllersearchdialog.h"

#include "comm/channeloutcome.h"
#include "comm/failuretext.h"
#include "persistence/messenger.h"
#include "shell/controlleraddressdialog.h"
#include "shell/settingtext.h"
#include "shell/shellservices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An error icon with a single OK button, used only for the socket creation message box.
constexpr MessageStyle ErrorBox{MessageButtons::Ok, MessageIcon::Error};

// Column widths in pixels, in column order.
constexpr int ColumnWidths[] = {100, 120, 100, 100, 70, 100, 100, 60};

} // namespace

ControllerSearchDialog::ControllerSearchDialog(Messenger *messenger, ShellServices &services,
                                               const ControllerSearchSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_messenger(messenger)
    , m_search(settings)
    , m_services(services)
{
    setObjectName(QStringLiteral("controllerSearchWindow"));
    // The table starts with no rows; AddController appends rows and Search empties the table.
    m_list = new QTableWidget(0, ColumnCount, this);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    m_status->setWordWrap(true);
    m_searchButton = new QPushButton(this);
    m_modifyButton = new QPushButton(this);
    m_closeButton = new QPushButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (QPushButton *button : {m_searchButton, m_modifyButton, m_closeButton}) {
        // Auto-default is off, so no button becomes the dialog's default when it takes focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, this, &ControllerSearchDialog::Search);
    connect(m_modifyButton, &QPushButton::clicked, this, &ControllerSearchDialog::ModifySelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click takes the same path as the Modify button, including its selection check.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &ControllerSearchDialog::ModifySelected);
    connect(&m_search, &ControllerSearch::controllerFound, this, &ControllerSearchDialog::AddController);
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &ControllerSearchDialog::Retitle);
    // Retitle runs before Open, while m_openError is still None, so it shows no failure; the
    // ShowFailure call below does that.
    Retitle();

    // The error is kept so that Search can retry the open and Retitle can show the failure again
    // after a language change.
    m_openError = m_search.Open();
    if (m_openError == CommError::SocketCreate && m_messenger)
        m_messenger->Message(QStringLiteral("FailedToCreateSocket"), ErrorBox);
    // A port another program holds would leave the list empty without a word.
    ShowFailure(m_openError);
}

ControllerSearchDialog::~ControllerSearchDialog() = default;

// Looks up `key` in the SearchControllerDlg section through LanguageTextOr, passing `fallbackUtf8`
// as the text to use in its place.
QString ControllerSearchDialog::Text(const char *key, const char *fallbackUtf8) const
{
    return LanguageTextOr(m_messenger, QStringLiteral("SearchControllerDlg"), key, fallbackUtf8);
}

void ControllerSearchDialog::Retitle()
{
    setWindowTitle(Text("SearchDevice", "搜索控制卡"));
    // The labels are in Column order, one per column.
    m_list->setHorizontalHeaderLabels({Text("IPAddress", "IP地址"), Text("MACAddress", "MAC地址"),
                                       Text("SubnetMask", "子网掩码"), Text("Gateway", "网关地址"),
                                       Text("WorkPattern", "工作模式"), Text("Name", "名称"),
                                       Text("ServerAddress", "服务器地址"), Text("ServerPort", "服务端口")});
    // Header texts change length with the language, so the widths are fitted again.
    FitColumns();
    m_searchButton->setText(Text("Search", "搜索"));
    m_modifyButton->setText(Text("Modify", "修改"));
    m_closeButton->setText(Text("Close", "关闭"));
    // With no open error the status line is left alone, so a "request sent" text survives a
    // language change.
    if (m_openError != CommError::None)
        ShowFailure(m_openError);
}

void ControllerSearchDialog::FitColumns()
{
    // The columns keep their widths unless a header or an entry needs more.
    int listWidth = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        m_list->resizeColumnToContents(column);   // the header's and the entries' widths
        // A column is never narrower than its preset width: IP text 80 pixels wide keeps 100, and
        // a MAC text 140 pixels wide widens its column to 140.
        const int width = std::max(ColumnWidths[column], m_list->columnWidth(column));
        m_list->setColumnWidth(column, width);
        listWidth += width;
    }
    // The minimum width is the sum of all column widths plus the frame on both sides; the height
    // is fixed at 220.
    m_list->setMinimumSize(listWidth + 2 * m_list->frameWidth(), 220);
}

QString ControllerSearchDialog::statusText() const
{
    return m_status->text();
}

void ControllerSearchDialog::ShowFailure(CommError error)
{
    // Without a messenger no failure text can be built, so the status line stays empty even on
    // errors.
    if (error == CommError::None || !m_messenger) {
        m_status->clear();
        return;
    }
    ChannelOutcome outcome;
    outcome.error = error;
    outcome.kind = ChannelKind::Lan;
    // A bind failure names the local port, so localPort 8000 gives "UDP *:8000"; every other error
    // names the search target.
    outcome.target = error == CommError::Bind ? QStringLiteral("UDP *:%1").arg(m_search.settings().localPort)
                                              : m_search.settings().targetText();
    m_status->setText(FailureText(*m_messenger, outcome));
}

void ControllerSearchDialog::Search()
{
    // The rows and m_reports are cleared together; otherwise the MAC check in AddController would
    // drop every controller that answered a previous search.
    m_list->setRowCount(0);
    m_reports.clear();
    // The port may have come free since the window opened.
    if (!m_search.isOpen())
        m_openError = m_search.Open();
    // Shows the search's own error when the port is open, otherwise the error from opening it;
    // None clears the status line.
    ShowFailure(m_search.isOpen() ? m_search.Search() : m_openError);
}

void ControllerSearchDialog::AddController(const ControllerReport &report)
{
    const QString mac = MacText(report.mac);
    // A linear scan by MAC: the first reply wins, and later replies from the same controller are
    // ignored until the next Search.
    for (const ControllerReport &listed : m_reports) {
        if (listed.mac == report.mac)
            return;
    }
    const ControllerAddressing &settings = report.settings;
    const QString texts[ColumnCount] = {
        AddressText(settings.ipAddress),
        mac,
        AddressText(settings.subnetMask),
        AddressText(settings.gateway),
        settings.IsWanMode() ? QStringLiteral("WAN") : QStringLiteral("LAN"),
        report.hasName ? settings.name : QString(),
        settings.IsWanMode() ? AddressText(settings.serverAddress) : QString(),
        settings.IsWanMode() ? QString::number(settings.serverPort) : QString(),
    };
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setItem(row, column, new QTableWidgetItem(texts[column]));
    // The report is appended after its row, so row n of the table is always m_reports[n].
    m_reports.push_back(report);
    FitColumns();
}

void ControllerSearchDialog::ModifySelected()
{
    const int row = m_list->currentRow();
    // currentRow can be valid while nothing is selected, so both are checked; the size check also
    // guards the m_reports index.
    if (row < 0 || row >= int(m_reports.size()) || m_list->selectedItems().isEmpty()) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSelectItemToModify"));
        return;
    }
    // A copy, not a reference, so it stays valid even if m_reports grows or is cleared while the
    // address dialog is open.
    const ControllerReport report = m_reports[size_t(row)];
    ControllerAddressDialog dialog(m_messenger, report.settings, this);
    // Cancelling, or incomplete input, sends nothing.
    if (m_services.RunDialog(dialog) != QDialog::Accepted || !dialog.isComplete())
        return;
    // The request names the controller by the MAC address from its report.
    const CommError error = m_search.Modify(report.mac, dialog.settings());
    if (error != CommError::None) {
        ShowFailure(error);
        return;
    }
    // This confirms only that the request was sent; the new settings show after another search.
    m_status->setText(Text("ModifyRequestSent", "已发送新的设置，请重新搜索查看结果。"));
}
