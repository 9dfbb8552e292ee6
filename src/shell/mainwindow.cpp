#include "shell/mainwindow.h"

#include "comm/channelkind.h"
#include "comm/channelsettings.h"
#include "comm/failuretext.h"
#include "frames/commandframes.h"
#include "comm/gprssession.h"
#include "comm/sendcontroller.h"
#include "comm/systemserialportlist.h"
#include "wifi/networkmanagerwifi.h"
#include "shell/networkwindow.h"
#include "shell/serveraddressdialog.h"
#include "items/itemfactory.h"
#include "model/controllersettings.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "persistence/datadirectory.h"
#include "persistence/languagefile.h"
#include "persistence/mediafiles.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "persistence/projectfile.h"
#include "screendata/screendatabuilder.h"
#include "screendata/systemremovabledrives.h"
#include "shell/brightnessdialog.h"
#include "shell/areapanel.h"
#include "shell/fileerrormessage.h"
#include "shell/gprswindow.h"
#include "model/fitareastoborder.h"
#include "shell/ledscreenwindow.h"
#include "shell/gprslogindialog.h"
#include "shell/messageboxpresenter.h"
#include "shell/propertypane.h"
#include "shell/controlbar.h"
#include "shell/previewpane.h"
#include "shell/projecttree.h"
#include "shell/passworddialog.h"
#include "shell/programpanel.h"
#include "shell/controllersearchdialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/sendprogressdialog.h"
#include "shell/screenparameterdialog.h"
#include "shell/settingtext.h"
#include "shell/shellicons.h"
#include "shell/standardtexts.h"
#include "shell/timedswitchdialog.h"
#include "shell/usbsettingsdialog.h"
#include "shell/wifiwindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The Prompt text of `key`, or the built-in words when the language file lacks it.
QString PromptOr(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, QStringLiteral("Prompt"), key, fallbackUtf8);
}

const char *const KindKeys[] = {"Screen", "Program", "Subtitle", "Text", "Picture", "Table",
                                "Dial", "Date", "Animation", "Timing", "Lunar"};
const char *const BuiltInKindLabels[] = {"显示屏", "节目", "字幕", "文本", "图片", "表格",
                                         "表盘", "时间", "动画", "计时", "农历"};

// The tool bar in order: the command, its picture, its ToolBar key and built-in text.
struct ToolButtonEntry
{
    int commandId;
    ShellIcons::Glyph glyph;
    const char *languageKey;
    const char *builtInText;
};

const ToolButtonEntry ToolButtons[] = {
    {MenuCommand::AddProgram, ShellIcons::Glyph::Program, "Program", "节目"},
    {MenuCommand::AddSubtitle, ShellIcons::Glyph::Subtitle, "Subtitle", "字幕"},
    {MenuCommand::AddText, ShellIcons::Glyph::Text, "Text", "文本"},
    {MenuCommand::AddTable, ShellIcons::Glyph::Table, "Table", "表格"},
    {MenuCommand::AddPicture, ShellIcons::Glyph::Picture, "Picture", "图片"},
    {MenuCommand::AddAnimation, ShellIcons::Glyph::Animation, "Animation", "动画"},
    {MenuCommand::AddDial, ShellIcons::Glyph::Dial, "Dial", "表盘"},
    {MenuCommand::AddDate, ShellIcons::Glyph::Date, "Date", "时间"},
    {MenuCommand::AddTiming, ShellIcons::Glyph::Timing, "Timing", "计时"},
    {MenuCommand::AddLunar, ShellIcons::Glyph::Lunar, "Lunar", "农历"},
    {MenuCommand::Separator, ShellIcons::Glyph::Screen, "", ""},
    {MenuCommand::Delete, ShellIcons::Glyph::Delete, "Delete", "删除"},
    {MenuCommand::Preview, ShellIcons::Glyph::Preview, "Preview", "预览"},
    {MenuCommand::Send, ShellIcons::Glyph::Send, "Send", "发送"},
};

// Area kinds of the add commands.
const std::map<int, int> AreaKindOfCommand = {
    {MenuCommand::AddSubtitle, KindSubtitle}, {MenuCommand::AddText, KindText},
    {MenuCommand::AddTable, KindTable},       {MenuCommand::AddPicture, KindPicture},
    {MenuCommand::AddAnimation, KindAnimation}, {MenuCommand::AddDial, KindDial},
    {MenuCommand::AddDate, KindDate},         {MenuCommand::AddTiming, KindTiming},
    {MenuCommand::AddLunar, KindLunar},
};

const std::map<int, int> LcidOfCommand = {
    {MenuCommand::LanguageAuto, Lcid::SystemDefault},
    {MenuCommand::LanguageSimplifiedChinese, Lcid::SimplifiedChinese},
    {MenuCommand::LanguageTraditionalChinese, Lcid::TraditionalChinese},
    {MenuCommand::LanguageEnglish, Lcid::English},
    {MenuCommand::LanguageArabic, Lcid::Arabic},
    {MenuCommand::LanguageRussian, Lcid::Russian},
    {MenuCommand::LanguageSpanish, Lcid::Spanish},
    {MenuCommand::LanguagePortuguese, Lcid::Portuguese},
    {MenuCommand::LanguageFrench, Lcid::French},
};

// How long closing the window waits for a cancelled send or command to end; a
// channel looks at the cancel request at least every 100 ms, a WiFi presence
// check after at most 1 s.
constexpr int CloseWaitMs = 3000;

const std::map<int, int> SkinOfCommand = {
    {MenuCommand::Skin1, 1}, {MenuCommand::Skin2, 2}, {MenuCommand::Skin3, 3},
    {MenuCommand::Skin4, 4}, {MenuCommand::Skin5, 5}, {MenuCommand::Skin6, 6},
};

// The smallest LED screen window, in LED dots, that takes a new area of a kind.
struct MinimumWindow
{
    int widthDots;
    int heightDots;
    const char *promptKey;
};

const std::map<int, MinimumWindow> MinimumWindowOfKind = {
    {KindDate, {64, 16, "TheScreenIsTooSmallToDisplayDate"}},
    {KindTiming, {40, 16, "TheScreenIsTooSmallToDisplayTiming"}},
    {KindLunar, {80, 16, "TheScreenIsTooSmallToDisplayLunar"}},
};

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The USB disk form of a controller command; nothing for power on and power off.
std::optional<UsbCommand> UsbCommandOf(int commandId)
{
    switch (commandId) {
    case MenuCommand::TimeCalibration: return UsbCommand::TimeCalibration;
    case MenuCommand::Brightness: return UsbCommand::Brightness;
    case MenuCommand::TimedSwitch: return UsbCommand::TimedSwitch;
    case MenuCommand::DotFrequency: return UsbCommand::DotFrequency;
    default: return std::nullopt;
    }
}

// The program version without its last part: "1.2.3.4" gives "1.2.3".
QString ShortVersion()
{
    QStringList parts = QString::fromLatin1(BRIVANE_VERSION).split(QLatin1Char('.'));
    if (parts.size() > 1)
        parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

// The UI font: the first of the Song faces that is installed, 16 pixels, without
// antialiasing, as the dialog templates were laid out for.
QFont UiFont()
{
    QFont font = QApplication::font();
    const QStringList families = QFontDatabase::families();
    for (const char *face : {"宋体", "宋體", "simsun", "SimSun"}) {
        if (families.contains(Utf8(face), Qt::CaseInsensitive)) {
            font.setFamily(Utf8(face));
            break;
        }
    }
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

bool DeleteMediaFile(const Item &item)
{
    return MediaFiles::Remove(item.text);
}

ModelHost MakeModelHost(Messenger *messenger)
{
    ModelHost host;
    host.kindLabel = [messenger](int kind) {
        if (kind < 0 || kind > LastAreaKind)
            return QString();
        const QString text = messenger->Text(QStringLiteral("MyTreeView"), QString::fromLatin1(KindKeys[kind]));
        return text.isEmpty() ? Utf8(BuiltInKindLabels[kind]) : text;
    };
    host.createItem = [](int type) { return CreateItem(type); };
    host.deleteMediaFiles = DeleteMediaFile;
    host.keepBitmaps = ModelHost::KeepBitmaps::ScreenOnShow;
    return host;
}

// The WiFi window's mode of a controller command.
int WiFiModeOf(int commandId)
{
    switch (commandId) {
    case MenuCommand::TimeCalibration: return WiFiWindow::TimeCalibration;
    case MenuCommand::Brightness: return WiFiWindow::Brightness;
    case MenuCommand::PowerOn: return WiFiWindow::PowerOn;
    case MenuCommand::PowerOff: return WiFiWindow::PowerOff;
    case MenuCommand::TimedSwitch: return WiFiWindow::TimedSwitch;
    default: return WiFiWindow::DotFrequency;
    }
}

} // namespace

// ---------------------------------------------------------------------------

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_messenger(new Messenger({}, this))
    , m_document(new ProjectDocument(MakeModelHost(m_messenger), this))
    , m_sender(new SendController(*m_document, this))
    , m_standardTexts(std::make_unique<StandardTexts>())
{
    m_messenger->SetPresenter(MessageBoxPresenter(this));
    // Every change the operator makes can be undone from here on.
    m_document->KeepHistory();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ShellIcons::ApplicationIcon());
    resize(1080, 698);

    BuildStatusBar();
    m_statusPanes[0]->setText(VersionText());
    BuildMenus();
    BuildToolBar();
    setFont(UiFont());
    m_messenger->LoadConfiguredLanguage();
    m_standardTexts->Apply(LanguageLcid());
    UpdateTitle();
    BuildPanes();
    ledScreen()->SetMessenger(m_messenger);
    m_usbFolder.SetRemembered(LedConfig().UsbFolder());

    connect(m_messenger, &Messenger::languageChanged, this, &MainWindow::ApplyLanguage);
    for (auto signal : {&ProjectDocument::projectCleared})
        connect(m_document, signal, this, &MainWindow::UpdateCommandStates);
    connect(m_document, &ProjectDocument::selectionChanged, this, [this] { UpdateCommandStates(); });
    connect(m_document, &ProjectDocument::screenChanged, this, &MainWindow::UpdateCommandStates);
    connect(m_document, &ProjectDocument::modifiedChanged, this, &MainWindow::UpdateTitle);
    connect(m_document, &ProjectDocument::mediaFileKept, this,
            [this] { m_messenger->Message(QStringLiteral("FailedToDeleteFile")); });
    qApp->installEventFilter(this);
    connect(m_document->history(), &QUndoStack::canUndoChanged, this, &MainWindow::UpdateCommandStates);
    connect(m_document->history(), &QUndoStack::canRedoChanged, this, &MainWindow::UpdateCommandStates);

    m_sendProgress = new SendProgressDialog(m_messenger, this);
    connect(m_sendProgress, &SendProgressDialog::cancelRequested, m_sender, &SendController::Cancel);
    connect(m_sender, &SendController::progressChanged, m_sendProgress, &SendProgressDialog::ShowPosition);
    connect(m_sender, &SendController::stepChanged, m_sendProgress, &SendProgressDialog::ShowStep);
    connect(m_sender, &SendController::busyChanged, this, [this](bool busy) {
        if (busy) {
            m_statusPanes[3]->clear();
            m_sendProgress->Begin(m_sender->running().transfer, m_sender->running().target);
        } else {
            m_sendProgress->hide();
        }
        UpdateCommandStates();
    });
    connect(m_sender, &SendController::finished, this, [this](const ChannelOutcome &outcome) {
        if (outcome.transfer)
            ShowSendResult(outcome);
    });
    UpdateCommandStates();
    UpdateLanguageCommands();
}

void MainWindow::UpdateTitle()
{
    // The marker of changes not yet saved to the project file.
    const bool modified = m_document->modified();
    const QString caption = CaptionFor(*m_messenger);
    setWindowTitle(modified ? caption + QStringLiteral(" *") : caption);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The document goes after this window's own parts: what it reports while it
    // goes (the history's last state) is not for this window any more.
    m_document->disconnect(this);
    m_document->history()->disconnect(this);
    delete m_sender;   // cancels an operation still running and waits for its worker
    m_sender = nullptr;
    // The GPRS window uses the session: it goes first, then the session closes.
    delete m_gprsWindow;
    m_gprsWindow = nullptr;
    m_gprsSession.reset();
    // The views hold the document by pointer: take them down first.
    delete m_outerSplitter;
    m_outerSplitter = nullptr;
}

LedScreenWindow *MainWindow::ledScreen() const
{
    return m_showView->ledScreen();
}

QAction *MainWindow::action(int commandId) const
{
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void MainWindow::Trigger(int commandId)
{
    if (QAction *a = action(commandId); a && a->isEnabled())
        a->trigger();
}

QString MainWindow::statusText(int pane) const
{
    return pane >= 0 && pane < int(m_statusPanes.size()) ? m_statusPanes[pane]->text() : QString();
}

QString MainWindow::VersionText()
{
    return QStringLiteral("V") + ShortVersion();
}

QString MainWindow::SkinPath(int skinNumber)
{
    return DataPath(QStringLiteral("Skin/skin%1.she").arg(skinNumber));
}

bool MainWindow::ApplySkin(int skinNumber)
{
    QFile file(SkinPath(skinNumber));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

// --- Building -----------------------------------------------------------------

void MainWindow::BuildStatusBar()
{
    static const int widths[] = {100, 100, 100, 260};
    for (int pane = 0; pane < 4; ++pane) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("statusPane%1").arg(pane));
        label->setMinimumWidth(widths[pane]);
        m_statusPanes.push_back(label);
        // Panes 1 and 2 stretch; pane 3 keeps its width for the progress bar.
        statusBar()->addPermanentWidget(label, pane == 1 || pane == 2 ? 1 : 0);
    }
}

void MainWindow::BuildMenus()
{
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        QMenu *menu = menuBar()->addMenu(Utf8(popup.builtInTitle));
        menu->setObjectName(QString::fromLatin1(popup.languageKey));
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateLanguageCommands);
        m_popups.push_back(menu);
    }
    for (const MenuLayoutEntry &entry : MainMenuLayout) {
        QMenu *menu = m_popups[entry.popupIndex];
        if (entry.commandId == MenuCommand::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(Utf8(entry.builtInText));
        a->setData(entry.commandId);
        m_actions[entry.commandId] = a;
    }
    action(MenuCommand::New)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    action(MenuCommand::Open)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    action(MenuCommand::Save)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    action(MenuCommand::Send)->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(QStringLiteral("Ctrl+Return"))});
    action(MenuCommand::Undo)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    action(MenuCommand::Redo)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    for (const auto &[command, lcid] : LcidOfCommand)
        action(command)->setCheckable(true);
    for (int command : {MenuCommand::ToolBar, MenuCommand::StatusBar}) {
        action(command)->setCheckable(true);
        action(command)->setChecked(true);
    }

    connect(action(MenuCommand::New), &QAction::triggered, this, &MainWindow::NewProject);
    connect(action(MenuCommand::Open), &QAction::triggered, this, &MainWindow::OpenProject);
    connect(action(MenuCommand::Save), &QAction::triggered, this, &MainWindow::SaveProject);
    connect(action(MenuCommand::SaveAs), &QAction::triggered, this, &MainWindow::SaveProjectAs);
    connect(action(MenuCommand::Exit), &QAction::triggered, this, &QWidget::close);
    connect(action(MenuCommand::AddProgram), &QAction::triggered, this, [this] { m_tree->AddProgram(); });
    for (const auto &[command, kind] : AreaKindOfCommand)
        connect(action(command), &QAction::triggered, this, [this, kind = kind] { AddArea(kind); });
    connect(action(MenuCommand::Delete), &QAction::triggered, this, [this] { m_tree->DeleteSelected(); });
    connect(action(MenuCommand::Undo), &QAction::triggered, this, [this] { m_document->history()->undo(); });
    connect(action(MenuCommand::Redo), &QAction::triggered, this, [this] { m_document->history()->redo(); });
    connect(action(MenuCommand::Preview), &QAction::triggered, this, &MainWindow::TogglePreview);
    connect(action(MenuCommand::Send), &QAction::triggered, this, &MainWindow::Send);
    connect(action(MenuCommand::ScreenParameters), &QAction::triggered, this, &MainWindow::OpenScreenParameters);
    connect(action(MenuCommand::ControllerIp), &QAction::triggered, this, &MainWindow::OpenControllerSearch);
    connect(action(MenuCommand::ServerIp), &QAction::triggered, this, &MainWindow::OpenServerAddressDialog);
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::PowerOn,
                        MenuCommand::PowerOff, MenuCommand::TimedSwitch, MenuCommand::DotFrequency})
        connect(action(command), &QAction::triggered, this, [this, command] { RunControllerCommand(command); });
    connect(action(MenuCommand::ToolBar), &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(action(MenuCommand::StatusBar), &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    for (const auto &[command, lcid] : LcidOfCommand)
        connect(action(command), &QAction::triggered, this, [this, lcid = lcid] { ChangeLanguage(lcid); });
    for (const auto &[command, skin] : SkinOfCommand)
        connect(action(command), &QAction::triggered, this, [this, skin = skin] { ChangeSkin(skin); });
    connect(action(MenuCommand::About), &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(action(MenuCommand::HelpManual), &QAction::triggered, this, &MainWindow::OpenHelp);
}

void MainWindow::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Brivane"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(60, 48));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Captions must fit the 67-pixel buttons ("Animation" included).
    QFont captionFont = m_toolBar->font();
    captionFont.setPixelSize(11);
    m_toolBar->setFont(captionFont);
    for (const ToolButtonEntry &entry : ToolButtons) {
        if (entry.commandId == MenuCommand::Separator) {
            m_toolBar->addSeparator();
            continue;
        }
        // The button shares the menu command's handler and enabling, but has its
        // own picture and text.
        QAction *button = m_toolBar->addAction(ShellIcons::ToolIcon(entry.glyph), Utf8(entry.builtInText));
        button->setData(entry.commandId);
        button->setToolTip(Utf8(entry.builtInText));
        connect(button, &QAction::triggered, this, [this, id = entry.commandId] {
            if (id == MenuCommand::Preview)
                TogglePreview();
            else
                Trigger(id);
        });
        // F5 starts and stops the preview: the tool button stays live while the
        // preview runs, the menus do not.
        if (entry.commandId == MenuCommand::Preview)
            button->setShortcut(QKeySequence(Qt::Key_F5));
        if (QWidget *widget = m_toolBar->widgetForAction(button))
            widget->setFixedSize(67, 70);
        m_toolActions.push_back(button);
    }
}

void MainWindow::BuildPanes()
{
    m_outerSplitter = new QSplitter(Qt::Vertical, this);
    m_outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    m_outerSplitter->setChildrenCollapsible(false);
    m_upperSplitter = new QSplitter(Qt::Horizontal, m_outerSplitter);
    m_upperSplitter->setObjectName(QStringLiteral("upperSplitter"));
    m_upperSplitter->setChildrenCollapsible(false);

    m_tree = new ProjectTree(m_document, m_messenger, m_upperSplitter);
    // The right column: the preview pane above the zoom bar, which is always 49
    // pixels high and cannot be dragged.
    auto *rightColumn = new QWidget(m_upperSplitter);
    rightColumn->setObjectName(QStringLiteral("rightColumn"));
    auto *columnLayout = new QVBoxLayout(rightColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_showView = new PreviewPane(m_document, rightColumn);
    m_controlView = new ControlBar(m_document, m_messenger, rightColumn);
    columnLayout->addWidget(m_showView, 1);
    columnLayout->addWidget(m_controlView, 0);

    m_bottomView = new PropertyPane(m_document, m_messenger, m_outerSplitter);
    setCentralWidget(m_outerSplitter);

    m_tree->SetWindowRectProvider([this] { return ledScreen()->clientRect(); });
    m_controlView->SetFittingZoomProvider([this] { return m_showView->fittingZoom(); });
    // The bar's zoom buttons and the tree's rename answer their keys anywhere in the window.
    const auto addKeys = [this](QList<QKeySequence> keys, std::function<void()> act) {
        auto *shortcut = new QAction(this);
        shortcut->setShortcuts(keys);
        connect(shortcut, &QAction::triggered, this, std::move(act));
        addAction(shortcut);
    };
    const auto clickBar = [this](ControlBar::Button id) { return [this, id] { m_controlView->button(id)->click(); }; };
    addKeys({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))}, clickBar(ControlBar::ZoomIn));
    addKeys({QKeySequence::ZoomOut}, clickBar(ControlBar::ZoomOut));
    addKeys({QKeySequence(QStringLiteral("Ctrl+0"))}, clickBar(ControlBar::ZoomFit));
    addKeys({QKeySequence(QStringLiteral("Ctrl+1"))}, clickBar(ControlBar::Restore));
    addKeys({QKeySequence(Qt::Key_F2)}, [this] {
        if (m_tree->isEnabled())
            m_tree->StartRename();
    });
    connect(m_tree, &ProjectTree::areaAdded, this, [this](NodeId, int) { ledScreen()->setFocus(); });
    connect(ledScreen(), &LedScreenWindow::deleteRequested, m_tree, &ProjectTree::DeleteSelected);
    connect(m_bottomView, &PropertyPane::panelCreated, this, &MainWindow::ConnectPanel);
    // The LED screen window reaches the selected area's panel for the arrow keys
    // and the double click.
    ledScreen()->SetAreaPanelLookup([this](int kind) {
        QWidget *panel = m_bottomView->panel(kind);
        return panel ? dynamic_cast<AreaPanel *>(panel) : nullptr;
    });
}

void MainWindow::ConnectPanel(int kind, QWidget *panel)
{
    if (kind == KindProgram)
        if (auto *programPanel = qobject_cast<ProgramPanel *>(panel))
            connect(programPanel, &ProgramPanel::borderSettingsChanged, this, &MainWindow::OnBorderSettingsChanged);
}

void MainWindow::OnBorderSettingsChanged(NodeId programNode, bool shown)
{
    if (!shown) {
        if (m_previewing)
            SetPreviewing(false);
        ledScreen()->StopBorder();
    } else {
        ledScreen()->PrepareBorder();
        FitAreasToBorder(*m_document, programNode, ledScreen()->clientRect());
    }
    ledScreen()->update();
}

void MainWindow::ApplyPaneSizes()
{
    if (!m_outerSplitter)
        return;
    const int h = m_outerSplitter->height();
    const int paneHeight = h / 5 * 2 + 20;
    m_outerSplitter->setSizes({qMax(0, h - m_outerSplitter->handleWidth() - paneHeight), paneHeight});
    const int w = width();
    m_upperSplitter->setSizes({w / 6, qMax(0, m_upperSplitter->width() - m_upperSplitter->handleWidth() - w / 6)});
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    ApplyPaneSizes();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_fittedOnce)
        return;
    m_fittedOnce = true;
    // Once the panes have their sizes the sign opens as large as the pane allows.
    QTimer::singleShot(0, m_controlView, &ControlBar::FitZoom);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The fields of the panels store every change in the document at once, so Undo
    // and Redo there mean the document's steps, not the field's own typing: a line
    // edit or spin box of this window does not keep the keys for itself. Dialogs
    // (the subtitle editor) keep their text undo.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *field = qobject_cast<QWidget *>(watched);
        const bool panelField = field && field->window() == this
                                && (qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field));
        if (panelField) {
            const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
            if (pressed == action(MenuCommand::Undo)->shortcut() || pressed == action(MenuCommand::Redo)->shortcut()) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Start-up, titles, states ----------------------------------------------------

void MainWindow::StartUpLoad()
{
    const QString workingCopy = ProjectFile::WorkingCopyPath();
    const ProjectFileError loaded = ProjectFile::LoadProject(*m_document, workingCopy);
    if (loaded == ProjectFileError::None) {
        m_projectPath = workingCopy;
    } else {
        // Nothing of a working copy that could not be read whole is kept in the
        // editor: saving it on exit would lose what the file holds beyond it.
        const QString reason = ProjectFile::LoadErrorText(*m_document, loaded);
        m_document->Clear(false);
        if (loaded != ProjectFileError::FileNotFound)
            KeepDamagedWorkingCopy(reason);
        m_document->CreateScreen(LedConfig().NewScreenDefaults());
    }
    if (m_document->selectedNode() == NoNode && !m_document->screenNodes().empty())
        m_document->SelectNode(m_document->screenNodes().front());
    const int zoom = LedConfig().Zoom();
    if (zoom != 1)
        m_document->Rescale(zoom, 1);
    // What was loaded is where the operator's changes start.
    m_document->ClearHistory();
    Retitle();
    m_bottomView->Refresh();
    m_showView->Refresh();
    ShowProjectProblem();
    StartWanServerIfNeeded();
}

void MainWindow::KeepDamagedWorkingCopy(const QString &reason)
{
    const QString workingCopy = ProjectFile::WorkingCopyPath();
    QString keptAs = ProjectFile::KeepDamagedFile(workingCopy, QDateTime::currentDateTime());
    if (keptAs.isEmpty()) {
        m_workingCopyProtected = true;
        keptAs = workingCopy;
    }
    const QString text = PromptOr(m_messenger, "TheWorkingProjectWasDamaged",
                                  "上次的工作项目无法完整读取（%1），已保留为“%2”。现以默认项目开始。");
    m_messenger->MessageText(text.arg(reason, QDir::toNativeSeparators(keptAs)),
                             MessageStyle{MessageButtons::Ok, MessageIcon::Warning});
}

void MainWindow::ShowProjectProblem()
{
    const std::optional<ProjectProblem> problem = FindProjectProblem(*m_document);
    if (!problem)
        return;
    m_document->SelectNode(problem->node);
    const QString text = PromptOr(m_messenger, "TheProjectBreaksALimitOfTheController", "项目超出控制卡的限制：%1");
    m_messenger->MessageText(text.arg(DescribeProjectProblem(*m_document, *problem)),
                             MessageStyle{MessageButtons::Ok, MessageIcon::Warning});
}


void MainWindow::StartWanServerIfNeeded()
{
    const Screen *screen = m_document->screen(m_document->CurrentScreen());
    if (!screen || !screen->UsesWanServer() || m_wanHost->IsRunning())
        return;
    // A server that cannot start is left to the server address dialog.
    const LedConfig config;
    m_wanHost->Start(config.WanAddress(), config.WanPort());
}

void MainWindow::OpenServerAddressDialog()
{
    ServerAddressDialog dialog(m_wanHost.get(), m_messenger, this);
    RunDialog(dialog);
}

void MainWindow::OpenNetworkWindow()
{
    if (!m_wanHost->IsRunning()) {
        m_messenger->Message(QStringLiteral("PleaseOpenTheNetworkServerFirst"));
        return;
    }
    NetworkWindow dialog(this, m_wanHost->server(), this);
    RunDialog(dialog);
}

int MainWindow::LanguageLcid() const
{
    return m_messenger->loadedLcid().value_or(LedConfig().LanguageLcid());
}

void MainWindow::ApplyLanguage()
{
    m_standardTexts->Apply(LanguageLcid());
    Retitle();
}

QString MainWindow::CaptionFor(const Messenger &messenger)
{
    const QString configured = LedConfig().Caption();
    if (configured != LedConfig::DefaultCaption())
        return configured;
    const QString text = messenger.Text(QStringLiteral("MainFrame"), QStringLiteral("WindowTitle"));
    return text.isEmpty() ? configured : text;
}

void MainWindow::Retitle()
{
    UpdateTitle();
    RetitleMenus();
    RetitleToolBar();
    m_tree->Retitle();
    // Tree labels of new nodes take the new texts; existing names stay as they are.
    m_bottomView->Refresh();
    UpdateCommandStates();
    UpdateLanguageCommands();
}

void MainWindow::RetitleMenus()
{
    const LanguageDocument &language = m_messenger->document();
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        const LanguageMenu menu = language.Menu(QString::fromLatin1(popup.languageKey));
        QMenu *target = m_popups[popup.popupIndex];
        if (!menu.title.isEmpty())
            target->setTitle(menu.title);
        const QList<QAction *> entries = target->actions();
        for (const LanguageMenuItem &item : menu.items)
            if (item.index >= 0 && item.index < entries.size() && !entries[item.index]->isSeparator())
                entries[item.index]->setText(item.text);
    }
}

void MainWindow::RetitleToolBar()
{
    const int lcid = LanguageLcid();
    const bool captions = ToolBarShowsCaptions(lcid);
    m_toolBar->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    size_t button = 0;
    for (const ToolButtonEntry &entry : ToolButtons) {
        if (entry.commandId == MenuCommand::Separator)
            continue;
        QAction *a = m_toolActions[button++];
        const bool stopping = entry.commandId == MenuCommand::Preview && m_previewing;
        const QString key = QString::fromLatin1(stopping ? "StopPreview" : entry.languageKey);
        QString text = m_messenger->Text(QStringLiteral("ToolBar"), key);
        if (text.isEmpty())
            text = Utf8(stopping ? "停止预览" : entry.builtInText);
        a->setToolTip(text);
        a->setText(text);
        if (entry.commandId == MenuCommand::Preview)
            a->setIcon(ShellIcons::ToolIcon(stopping ? ShellIcons::Glyph::StopPreview : ShellIcons::Glyph::Preview));
    }
}

void MainWindow::UpdateCommandStates()
{
    const Screen *screen = m_document->screen(m_document->CurrentScreen());
    const bool wan = screen && screen->UsesWanServer();
    const bool usb = screen && screen->CommMode == CommUsb;
    action(MenuCommand::ControllerIp)->setEnabled(wan);
    action(MenuCommand::ServerIp)->setEnabled(wan);
    // One send or command at a time: while one runs, the others wait.
    const bool idle = !m_sender || !m_sender->isBusy();
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::TimedSwitch,
                        MenuCommand::DotFrequency})
        action(command)->setEnabled(screen && !wan && idle);
    for (int command : {MenuCommand::PowerOn, MenuCommand::PowerOff})
        action(command)->setEnabled(screen && !wan && !usb && idle);
    action(MenuCommand::Send)->setEnabled(idle);
    action(MenuCommand::StopPreview)->setEnabled(false);
    action(MenuCommand::Undo)->setEnabled(!m_previewing && m_document->history()->canUndo());
    action(MenuCommand::Redo)->setEnabled(!m_previewing && m_document->history()->canRedo());
    // While the preview runs only the preview button answers.
    for (QMenu *menu : m_popups)
        menu->menuAction()->setEnabled(!m_previewing);
    for (QAction *a : m_toolActions) {
        const int id = a->data().toInt();
        a->setEnabled((!m_previewing || id == MenuCommand::Preview) && (id != MenuCommand::Send || idle));
    }
}

void MainWindow::UpdateLanguageCommands()
{
    // Only languages with a file can be chosen; the check mark is on the language
    // that is loaded, never on one that failed to load. The files are looked at when
    // a menu opens or the language changes, not at every change of the project.
    const std::optional<int> loaded = m_messenger->loadedLcid();
    for (const auto &[command, value] : LcidOfCommand) {
        action(command)->setEnabled(!LanguageFile(value, false, nullptr).isEmpty());
        action(command)->setChecked(loaded == value);
    }
}

// --- File commands -------------------------------------------------------------

void MainWindow::NewProject()
{
    if (!IsAccepted(m_messenger->Message(QStringLiteral("ThisOperationWillDeleteTheCurrentProgramWhetherToContinue"),
                                         QuestionOkCancel)))
        return;
    m_document->Clear(true);
    m_document->CreateScreen(LedConfig().NewScreenDefaults());
    m_showView->Refresh();
}

void MainWindow::LoadAfterClear(const QString &path)
{
    m_document->Clear(false);
    if (m_document->zoom() != 1)
        m_document->Rescale(1, m_document->zoom());
    LedConfig().WriteZoom(1);
    const ProjectFileError loaded = ProjectFile::LoadProject(*m_document, path);
    if (loaded == ProjectFileError::None) {
        m_projectPath = path;
        if (m_document->selectedNode() == NoNode && !m_document->screenNodes().empty())
            m_document->SelectNode(m_document->screenNodes().front());
        m_bottomView->Refresh();
        ShowProjectProblem();
    } else {
        const QString reason = ProjectFile::LoadErrorText(*m_document, loaded);
        // What was read stays; one default screen is added.
        m_document->CreateScreen(LedConfig().NewScreenDefaults());
        m_showView->Refresh();
        const QString text = PromptOr(m_messenger, "FailedToOpenTheProject", "无法打开项目“%1”：%2");
        m_messenger->MessageText(text.arg(QDir::toNativeSeparators(path), reason),
                                 MessageStyle{MessageButtons::Ok, MessageIcon::Error});
    }
    // What was read is where the operator's changes start.
    m_document->ClearHistory();
}

void MainWindow::OpenProject()
{
    if (IsAccepted(m_messenger->Message(QStringLiteral("IsSaveProject"), QuestionYesNo)))
        ProjectFile::SaveProject(*m_document, m_projectPath, false);
    const QString path = m_fileChooser ? m_fileChooser(FileDialogKind::Open)
                                       : QFileDialog::getOpenFileName(this, QString(), DataPath(QStringLiteral("LEDProject.qzled")),
                                                                      QStringLiteral("QZLED Files(*.qzled)"));
    if (path.isEmpty())
        return;
    LoadAfterClear(path);
}

bool MainWindow::SaveProject()
{
    if (ProjectFile::SaveProject(*m_document, m_projectPath, false) != ProjectFileError::None) {
        m_messenger->Message(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    m_document->MarkSaved();
    return true;
}

bool MainWindow::SaveProjectAs()
{
    QString path;
    if (m_fileChooser) {
        path = m_fileChooser(FileDialogKind::SaveAs);
    } else {
        QFileDialog dialog(this, QString(), DataPath(QStringLiteral("LEDProject.qzled")),
                           QStringLiteral("QZLED Files(*.qzled)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("qzled"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    if (path.isEmpty())
        return false;
    if (ProjectFile::SaveProject(*m_document, path, true) != ProjectFileError::None) {
        m_messenger->Message(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    return true;   // the Save command keeps writing to its own path
}

bool MainWindow::SaveToWorkingCopy()
{
    if (m_workingCopyProtected)
        return false;
    return ProjectFile::SaveProject(*m_document, ProjectFile::WorkingCopyPath(), false) == ProjectFileError::None;
}

bool MainWindow::SaveOnExit()
{
    // Bounded: an operator who keeps choosing Retry on a disk that stays full is
    // asked again a limited number of times, then the window stays open.
    for (int question = 0; question < 100; ++question) {
        if (SaveToWorkingCopy())
            return true;
        const QString text = PromptOr(m_messenger, "FailedToSaveTheProjectOnExit",
                                      "无法保存工作项目“%1”。重试、另存为，还是不保存直接退出？")
                                 .arg(QDir::toNativeSeparators(ProjectFile::WorkingCopyPath()));
        switch (m_messenger->MessageText(text, QuestionAfterFailedSave)) {
        case MessageAnswer::Retry: break;
        case MessageAnswer::SaveAs:
            if (SaveProjectAs())
                return true;
            break;
        case MessageAnswer::Discard:
        case MessageAnswer::NotShown:   // nobody to ask (no window): quit as before
            return true;
        default: return false;          // the box was closed: stay
        }
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The question always has a text; only an explicit Cancel keeps the editor open.
    const MessageAnswer answer =
        m_messenger->MessageText(PromptOr(m_messenger, "AreYouSureYouWantToExit", "确定要退出吗？"), QuestionOkCancel);
    if (answer != MessageAnswer::NotShown && !IsAccepted(answer)) {
        event->ignore();
        return;
    }
    // The working copy gets every change below; a project opened from another file
    // would keep its old contents unless the operator saves them there too.
    const bool ownFile = !m_projectPath.isEmpty()
                         && QFileInfo(m_projectPath).absoluteFilePath()
                                != QFileInfo(ProjectFile::WorkingCopyPath()).absoluteFilePath();
    if (ownFile && m_document->modified()
        && IsAccepted(m_messenger->Message(QStringLiteral("IsSaveProject"), QuestionYesNo)))
        SaveProject();
    if (!SaveOnExit()) {
        event->ignore();
        return;
    }
    // A send or command still running is cancelled; its worker ends within a wait slice.
    if (m_sender->isBusy()) {
        m_sender->Cancel();
        m_sender->Wait(CloseWaitMs);
    }
    event->accept();
}

// --- Edit, view, language, skin, help ---------------------------------------------

void MainWindow::AddArea(int kind)
{
    if (const auto minimum = MinimumWindowOfKind.find(kind); minimum != MinimumWindowOfKind.end()) {
        const QSize dots = ledScreen()->sizeDots();
        if (dots.width() < minimum->second.widthDots || dots.height() < minimum->second.heightDots) {
            m_messenger->Message(QString::fromLatin1(minimum->second.promptKey));
            return;
        }
    }
    m_tree->AddArea(kind);
}

void MainWindow::TogglePreview()
{
    if (m_previewing) {
        SetPreviewing(false);
        return;
    }
    const NodeId programNode = m_document->CurrentProgram();
    if (const QString names = OverlappingAreaNames(*m_document, programNode); !names.isEmpty()) {
        const QString text = m_messenger->Text(QStringLiteral("Prompt"), QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"));
        if (!text.isEmpty())
            m_messenger->MessageText(names + text);
        return;
    }
    if (m_document->AreasOf(programNode).empty() && m_document->currentProgramNode() == NoNode)
        return;
    SetPreviewing(true);
}

void MainWindow::SetPreviewing(bool previewing)
{
    m_previewing = previewing;
    ledScreen()->SetPreviewing(previewing);
    m_tree->setEnabled(!previewing);
    m_controlView->setEnabled(!previewing);
    m_bottomView->setEnabled(!previewing);
    RetitleToolBar();
    UpdateCommandStates();
}

void MainWindow::ChangeLanguage(int lcid)
{
    // Messenger writes LCID, loads the file and, when it loaded, retitles through
    // languageChanged; a missing file keeps the language and only moves the check.
    m_messenger->ChangeLanguage(lcid);
    UpdateCommandStates();
    UpdateLanguageCommands();
}

void MainWindow::ChangeSkin(int skinNumber)
{
    LedConfig().WriteSkinNumber(skinNumber);
    if (!ApplySkin(skinNumber))
        m_messenger->Message(QStringLiteral("TheSkinFileSpecifiedPathIsNotExist"));
}

std::unique_ptr<QMessageBox> MainWindow::AboutBox()
{
    QString text = m_messenger->Text(QStringLiteral("MainFrame"), QStringLiteral("About"));
    if (text.isEmpty())
        text = Utf8("Brivane，%1 版");
    const QString title = LanguageTextOr(m_messenger, QStringLiteral("MainFrame"), "AboutTitle", "关于 %1");
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title.arg(CaptionFor(*m_messenger)),
                                             text.arg(ShortVersion()), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setIconPixmap(ShellIcons::ApplicationIcon().pixmap(64, 64));
    return box;
}

void MainWindow::ShowAbout()
{
    const std::unique_ptr<QMessageBox> box = AboutBox();
    m_dialogRunner ? m_dialogRunner(*box) : box->exec();
}

QString MainWindow::HelpManualPath() const
{
    const int lcid = LanguageLcid();
    const int id = lcid == Lcid::SystemDefault ? LcidForLocale(QLocale::system()) : lcid;
    const bool chinese = id == Lcid::SimplifiedChinese || id == Lcid::TraditionalChinese;
    return DataPath(chinese ? QStringLiteral("Help/zh/index.html") : QStringLiteral("Help/en/index.html"));
}

void MainWindow::OpenHelp()
{
    const QString path = HelpManualPath();
    if (!QFileInfo(path).isFile()) {
        m_messenger->Message(QStringLiteral("TheHelpManualDoesNotExist"));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url))
        return;
    const QString text = m_messenger->Text(QStringLiteral("Prompt"), QStringLiteral("NoBrowserToOpenTheHelpManual"));
    if (!text.isEmpty())
        m_messenger->MessageText(text.arg(QDir::toNativeSeparators(path)));
}

// --- Send ------------------------------------------------------------------------

void MainWindow::SetBuildClock(ScreenDataBuilder::Clock clock)
{
    m_sender->SetBuildClock(std::move(clock));
}

void MainWindow::Send()
{
    if (m_sender->isBusy())
        return;   // one transfer at a time: the port or socket is still in use
    const NodeId screenNode = m_document->CurrentScreen();
    if (!PassesSendCheck(screenNode))
        return;
    switch (ChannelOf(*m_document->screen(screenNode))) {
    case ChannelKind::Serial:
    case ChannelKind::Lan:
        if (const std::optional<QByteArray> image = BuildImageForSend(screenNode))
            StartTransfer(screenNode, *image);
        return;
    case ChannelKind::Wan:
        OpenNetworkWindow();
        return;
    case ChannelKind::UsbDisk:
        RunUsbCommand(UsbCommand::Send);
        return;
    case ChannelKind::WiFi:
        OpenWiFiWindow(WiFiWindow::SendImage);
        return;
    case ChannelKind::Gprs:
        OpenGprsWindow();
        return;
    case ChannelKind::None:
        return;
    }
}

bool MainWindow::PassesSendCheck(NodeId screenNode)
{
    const SendCheckFailure failure = m_sender->Check(screenNode);
    if (!failure.failed())
        return true;
    if (failure.problemNode != NoNode)
        m_document->SelectNode(failure.problemNode);
    m_messenger->MessageText(SendCheckFailureText(*m_messenger, failure));
    return false;
}

void MainWindow::OpenGprsWindow()
{
    if (m_gprsWindow) {
        m_gprsWindow->ReloadScreens();
        m_gprsWindow->show();
        m_gprsWindow->raise();
        return;
    }
    if (!m_gprsSession)
        m_gprsSession = std::make_unique<GprsSession>();
    {
        GprsLoginDialog login(*m_gprsSession, m_messenger, this);
        if (!login.ConnectSession())
            return;
        const int result = RunDialog(login);
        if (result != QDialog::Accepted || login.loginResult() == 0)
            return;
    }
    m_gprsWindow = new GprsWindow(*m_gprsSession, *m_document, m_messenger, this);
    m_gprsWindow->SetSendCheck([this](NodeId screenNode) { return PassesSendCheck(screenNode); });
    m_gprsWindow->SetImageBuilder([this](NodeId screenNode) { return BuildImageForSend(screenNode); });
    if (m_dialogRunner)
        m_gprsWindow->SetDialogRunner(m_dialogRunner);
    connect(m_gprsWindow, &GprsWindow::exited, this, [this] {
        m_gprsWindow->deleteLater();
        m_gprsWindow = nullptr;
    });
    connect(m_gprsWindow, &GprsWindow::projectArchiveExtracted, this, &MainWindow::ReloadGprsProject);
    m_gprsWindow->show();
    m_gprsWindow->Refresh();
}

void MainWindow::ReloadGprsProject()
{
    if (m_projectPath == ProjectFile::WorkingCopyPath())
        SaveToWorkingCopy();
    LoadAfterClear(DataPath(QStringLiteral("Project/LEDProject.qzled")));
}

std::optional<QByteArray> MainWindow::BuildImageForSend(NodeId screenNode)
{
    ScreenDataResult result;
    const QByteArray image = m_sender->BuildImage(screenNode, &result);
    if (!result.ok()) {
        if (!result.text.isEmpty())
            m_messenger->MessageText(result.text);
        else if (!result.promptKey.isEmpty())
            m_messenger->Message(result.promptKey);
        return std::nullopt;
    }
    return image;
}

bool MainWindow::StartTransfer(NodeId screenNode, const QByteArray &image)
{
    // The worker owns its copy of the image and of the channel's settings.
    if (const CommError started = m_sender->StartSend(screenNode, image); started != CommError::None) {
        ChannelOutcome refused;
        refused.transfer = true;
        refused.error = started;
        ShowSendResult(refused);
        return false;
    }
    return true;
}

int MainWindow::RunDialog(QDialog &dialog)
{
    return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
}

QString MainWindow::ChooseFolder(const QString &title, const QString &startFolder)
{
    return m_folderChooser ? m_folderChooser(title, startFolder)
                           : QFileDialog::getExistingDirectory(this, title, startFolder, QFileDialog::ShowDirsOnly);
}

void MainWindow::OpenWiFiWindow(int mode)
{
    std::unique_ptr<WiFiBackend> backend =
        m_wifiBackendFactory ? m_wifiBackendFactory() : std::make_unique<NetworkManagerWiFi>();
    WiFiWindow window(mode, this, m_document->CurrentScreen(), std::move(backend));
    RunDialog(window);
}

void MainWindow::OpenControllerSearch()
{
    ControllerSearchDialog window(m_messenger, ControllerSearchSettingsFor(LedConfig()), this);
    window.SetDialogRunner(m_dialogRunner);
    RunDialog(window);
}

bool MainWindow::OpenScreenParameters()
{
    PasswordDialog password(PasswordDialog::ScreenParameters, m_messenger, this);
    if ((m_dialogRunner ? m_dialogRunner(password) : password.exec()) != QDialog::Accepted)
        return false;
    if (!LedConfig().Exists()) {
        m_messenger->MessageText(QStringLiteral("Not found configuration file"));
        return false;
    }
    const SystemSerialPortList ports(ConfiguredSerialDevices(LedConfig()));
    // Whatever the dialog changes undoes as one step.
    const ProjectDocument::Change change(*m_document);
    ScreenParameterDialog dialog(m_document, m_messenger, &ports, this);
    dialog.SetDialogRunner(m_dialogRunner);
    connect(&dialog, &ScreenParameterDialog::controllerAddressRequested, this, &MainWindow::OpenControllerSearch);
    connect(&dialog, &ScreenParameterDialog::serverAddressRequested, this, &MainWindow::OpenServerAddressDialog);
    if ((m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec()) == QDialog::Accepted) {
        m_bottomView->Refresh();
        m_showView->Refresh();
    }
    return true;
}

void MainWindow::RunControllerCommand(int commandId)
{
    const NodeId screenNode = m_document->CurrentScreen();
    const Screen *screen = m_document->screen(screenNode);
    if (!screen)
        return;
    const ChannelKind channel = ChannelOf(*screen);
    if (channel == ChannelKind::UsbDisk) {
        // Power on and power off have no USB disk form (their commands are disabled).
        if (const std::optional<UsbCommand> command = UsbCommandOf(commandId))
            RunUsbCommand(*command);
        return;
    }
    if (channel == ChannelKind::WiFi && !m_sender->isBusy()) {
        OpenWiFiWindow(WiFiModeOf(commandId));
        return;
    }
    // GPRS and WAN screens have these commands in their own windows; unknown
    // channels have none.
    if ((channel != ChannelKind::Serial && channel != ChannelKind::Lan) || m_sender->isBusy())
        return;
    const std::optional<ControllerCommand> command = CommandFor(commandId, screenNode);
    if (!command)
        return;
    // The window stays live while the command runs on the sender's worker.
    const ChannelOutcome outcome = m_sender->RunToEnd([&] { return m_sender->StartCommand(screenNode, *command); });
    if (outcome.ok())
        m_messenger->Message(CommandSuccessKey(command->kind));
    else if (outcome.error != CommError::Cancelled)
        ShowCommandFailure(outcome);
}

void MainWindow::ShowCommandFailure(const ChannelOutcome &outcome)
{
    m_messenger->MessageText(FailureText(*m_messenger, outcome), FailureMessageOf(outcome).style);
}

std::optional<ControllerCommand> MainWindow::CommandFor(int commandId, NodeId screenNode)
{
    const Screen *screen = m_document->screen(screenNode);
    if (!screen)
        return std::nullopt;
    // The frame of a command dialog, taken after OK; the choice is remembered in the
    // screen record at the same time.
    std::optional<QByteArray> dialogFrame;
    const ControllerSettings remembered = ControllerSettings::FromScreen(*screen);
    switch (commandId) {
    case MenuCommand::Brightness: {
        BrightnessDialog dialog(m_messenger, remembered.brightness, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        m_document->EditScreen(screenNode, [&dialog](Screen &s) {
            s.Brightness = ControllerSettings::FormatBrightness(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::TimedSwitch: {
        TimedSwitchDialog dialog(m_messenger, remembered.powerSwitch, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        m_document->EditScreen(screenNode, [&dialog](Screen &s) {
            s.Switch = ControllerSettings::FormatSwitch(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::DotFrequency: {
        ScanFrequencyDialog dialog(m_messenger, remembered.scanFrequency, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        if (dialog.scanFrequency() >= 1)
            m_document->EditScreen(screenNode,
                                   [&dialog](Screen &s) { s.ScanFrequency = quint8(dialog.scanFrequency()); });
        dialogFrame = dialog.frame();
        break;
    }
    default: break;
    }
    switch (commandId) {
    case MenuCommand::TimeCalibration: return ControllerCommand{CommandKind::TimeCalibration, MakeTimeFrame()};
    case MenuCommand::PowerOn: return ControllerCommand{CommandKind::PowerOn, MakePowerOnFrame()};
    case MenuCommand::PowerOff: return ControllerCommand{CommandKind::PowerOff, MakePowerOffFrame()};
    case MenuCommand::Brightness: return ControllerCommand{CommandKind::Brightness, *dialogFrame};
    case MenuCommand::TimedSwitch: return ControllerCommand{CommandKind::TimedSwitch, *dialogFrame};
    default: return ControllerCommand{CommandKind::DotFrequency, *dialogFrame};
    }
}

void MainWindow::SetRemovableDrives(std::unique_ptr<RemovableDrives> drives)
{
    m_removableDrives = std::move(drives);
}

bool MainWindow::RunUsbCommand(UsbCommand command)
{
    const NodeId screenNode = m_document->CurrentScreen();
    if (!m_removableDrives)
        m_removableDrives = std::make_unique<SystemRemovableDrives>();
    const QString folder = m_usbFolder.Choose(*m_removableDrives, [this] {
        QString title = m_messenger->Text(QStringLiteral("USBSelectDlg"), QStringLiteral("SelectUDisk"));
        if (title.isEmpty())
            title = Utf8("请选择U盘");
        // The browser opens where the disk was last time.
        return ChooseFolder(title, m_usbFolder.remembered());
    });
    if (folder.isEmpty())
        return false;
    if (folder != LedConfig().UsbFolder())
        LedConfig().WriteUsbFolder(folder);
    UsbSettingsDialog dialog(m_messenger, m_document, screenNode, UsbExport::ConRomPath(folder),
                      UsbExport::FirstPageOf(command), this);
    if ((m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec()) != QDialog::Accepted)
        return false;
    if (!UsbExport::WritesLedRom(command))
        return true;
    // A failed build leaves the ConRom the dialog wrote.
    const std::optional<QByteArray> image = BuildImageForSend(screenNode);
    if (!image)
        return false;
    const QString ledRomPath = UsbExport::LedRomPath(folder);
    if (!UsbExport::WriteFile(ledRomPath, *image)) {
        ShowFileWriteError(m_messenger, ledRomPath);
        return false;
    }
    m_messenger->Message(QStringLiteral("SaveTheProgramCompleted"));
    return true;
}

void MainWindow::ShowSendResult(const ChannelOutcome &outcome)
{
    if (outcome.error == CommError::Cancelled) {
        QString text = m_messenger->Text(QStringLiteral("SendProgress"), QStringLiteral("Cancelled"));
        m_statusPanes[3]->setText(text.isEmpty() ? QStringLiteral("Cancelled.") : text);
        return;
    }
    const QString key = outcome.ok() ? QStringLiteral("SentSuccessfully") : QStringLiteral("SendFailed");
    QString text = m_messenger->Text(QStringLiteral("StatusBar"), key);
    if (text.isEmpty())
        text = outcome.ok() ? Utf8("发送成功") : Utf8("发送失败");
    // The pane keeps the result until the next send or command begins.
    m_statusPanes[3]->setText(text);
    if (outcome.ok())
        m_messenger->MessageText(text);
    else
        m_messenger->MessageText(text + QLatin1Char('\n') + FailureText(*m_messenger, outcome),
                                 FailureMessageOf(outcome).style);
}
