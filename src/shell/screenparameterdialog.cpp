/*
 * Edits the screens of a project through one Screen copy per list item; m_copy points at the copy
 * of the selected item. Every control handler writes straight into that copy, and every
 * programmatic refill blocks the control's signals, so loading a copy never writes back into it.
 * Adding and deleting a screen change the project at once, while edited parameters reach it only
 * through SaveSettings; Exit rejects and drops them. The card, communication modes, scan modes,
 * board counts and compatible-card hint form a chain: changing an earlier one refills the later
 * ones from the LED configuration.
 */
#include "shell/screenparameterdialog.h"

#include "comm/serialportlist.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/commmodename.h"
#include "shell/boardsizedialog.h"
#include "shell/modelerrorprompt.h"
#include "shell/shellicons.h"
#include "shell/shellservices.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

namespace {

// A unit board's size as the operator reads sizes: width × height.
QString BoardSizeText(int widthDots, int heightDots)
{
    // Example: 32 and 16 give 32 × 16.
    return QStringLiteral("%1 × %2").arg(widthDots).arg(heightDots);
}

// Built-in name of list position 0, whose value 0 means no fixed card and enables the
// compatible-card hint.
const char *const SelfAdaptingCardName = "自适应卡类型";

// Selects the entry whose value is `value` without telling the change handlers;
// false when there is none.
bool SelectValue(QComboBox *list, int value)
{
    // Matches the item data, not the position; when values repeat, the first entry wins.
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
    // A position outside 0..count-1 clears the selection, as -1 does.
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
    // A range of 0 to 0 keeps the value at the minimum, and at the minimum the special value text
    // is shown in place of the number.
    box->setRange(0, 0);
    box->setEnabled(false);
}

void ShowCounts(QSpinBox *box, int maxCount, int count)
{
    // Clearing the special text stops the new minimum of 1 from being shown as a dash.
    box->setSpecialValueText(QString());
    box->setRange(1, maxCount);
    // setValue clamps the count into the range set just before.
    box->setValue(count);
    box->setEnabled(true);
}

} // namespace

ScreenParameterDialog::ScreenParameterDialog(ProjectDocument *document, Messenger *messenger,
                                             ShellServices &services, const SerialPortList *ports, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_messenger(messenger)
    , m_ports(ports)
    , m_services(services)
{
    setObjectName(QStringLiteral("setScreenPDlg"));
    // Build comes before Retitle, which writes into its widgets. Ports and card types are filled
    // before the screen list, because selecting the first screen loads its copy into those lists.
    m_controls.Build(this);
    for (QSpinBox *box : {m_controls.acrossBox, m_controls.downBox}) {
        ShowNoCount(box);   // until a screen is loaded
        // The counts a card offers depend on the size the other count gives, so a
        // box recomputes its range when the operator turns to it.
        box->installEventFilter(this);
    }
    ConnectControls();
    m_controls.Retitle(this, messenger);
    // Scan mode names are indexed by scan mode number; without a messenger the list stays empty
    // and FillScanModes uses the configuration's names.
    if (messenger)
        m_scanModeNames =
            messenger->document().List(ScreenParameterControls::Section(), QStringLiteral("ControllerScannings")).items;
    FillSerialPorts();
    FillCardTypes();
    FillScreenList();
}

ScreenParameterDialog::~ScreenParameterDialog() = default;

int ScreenParameterDialog::zoom() const
{
    // Stored sizes are divided by the zoom to get LED dots, so the zoom is kept at least 1, and is
    // 1 without a document.
    return m_document ? qMax(1, m_document->zoom()) : 1;
}

// --- Building -------------------------------------------------------------------

void ScreenParameterDialog::ConnectControls()
{
    // Only the new current item is used; the previous item's copy keeps its edits.
    connect(m_controls.screenList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { OnScreenSelected(current); });
    connect(m_controls.addButton, &QToolButton::clicked, this, &ScreenParameterDialog::AddScreen);
    connect(m_controls.deleteButton, &QToolButton::clicked, this, &ScreenParameterDialog::DeleteScreen);
    connect(m_controls.cardList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnCardChanged);
    connect(m_controls.commModeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnCommModeChanged);
    connect(m_controls.portList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPortChanged);
    connect(m_controls.searchPortsButton, &QPushButton::clicked, this, &ScreenParameterDialog::SearchSerialPorts);
    connect(m_controls.networkKindList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnNetworkKindChanged);
    // The address buttons are forwarded as the dialog's own signals and change nothing here.
    connect(m_controls.controllerAddressButton, &QPushButton::clicked, this, &ScreenParameterDialog::controllerAddressRequested);
    connect(m_controls.serverAddressButton, &QPushButton::clicked, this, &ScreenParameterDialog::serverAddressRequested);
    connect(m_controls.scanModeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnScanModeChanged);
    connect(m_controls.acrossBox, &QSpinBox::valueChanged, this, [this] { OnBoardCountChanged(Axis::Across); });
    connect(m_controls.downBox, &QSpinBox::valueChanged, this, [this] { OnBoardCountChanged(Axis::Down); });
    connect(m_controls.widthField, &QLineEdit::textChanged, this, [this] { OnFieldChanged(Axis::Across); });
    connect(m_controls.heightField, &QLineEdit::textChanged, this, [this] { OnFieldChanged(Axis::Down); });
    connect(m_controls.dataPolarityList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPolarityChanged);
    connect(m_controls.oeList, &QComboBox::currentIndexChanged, this, &ScreenParameterDialog::OnPolarityChanged);
    connect(m_controls.boardSizeButton, &QPushButton::clicked, this, &ScreenParameterDialog::EditBoardSize);
    connect(m_controls.saveButton, &QPushButton::clicked, this, &ScreenParameterDialog::SaveSettings);
    // Exit rejects without writing any copy back to the project.
    connect(m_controls.exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ScreenParameterDialog::FillScreenList()
{
    if (!m_document)
        return;
    QListWidgetItem *current = nullptr;
    const Screen *currentScreen = m_document->screen(m_document->CurrentScreen());
    {
        // Signals are blocked while filling, so adding items loads no copy; the chosen copy is
        // loaded once afterwards.
        const QSignalBlocker blocker(m_controls.screenList);
        for (const NodeId node : m_document->screenNodes()) {
            const Screen *screen = m_document->screen(node);
            if (!screen)
                continue;
            auto *item = new QListWidgetItem(ShellIcons::KindIcon(KindScreen), screen->Name, m_controls.screenList);
            m_copies.emplace(item, *screen);
            // The current screen is matched by name and the first match wins; when none matches,
            // current stays null and the load below leaves m_copy null.
            if (!current && currentScreen && screen->Name == currentScreen->Name)
                current = item;
        }
        m_controls.screenList->setCurrentItem(current);
    }
    OnScreenSelected(current);
}

void ScreenParameterDialog::FillCardTypes()
{
    const QSignalBlocker blocker(m_controls.cardList);
    m_controls.cardList->clear();
    // Position 0 carries value 0, the self-adapting entry; each configured card follows, with its
    // section name as text and its number as data.
    m_controls.cardList->addItem(ScreenParameterControls::Text(m_messenger, "Self-adaption", SelfAdaptingCardName), 0);
    for (const ControllerCard &card : LedConfig().CardTypes())
        m_controls.cardList->addItem(card.section, int(card.number));
}

void ScreenParameterDialog::FillSerialPorts()
{
    const QSignalBlocker blocker(m_controls.portList);
    m_controls.portList->clear();
    if (!m_ports)
        return;
    for (const SerialPortEntry &port : m_ports->AvailablePorts())
        m_controls.portList->addItem(QStringLiteral("%1 (%2)").arg(port.name(), port.device), port.portNumber);
    // The first port is preselected; an empty list has no selection.
    m_controls.portList->setCurrentIndex(m_controls.portList->count() > 0 ? 0 : -1);
}

// --- Loading a copy -------------------------------------------------------------

void ScreenParameterDialog::OnScreenSelected(QListWidgetItem *item)
{
    const auto found = m_copies.find(item);
    // An item without a copy leaves m_copy null and the controls as they were.
    m_copy = found == m_copies.end() ? nullptr : &found->second;
    if (m_copy)
        LoadCopy();
}

void ScreenParameterDialog::LoadCopy()
{
    // The fields start from the copy's own size, so that a scan mode applied while
    // loading keeps it.
    SetField(m_controls.widthField, m_copy->Width / zoom());
    SetField(m_controls.heightField, m_copy->Height / zoom());
    // A card number missing from the list leaves the card list unselected, but the copy keeps its
    // number.
    if (!SelectValue(m_controls.cardList, m_copy->Controller))
        SelectPosition(m_controls.cardList, -1);
    // Communication and scan modes are refilled before the board counts, because the counts use
    // the board size and colours that the scan mode fixes.
    FillCommModes();
    FillScanModes();
    // Polarity positions are the stored values 0 and 1; a stored value outside the list clears the
    // selection.
    SelectPosition(m_controls.oeList, m_copy->OE);
    SelectPosition(m_controls.dataPolarityList, m_copy->DataPolarity);
    RefillBoardCounts();
    UpdateHint();
}

void ScreenParameterDialog::FillCommModes()
{
    {
        const QSignalBlocker blocker(m_controls.commModeList);
        m_controls.commModeList->clear();
        // The modes offered depend on the copy's card; a mode without a language name shows its
        // number.
        for (const int mode : LedConfig().CommModeList(m_copy->Controller)) {
            const QString name = CommModeName(m_messenger, mode);
            m_controls.commModeList->addItem(name.isEmpty() ? QString::number(mode) : name, mode);
        }
    }
    // If the copy's mode is offered, it stays. Otherwise the first offered mode is selected and
    // OnCommModeChanged writes it into the copy. With no mode offered, the copy keeps its mode and
    // only the channel controls follow it.
    if (SelectValue(m_controls.commModeList, m_copy->CommMode)) {
        ShowChannelControls();
    } else if (m_controls.commModeList->count() > 0) {
        SelectPosition(m_controls.commModeList, 0);
        OnCommModeChanged();
    } else {
        ShowChannelControls();
    }
}

void ScreenParameterDialog::ShowChannelControls()
{
    // Visibility follows the copy's mode, not the list, so a mode the card does not offer still
    // shows its channel controls.
    const bool serial = IsSerial(m_copy->CommMode);
    const bool network = m_copy->CommMode == CommNetwork;
    for (QWidget *w : {static_cast<QWidget *>(m_controls.portLabel), static_cast<QWidget *>(m_controls.portList),
                       static_cast<QWidget *>(m_controls.searchPortsButton)})
        w->setVisible(serial);
    m_controls.networkKindLabel->setVisible(network);
    m_controls.networkKindList->setVisible(network);
    // With no ports listed, the copy keeps its port number.
    if (serial && !SelectValue(m_controls.portList, m_copy->PortNumber) && m_controls.portList->count() > 0) {
        // A port the computer does not have: the screen takes the first listed one.
        SelectPosition(m_controls.portList, 0);
        m_copy->PortNumber = quint8(m_controls.portList->currentData().toInt());
    }
    if (network)
        SelectPosition(m_controls.networkKindList, m_copy->NetworkKind);
    // The address buttons show only for a network screen of the WAN kind.
    const bool wan = network && m_copy->NetworkKind == ScreenParameterControls::NetworkWan;
    m_controls.controllerAddressButton->setVisible(wan);
    m_controls.serverAddressButton->setVisible(wan);
}

void ScreenParameterDialog::FillScanModes()
{
    {
        const QSignalBlocker blocker(m_controls.scanModeList);
        m_controls.scanModeList->clear();
        const LedConfig config;
        for (const int scanMode : config.ScanModeList(m_copy->Controller)) {
            // A language name indexed by scan mode number wins when present and non-empty;
            // otherwise the configuration's name is used.
            const QString name = scanMode < m_scanModeNames.size() && !m_scanModeNames[scanMode].isEmpty()
                                     ? m_scanModeNames[scanMode]
                                     : config.ScanModeName(scanMode);
            m_controls.scanModeList->addItem(name, scanMode);
        }
    }
    // An offered scan mode only rereads the board size, leaving the copy's polarity, size and
    // colours as stored; an unoffered mode falls back to the first offered one and applies it
    // fully.
    if (SelectValue(m_controls.scanModeList, m_copy->ScanMode)) {
        const LedConfig config;
        m_boardWidthDots = qMax(1, config.PerWidthDots(m_copy->ScanMode));
        m_boardHeightDots = qMax(1, config.PerHeightDots(m_copy->ScanMode));
        m_controls.boardSizeLabel->setText(BoardSizeText(m_boardWidthDots, m_boardHeightDots));
    } else if (m_controls.scanModeList->count() > 0) {
        SelectPosition(m_controls.scanModeList, 0);
        ApplyScanMode(m_controls.scanModeList->currentData().toInt());
    }
}

// --- Changes --------------------------------------------------------------------

void ScreenParameterDialog::OnCardChanged()
{
    // A cleared card list, as after loading a copy with an unknown card, changes nothing.
    if (!m_copy || m_controls.cardList->currentIndex() < 0)
        return;
    // The new card decides which modes are offered, the scan mode decides the board size, and the
    // counts and hint are rebuilt last, in that order.
    m_copy->Controller = quint8(m_controls.cardList->currentData().toInt());
    FillCommModes();
    FillScanModes();
    RefillBoardCounts();
    UpdateHint();
}

void ScreenParameterDialog::OnCommModeChanged()
{
    if (!m_copy || m_controls.commModeList->currentIndex() < 0)
        return;
    m_copy->CommMode = quint8(m_controls.commModeList->currentData().toInt());
    ShowChannelControls();
    UpdateHint();
}

void ScreenParameterDialog::OnPortChanged()
{
    if (m_copy && m_controls.portList->currentIndex() >= 0)
        m_copy->PortNumber = quint8(m_controls.portList->currentData().toInt());
}

void ScreenParameterDialog::OnNetworkKindChanged()
{
    if (!m_copy || m_controls.networkKindList->currentIndex() < 0)
        return;
    // The position is stored as the kind, 0 for direct and 1 for WAN, matching the order in which
    // Retitle fills the list.
    m_copy->NetworkKind = quint8(m_controls.networkKindList->currentIndex());
    ShowChannelControls();
}

void ScreenParameterDialog::OnScanModeChanged()
{
    // Runs only for the operator's choices; programmatic selections are blocked, and FillScanModes
    // calls ApplyScanMode itself when it must.
    if (m_copy && m_controls.scanModeList->currentIndex() >= 0)
        ApplyScanMode(m_controls.scanModeList->currentData().toInt());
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
    SelectPosition(m_controls.oeList, m_copy->OE);
    SelectPosition(m_controls.dataPolarityList, m_copy->DataPolarity);
    // Sizes are read from the fields in dots and stored times the zoom, so 128 dots at zoom 2
    // store 256; an empty or zero field keeps the stored size.
    if (const int widthDots = FieldDots(m_controls.widthField); widthDots > 0)
        m_copy->Width = quint16(zoom() * widthDots);
    if (const int heightDots = FieldDots(m_controls.heightField); heightDots > 0)
        m_copy->Height = quint16(zoom() * heightDots);
    // The scan mode fixes the colour count, which SaveSettings compares against the project's
    // screen.
    m_copy->Colors = quint8(config.ScanColors(scanMode));
    // A board of no size would make every count infinite.
    m_boardWidthDots = qMax(1, config.PerWidthDots(scanMode));
    m_boardHeightDots = qMax(1, config.PerHeightDots(scanMode));
    m_controls.boardSizeLabel->setText(BoardSizeText(m_boardWidthDots, m_boardHeightDots));
    // The board counts are refilled only after the board size is known, and may rewrite both
    // fields.
    RefillBoardCounts();
    UpdateHint();
}

MaxScreenSize ScreenParameterDialog::CurrentMaxSize() const
{
    if (!m_copy)
        return {};
    // Without a copy the default-constructed size is returned; the screen size passed in is in
    // dots.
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
    QSpinBox *box = across ? m_controls.acrossBox : m_controls.downBox;
    const int boardDots = across ? m_boardWidthDots : m_boardHeightDots;
    const int screenDots = (across ? m_copy->Width : m_copy->Height) / zoom();
    // Example: a card limit of 1024 dots across with 32-dot boards allows 32 boards.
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
    // Set after the blocker ends, so the field's textChanged handler stores the rounded size in
    // the copy, for example 96 dots at zoom 2 as 192.
    SetField(across ? m_controls.widthField : m_controls.heightField, box->value() * boardDots);
}

void ScreenParameterDialog::OnBoardCountChanged(Axis axis)
{
    const QSpinBox *box = axis == Axis::Across ? m_controls.acrossBox : m_controls.downBox;
    // A disabled box, showing the dash at value 0, never sets the size.
    if (!m_copy || !box->isEnabled() || box->value() < 1)
        return;
    const int boardDots = axis == Axis::Across ? m_boardWidthDots : m_boardHeightDots;
    SetField(axis == Axis::Across ? m_controls.widthField : m_controls.heightField, box->value() * boardDots);
}

bool ScreenParameterDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Both axes share the card's size limit, so when focus enters one box its range is recomputed
    // from the size the other axis has now.
    if (event->type() == QEvent::FocusIn && (watched == m_controls.acrossBox || watched == m_controls.downBox))
        RefillBoardCount(watched == m_controls.acrossBox ? Axis::Across : Axis::Down, CurrentMaxSize());
    // The event is never consumed.
    return QDialog::eventFilter(watched, event);
}

void ScreenParameterDialog::SetField(QLineEdit *field, int valueDots)
{
    field->setText(QString::number(valueDots));
}

int ScreenParameterDialog::FieldDots(const QLineEdit *field) const
{
    // Text that is not a number reads as 0, which every caller treats as no size.
    return field->text().toInt();
}

void ScreenParameterDialog::OnFieldChanged(Axis axis)
{
    if (!m_copy)
        return;
    const int valueDots = FieldDots(axis == Axis::Across ? m_controls.widthField : m_controls.heightField);
    // A reference into the copy, so the assignment below edits the copy in place.
    quint16 &sizeUnits = axis == Axis::Across ? m_copy->Width : m_copy->Height;
    // A field showing the copy's own size leaves it alone (it may not be a multiple of the zoom).
    if (valueDots <= 0 || valueDots == sizeUnits / zoom())
        return;
    // Example: a copy 257 wide at zoom 2 shows 128; typing 128 keeps 257, while typing 130 stores
    // 260.
    sizeUnits = quint16(zoom() * valueDots);
    UpdateHint();
}

void ScreenParameterDialog::OnPolarityChanged()
{
    if (!m_copy)
        return;
    // List positions 0 and 1 are stored as the polarity values.
    if (m_controls.dataPolarityList->currentIndex() >= 0)
        m_copy->DataPolarity = quint8(m_controls.dataPolarityList->currentIndex());
    if (m_controls.oeList->currentIndex() >= 0)
        m_copy->OE = quint8(m_controls.oeList->currentIndex());
}

void ScreenParameterDialog::UpdateHint()
{
    QString hint;
    // Only a self-adapting copy (card 0) gets a list of compatible cards; any other card clears
    // the hint.
    if (m_copy && m_copy->Controller == 0)
        hint = LedConfig().CompatibleCards(m_copy->CommMode, m_copy->ScanMode, m_copy->Width / zoom(),
                                           m_copy->Height / zoom());
    m_controls.hintField->setText(hint);
    // Putting the cursor at 0 keeps the start of a long hint in view; the tooltip shows all of it.
    m_controls.hintField->setCursorPosition(0);
    m_controls.hintField->setToolTip(hint);
}

void ScreenParameterDialog::EditBoardSize()
{
    if (!m_copy)
        return;
    BoardSizeDialog dialog(m_copy->ScanMode, m_messenger, this);
    // The scan mode is reapplied whatever the dialog's result, which rereads the board size and
    // resets the polarity, colours and counts from the configuration.
    m_services.RunDialog(dialog);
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
    // Returns the first copy with that name, or null; the pointer points into the dialog's copies.
    for (const auto &[item, copy] : m_copies) {
        if (copy.Name == name)
            return &copy;
    }
    return nullptr;
}

bool ScreenParameterDialog::SelectScreen(const QString &name)
{
    for (int row = 0; row < m_controls.screenList->count(); ++row) {
        if (m_controls.screenList->item(row)->text() == name) {
            // Changing the row emits currentItemChanged, which loads that screen's copy.
            m_controls.screenList->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void ScreenParameterDialog::AddScreen()
{
    if (!m_document)
        return;
    // The count is checked before anything is built; above MaxListedScreens the error is shown and
    // nothing is added.
    if (m_controls.screenList->count() > MaxListedScreens) {
        ShowModelError(m_messenger, ModelError::TooManyScreens);
        return;
    }
    // The dialog lists the project's screens by name, so the project's automatic
    // name is also free among the listed ones.
    const LedConfig config;
    // Starts from the configured defaults, then takes each control that has a selection, so a new
    // screen repeats the settings on show.
    Screen copy(config.NewScreenDefaults());
    copy.Name = m_document->AutomaticName(NoNode, KindScreen);
    if (m_controls.cardList->currentIndex() >= 0)
        copy.Controller = quint8(m_controls.cardList->currentData().toInt());
    if (m_controls.commModeList->currentIndex() >= 0)
        copy.CommMode = quint8(m_controls.commModeList->currentData().toInt());
    if (IsSerial(copy.CommMode) && m_controls.portList->currentIndex() >= 0)
        copy.PortNumber = quint8(m_controls.portList->currentData().toInt());
    if (copy.CommMode == CommNetwork && m_controls.networkKindList->currentIndex() >= 0)
        copy.NetworkKind = quint8(m_controls.networkKindList->currentIndex());
    // A field value is in dots and is stored times the zoom; without one, the default size is
    // taken as dots and scaled the same way, so a default of 64 at zoom 2 stores 128.
    if (const int widthDots = FieldDots(m_controls.widthField); widthDots > 0)
        copy.Width = quint16(zoom() * widthDots);
    else
        copy.Width = quint16(zoom() * copy.Width);
    if (const int heightDots = FieldDots(m_controls.heightField); heightDots > 0)
        copy.Height = quint16(zoom() * heightDots);
    else
        copy.Height = quint16(zoom() * copy.Height);
    if (m_controls.scanModeList->currentIndex() >= 0) {
        copy.ScanMode = quint8(m_controls.scanModeList->currentData().toInt());
        copy.Colors = quint8(config.ScanColors(copy.ScanMode));
    }
    if (m_controls.oeList->currentIndex() >= 0)
        copy.OE = quint8(m_controls.oeList->currentIndex());
    if (m_controls.dataPolarityList->currentIndex() >= 0)
        copy.DataPolarity = quint8(m_controls.dataPolarityList->currentIndex());

    // The project gets its own Screen built from the copy, and the screen exists in the project at
    // once, not only at save.
    const Result<NodeId, ModelError> added = m_document->AddScreen(std::make_unique<Screen>(copy));
    if (!added.ok()) {
        ShowModelError(m_messenger, added.error);
        return;
    }
    const NodeId node = added.value;
    // Making the new item current loads its copy; the project then selects the new node.
    auto *item = new QListWidgetItem(ShellIcons::KindIcon(KindScreen), copy.Name, m_controls.screenList);
    m_copies.emplace(item, copy);
    m_controls.screenList->setCurrentItem(item);
    m_document->SelectNode(node);
}

void ScreenParameterDialog::DeleteScreen()
{
    if (!m_document)
        return;
    QListWidgetItem *item = m_controls.screenList->currentItem();
    if (!item) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("PleaseSelectTheScreenIermsToDeleteFirst"));
        return;
    }
    if (m_controls.screenList->count() <= 1) {
        ShowModelError(m_messenger, ModelError::LastScreen);
        return;
    }
    const QString name = item->text();
    // m_copy is cleared before its copy is erased, so it never points at the erased copy; if the
    // removal selects no item, it stays null.
    m_copy = nullptr;
    m_copies.erase(item);
    delete item;   // the list selects a neighbour, whose copy is loaded
    // The project screen is found by the item's name and removed at once; a name that no screen
    // has removes nothing.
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
    // Copies are written in list order; each is matched to its project screen by name, and a name
    // the project lacks is skipped.
    for (int row = 0; row < m_controls.screenList->count(); ++row) {
        const auto found = m_copies.find(m_controls.screenList->item(row));
        if (found == m_copies.end())
            continue;
        const Screen &copy = found->second;
        const NodeId node = m_document->ScreenByName(copy.Name);
        const Screen *screen = m_document->screen(node);
        if (!screen)
            continue;
        // A change of width, height or colours asks one question for the whole save, then deletes
        // that screen's children through DeleteProgram.
        if (screen->Width != copy.Width || screen->Height != copy.Height || screen->Colors != copy.Colors) {
            if (!asked) {
                asked = true;
                // Cancelling, or having no messenger to ask, returns false; screens earlier in the
                // list that needed no question have already been written.
                if (!m_messenger || !IsAccepted(m_messenger->Message(
                        QStringLiteral("ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue"),
                        ClearQuestion)))
                    return false;
            }
            // The children are copied into a vector before any is deleted, so the deletions cannot
            // change the sequence being walked.
            for (const NodeId programNode : std::vector<NodeId>(m_document->childrenOf(node)))
                m_document->DeleteProgram(programNode, true);
        }
        // The whole record is replaced by the copy, including fields the dialog never touched.
        m_document->EditScreen(node, [&copy](Screen &record) { record = copy; });
        m_document->SelectNode(node);
    }
    // Closes the dialog with success once every listed copy is stored.
    accept();
    return true;
}
