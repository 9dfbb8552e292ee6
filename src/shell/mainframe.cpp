/*
 * Builds and runs the application's main window: a four-pane status bar, menus built from the
 * MainMenuPopups and MainMenuLayout tables, a tool bar, and splitter panes holding the tree, LED
 * screen preview, zoom bar and bottom panels, all sharing one ProjectDocument and one Messenger.
 * Menu actions are kept in m_actions by command id. Tool buttons forward to those actions through
 * Trigger, so the enabling set in UpdateCommandStates also governs the buttons. The project
 * round-trips through a working copy: closing the window writes it and StartUpLoad reads it back.
 * Send branches on the screen's communication mode: serial and LAN go to an asynchronous SendJob,
 * USB to RunUsbCommand, and GPRS to its own window. While m_previewing is set, every control
 * except the preview button is disabled.
 */
#include "shell/mainframe.h"

#include "comm/channelkind.h"
#include "comm/lanchannel.h"
#include "comm/sendjob.h"
#include "comm/serialport.h"
#include "comm/systemserialportlist.h"
#include "items/itemfactory.h"
#include "model/controllersettings.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "persistence/projectfile.h"
#include "screendata/screendatabuilder.h"
#include "screendata/systemremovabledrives.h"
#include "shell/abrightdlg.h"
#include "shell/areapanel.h"
#include "shell/fileerrormessage.h"
#include "model/fitareastoborder.h"
#include "shell/ledscreendlg.h"
#include "shell/messageboxpresenter.h"
#include "shell/mybottomview.h"
#include "shell/mycontrolview.h"
#include "shell/myshowview.h"
#include "shell/mytreeview.h"
#include "comm/gprssession.h"
#include "comm/windows/gprsdlg.h"
#include "comm/windows/logindlg.h"
#include "comm/windows/passworddlg.h"
#include "shell/programpanel.h"
#include "screendata/sendcheck.h"
#include "shell/setdotfdlg.h"
#include "shell/setscreenpdlg.h"
#include "shell/shellicons.h"
#include "shell/tswitchdlg.h"
#include "shell/usbsetdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keys in the MyTreeView language section, indexed by area kind number. The kindLabel closure
// indexes this table and BuiltInKindLabels with the same kind after checking 0..LastAreaKind, so
// both tables must cover that range in the same order.
const char *const KindKeys[] = {"Screen", "Program", "Subtitle", "Text", "Picture", "Table",
                                "Dial", "Date", "Animation", "Timing", "Lunar"};
// Fallback labels used when the language file gives an empty text for the matching KindKeys entry.
const char *const BuiltInKindLabels[] = {"显示屏", "节目", "字幕", "文本", "图片", "表格",
                                         "表盘", "时间", "动画", "计时", "农历"};

// The tool bar in order: the command, its picture, its ToolBar key and built-in text.
struct ToolButtonEntry
{
    int commandId;
    ShellIcons::Glyph glyph;
    // Looked up in the ToolBar section by RetitleToolBar; builtInText is used whenever that lookup
    // comes back empty.
    const char *languageKey;
    const char *builtInText;
};

// The order here is the button order. m_toolActions holds the non-separator entries in this same
// order, and RetitleToolBar walks this table with a running index into m_toolActions, so both
// depend on it. The separator entry's glyph and texts are never read.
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

// Besides routing the language commands, this map makes those actions checkable and decides which
// one UpdateCommandStates checks.
const std::map<int, int> LcidOfCommand = {
    {MenuCommand::LanguageAuto, Lcid::SystemDefault},
    {MenuCommand::LanguageSimplifiedChinese, Lcid::SimplifiedChinese},
    {MenuCommand::LanguageTraditionalChinese, Lcid::TraditionalChinese},
    {MenuCommand::LanguageEnglish, Lcid::English},
    {MenuCommand::LanguageArabic, Lcid::Arabic},
    {MenuCommand::LanguageRussian, Lcid::Russian},
    {MenuCommand::LanguageSpanish, Lcid::Spanish},
    {MenuCommand::LanguagePortuguese, Lcid::Portuguese},
};

// The number is written to the configuration and turned into a file name by SkinPath, for example
// Skin3 gives Skin/skin3.she under the data directory.
const std::map<int, int> SkinOfCommand = {
    {MenuCommand::Skin1, 1}, {MenuCommand::Skin2, 2}, {MenuCommand::Skin3, 3},
    {MenuCommand::Skin4, 4}, {MenuCommand::Skin5, 5}, {MenuCommand::Skin6, 6},
};

// The smallest LED screen window, in LED dots, that takes a new area of a kind.
struct MinimumWindow
{
    // Compared with ledScreen()->sizeDots(). For example, a 48x32 screen fails the 64-dot width
    // needed for Date, so AddArea shows the prompt and adds nothing.
    int widthDots;
    int heightDots;
    const char *promptKey;
};

// Kinds not listed here have no minimum and are always passed on to the tree.
const std::map<int, MinimumWindow> MinimumWindowOfKind = {
    {KindDate, {64, 16, "TheScreenIsTooSmallToDisplayDate"}},
    {KindTiming, {40, 16, "TheScreenIsTooSmallToDisplayTiming"}},
    {KindLunar, {80, 16, "TheScreenIsTooSmallToDisplayLunar"}},
};

// The built-in texts in this file are UTF-8 literals, so they must be read as UTF-8 to keep the
// non-Latin labels intact.
QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The USB disk form of a controller command; nothing for power on and power off.
std::optional<UsbCommand> UsbCommandOf(int commandId)
{
    // Every command without a case here maps to nothing, and RunControllerCommand then sends
    // nothing for USB screens.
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
    // A version with a single part, such as "7", keeps that part because of the size check below.
    QStringList parts = QString::fromLatin1(BRIVANE_VERSION).split(QLatin1Char('.'));
    if (parts.size() > 1)
        parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

// The UI font: the first of the Song faces that is installed, 16 pixels, without
// antialiasing, as the dialog templates were laid out for.
QFont UiFont()
{
    // Starts from the application font so that attributes not set below are kept.
    QFont font = QApplication::font();
    const QStringList families = QFontDatabase::families();
    // The first listed face that is installed wins, matched case-insensitively. If none is
    // installed, the application font's family stays.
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

// The item's text holds a media file path. A relative path is resolved under the data directory,
// and an empty text means there is no file. A failed removal is ignored.
void DeleteMediaFile(CInfo &item)
{
    if (item.text.isEmpty())
        return;
    const QString path = QDir::isAbsolutePath(item.text) ? item.text : DataPath(item.text);
    QFile::remove(path);
}

// The document reaches messages, kind labels and item creation only through these closures. The
// messenger is captured by pointer, so it must outlive the document; the constructor creates it
// first and parents both to the frame.
ModelHost MakeModelHost(Messenger *messenger)
{
    ModelHost host;
    host.message = [messenger](const QString &key, MessageStyle style) { return messenger->Message(key, style); };
    host.kindLabel = [messenger](int kind) {
        // Out-of-range kinds get an empty label instead of indexing past the tables.
        if (kind < 0 || kind > LastAreaKind)
            return QString();
        const QString text = messenger->Text(QStringLiteral("MyTreeView"), QString::fromLatin1(KindKeys[kind]));
        return text.isEmpty() ? Utf8(BuiltInKindLabels[kind]) : text;
    };
    host.createItem = [](int type) { return CreateItem(type); };
    host.deleteMediaFiles = DeleteMediaFile;
    return host;
}

} // namespace

// ---------------------------------------------------------------------------

CMainFrame::CMainFrame(QWidget *parent)
    : QMainWindow(parent)
    , m_messenger(new Messenger({}, this))
    , m_document(new ProjectDocument(MakeModelHost(m_messenger), this))
{
    // From here on, messages appear as message boxes over this window.
    m_messenger->SetPresenter(MessageBoxPresenter(this));
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("Brivane"));
    setWindowIcon(ShellIcons::ApplicationIcon());
    resize(1080, 698);

    // The status bar comes first because pane 0 receives the version text a few lines below.
    BuildStatusBar();
    // A caption set in the configuration replaces the default window title.
    const QString caption = LedConfig().Caption();
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_statusPanes[0]->setText(VersionText());
    // The menus and tool bar start with built-in texts. Translated texts arrive later through
    // Retitle, which StartUpLoad and languageChanged both call.
    BuildMenus();
    BuildToolBar();
    setFont(UiFont());
    // An empty path means no language file was found, and the built-in texts stay.
    const QString languagePath = LanguageFile(std::nullopt, false, m_messenger);
    if (!languagePath.isEmpty())
        m_messenger->LoadLanguage(languagePath);
    BuildPanes();

    connect(m_messenger, &Messenger::languageChanged, this, &CMainFrame::Retitle);
    // The loop names a single signal. Project clearing refreshes the command states like the other
    // document changes do.
    for (auto signal : {&ProjectDocument::projectCleared})
        connect(m_document, signal, this, &CMainFrame::UpdateCommandStates);
    connect(m_document, &ProjectDocument::selectionChanged, this, [this] { UpdateCommandStates(); });
    connect(m_document, &ProjectDocument::screenChanged, this, &CMainFrame::UpdateCommandStates);
    // Runs before any project is loaded. The current screen may be null then, so the
    // screen-dependent commands start disabled.
    UpdateCommandStates();
}

CMainFrame::~CMainFrame()
{
    m_sendJob.reset();   // waits for a transfer still running
    // The GPRS window uses the session: it goes first, then the session closes.
    delete m_gprsWindow;
    m_gprsWindow = nullptr;
    m_gprsSession.reset();
    // The views hold the document by pointer: take them down first.
    delete m_outerSplitter;
    // With the pointer cleared, ApplyPaneSizes returns early if a resize reaches it afterwards.
    m_outerSplitter = nullptr;
}

CLedScreenDlg *CMainFrame::ledScreen() const
{
    return m_showView->ledScreen();
}

QAction *CMainFrame::action(int commandId) const
{
    // Returns nullptr for an id with no menu entry. BuildMenus and UpdateCommandStates dereference
    // the result directly, so the ids they use must appear in MainMenuLayout.
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::Trigger(int commandId)
{
    // Disabled or unknown commands do nothing. This is how tool buttons follow the menu's
    // enabling.
    if (QAction *a = action(commandId); a && a->isEnabled())
        a->trigger();
}

QString CMainFrame::statusText(int pane) const
{
    // Panes outside 0..3 give an empty string instead of failing.
    return pane >= 0 && pane < int(m_statusPanes.size()) ? m_statusPanes[pane]->text() : QString();
}

QString CMainFrame::VersionText()
{
    return QStringLiteral("V") + ShortVersion();
}

QString CMainFrame::SkinPath(int skinNumber)
{
    return DataPath(QStringLiteral("Skin/skin%1.she").arg(skinNumber));
}

// The style sheet applies to the whole application. If the file cannot be opened, the current
// sheet is kept and false is returned.
bool CMainFrame::ApplySkin(int skinNumber)
{
    QFile file(SkinPath(skinNumber));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

// --- Building -----------------------------------------------------------------

void CMainFrame::BuildStatusBar()
{
    static const int widths[] = {100, 100, 100, 260};
    // The panes are used by index: 0 shows the version, 1 shows notices from ShowLaterNotice, and
    // 3 shows the send result and hosts the progress bar.
    for (int pane = 0; pane < 4; ++pane) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("statusPane%1").arg(pane));
        label->setMinimumWidth(widths[pane]);
        m_statusPanes.push_back(label);
        // Panes 1 and 2 stretch; pane 3 keeps its width for the progress bar.
        statusBar()->addPermanentWidget(label, pane == 1 || pane == 2 ? 1 : 0);
    }
}

void CMainFrame::BuildMenus()
{
    // Menus are appended in table order, so m_popups[i] is the i-th popup. The layout entries
    // below and RetitleMenus address popups by index, which therefore must match this position.
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        QMenu *menu = menuBar()->addMenu(Utf8(popup.builtInTitle));
        menu->setObjectName(QString::fromLatin1(popup.languageKey));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        m_popups.push_back(menu);
    }
    // Actions are added in layout order, separators included. RetitleMenus relies on this, because
    // it addresses items by their position in each menu's action list.
    for (const MenuLayoutEntry &entry : MainMenuLayout) {
        QMenu *menu = m_popups[entry.popupIndex];
        if (entry.commandId == MenuCommand::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(Utf8(entry.builtInText));
        a->setData(entry.commandId);
        // If an id appears twice, the map keeps the later action.
        m_actions[entry.commandId] = a;
    }
    action(MenuCommand::New)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    action(MenuCommand::Open)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    action(MenuCommand::Save)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Only the checkable flag is set here. UpdateCommandStates sets the check marks.
    for (const auto &[command, lcid] : LcidOfCommand)
        action(command)->setCheckable(true);
    // Both start checked because the tool bar and status bar start visible.
    for (int command : {MenuCommand::ToolBar, MenuCommand::StatusBar}) {
        action(command)->setCheckable(true);
        action(command)->setChecked(true);
    }

    connect(action(MenuCommand::New), &QAction::triggered, this, &CMainFrame::NewProject);
    connect(action(MenuCommand::Open), &QAction::triggered, this, &CMainFrame::OpenProject);
    connect(action(MenuCommand::Save), &QAction::triggered, this, &CMainFrame::SaveProject);
    connect(action(MenuCommand::SaveAs), &QAction::triggered, this, &CMainFrame::SaveProjectAs);
    connect(action(MenuCommand::Exit), &QAction::triggered, this, &QWidget::close);
    connect(action(MenuCommand::AddProgram), &QAction::triggered, this, [this] { m_tree->AddProgram(); });
    // The init-capture copies the map value, because the lambda must not depend on the loop's
    // structured binding.
    for (const auto &[command, kind] : AreaKindOfCommand)
        connect(action(command), &QAction::triggered, this, [this, kind = kind] { AddArea(kind); });
    connect(action(MenuCommand::Delete), &QAction::triggered, this, [this] { m_tree->DeleteSelected(); });
    connect(action(MenuCommand::Preview), &QAction::triggered, this, &CMainFrame::TogglePreview);
    connect(action(MenuCommand::Send), &QAction::triggered, this, &CMainFrame::Send);
    connect(action(MenuCommand::ScreenParameters), &QAction::triggered, this, &CMainFrame::OpenScreenParameters);
    // These commands only write a notice to status pane 1.
    for (int command : {MenuCommand::ControllerIp, MenuCommand::ServerIp})
        connect(action(command), &QAction::triggered, this, [this, command] { ShowLaterNotice(command); });
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::PowerOn,
                        MenuCommand::PowerOff, MenuCommand::TimedSwitch, MenuCommand::DotFrequency})
        connect(action(command), &QAction::triggered, this, [this, command] { RunControllerCommand(command); });
    // These connect to toggled rather than triggered, so setChecked calls made from code also show
    // or hide the bars.
    connect(action(MenuCommand::ToolBar), &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(action(MenuCommand::StatusBar), &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    for (const auto &[command, lcid] : LcidOfCommand)
        connect(action(command), &QAction::triggered, this, [this, lcid = lcid] { ChangeLanguage(lcid); });
    for (const auto &[command, skin] : SkinOfCommand)
        connect(action(command), &QAction::triggered, this, [this, skin = skin] { ChangeSkin(skin); });
    connect(action(MenuCommand::About), &QAction::triggered, this, &CMainFrame::ShowAbout);
    connect(action(MenuCommand::HelpManual), &QAction::triggered, this, &CMainFrame::OpenHelp);
}

void CMainFrame::BuildToolBar()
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
        // Preview calls TogglePreview directly instead of going through the menu action's enabled
        // state. Every other button goes through Trigger, so a disabled menu command makes its
        // button do nothing.
        connect(button, &QAction::triggered, this, [this, id = entry.commandId] {
            if (id == MenuCommand::Preview)
                TogglePreview();
            else
                Trigger(id);
        });
        // widgetForAction can return null, and then the size is left alone.
        if (QWidget *widget = m_toolBar->widgetForAction(button))
            widget->setFixedSize(67, 70);
        // Only real buttons are stored, in table order, which RetitleToolBar depends on.
        m_toolActions.push_back(button);
    }
}

void CMainFrame::BuildPanes()
{
    // The outer splitter stacks the upper area (the tree beside the right column) above the bottom
    // view. ApplyPaneSizes divides both splitters.
    m_outerSplitter = new QSplitter(Qt::Vertical, this);
    m_outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    // Non-collapsible children mean no pane can be dragged down to zero size.
    m_outerSplitter->setChildrenCollapsible(false);
    m_upperSplitter = new QSplitter(Qt::Horizontal, m_outerSplitter);
    m_upperSplitter->setObjectName(QStringLiteral("upperSplitter"));
    m_upperSplitter->setChildrenCollapsible(false);

    m_tree = new CMyTreeView(m_document, m_messenger, m_upperSplitter);
    // The right column: the preview pane above the zoom bar, which is always 49
    // pixels high and cannot be dragged.
    auto *rightColumn = new QWidget(m_upperSplitter);
    rightColumn->setObjectName(QStringLiteral("rightColumn"));
    auto *columnLayout = new QVBoxLayout(rightColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_showView = new CMyShowView(m_document, rightColumn);
    m_controlView = new CMyControlView(m_document, m_messenger, rightColumn);
    columnLayout->addWidget(m_showView, 1);
    columnLayout->addWidget(m_controlView, 0);

    m_bottomView = new CMyBottomView(m_document, m_messenger, m_outerSplitter);
    setCentralWidget(m_outerSplitter);

    // The lambda calls ledScreen() each time it runs, so the tree always gets the LED screen's
    // current client rectangle.
    m_tree->SetWindowRectProvider([this] { return ledScreen()->clientRect(); });
    SendCheckOptions options;
    // The ROM size is read from the configuration for the given controller each time a check runs.
    options.romSizeMegabytes = [](quint8 controller) { return LedConfig().RomSizeMegabytes(controller); };
    m_tree->SetSendCheckOptions(options);
    // Focus moves to the LED screen after an area is added, so the arrow keys act on it.
    connect(m_tree, &CMyTreeView::areaAdded, this, [this](NodeId, int) { ledScreen()->setFocus(); });
    // Panels are hooked up as the bottom view creates them, not all at start.
    connect(m_bottomView, &CMyBottomView::panelCreated, this, &CMainFrame::ConnectPanel);
    // The LED screen window reaches the selected area's panel for the arrow keys
    // and the double click.
    ledScreen()->SetAreaPanelLookup([this](int kind) {
        // A missing panel, or one that is not an AreaPanel, gives nullptr to the LED screen.
        QWidget *panel = m_bottomView->panel(kind);
        return panel ? dynamic_cast<AreaPanel *>(panel) : nullptr;
    });
}

void CMainFrame::ConnectPanel(int kind, QWidget *panel)
{
    // Only the program panel reports border changes. Panels of other kinds are ignored.
    if (kind == KindProgram)
        if (auto *programPanel = qobject_cast<ProgramPanel *>(panel))
            connect(programPanel, &ProgramPanel::borderSettingsChanged, this, &CMainFrame::OnBorderSettingsChanged);
}

void CMainFrame::OnBorderSettingsChanged(NodeId programNode, bool shown)
{
    // Hiding the border stops a running preview before the border animation stops. Showing it
    // prepares the border, then shrinks that program's areas to fit inside the client rectangle.
    if (!shown) {
        if (m_previewing)
            SetPreviewing(false);
        ledScreen()->StopBorder();
    } else {
        ledScreen()->PrepareBorder();
        FitAreasToBorder(*m_document, programNode, ledScreen()->clientRect());
    }
    // Repaints in both cases so the border change shows at once.
    ledScreen()->update();
}

void CMainFrame::ApplyPaneSizes()
{
    if (!m_outerSplitter)
        return;
    // Integer division happens first. For example, with h = 500 the bottom pane gets 500/5*2+20 =
    // 220 and the upper part gets 500 minus the handle minus 220, never below zero.
    const int h = m_outerSplitter->height();
    const int paneHeight = h / 5 * 2 + 20;
    m_outerSplitter->setSizes({qMax(0, h - m_outerSplitter->handleWidth() - paneHeight), paneHeight});
    const int w = width();
    // The tree gets a sixth of the window width, for example 180 of 1080, and the rest of the
    // upper splitter goes to the right column.
    m_upperSplitter->setSizes({w / 6, qMax(0, m_upperSplitter->width() - m_upperSplitter->handleWidth() - w / 6)});
}

void CMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize reapplies these proportions, so sizes the user dragged are reset by the next
    // resize.
    ApplyPaneSizes();
}

// --- Start-up, titles, states ----------------------------------------------------

void CMainFrame::StartUpLoad()
{
    // The working copy is written by closeEvent. When it loads, Save writes back to it. When
    // loading fails, the project starts with one default screen.
    const QString workingCopy = ProjectFile::WorkingCopyPath();
    if (ProjectFile::LoadProject(*m_document, workingCopy) == ProjectFileError::None) {
        m_projectPath = workingCopy;
    } else {
        m_document->CreateScreen(LedConfig().NewScreenDefaults());
    }
    // Ensures a screen is selected whenever there is one.
    if (m_document->selectedNode() == NoNode && !m_document->screenNodes().empty())
        m_document->SelectNode(m_document->screenNodes().front());
    // A stored zoom other than 1 is applied after loading. LoadAfterClear undoes it by calling
    // Rescale with the arguments swapped.
    const int zoom = LedConfig().Zoom();
    if (zoom != 1)
        m_document->Rescale(zoom, 1);
    // Applies the loaded language to the menus, tool bar and tree before the panes refresh.
    Retitle();
    m_bottomView->Refresh();
    m_showView->Refresh();
    StartWanServerIfNeeded();
}

void CMainFrame::StartWanServerIfNeeded()
{
    // The WAN server comes with the network sending window; until then a WAN
    // screen starts without it and Send reports that the server is not open.
    const CScreenInfo *screen = m_document->screen(m_document->CurrentScreen());
    if (!screen || !screen->UsesWanServer())
        return;
}

// The menus and tool bar are retitled first. UpdateCommandStates runs last so that enabling and
// check marks are set after all texts have changed.
void CMainFrame::Retitle()
{
    RetitleMenus();
    RetitleToolBar();
    m_tree->Retitle();
    // Tree labels of new nodes take the new texts; existing names stay as they are.
    m_bottomView->Refresh();
    UpdateCommandStates();
}

void CMainFrame::RetitleMenus()
{
    const LanguageDocument &language = m_messenger->document();
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        const LanguageMenu menu = language.Menu(QString::fromLatin1(popup.languageKey));
        QMenu *target = m_popups[popup.popupIndex];
        // An empty translation keeps the current title, which is the built-in one unless a
        // language already set it.
        if (!menu.title.isEmpty())
            target->setTitle(menu.title);
        const QList<QAction *> entries = target->actions();
        // Item indexes count positions in the menu, separators included. Indexes outside the menu
        // or on a separator are skipped.
        for (const LanguageMenuItem &item : menu.items)
            if (item.index >= 0 && item.index < entries.size() && !entries[item.index]->isSeparator())
                entries[item.index]->setText(item.text);
    }
}

void CMainFrame::RetitleToolBar()
{
    const int lcid = LedConfig().LanguageLcid();
    // Some languages show icons only. The LCID stored in the configuration decides which style is
    // used.
    const bool captions = ToolBarShowsCaptions(lcid);
    m_toolBar->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // The index advances only on non-separator entries, matching how BuildToolBar filled
    // m_toolActions.
    size_t button = 0;
    for (const ToolButtonEntry &entry : ToolButtons) {
        if (entry.commandId == MenuCommand::Separator)
            continue;
        QAction *a = m_toolActions[button++];
        // While previewing, the preview button shows the stop text and the stop glyph, falling
        // back to the built-in stop text.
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

void CMainFrame::UpdateCommandStates()
{
    const CScreenInfo *screen = m_document->screen(m_document->CurrentScreen());
    // WAN screens get the two address commands and lose the controller commands.
    const bool wan = screen && screen->UsesWanServer();
    const bool usb = screen && screen->CommMode == CommUsb;
    action(MenuCommand::ControllerIp)->setEnabled(wan);
    action(MenuCommand::ServerIp)->setEnabled(wan);
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::TimedSwitch,
                        MenuCommand::DotFrequency})
        action(command)->setEnabled(screen && !wan);
    for (int command : {MenuCommand::PowerOn, MenuCommand::PowerOff})
        action(command)->setEnabled(screen && !wan && !usb);
    action(MenuCommand::StopPreview)->setEnabled(false);
    // Reads the stored LCID with NoChoice as the fallback. Each language item is checked only when
    // its LCID equals that value.
    const int lcid = LedConfig().LanguageLcid(LedConfig::NoChoice);
    for (const auto &[command, value] : LcidOfCommand)
        action(command)->setChecked(lcid == value);
    // While the preview runs only the preview button answers.
    for (QMenu *menu : m_popups)
        menu->menuAction()->setEnabled(!m_previewing);
    for (QAction *a : m_toolActions)
        a->setEnabled(!m_previewing || a->data().toInt() == MenuCommand::Preview);
}

void CMainFrame::ShowLaterNotice(int commandId)
{
    QAction *a = action(commandId);
    // Keeps the text before a tab and drops mnemonic ampersands. For example, "&Server IP\tF5"
    // becomes "Server IP", and the pane then shows "Server IP: …".
    const QString text = a ? a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
    m_statusPanes[1]->setText(text + QStringLiteral(": …"));
}

// --- File commands -------------------------------------------------------------

void CMainFrame::NewProject()
{
    // Any answer other than OK leaves the project untouched.
    if (!IsAccepted(m_messenger->Message(QStringLiteral("ThisOperationWillDeleteTheCurrentProgramWhetherToContinue"),
                                         QuestionOkCancel)))
        return;
    m_document->Clear(true);
    // A new project always starts with one screen built from the configured defaults.
    m_document->CreateScreen(LedConfig().NewScreenDefaults());
    m_showView->Refresh();
}

void CMainFrame::LoadAfterClear(const QString &path)
{
    // The old zoom is undone and 1 is stored, so the new project is read and kept at scale 1.
    m_document->Clear(false);
    if (m_document->zoom() != 1)
        m_document->Rescale(1, m_document->zoom());
    LedConfig().WriteZoom(1);
    if (ProjectFile::LoadProject(*m_document, path) == ProjectFileError::None) {
        // m_projectPath changes only on success, so Save writes to the opened file from then on.
        m_projectPath = path;
        if (m_document->selectedNode() == NoNode && !m_document->screenNodes().empty())
            m_document->SelectNode(m_document->screenNodes().front());
        m_bottomView->Refresh();
    } else {
        // What was read stays; one default screen is added.
        m_document->CreateScreen(LedConfig().NewScreenDefaults());
        m_showView->Refresh();
    }
}

void CMainFrame::OpenProject()
{
    // Yes saves to the current project path before the chooser opens. No goes straight to the
    // chooser.
    if (IsAccepted(m_messenger->Message(QStringLiteral("IsSaveProject"), QuestionYesNo)))
        ProjectFile::SaveProject(*m_document, m_projectPath, false);
    // A chooser set in m_fileChooser replaces the file dialog. An empty path means the user
    // cancelled, and the open project stays.
    const QString path = m_fileChooser ? m_fileChooser(FileDialogKind::Open)
                                       : QFileDialog::getOpenFileName(this, QString(), DataPath(QStringLiteral("LEDProject.qzled")),
                                                                      QStringLiteral("QZLED Files(*.qzled)"));
    if (path.isEmpty())
        return;
    LoadAfterClear(path);
}

bool CMainFrame::SaveProject()
{
    // Writes to m_projectPath, which is the working copy unless a project file was opened.
    if (ProjectFile::SaveProject(*m_document, m_projectPath, false) != ProjectFileError::None) {
        m_messenger->Message(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    return true;
}

bool CMainFrame::SaveProjectAs()
{
    QString path;
    // The same chooser hook as in OpenProject, asked for the save-as kind.
    if (m_fileChooser) {
        path = m_fileChooser(FileDialogKind::SaveAs);
    } else {
        QFileDialog dialog(this, QString(), DataPath(QStringLiteral("LEDProject.qzled")),
                           QStringLiteral("QZLED Files(*.qzled)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("qzled"));
        // Only an accepted dialog with a selected file gives a path. Anything else leaves it empty
        // and returns false.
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

bool CMainFrame::SaveToWorkingCopy()
{
    // Writes to the fixed working copy path whatever m_projectPath is, so StartUpLoad finds the
    // last state.
    return ProjectFile::SaveProject(*m_document, ProjectFile::WorkingCopyPath(), false) == ProjectFileError::None;
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // Cancel keeps the window open and skips the working copy save.
    if (!IsAccepted(m_messenger->Message(QStringLiteral("AreYouSureYouWantToExit"), QuestionOkCancel))) {
        event->ignore();
        return;
    }
    SaveToWorkingCopy();   // not reported: the working copy is written in any case
    event->accept();
}

// --- Edit, view, language, skin, help ---------------------------------------------

void CMainFrame::AddArea(int kind)
{
    // Only kinds in MinimumWindowOfKind are checked, against the LED screen's size in dots.
    if (const auto minimum = MinimumWindowOfKind.find(kind); minimum != MinimumWindowOfKind.end()) {
        const QSize dots = ledScreen()->sizeDots();
        if (dots.width() < minimum->second.widthDots || dots.height() < minimum->second.heightDots) {
            m_messenger->Message(QString::fromLatin1(minimum->second.promptKey));
            return;
        }
    }
    m_tree->AddArea(kind);
}

void CMainFrame::TogglePreview()
{
    if (m_previewing) {
        SetPreviewing(false);
        return;
    }
    const NodeId programNode = m_document->CurrentProgram();
    // A program with overlapping areas cannot be previewed. The message puts the program label in
    // quotes before the translated text, and no message appears when that text is empty.
    if (ProgramHasOverlappingAreas(*m_document, programNode)) {
        const QString text = m_messenger->Text(QStringLiteral("Prompt"), QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"));
        if (!text.isEmpty())
            m_messenger->MessageText(QLatin1Char('"') + m_document->label(programNode) + QLatin1Char('"') + text);
        return;
    }
    // Preview does not start when the program has no areas and no current program node exists.
    if (m_document->AreasOf(programNode).empty() && m_document->currentProgramNode() == NoNode)
        return;
    SetPreviewing(true);
}

void CMainFrame::SetPreviewing(bool previewing)
{
    // The flag is set first, because RetitleToolBar and UpdateCommandStates both read it.
    m_previewing = previewing;
    ledScreen()->SetPreviewing(previewing);
    m_tree->setEnabled(!previewing);
    m_controlView->setEnabled(!previewing);
    m_bottomView->setEnabled(!previewing);
    RetitleToolBar();
    UpdateCommandStates();
}

void CMainFrame::ChangeLanguage(int lcid)
{
    // Messenger writes LCID, loads the file and, when it loaded, retitles through
    // languageChanged; a missing file keeps the language and only moves the check.
    m_messenger->ChangeLanguage(lcid);
    UpdateCommandStates();
}

void CMainFrame::ChangeSkin(int skinNumber)
{
    // The skin number is stored even when its file is missing, and the failure is reported.
    LedConfig().WriteSkinNumber(skinNumber);
    if (!ApplySkin(skinNumber))
        m_messenger->Message(QStringLiteral("TheSkinFileSpecifiedPathIsNotExist"));
}

void CMainFrame::ShowAbout()
{
    QMessageBox::about(this, windowTitle(), Utf8("Brivane， ") + ShortVersion() + Utf8(" 版"));
}

void CMainFrame::OpenHelp()
{
    const QString path = DataPath(QStringLiteral("Help.html"));
    // A missing help file is ignored without a message.
    if (QFile::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- Send ------------------------------------------------------------------------

void CMainFrame::Send()
{
    // The bar is created once, as a child of status pane 3, with range 0 to 50, and stays hidden
    // until a transfer starts.
    if (!m_progressBar) {
        m_progressBar = new QProgressBar(m_statusPanes[3]);
        m_progressBar->setRange(0, 50);
        m_progressBar->setTextVisible(false);
        m_progressBar->setGeometry(m_statusPanes[3]->rect().adjusted(2, 2, -2, -2));
        m_progressBar->hide();
    }
    // m_sendJob stays set from StartTransfer until the finished handler lets it go, so a second
    // Send during a transfer is ignored.
    if (m_sendJob)
        return;   // one transfer at a time: the port or socket is still in use
    const NodeId screenNode = m_document->CurrentScreen();
    if (!m_tree->CheckBeforeSend(screenNode, true))
        return;
    const CScreenInfo *screen = m_document->screen(screenNode);
    // USB sending shows no bar. The geometry is set again because pane 3 may have been resized
    // since the bar was created.
    if (screen->CommMode != CommUsb) {
        m_progressBar->setGeometry(m_statusPanes[3]->rect().adjusted(2, 2, -2, -2));
        m_progressBar->show();
    }
    switch (screen->CommMode) {
    case CommSerial:
    case CommSerialAlt:
    case CommNetwork:
        // Network kind 1 reports that the server is not open. Network kind 0 goes on to build and
        // send.
        if (screen->CommMode == CommNetwork && screen->NetworkKind == 1) {
            // The WAN server is not running (it comes with the network window).
            m_progressBar->hide();
            m_messenger->Message(QStringLiteral("PleaseOpenTheNetworkServerFirst"));
            return;
        }
        if (screen->CommMode == CommNetwork && screen->NetworkKind != 0)
            return;
        // BuildImageForSend has already shown any build error, so a failure here only hides the
        // bar.
        if (const std::optional<QByteArray> image = BuildImageForSend(screenNode))
            StartTransfer(screenNode, *image);
        else
            m_progressBar->hide();
        return;
    case CommUsb:
        RunUsbCommand(UsbCommand::Send);
        return;
    case CommGprs:
    case CommGprsAlt:
        m_progressBar->hide();
        OpenGprsWindow();
        return;
    default:
        // WiFi sending comes with its window.
        m_progressBar->hide();
        ShowLaterNotice(MenuCommand::Send);
        return;
    }
}

void CMainFrame::OpenGprsWindow()
{
    // An existing GPRS window is reloaded and brought forward instead of being created again.
    if (m_gprsWindow) {
        m_gprsWindow->ReloadScreens();
        m_gprsWindow->show();
        m_gprsWindow->raise();
        return;
    }
    // The session is created once and kept for later windows. The destructor closes it after the
    // window.
    if (!m_gprsSession)
        m_gprsSession = std::make_unique<CGPRSSession>();
    {
        // The login dialog lives in its own block, so it is destroyed before the GPRS window is
        // created.
        CLoginDlg login(*m_gprsSession, m_messenger, this);
        if (!login.ConnectSession())
            return;
        const int result = m_dialogRunner ? m_dialogRunner(login) : login.exec();
        // A rejected dialog or a zero login result stops here, and no window is opened.
        if (result != QDialog::Accepted || login.loginResult() == 0)
            return;
    }
    m_gprsWindow = new CGPRSDlg(*m_gprsSession, *m_document, m_messenger, this);
    m_gprsWindow->SetSendCheck([this](NodeId screenNode) { return m_tree->CheckBeforeSend(screenNode, true); });
    m_gprsWindow->SetImageBuilder([this](NodeId screenNode) { return BuildImageForSend(screenNode); });
    if (m_dialogRunner)
        m_gprsWindow->SetDialogRunner(m_dialogRunner);
    connect(m_gprsWindow, &CGPRSDlg::exited, this, [this] {
        m_gprsWindow->deleteLater();
        // Clearing the pointer makes the next GPRS send create a new window.
        m_gprsWindow = nullptr;
    });
    connect(m_gprsWindow, &CGPRSDlg::projectArchiveExtracted, this, &CMainFrame::ReloadGprsProject);
    m_gprsWindow->show();
    m_gprsWindow->Refresh();
}

void CMainFrame::ReloadGprsProject()
{
    // Only a project held in the working copy is saved before the extracted project replaces it.
    if (m_projectPath == ProjectFile::WorkingCopyPath())
        SaveToWorkingCopy();
    LoadAfterClear(DataPath(QStringLiteral("Project/LEDProject.qzled")));
}

std::optional<QByteArray> CMainFrame::BuildImageForSend(NodeId screenNode)
{
    // The one place where Send asks for the screen data image (BuildScreenData).
    ScreenDataBuilder builder(*m_document, m_buildClock);
    // The border animation is included in the image, sized to the LED screen window.
    builder.SetBorderAnimator(&ledScreen()->borderAnimator(), ledScreen()->size());
    std::vector<quint8> image;
    const ScreenDataResult result = builder.BuildScreenData(image, screenNode);
    if (!result.ok()) {
        // A ready text is shown in preference to a prompt key. A result with neither shows
        // nothing.
        if (!result.text.isEmpty())
            m_messenger->MessageText(result.text);
        else if (!result.promptKey.isEmpty())
            m_messenger->Message(result.promptKey);
        return std::nullopt;
    }
    // Copies the bytes into a QByteArray for the transfer or file writer.
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

void CMainFrame::StartTransfer(NodeId screenNode, const QByteArray &image)
{
    const CScreenInfo *screen = m_document->screen(screenNode);
    if (!screen)
        return;
    // The worker owns its copy of the image and of the screen's port settings.
    m_sendJob = ChannelOf(*screen) == ChannelKind::Serial ? SendJob::Serial(*screen, image) : SendJob::Lan(image);
    connect(m_sendJob.get(), &SendJob::progress, this, [this](int position) {
        if (m_progressBar)
            m_progressBar->setValue(position);
    });
    // The port number is copied now, because the screen pointer is not read again when the job
    // finishes.
    connect(m_sendJob.get(), &SendJob::finished, this, [this, portNumber = screen->PortNumber](bool success) {
        if (!success)
            ShowCommError(m_sendJob->error(), portNumber);
        ShowSendResult(success);
        // The job is done; let it go once its signal has returned.
        QTimer::singleShot(0, this, [this] { m_sendJob.reset(); });
    });
    m_sendJob->Start();
}

bool CMainFrame::OpenScreenParameters()
{
    CPasswordDlg password(CPasswordDlg::ScreenParameters, m_messenger, this);
    // The screen parameters are behind a password. Cancelling returns false before the
    // configuration is checked.
    if ((m_dialogRunner ? m_dialogRunner(password) : password.exec()) != QDialog::Accepted)
        return false;
    if (!LedConfig().Exists()) {
        m_messenger->MessageText(QStringLiteral("Not found configuration file"));
        return false;
    }
    // The port list lives on the stack for as long as the dialog runs.
    const SystemSerialPortList ports;
    CSetScreenPDlg dialog(m_document, m_messenger, &ports, this);
    dialog.SetDialogRunner(m_dialogRunner);
    // The address dialogs of WAN screens come with the network windows.
    connect(&dialog, &CSetScreenPDlg::controllerAddressRequested, this,
            [this] { ShowLaterNotice(MenuCommand::ControllerIp); });
    connect(&dialog, &CSetScreenPDlg::serverAddressRequested, this, [this] { ShowLaterNotice(MenuCommand::ServerIp); });
    // The views refresh only when the dialog is accepted. The method returns true either way once
    // the dialog was shown.
    if ((m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec()) == QDialog::Accepted) {
        m_bottomView->Refresh();
        m_showView->Refresh();
    }
    return true;
}

void CMainFrame::RunControllerCommand(int commandId)
{
    const NodeId screenNode = m_document->CurrentScreen();
    const CScreenInfo *screen = m_document->screen(screenNode);
    if (!screen)
        return;
    const ChannelKind channel = ChannelOf(*screen);
    if (channel == ChannelKind::UsbDisk) {
        // Power on and power off have no USB disk form (their commands are disabled).
        if (const std::optional<UsbCommand> command = UsbCommandOf(commandId))
            RunUsbCommand(*command);
        return;
    }
    // GPRS screens have these commands in their own window; unknown channels have none.
    if (channel == ChannelKind::Gprs || channel == ChannelKind::None)
        return;
    if (channel != ChannelKind::Serial && channel != ChannelKind::Lan) {
        ShowLaterNotice(commandId);   // WiFi and WAN come with their windows
        return;
    }
    // m_dialogRunner, when set, runs each dialog instead of exec.
    const auto runDialog = [this](QDialog &dialog) {
        return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
    };

    // The frame of a command dialog, taken after OK; the choice is remembered in the
    // screen record at the same time. Nothing when the dialog was cancelled.
    std::optional<QByteArray> dialogFrame;
    // The settings remembered in the screen record are the dialogs' starting values.
    const ControllerSettings remembered = ControllerSettings::FromScreen(*screen);
    switch (commandId) {
    case MenuCommand::Brightness: {
        CABrightDlg dialog(m_messenger, remembered.brightness, this);
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        // The choice is written to the screen record before sending, so it is kept even if the
        // send then fails.
        m_document->EditScreen(screenNode, [&dialog](CScreenInfo &s) {
            s.Brightness = ControllerSettings::FormatBrightness(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::TimedSwitch: {
        CTSwitchDlg dialog(m_messenger, remembered.powerSwitch, this);
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        m_document->EditScreen(screenNode, [&dialog](CScreenInfo &s) {
            s.Switch = ControllerSettings::FormatSwitch(dialog.setting());
        });
        dialogFrame = dialog.frame();
        break;
    }
    case MenuCommand::DotFrequency: {
        CSetDotFDlg dialog(m_messenger, remembered.scanFrequency, this);
        if (runDialog(dialog) != QDialog::Accepted)
            return;
        // A frequency below 1 is not stored, but the dialog's frame is still sent.
        if (dialog.scanFrequency() >= 1)
            m_document->EditScreen(screenNode,
                                   [&dialog](CScreenInfo &s) { s.ScanFrequency = quint8(dialog.scanFrequency()); });
        dialogFrame = dialog.frame();
        break;
    }
    // Time calibration, power on and power off open no dialog. dialogFrame stays empty, and the
    // send lambda does not read it for these commands.
    default: break;
    }
    // The dialog may have changed the record; read it again.
    screen = m_document->screen(screenNode);
    if (!screen)
        return;

    // A generic lambda, so the same dispatch works with both CSerialPort and CLanChannel. Timed
    // switch and dot frequency fall to SendFrame.
    const auto send = [commandId, &dialogFrame](auto &link) {
        switch (commandId) {
        case MenuCommand::TimeCalibration: return link.SendTimeCalibration();
        case MenuCommand::PowerOn: return link.SendPowerOn();
        case MenuCommand::PowerOff: return link.SendPowerOff();
        case MenuCommand::Brightness: return link.SendBrightness(*dialogFrame);
        default: return link.SendFrame(*dialogFrame);
        }
    };
    // The send is synchronous. The wait cursor is restored before any error message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommError error = CommError::None;
    if (channel == ChannelKind::Serial) {
        CSerialPort port(*screen);
        error = send(port);
    } else {
        CLanChannel lan;
        error = send(lan);
    }
    QApplication::restoreOverrideCursor();
    if (error != CommError::None) {
        ShowCommError(error, screen->PortNumber);
        return;
    }
    QString successKey;
    // Timed switch and dot frequency share no key: the default branch covers dot frequency.
    switch (commandId) {
    case MenuCommand::TimeCalibration: successKey = QStringLiteral("TimingSuccessfully"); break;
    case MenuCommand::Brightness: successKey = QStringLiteral("BrightnessAdjustmentSuccessfully"); break;
    case MenuCommand::PowerOn: successKey = QStringLiteral("TurnOnSuccessfully"); break;
    case MenuCommand::PowerOff: successKey = QStringLiteral("TurnOffSuccessfully"); break;
    case MenuCommand::TimedSwitch: successKey = QStringLiteral("SetupHaveBeenSaved"); break;
    default: successKey = QStringLiteral("SetFrequencySuccessfully"); break;
    }
    m_messenger->Message(successKey);
}

void CMainFrame::SetRemovableDrives(std::unique_ptr<RemovableDrives> drives)
{
    m_removableDrives = std::move(drives);
}

bool CMainFrame::RunUsbCommand(UsbCommand command)
{
    const NodeId screenNode = m_document->CurrentScreen();
    // System drives are created lazily unless SetRemovableDrives supplied others first.
    if (!m_removableDrives)
        m_removableDrives = std::make_unique<SystemRemovableDrives>();
    // The closure is the fallback folder chooser. An empty folder means nothing was chosen, and
    // the command stops.
    const QString folder = m_usbFolder.Choose(*m_removableDrives, [this] {
        QString title = m_messenger->Text(QStringLiteral("USBSelectDlg"), QStringLiteral("SelectUDisk"));
        if (title.isEmpty())
            title = Utf8("请选择U盘");
        return m_folderChooser ? m_folderChooser(title)
                               : QFileDialog::getExistingDirectory(this, title, QString(), QFileDialog::ShowDirsOnly);
    });
    if (folder.isEmpty())
        return false;
    // The dialog writes the ConRom file under the chosen folder and opens on the page for this
    // command.
    CUSBSetDlg dialog(m_messenger, m_document, screenNode, UsbExport::ConRomPath(folder),
                      UsbExport::FirstPageOf(command), this);
    if ((m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec()) != QDialog::Accepted)
        return false;
    // Commands that do not write the LED ROM are finished once the dialog is accepted.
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

void CMainFrame::ShowCommError(CommError error, int portNumber)
{
    switch (error) {
    case CommError::PortUnavailable:
        // The port number fills the COM name, so port 3 gives COM3, shown with an error icon.
        m_messenger->MessageText(Utf8("打开串口\"COM%1\"失败").arg(portNumber),
                                 MessageStyle{MessageButtons::Ok, MessageIcon::Error});
        break;
    case CommError::NoController: m_messenger->Message(QStringLiteral("CanNotFindController")); break;
    case CommError::SocketCreate: m_messenger->Message(QStringLiteral("FailedToCreateSocket")); break;
    case CommError::SocketBroadcast: m_messenger->Message(QStringLiteral("SetSocketBroadcastTypeError")); break;
    case CommError::ControllerUnreachable: m_messenger->Message(QStringLiteral("FailedToConnectControlleIP")); break;
    // Other errors, and None, show nothing.
    default: break;
    }
}

void CMainFrame::ShowSendResult(bool success)
{
    const QString key = success ? QStringLiteral("SentSuccessfully") : QStringLiteral("SendFailed");
    // The StatusBar section text is used, with a built-in fallback when it is empty.
    QString text = m_messenger->Text(QStringLiteral("StatusBar"), key);
    if (text.isEmpty())
        text = success ? Utf8("发送成功") : Utf8("发送失败");
    m_statusPanes[3]->setText(text);
    // Timer 769: the progress bar goes one second after the result.
    QTimer::singleShot(1000, this, [this] {
        // The bar is reset to 0 so that the next transfer starts empty.
        if (m_progressBar) {
            m_progressBar->hide();
            m_progressBar->setValue(0);
        }
    });
}
