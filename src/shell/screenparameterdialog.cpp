#include "shell/screenparameterdialog.h"

#include "comm/serialportlist.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/commmodename.h"
#include "shell/boardsizedialog.h"
#include "shell/modelerrorprompt.h"
#include "shell/settingtext.h"
#include "shell/shellicons.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A unit board's size as the operator reads sizes: width × height.
QString BoardSizeText(int widthDots, int heightDots)
{
    return QStringLiteral("%1 × %2").arg(widthDots).arg(heightDots);
}

const QString DialogSection = QStringLiteral("SetScreenPDlg");
const char *const SelfAdaptingCardName = "自适应卡类型";

// Polarities and network kinds are stored as list positions.
constexpr int NetworkDirect = 0;
constexpr int NetworkWan = 1;

QString Text(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, DialogSection, key, fallbackUtf8);
}

// The label and entries of a list element of the dialog's section, with built-in
// texts for whatever the language leaves empty.
LanguageList ListText(const Messenger *messenger, const char *key, const char *label, QStringList items)
{
    LanguageList list = messenger ? messenger->document().List(DialogSection, QString::fromLatin1(key)) : LanguageList{};
    if (list.label.isEmpty())
        list.label = QString::fromUtf8(label);
    for (int i = 0; i < items.size(); ++i) {
        if (!ItemAt(list, i).isEmpty())
            items[i] = ItemAt(list, i);
    }
    list.items = items;
    return list;
}

// "+" and "−" pictures of the screen list's buttons.
QIcon SignIcon(bool plus)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plus ? QColor(0x2e, 0x8b, 0x3e) : QColor(0xc0, 0x39, 0x2b));
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(5, 9, 10, 2.4));
    if (plus)
        painter.drawRect(QRectF(8.8, 5, 2.4, 10));
    return QIcon(pixmap);
}

// Selects the entry whose value is `value` without telling the change handlers;
// false when there is none.
bool SelectValue(QComboBox *list, int value)
{
    const int index = list->findData(value);
    if (index < 0)
        return false;
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
    return true;
}

void SelectPosition(QComboBox *list, int position)
{
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

bool IsSerial(int commMode)
{
    return commMode == CommSerial || commMode == CommSerialAlt;
}

// A board count box with no count to offer (the card's sizes are not known):
// disabled and showing a dash.
void ShowNoCount(QSpinBox *box)
{
    box->setSpecialValueText(QStringLiteral("–"));
    box->setRange(0, 0);
    box->setEnabled(false);
}

void ShowCounts(QSpinBox *box, int maxCount, int count)
{
    box->setSpecialValueText(QString());
    box->setRange(1, maxCount);
    box->setValue(count);
    box->setEnabled(true);
}

QLabel *FieldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ScreenParameterDialog::ScreenParameterDialog(ProjectDocument *document, Messenger *messenger, const SerialPortList *ports,
                               QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_messenger(messenger)
    , m_ports(ports)
{
    setObjectName(QStringLiteral("setScreenPDlg"));
    BuildControls();
    Retitle();
    if (messenger)
        m_scanModeNames = messenger->document().List(DialogSection, QStringLiteral("ControllerScannings")).items;
    FillSerialPorts();
    FillCardTypes();
    FillScreenList();
}

ScreenParameterDialog::~ScreenParameterDialog() = default;

int ScreenParameterDialog::zoom() const
{
    return m_document ? qMax(1, m_document->zoom()) : 1;
}

// --- Building -------------------------------------------------------------------

void ScreenParameterDialog::BuildControls()
{
    const auto combo = [this](const char *name) {
        auto *list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumWidth(150);
        return list;
    };
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    const auto readOnlyField = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setReadOnly(true);
        return field;
    };

    // Screen list with its two buttons.
    m_screenListLabel = new QLabel(this);
    m_screenList = new QListWidget(this);
    m_screenList->setObjectName(QStringLiteral("screenList"));
    m_screenList->setIconSize(QSize(16, 16));
    m_screenList->setMinimumWidth(150);
    m_addButton = new QToolButton(this);
    m_addButton->setObjectName(QStringLiteral("addScreen"));
    m_addButton->setIcon(SignIcon(true));
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("deleteScreen"));
    m_deleteButton->setIcon(SignIcon(false));
    for (QToolButton *b : {m_addButton, m_deleteButton}) {
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
    }
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(m_addButton);
    listButtons->addWidget(m_deleteButton);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(m_screenListLabel);
    listColumn->addWidget(m_screenList, 1);
    listColumn->addLayout(listButtons);

    // Card type and the compatible-card hint.
    m_basicGroup = new QGroupBox(this);
    m_cardLabel = FieldLabel(m_basicGroup);
    m_cardList = combo("cardList");
    m_hintLabel = FieldLabel(m_basicGroup);
    m_hintField = readOnlyField("hintField");
    auto *basic = new QGridLayout(m_basicGroup);
    basic->addWidget(m_cardLabel, 0, 0);
    basic->addWidget(m_cardList, 0, 1);
    basic->addWidget(m_hintLabel, 1, 0);
    basic->addWidget(m_hintField, 1, 1);
    basic->setColumnStretch(1, 1);

    // Communication: the mode, then the port or the network kind.
    m_commGroup = new QGroupBox(this);
    m_commModeLabel = FieldLabel(m_commGroup);
    m_commModeList = combo("commModeList");
    m_portLabel = FieldLabel(m_commGroup);
    m_portList = combo("portList");
    m_searchPortsButton = button("searchPorts");
    m_networkKindLabel = FieldLabel(m_commGroup);
    m_networkKindList = combo("networkKindList");
    m_controllerAddressButton = button("controllerAddress");
    m_serverAddressButton = button("serverAddress");
    auto *addressButtons = new QHBoxLayout;
    addressButtons->setContentsMargins(0, 0, 0, 0);
    addressButtons->addWidget(m_controllerAddressButton);
    addressButtons->addWidget(m_serverAddressButton);
    addressButtons->addStretch(1);
    auto *port = new QHBoxLayout;
    port->setContentsMargins(0, 0, 0, 0);
    port->addWidget(m_portList, 1);
    port->addWidget(m_searchPortsButton);
    auto *comm = new QGridLayout(m_commGroup);
    comm->addWidget(m_commModeLabel, 0, 0);
    comm->addWidget(m_commModeList, 0, 1);
    comm->addWidget(m_portLabel, 1, 0);
    comm->addLayout(port, 1, 1);
    comm->addWidget(m_networkKindLabel, 2, 0);
    comm->addWidget(m_networkKindList, 2, 1);
    comm->addLayout(addressButtons, 3, 1);
    comm->setColumnStretch(1, 1);

    // Screen: scan mode, unit board, board counts and size, polarities.
    m_screenGroup = new QGroupBox(this);
    m_scanModeLabel = FieldLabel(m_screenGroup);
    m_scanModeList = combo("scanModeList");
    m_boardPointsLabel = FieldLabel(m_screenGroup);
    m_boardSizeLabel = new QLabel(m_screenGroup);
    m_boardSizeLabel->setObjectName(QStringLiteral("boardSize"));
    m_boardSizeButton = button("editBoardSize");
    m_boardSizeButton->setText(QStringLiteral("…"));
    m_boardSizeButton->setFixedWidth(32);
    m_boardCountLabel = FieldLabel(m_screenGroup);
    m_acrossBox = new QSpinBox(this);
    m_acrossBox->setObjectName(QStringLiteral("acrossBox"));
    m_downBox = new QSpinBox(this);
    m_downBox->setObjectName(QStringLiteral("downBox"));
    for (QSpinBox *box : {m_acrossBox, m_downBox}) {
        box->setMinimumWidth(110);
        box->setAccelerated(true);
        ShowNoCount(box);   // until a screen is loaded
        // The counts a card offers depend on the size the other count gives, so a
        // box recomputes its range when the operator turns to it.
        box->installEventFilter(this);
    }
    m_widthLabel = FieldLabel(m_screenGroup);
    m_widthField = readOnlyField("widthField");
    m_heightLabel = FieldLabel(m_screenGroup);
    m_heightField = readOnlyField("heightField");
    m_dataPolarityLabel = FieldLabel(m_screenGroup);
    m_dataPolarityList = combo("dataPolarityList");
    m_oeLabel = FieldLabel(m_screenGroup);
    m_oeList = combo("oeList");
    for (QComboBox *list : {m_dataPolarityList, m_oeList})
        list->setMinimumWidth(110);
    for (QLineEdit *field : {m_widthField, m_heightField})
        field->setMaximumWidth(90);
    auto *boardSize = new QHBoxLayout;
    boardSize->addWidget(m_boardSizeLabel);
    boardSize->addWidget(m_boardSizeButton);
    boardSize->addStretch(1);
    auto *times = new QLabel(QStringLiteral("×"), m_screenGroup);
    auto *boardCounts = new QHBoxLayout;
    boardCounts->addWidget(m_acrossBox, 1);
    boardCounts->addWidget(times);
    boardCounts->addWidget(m_downBox, 1);
    auto *screen = new QGridLayout(m_screenGroup);
    screen->addWidget(m_scanModeLabel, 0, 0);
    screen->addWidget(m_scanModeList, 0, 1, 1, 3);
    screen->addWidget(m_boardPointsLabel, 1, 0);
    screen->addLayout(boardSize, 1, 1, 1, 3);
    screen->addWidget(m_boardCountLabel, 2, 0);
    screen->addLayout(boardCounts, 2, 1, 1, 3);
    screen->addWidget(m_widthLabel, 3, 0);
    screen->addWidget(m_widthField, 3, 1);
    screen->addWidget(m_heightLabel, 3, 2);
    screen->addWidget(m_heightField, 3, 3);
    screen->addWidget(m_dataPolarityLabel, 4, 0);
    screen->addWidget(m_dataPolarityList, 4, 1);
    screen->addWidget(m_oeLabel, 4, 2);
    screen->addWidget(m_oeList, 4, 3);
    screen->setColumnStretch(1, 1);
    screen->setColumnStretch(3, 1);

    m_saveButton = button("saveSettings");
    m_exitButton = button("exitSettings");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);

    auto *settingsColumn = new QVBoxLayout;
    settingsColumn->addWidget(m_basicGroup);
    settingsColumn->addWidget(m_commGroup);
    settingsColumn->addWidget(m_screenGroup);
    settingsColumn->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(listColumn);
    columns->addLayout(settingsColumn, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    setMinimumWidth(680);

    connect(m_screenList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { OnScreenSelected(current); });
    connect(m_addButton, &QToolButton::clicked, this, &ScreenParameterDialog::AddScreen);
    connect(m_deleteButton, &QToolButton::clicked, this, &ScreenParameterDialog::DeleteScreen);
    connect(m_cardList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnCardChanged);
    connect(m_commModeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnCommModeChanged);
    connect(m_portList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPortChanged);
    connect(m_searchPortsButton, &QPushButton::clicked, this, &ScreenParameterDialog::SearchSerialPorts);
    connect(m_networkKindList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnNetworkKindChanged);
    connect(m_controllerAddressButton, &QPushButton::clicked, this, &ScreenParameterDialog::controllerAddressRequested);
    connect(m_serverAddressButton, &QPushButton::clicked, this, &ScreenParameterDialog::serverAddressRequested);
    connect(m_scanModeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnScanModeChanged);
    connect(m_acrossBox, &QSpinBox::valueChanged, this, [this] { OnBoardCountChanged(Axis::Across); });
    connect(m_downBox, &QSpinBox::valueChanged, this, [this] { OnBoardCountChanged(Axis::Down); });
    connect(m_widthField, &QLineEdit::textChanged, this, [this] { OnFieldChanged(Axis::Across); });
    connect(m_heightField, &QLineEdit::textChanged, this, [this] { OnFieldChanged(Axis::Down); });
    connect(m_dataPolarityList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPolarityChanged);
    connect(m_oeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPolarityChanged);
    connect(m_boardSizeButton, &QPushButton::clicked, this, &ScreenParameterDialog::EditBoardSize);
    connect(m_saveButton, &QPushButton::clicked, this, &ScreenParameterDialog::SaveSettings);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ScreenParameterDialog::Retitle()
{
    const Messenger *m = m_messenger;
    setWindowTitle(Text(m, "SetScreenParameters", "设置屏参"));
    m_screenListLabel->setText(Text(m, "DisplayScreenList", "显示屏列表"));
    m_addButton->setToolTip(Text(m, "AddScreen", "增加屏幕"));
    m_deleteButton->setToolTip(Text(m, "DeleteScreen", "删除屏幕"));
    m_basicGroup->setTitle(Text(m, "BasicConfiguration", "基本配置"));
    m_commGroup->setTitle(Text(m, "Communication", "通讯设置"));
    m_cardLabel->setText(Text(m, "Device", "控制组件"));
    const QString commModeLabel = m ? m->document().List(DialogSection, QStringLiteral("CommunicationMode")).label : QString();
    m_commModeLabel->setText(commModeLabel.isEmpty() ? QString::fromUtf8("通讯方式") : commModeLabel);
    m_portLabel->setText(Text(m, "SerialPort", "端口号"));
    m_searchPortsButton->setText(Text(m, "SearchSerialPort", "搜索串口"));
    m_networkKindLabel->setText(CommModeName(m, CommNetwork));
    m_screenGroup->setTitle(Text(m, "ScreenParameter", "显示屏参数"));
    const LanguageList data = ListText(m, "DataPolarity", "数据极性", {QString::fromUtf8("正极性"), QString::fromUtf8("负极性")});
    m_dataPolarityLabel->setText(data.label);
    const LanguageList oe = ListText(m, "OEPolarity", "OE极性", {QString::fromUtf8("低有效"), QString::fromUtf8("高有效")});
    m_oeLabel->setText(oe.label);
    for (auto [list, texts] : {std::pair{m_dataPolarityList, data.items}, std::pair{m_oeList, oe.items}}) {
        const QSignalBlocker blocker(list);
        const int position = list->currentIndex();
        list->clear();
        list->addItems(texts);
        list->setCurrentIndex(position);
    }
    {
        const QSignalBlocker blocker(m_networkKindList);
        const int position = m_networkKindList->currentIndex();
        m_networkKindList->clear();
        m_networkKindList->addItem(Text(m, "Standalone", "单机直连"), NetworkDirect);
        m_networkKindList->addItem(Text(m, "WAN", "广域网"), NetworkWan);
        m_networkKindList->setCurrentIndex(position);
    }
    m_controllerAddressButton->setText(Text(m, "DeviceConfiguration", "控制器IP配置"));
    m_serverAddressButton->setText(Text(m, "ServerConfiguration", "服务器IP配置"));
    const QString scanLabel = m ? m->document().List(DialogSection, QStringLiteral("ControllerScannings")).label : QString();
    m_scanModeLabel->setText(scanLabel.isEmpty() ? QString::fromUtf8("扫描方式") : scanLabel);
    m_boardCountLabel->setText(Text(m, "ScreenNums", "单元板数"));
    m_boardPointsLabel->setText(Text(m, "ScreenPoints", "单元板点数"));
    m_widthLabel->setText(Text(m, "ScreenWidth", "屏宽"));
    m_heightLabel->setText(Text(m, "ScreenHeight", "屏高"));
    m_hintLabel->setText(Text(m, "AvailableDevice", "适配卡类型"));
    m_saveButton->setText(Text(m, "SaveSettings", "保存设置"));
    m_exitButton->setText(Text(m, "Exit", "退出设置"));

    // The three groups' first columns line up.
    const QList<QLabel *> firstColumn{m_cardLabel, m_hintLabel, m_commModeLabel, m_portLabel, m_networkKindLabel,
                                      m_scanModeLabel, m_boardPointsLabel, m_boardCountLabel, m_widthLabel,
                                      m_dataPolarityLabel};
    int widthPixels = 0;
    for (QLabel *label : firstColumn) {
        label->setMinimumWidth(0);
        widthPixels = qMax(widthPixels, label->sizeHint().width());
    }
    for (QLabel *label : firstColumn)
        label->setMinimumWidth(widthPixels);
}

void ScreenParameterDialog::FillScreenList()
{
    if (!m_document)
        return;
    QListWidgetItem *current = nullptr;
    const Screen *currentScreen = m_document->screen(m_document->CurrentScreen());
    {
        const QSignalBlocker blocker(m_screenList);
        for (const NodeId node : m_document->screenNodes()) {
            const Screen *screen = m_document->screen(node);
            if (!screen)
                continue;
            auto *item = new QListWidgetItem(ShellIcons::KindIcon(KindScreen), screen->Name, m_screenList);
            m_copies.emplace(item, *screen);
            if (!current && currentScreen && screen->Name == currentScreen->Name)
                current = item;
        }
        m_screenList->setCurrentItem(current);
    }
    OnScreenSelected(current);
}

void ScreenParameterDialog::FillCardTypes()
{
    const QSignalBlocker blocker(m_cardList);
    m_cardList->clear();
    m_cardList->addItem(Text(m_messenger, "Self-adaption", SelfAdaptingCardName), 0);
    for (const ControllerCard &card : LedConfig().CardTypes())
        m_cardList->addItem(card.section, int(card.number));
}

void ScreenParameterDialog::FillSerialPorts()
{
    const QSignalBlocker blocker(m_portList);
    m_portList->clear();
    if (!m_ports)
        return;
    for (const SerialPortEntry &port : m_ports->AvailablePorts())
        m_portList->addItem(QStringLiteral("%1 (%2)").arg(port.name(), port.device), port.portNumber);
    m_portList->setCurrentIndex(m_portList->count() > 0 ? 0 : -1);
}

// --- Loading a copy -------------------------------------------------------------

void ScreenParameterDialog::OnScreenSelected(QListWidgetItem *item)
{
    const auto found = m_copies.find(item);
    m_copy = found == m_copies.end() ? nullptr : &found->second;
    if (m_copy)
        LoadCopy();
}

void ScreenParameterDialog::LoadCopy()
{
    // The fields start from the copy's own size, so that a scan mode applied while
    // loading keeps it.
    SetField(m_widthField, m_copy->Width / zoom());
    SetField(m_heightField, m_copy->Height / zoom());
    if (!SelectValue(m_cardList, m_copy->Controller))
        SelectPosition(m_cardList, -1);
    FillCommModes();
    FillScanModes();
    SelectPosition(m_oeList, m_copy->OE);
    SelectPosition(m_dataPolarityList, m_copy->DataPolarity);
    RefillBoardCounts();
    UpdateHint();
}

void ScreenParameterDialog::FillCommModes()
{
    {
        const QSignalBlocker blocker(m_commModeList);
        m_commModeList->clear();
        for (const int mode : LedConfig().CommModeList(m_copy->Controller)) {
            const QString name = CommModeName(m_messenger, mode);
            m_commModeList->addItem(name.isEmpty() ? QString::number(mode) : name, mode);
        }
    }
    if (SelectValue(m_commModeList, m_copy->CommMode)) {
        ShowChannelControls();
    } else if (m_commModeList->count() > 0) {
        SelectPosition(m_commModeList, 0);
        OnCommModeChanged();
    } else {
        ShowChannelControls();
    }
}

void ScreenParameterDialog::ShowChannelControls()
{
    const bool serial = IsSerial(m_copy->CommMode);
    const bool network = m_copy->CommMode == CommNetwork;
    for (QWidget *w : {static_cast<QWidget *>(m_portLabel), static_cast<QWidget *>(m_portList),
                       static_cast<QWidget *>(m_searchPortsButton)})
        w->setVisible(serial);
    m_networkKindLabel->setVisible(network);
    m_networkKindList->setVisible(network);
    if (serial && !SelectValue(m_portList, m_copy->PortNumber) && m_portList->count() > 0) {
        // A port the computer does not have: the screen takes the first listed one.
        SelectPosition(m_portList, 0);
        m_copy->PortNumber = quint8(m_portList->currentData().toInt());
    }
    if (network)
        SelectPosition(m_networkKindList, m_copy->NetworkKind);
    const bool wan = network && m_copy->NetworkKind == NetworkWan;
    m_controllerAddressButton->setVisible(wan);
    m_serverAddressButton->setVisible(wan);
}

void ScreenParameterDialog::FillScanModes()
{
    {
        const QSignalBlocker blocker(m_scanModeList);
        m_scanModeList->clear();
        const LedConfig config;
        for (const int scanMode : config.ScanModeList(m_copy->Controller)) {
            const QString name = scanMode < m_scanModeNames.size() && !m_scanModeNames[scanMode].isEmpty()
                                     ? m_scanModeNames[scanMode]
                                     : config.ScanModeName(scanMode);
            m_scanModeList->addItem(name, scanMode);
        }
    }
    if (SelectValue(m_scanModeList, m_copy->ScanMode)) {
        const LedConfig config;
        m_boardWidthDots = qMax(1, config.PerWidthDots(m_copy->ScanMode));
        m_boardHeightDots = qMax(1, config.PerHeightDots(m_copy->ScanMode));
        m_boardSizeLabel->setText(BoardSizeText(m_boardWidthDots, m_boardHeightDots));
    } else if (m_scanModeList->count() > 0) {
        SelectPosition(m_scanModeList, 0);
        ApplyScanMode(m_scanModeList->currentData().toInt());
    }
}

// --- Changes --------------------------------------------------------------------

void ScreenParameterDialog::OnCardChanged()
{
    if (!m_copy || m_cardList->currentIndex() < 0)
        return;
    m_copy->Controller = quint8(m_cardList->currentData().toInt());
    FillCommModes();
    FillScanModes();
    RefillBoardCounts();
    UpdateHint();
}

void ScreenParameterDialog::OnCommModeChanged()
{
    if (!m_copy || m_commModeList->currentIndex() < 0)
        return;
    m_copy->CommMode = quint8(m_commModeList->currentData().toInt());
    ShowChannelControls();
    UpdateHint();
}

void ScreenParameterDialog::OnPortChanged()
{
    if (m_copy && m_portList->currentIndex() >= 0)
        m_copy->PortNumber = quint8(m_portList->currentData().toInt());
}

void ScreenParameterDialog::OnNetworkKindChanged()
{
    if (!m_copy || m_networkKindList->currentIndex() < 0)
        return;
    m_copy->NetworkKind = quint8(m_networkKindList->currentIndex());
    ShowChannelControls();
}

void ScreenParameterDialog::OnScanModeChanged()
{
    if (m_copy && m_scanModeList->currentIndex() >= 0)
        ApplyScanMode(m_scanModeList->currentData().toInt());
}

void ScreenParameterDialog::ApplyScanMode(int scanMode)
{
    const LedConfig config;
    m_copy->ScanMode = quint8(scanMode);
    // A section without OE or Data keeps the screen's polarity: the fields are one
    // bit on the controller, and "no choice" must not reach it.
    const int oe = config.ScanOE(scanMode);
    if (oe == 0 || oe == 1)
        m_copy->OE = quint8(oe);
    const int data = config.ScanData(scanMode);
    if (data == 0 || data == 1)
        m_copy->DataPolarity = quint8(data);
    SelectPosition(m_oeList, m_copy->OE);
    SelectPosition(m_dataPolarityList, m_copy->DataPolarity);
    if (const int widthDots = FieldDots(m_widthField); widthDots > 0)
        m_copy->Width = quint16(zoom() * widthDots);
    if (const int heightDots = FieldDots(m_heightField); heightDots > 0)
        m_copy->Height = quint16(zoom() * heightDots);
    m_copy->Colors = quint8(config.ScanColors(scanMode));
    // A board of no size would make every count infinite.
    m_boardWidthDots = qMax(1, config.PerWidthDots(scanMode));
    m_boardHeightDots = qMax(1, config.PerHeightDots(scanMode));
    m_boardSizeLabel->setText(BoardSizeText(m_boardWidthDots, m_boardHeightDots));
    RefillBoardCounts();
    UpdateHint();
}

MaxScreenSize ScreenParameterDialog::CurrentMaxSize() const
{
    if (!m_copy)
        return {};
    return LedConfig().MaxSize(m_copy->Controller, m_copy->Colors, m_copy->ScanMode, m_copy->Width / zoom(),
                               m_copy->Height / zoom());
}

void ScreenParameterDialog::RefillBoardCounts()
{
    const MaxScreenSize maxSize = CurrentMaxSize();
    RefillBoardCount(Axis::Across, maxSize);
    RefillBoardCount(Axis::Down, maxSize);
}

void ScreenParameterDialog::RefillBoardCount(Axis axis, const MaxScreenSize &maxSize)
{
    if (!m_copy)
        return;
    const bool across = axis == Axis::Across;
    QSpinBox *box = across ? m_acrossBox : m_downBox;
    const int boardDots = across ? m_boardWidthDots : m_boardHeightDots;
    const int screenDots = (across ? m_copy->Width : m_copy->Height) / zoom();
    const int maxCount = (across ? maxSize.widthDots : maxSize.heightDots) / boardDots;
    {
        const QSignalBlocker blocker(box);
        // Without a known size (a card whose sizes are not configured) nothing is
        // offered and the screen keeps its size.
        if (!maxSize.IsKnown() || maxCount < 1) {
            ShowNoCount(box);
            return;
        }
        // A size the card cannot take starts again from one board.
        const int wanted = screenDots / boardDots;
        ShowCounts(box, maxCount, wanted >= 1 && wanted <= maxCount ? wanted : 1);
    }
    SetField(across ? m_widthField : m_heightField, box->value() * boardDots);
}

void ScreenParameterDialog::OnBoardCountChanged(Axis axis)
{
    const QSpinBox *box = axis == Axis::Across ? m_acrossBox : m_downBox;
    if (!m_copy || !box->isEnabled() || box->value() < 1)
        return;
    const int boardDots = axis == Axis::Across ? m_boardWidthDots : m_boardHeightDots;
    SetField(axis == Axis::Across ? m_widthField : m_heightField, box->value() * boardDots);
}

bool ScreenParameterDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_acrossBox || watched == m_downBox))
        RefillBoardCount(watched == m_acrossBox ? Axis::Across : Axis::Down, CurrentMaxSize());
    return QDialog::eventFilter(watched, event);
}

void ScreenParameterDialog::SetField(QLineEdit *field, int valueDots)
{
    field->setText(QString::number(valueDots));
}

int ScreenParameterDialog::FieldDots(const QLineEdit *field) const
{
    return field->text().toInt();
}

void ScreenParameterDialog::OnFieldChanged(Axis axis)
{
    if (!m_copy)
        return;
    const int valueDots = FieldDots(axis == Axis::Across ? m_widthField : m_heightField);
    quint16 &sizeUnits = axis == Axis::Across ? m_copy->Width : m_copy->Height;
    // A field showing the copy's own size leaves it alone (it may not be a multiple of the zoom).
    if (valueDots <= 0 || valueDots == sizeUnits / zoom())
        return;
    sizeUnits = quint16(zoom() * valueDots);
    UpdateHint();
}

void ScreenParameterDialog::OnPolarityChanged()
{
    if (!m_copy)
        return;
    if (m_dataPolarityList->currentIndex() >= 0)
        m_copy->DataPolarity = quint8(m_dataPolarityList->currentIndex());
    if (m_oeList->currentIndex() >= 0)
        m_copy->OE = quint8(m_oeList->currentIndex());
}

void ScreenParameterDialog::UpdateHint()
{
    QString hint;
    if (m_copy && m_copy->Controller == 0)
        hint = LedConfig().CompatibleCards(m_copy->CommMode, m_copy->ScanMode, m_copy->Width / zoom(),
                                           m_copy->Height / zoom());
    m_hintField->setText(hint);
    m_hintField->setCursorPosition(0);
    m_hintField->setToolTip(hint);
}

void ScreenParameterDialog::EditBoardSize()
{
    if (!m_copy)
        return;
    BoardSizeDialog dialog(m_copy->ScanMode, m_messenger, this);
    m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
    ApplyScanMode(m_copy->ScanMode);
}

void ScreenParameterDialog::SearchSerialPorts()
{
    FillSerialPorts();
    if (m_copy)
        ShowChannelControls();
}

// --- The copies and the project -------------------------------------------------

const Screen *ScreenParameterDialog::selectedCopy() const
{
    return m_copy;
}

const Screen *ScreenParameterDialog::copyOf(const QString &name) const
{
    for (const auto &[item, copy] : m_copies) {
        if (copy.Name == name)
            return &copy;
    }
    return nullptr;
}

bool ScreenParameterDialog::SelectScreen(const QString &name)
{
    for (int row = 0; row < m_screenList->count(); ++row) {
        if (m_screenList->item(row)->text() == name) {
            m_screenList->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void ScreenParameterDialog::AddScreen()
{
    if (!m_document)
        return;
    if (m_screenList->count() > MaxListedScreens) {
        ShowModelError(m_messenger, ModelError::TooManyScreens);
        return;
    }
    // The dialog lists the project's screens by name, so the project's automatic
    // name is also free among the listed ones.
    const LedConfig config;
    Screen copy(config.NewScreenDefaults());
    copy.Name = m_document->AutomaticName(NoNode, KindScreen);
    if (m_cardList->currentIndex() >= 0)
        copy.Controller = quint8(m_cardList->currentData().toInt());
    if (m_commModeList->currentIndex() >= 0)
        copy.CommMode = quint8(m_commModeList->currentData().toInt());
    if (IsSerial(copy.CommMode) && m_portList->currentIndex() >= 0)
        copy.PortNumber = quint8(m_portList->currentData().toInt());
    if (copy.CommMode == CommNetwork && m_networkKindList->currentIndex() >= 0)
        copy.NetworkKind = quint8(m_networkKindList->currentIndex());
    if (const int widthDots = FieldDots(m_widthField); widthDots > 0)
        copy.Width = quint16(zoom() * widthDots);
    else
        copy.Width = quint16(zoom() * copy.Width);
    if (const int heightDots = FieldDots(m_heightField); heightDots > 0)
        copy.Height = quint16(zoom() * heightDots);
    else
        copy.Height = quint16(zoom() * copy.Height);
    if (m_scanModeList->currentIndex() >= 0) {
        copy.ScanMode = quint8(m_scanModeList->currentData().toInt());
        copy.Colors = quint8(config.ScanColors(copy.ScanMode));
    }
    if (m_oeList->currentIndex() >= 0)
        copy.OE = quint8(m_oeList->currentIndex());
    if (m_dataPolarityList->currentIndex() >= 0)
        copy.DataPolarity = quint8(m_dataPolarityList->currentIndex());

    const Result<NodeId, ModelError> added = m_document->AddScreen(std::make_unique<Screen>(copy));
    if (!added.ok()) {
        ShowModelError(m_messenger, added.error);
        return;
    }
    const NodeId node = added.value;
    auto *item = new QListWidgetItem(ShellIcons::KindIcon(KindScreen), copy.Name, m_screenList);
    m_copies.emplace(item, copy);
    m_screenList->setCurrentItem(item);
    m_document->SelectNode(node);
}

void ScreenParameterDialog::DeleteScreen()
{
    if (!m_document)
        return;
    QListWidgetItem *item = m_screenList->currentItem();
    if (!item) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSelectTheScreenIermsToDeleteFirst"));
        return;
    }
    if (m_screenList->count() <= 1) {
        ShowModelError(m_messenger, ModelError::LastScreen);
        return;
    }
    const QString name = item->text();
    m_copy = nullptr;
    m_copies.erase(item);
    delete item;   // the list selects a neighbour, whose copy is loaded
    const NodeId node = m_document->ScreenByName(name);
    if (node != NoNode)
        m_document->DeleteScreen(node);
    // The tree keeps a selection: the screen the dialog now shows.
    if (m_document->selectedNode() == NoNode && m_copy)
        m_document->SelectNode(m_document->ScreenByName(m_copy->Name));
}

bool ScreenParameterDialog::SaveSettings()
{
    if (!m_document)
        return false;
    constexpr MessageStyle ClearQuestion{MessageButtons::OkCancel, MessageIcon::Information};
    bool asked = false;
    for (int row = 0; row < m_screenList->count(); ++row) {
        const auto found = m_copies.find(m_screenList->item(row));
        if (found == m_copies.end())
            continue;
        const Screen &copy = found->second;
        const NodeId node = m_document->ScreenByName(copy.Name);
        const Screen *screen = m_document->screen(node);
        if (!screen)
            continue;
        if (screen->Width != copy.Width || screen->Height != copy.Height || screen->Colors != copy.Colors) {
            if (!asked) {
                asked = true;
                if (!m_messenger || !IsAccepted(m_messenger->Message(
                        QStringLiteral("ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue"),
                        ClearQuestion)))
                    return false;
            }
            for (const NodeId programNode : std::vector<NodeId>(m_document->childrenOf(node)))
                m_document->DeleteProgram(programNode, true);
        }
        m_document->EditScreen(node, [&copy](Screen &record) { record = copy; });
        m_document->SelectNode(node);
    }
    accept();
    return true;
}
