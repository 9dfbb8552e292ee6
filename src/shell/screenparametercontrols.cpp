/*
 * Creates and lays out the widgets of the screen parameter dialog and fills their texts from the
 * language file, with no behaviour of its own. Build must run once before Retitle, because Retitle
 * writes into the labels, groups and lists that Build creates; Retitle can run again on a language
 * change. The layout puts the screen list and its plus and minus buttons in a left column, and the
 * card, communication and screen groups in a right column above the save and exit buttons. Every
 * text has a built-in fallback, so a missing messenger or a missing key still leaves readable
 * controls.
 */
#include "shell/screenparametercontrols.h"

#include "model/screen.h"
#include "persistence/messenger.h"
#include "shell/commmodename.h"
#include "shell/settingtext.h"

#include <QComboBox>
#include <QDialog>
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

namespace {

// The label and entries of a list element of the dialog's section, with built-in
// texts for whatever the language leaves empty.
LanguageList ListText(const Messenger *messenger, const char *key, const char *label, QStringList items)
{
    // With no messenger the list starts empty, so the label and all entries take the built-in
    // words.
    LanguageList list = messenger ? messenger->document().List(ScreenParameterControls::Section(), QString::fromLatin1(key))
                                  : LanguageList{};
    if (list.label.isEmpty())
        list.label = QString::fromUtf8(label);
    // Each built-in entry is replaced by the language entry at the same position when that entry
    // is non-empty; the result always has exactly as many entries as the built-in list, so extra
    // language entries are dropped.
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
    // Drawn on a transparent 20×20 pixmap: an 18-pixel disc inset by one pixel, a horizontal bar
    // across its middle, and, for plus only, a vertical bar of the same size crossing it.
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

QLabel *FieldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Right alignment puts each field label against its control once Retitle gives all
    // first-column labels one minimum width.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

QString ScreenParameterControls::Text(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, Section(), key, fallbackUtf8);
}

void ScreenParameterControls::Build(QDialog *dialog)
{
    // The helpers parent every widget to the dialog; adding them to a group's layout later moves
    // them into that group.
    const auto combo = [dialog](const char *name) {
        auto *list = new QComboBox(dialog);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumWidth(150);
        return list;
    };
    const auto button = [dialog](const char *name) {
        auto *b = new QPushButton(dialog);
        b->setObjectName(QString::fromLatin1(name));
        // With auto default off, a focused button does not become the dialog's default button,
        // which the Return key would press.
        b->setAutoDefault(false);
        return b;
    };
    const auto readOnlyField = [dialog](const char *name) {
        auto *field = new QLineEdit(dialog);
        field->setObjectName(QString::fromLatin1(name));
        // Read-only fields show computed values that the operator can select but not type into.
        field->setReadOnly(true);
        return field;
    };

    // Screen list with its two buttons.
    screenListLabel = new QLabel(dialog);
    screenList = new QListWidget(dialog);
    screenList->setObjectName(QStringLiteral("screenList"));
    screenList->setIconSize(QSize(16, 16));
    screenList->setMinimumWidth(150);
    addButton = new QToolButton(dialog);
    addButton->setObjectName(QStringLiteral("addScreen"));
    addButton->setIcon(SignIcon(true));
    deleteButton = new QToolButton(dialog);
    deleteButton->setObjectName(QStringLiteral("deleteScreen"));
    deleteButton->setIcon(SignIcon(false));
    for (QToolButton *b : {addButton, deleteButton}) {
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
    }
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(addButton);
    listButtons->addWidget(deleteButton);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(screenListLabel);
    // Stretch factor 1 gives the list the spare height of the left column.
    listColumn->addWidget(screenList, 1);
    listColumn->addLayout(listButtons);

    // Card type and the compatible-card hint.
    basicGroup = new QGroupBox(dialog);
    cardLabel = FieldLabel(basicGroup);
    cardList = combo("cardList");
    hintLabel = FieldLabel(basicGroup);
    hintField = readOnlyField("hintField");
    auto *basic = new QGridLayout(basicGroup);
    basic->addWidget(cardLabel, 0, 0);
    basic->addWidget(cardList, 0, 1);
    basic->addWidget(hintLabel, 1, 0);
    basic->addWidget(hintField, 1, 1);
    basic->setColumnStretch(1, 1);

    // Communication: the mode, then the port or the network kind.
    commGroup = new QGroupBox(dialog);
    commModeLabel = FieldLabel(commGroup);
    commModeList = combo("commModeList");
    portLabel = FieldLabel(commGroup);
    portList = combo("portList");
    // The port row pairs the list, which takes the spare width, with the search button.
    searchPortsButton = button("searchPorts");
    networkKindLabel = FieldLabel(commGroup);
    networkKindList = combo("networkKindList");
    controllerAddressButton = button("controllerAddress");
    serverAddressButton = button("serverAddress");
    auto *addressButtons = new QHBoxLayout;
    addressButtons->setContentsMargins(0, 0, 0, 0);
    addressButtons->addWidget(controllerAddressButton);
    addressButtons->addWidget(serverAddressButton);
    addressButtons->addStretch(1);
    auto *port = new QHBoxLayout;
    port->setContentsMargins(0, 0, 0, 0);
    port->addWidget(portList, 1);
    port->addWidget(searchPortsButton);
    auto *comm = new QGridLayout(commGroup);
    comm->addWidget(commModeLabel, 0, 0);
    comm->addWidget(commModeList, 0, 1);
    comm->addWidget(portLabel, 1, 0);
    comm->addLayout(port, 1, 1);
    comm->addWidget(networkKindLabel, 2, 0);
    comm->addWidget(networkKindList, 2, 1);
    // The address buttons sit under the network kind list in the control column, with no label of
    // their own.
    comm->addLayout(addressButtons, 3, 1);
    comm->setColumnStretch(1, 1);

    // Screen: scan mode, unit board, board counts and size, polarities.
    screenGroup = new QGroupBox(dialog);
    scanModeLabel = FieldLabel(screenGroup);
    scanModeList = combo("scanModeList");
    boardPointsLabel = FieldLabel(screenGroup);
    boardSizeLabel = new QLabel(screenGroup);
    boardSizeLabel->setObjectName(QStringLiteral("boardSize"));
    boardSizeButton = button("editBoardSize");
    boardSizeButton->setText(QStringLiteral("…"));
    boardSizeButton->setFixedWidth(32);
    boardCountLabel = FieldLabel(screenGroup);
    acrossBox = new QSpinBox(dialog);
    acrossBox->setObjectName(QStringLiteral("acrossBox"));
    downBox = new QSpinBox(dialog);
    downBox->setObjectName(QStringLiteral("downBox"));
    for (QSpinBox *box : {acrossBox, downBox}) {
        box->setMinimumWidth(110);
        // Acceleration speeds up the steps while an arrow is held down.
        box->setAccelerated(true);
    }
    widthLabel = FieldLabel(screenGroup);
    widthField = readOnlyField("widthField");
    heightLabel = FieldLabel(screenGroup);
    heightField = readOnlyField("heightField");
    dataPolarityLabel = FieldLabel(screenGroup);
    dataPolarityList = combo("dataPolarityList");
    oeLabel = FieldLabel(screenGroup);
    oeList = combo("oeList");
    for (QComboBox *list : {dataPolarityList, oeList})
        list->setMinimumWidth(110);
    for (QLineEdit *field : {widthField, heightField})
        field->setMaximumWidth(90);
    auto *boardSize = new QHBoxLayout;
    boardSize->addWidget(boardSizeLabel);
    boardSize->addWidget(boardSizeButton);
    boardSize->addStretch(1);
    auto *times = new QLabel(QStringLiteral("×"), screenGroup);
    auto *boardCounts = new QHBoxLayout;
    boardCounts->addWidget(acrossBox, 1);
    boardCounts->addWidget(times);
    boardCounts->addWidget(downBox, 1);
    // The screen grid has four columns, with labels in 0 and 2 and controls in 1 and 3; the scan
    // mode, board size and count rows span columns 1-3 so they line up with the width and height
    // pair below.
    auto *screen = new QGridLayout(screenGroup);
    screen->addWidget(scanModeLabel, 0, 0);
    screen->addWidget(scanModeList, 0, 1, 1, 3);
    screen->addWidget(boardPointsLabel, 1, 0);
    screen->addLayout(boardSize, 1, 1, 1, 3);
    screen->addWidget(boardCountLabel, 2, 0);
    screen->addLayout(boardCounts, 2, 1, 1, 3);
    screen->addWidget(widthLabel, 3, 0);
    screen->addWidget(widthField, 3, 1);
    screen->addWidget(heightLabel, 3, 2);
    screen->addWidget(heightField, 3, 3);
    screen->addWidget(dataPolarityLabel, 4, 0);
    screen->addWidget(dataPolarityList, 4, 1);
    screen->addWidget(oeLabel, 4, 2);
    screen->addWidget(oeList, 4, 3);
    // Columns 1 and 3 share the spare width equally.
    screen->setColumnStretch(1, 1);
    screen->setColumnStretch(3, 1);

    saveButton = button("saveSettings");
    exitButton = button("exitSettings");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);

    auto *settingsColumn = new QVBoxLayout;
    settingsColumn->addWidget(basicGroup);
    settingsColumn->addWidget(commGroup);
    settingsColumn->addWidget(screenGroup);
    settingsColumn->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(listColumn);
    // The settings column takes the spare width; the list column keeps its minimum.
    columns->addLayout(settingsColumn, 1);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    dialog->setMinimumWidth(680);
}

void ScreenParameterControls::Retitle(QDialog *dialog, const Messenger *m)
{
    dialog->setWindowTitle(Text(m, "SetScreenParameters", "设置屏参"));
    screenListLabel->setText(Text(m, "DisplayScreenList", "显示屏列表"));
    addButton->setToolTip(Text(m, "AddScreen", "增加屏幕"));
    deleteButton->setToolTip(Text(m, "DeleteScreen", "删除屏幕"));
    basicGroup->setTitle(Text(m, "BasicConfiguration", "基本配置"));
    commGroup->setTitle(Text(m, "Communication", "通讯设置"));
    cardLabel->setText(Text(m, "Device", "控制组件"));
    // The communication mode and scan mode labels come from the label of a language list, not from
    // a plain key, with built-in words when that label is empty or there is no messenger.
    const QString commModeTitle = m ? m->document().List(Section(), QStringLiteral("CommunicationMode")).label : QString();
    commModeLabel->setText(commModeTitle.isEmpty() ? QString::fromUtf8("通讯方式") : commModeTitle);
    portLabel->setText(Text(m, "SerialPort", "端口号"));
    searchPortsButton->setText(Text(m, "SearchSerialPort", "搜索串口"));
    // The network kind row uses the name of the network communication mode as its label.
    networkKindLabel->setText(CommModeName(m, CommNetwork));
    screenGroup->setTitle(Text(m, "ScreenParameter", "显示屏参数"));
    // Polarity entries are positions: for data polarity and for OE alike, 0 is the first built-in
    // entry and 1 the second, and the dialog stores currentIndex() as the value.
    const LanguageList data = ListText(m, "DataPolarity", "数据极性", {QString::fromUtf8("正极性"), QString::fromUtf8("负极性")});
    dataPolarityLabel->setText(data.label);
    const LanguageList oe = ListText(m, "OEPolarity", "OE极性", {QString::fromUtf8("低有效"), QString::fromUtf8("高有效")});
    oeLabel->setText(oe.label);
    // Signals are blocked while the entries are replaced, so change handlers never see the clear;
    // the old position is then restored, so a language change keeps the choice, and -1 stays
    // unselected.
    for (auto [list, texts] : {std::pair{dataPolarityList, data.items}, std::pair{oeList, oe.items}}) {
        const QSignalBlocker blocker(list);
        const int position = list->currentIndex();
        list->clear();
        list->addItems(texts);
        list->setCurrentIndex(position);
    }
    {
        const QSignalBlocker blocker(networkKindList);
        const int position = networkKindList->currentIndex();
        networkKindList->clear();
        // Entries follow the NetworkDirect, NetworkWan order, so each position equals the stored
        // kind; each entry also carries that value as its data.
        networkKindList->addItem(Text(m, "Standalone", "单机直连"), NetworkDirect);
        networkKindList->addItem(Text(m, "WAN", "广域网"), NetworkWan);
        networkKindList->setCurrentIndex(position);
    }
    controllerAddressButton->setText(Text(m, "DeviceConfiguration", "控制器IP配置"));
    serverAddressButton->setText(Text(m, "ServerConfiguration", "服务器IP配置"));
    const QString scanModeTitle = m ? m->document().List(Section(), QStringLiteral("ControllerScannings")).label : QString();
    scanModeLabel->setText(scanModeTitle.isEmpty() ? QString::fromUtf8("扫描方式") : scanModeTitle);
    boardCountLabel->setText(Text(m, "ScreenNums", "单元板数"));
    boardPointsLabel->setText(Text(m, "ScreenPoints", "单元板点数"));
    widthLabel->setText(Text(m, "ScreenWidth", "屏宽"));
    heightLabel->setText(Text(m, "ScreenHeight", "屏高"));
    hintLabel->setText(Text(m, "AvailableDevice", "适配卡类型"));
    saveButton->setText(Text(m, "SaveSettings", "保存设置"));
    exitButton->setText(Text(m, "Exit", "退出设置"));

    // The three groups' first columns line up.
    const QList<QLabel *> firstColumn{cardLabel, hintLabel, commModeLabel, portLabel, networkKindLabel,
                                      scanModeLabel, boardPointsLabel, boardCountLabel, widthLabel,
                                      dataPolarityLabel};
    // Each label's minimum is reset before its hint is read, then all ten labels get the widest
    // hint: one 120-pixel label among 80-pixel ones makes every label 120 wide, which lines up the
    // second column across the three groups.
    int widthPixels = 0;
    for (QLabel *label : firstColumn) {
        label->setMinimumWidth(0);
        widthPixels = qMax(widthPixels, label->sizeHint().width());
    }
    for (QLabel *label : firstColumn)
        label->setMinimumWidth(widthPixels);
}
