/*
 * Builds the main window's menus from the MainMenuPopups and MainMenuLayout tables and the tool
 * bar from ToolButtons, keeps one QAction per command id in m_actions, and connects each command
 * to its handler. UpdateCommandStates recomputes enabling whenever the document, its undo history,
 * the sender's busy state or an opening menu may have changed it; SetPreviewing locks everything
 * except the preview button. Retitle reapplies language texts to both bars. Send and
 * RunControllerCommand choose the transport from the current screen's channel: serial and LAN run
 * here through SendCommands and its SendController, the other channels open their communication
 * windows.
 */
#include "shell/commandrouter.h"

#include "comm/channelkind.h"
#include "comm/sendcontroller.h"
#include "model/projectdocument.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "shell/communicationwindows.h"
#include "shell/projectsession.h"
#include "shell/sendcommands.h"
#include "shell/shellicons.h"
#include "shell/skin.h"
#include "shell/wifiwindow.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

namespace {

// The tables hold UTF-8 literals; fromUtf8 keeps their non-ASCII text intact instead of reading
// the bytes as Latin-1.
QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The tool bar in order: the command, its picture, its ToolBar key and built-in text.
struct ToolButtonEntry
{
    int commandId;
    ShellIcons::Glyph glyph;
    const char *languageKey;
    const char *builtInText;
};

// Array order is button order. RetitleToolBar walks this array in step with m_toolActions, which
// skips separators, so the two stay aligned only while both follow this order. The separator row's
// glyph and texts are never read.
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

// Each of these commands gets a checkable action; UpdateLanguageCommands enables it only when a
// language file exists for the LCID and checks the loaded one. LanguageAuto maps to the system
// default LCID.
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

// The six skin commands map to skin numbers 1 to 6, which ChangeSkin writes and applies.
const std::map<int, int> SkinOfCommand = {
    {MenuCommand::Skin1, 1}, {MenuCommand::Skin2, 2}, {MenuCommand::Skin3, 3},
    {MenuCommand::Skin4, 4}, {MenuCommand::Skin5, 5}, {MenuCommand::Skin6, 6},
};

// The USB disk form of a controller command; nothing for power on and power off.
std::optional<UsbCommand> UsbCommandOf(int commandId)
{
    // Power on, power off and any other id give nullopt, so RunControllerCommand does nothing for
    // them on a USB disk screen.
    switch (commandId) {
    case MenuCommand::TimeCalibration: return UsbCommand::TimeCalibration;
    case MenuCommand::Brightness: return UsbCommand::Brightness;
    case MenuCommand::TimedSwitch: return UsbCommand::TimedSwitch;
    case MenuCommand::DotFrequency: return UsbCommand::DotFrequency;
    default: return std::nullopt;
    }
}

// The WiFi window's mode of a controller command.
int WiFiModeOf(int commandId)
{
    // Any id not listed, not only DotFrequency, falls to the DotFrequency mode.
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

// The window is the QObject parent, so the router is deleted with it; the session, sending and
// windows references must outlive it.
CommandRouter::CommandRouter(QMainWindow &window, Messenger *messenger, ProjectSession &session,
                             SendCommands &sending, CommunicationWindows &windows)
    : QObject(&window)
    , m_window(window)
    , m_messenger(messenger)
    , m_session(session)
    , m_sending(sending)
    , m_windows(windows)
{
    // BuildMenus must come before RouteCommands, which connects to actions found by id in
    // m_actions; BuildToolBar must also come first, since the ToolBar toggle handler uses
    // m_toolBar.
    BuildMenus();
    BuildToolBar();
    RouteCommands();

    ProjectDocument &document = m_session.document();
    connect(&document, &ProjectDocument::projectCleared, this, &CommandRouter::UpdateCommandStates);
    // The lambda takes no arguments, so whatever selectionChanged carries is dropped before
    // UpdateCommandStates.
    connect(&document, &ProjectDocument::selectionChanged, this, [this] { UpdateCommandStates(); });
    connect(&document, &ProjectDocument::screenChanged, this, &CommandRouter::UpdateCommandStates);
    // Undo and Redo enabling follows canUndo and canRedo; busyChanged re-enables Send and the
    // controller commands when a transfer ends.
    connect(document.history(), &QUndoStack::canUndoChanged, this, &CommandRouter::UpdateCommandStates);
    connect(document.history(), &QUndoStack::canRedoChanged, this, &CommandRouter::UpdateCommandStates);
    connect(m_sending.controller(), &SendController::busyChanged, this, &CommandRouter::UpdateCommandStates);
}

QAction *CommandRouter::action(int commandId) const
{
    // Unknown ids give null. The calls in this file use the result directly, so every id they pass
    // must appear in MainMenuLayout.
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CommandRouter::Trigger(int commandId)
{
    // Disabled or unknown commands are ignored, so tool buttons cannot get past the enabling set
    // by UpdateCommandStates.
    if (QAction *a = action(commandId); a && a->isEnabled())
        a->trigger();
}

void CommandRouter::BuildMenus()
{
    // m_popups is indexed by position in MainMenuPopups, while layout entries and RetitleMenus
    // address it by popupIndex, so each popup's popupIndex must equal its position.
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        QMenu *menu = m_window.menuBar()->addMenu(Utf8(popup.builtInTitle));
        menu->setObjectName(QString::fromLatin1(popup.languageKey));
        // Opening any menu refreshes enabling and the language entries, catching state no signal
        // reports, such as whether a language file exists.
        connect(menu, &QMenu::aboutToShow, this, &CommandRouter::UpdateCommandStates);
        connect(menu, &QMenu::aboutToShow, this, &CommandRouter::UpdateLanguageCommands);
        m_popups.push_back(menu);
    }
    for (const MenuLayoutEntry &entry : MainMenuLayout) {
        QMenu *menu = m_popups[entry.popupIndex];
        // Separators get no action and no m_actions entry; RetitleMenus skips them by isSeparator.
        if (entry.commandId == MenuCommand::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(Utf8(entry.builtInText));
        a->setData(entry.commandId);
        // A command listed twice in the layout keeps only its later action in m_actions, so only
        // that one is routed, enabled and given a shortcut.
        m_actions[entry.commandId] = a;
    }
    action(MenuCommand::New)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    action(MenuCommand::Open)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    action(MenuCommand::Save)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Send has two shortcuts, F6 and Ctrl+Return; F5 belongs to the preview tool button.
    action(MenuCommand::Send)->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(QStringLiteral("Ctrl+Return"))});
    action(MenuCommand::Undo)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    action(MenuCommand::Redo)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // Checkable so UpdateLanguageCommands can put the check on the loaded language.
    for (const auto &[command, lcid] : LcidOfCommand)
        action(command)->setCheckable(true);
    // Both bars start visible, so their actions start checked; unchecking hides the bar through
    // the toggled handlers in RouteCommands.
    for (int command : {MenuCommand::ToolBar, MenuCommand::StatusBar}) {
        action(command)->setCheckable(true);
        action(command)->setChecked(true);
    }
}

void CommandRouter::RouteCommands()
{
    // Handlers attach to the menu action's triggered signal; tool buttons reach the same handlers
    // through Trigger rather than their own connection.
    const auto route = [this](int command, auto handler) { connect(action(command), &QAction::triggered, this, handler); };
    route(MenuCommand::New, [this] { m_session.New(); });
    route(MenuCommand::Open, [this] { m_session.Open(); });
    route(MenuCommand::Save, [this] { m_session.Save(); });
    route(MenuCommand::SaveAs, [this] { m_session.SaveAs(); });
    route(MenuCommand::Exit, [this] { m_window.close(); });
    route(MenuCommand::AddProgram, [this] { emit addProgramRequested(); });
    for (const auto &[command, kind] : AreaKindOfCommand)
        route(command, [this, kind = kind] { emit addAreaRequested(kind); });
    route(MenuCommand::Delete, [this] { emit deleteRequested(); });
    route(MenuCommand::Undo, [this] { m_session.document().history()->undo(); });
    route(MenuCommand::Redo, [this] { m_session.document().history()->redo(); });
    route(MenuCommand::Preview, [this] { emit previewRequested(); });
    route(MenuCommand::Send, [this] { Send(); });
    route(MenuCommand::ScreenParameters, [this] { m_windows.OpenScreenParameters(); });
    route(MenuCommand::ControllerIp, [this] { m_windows.OpenControllerSearch(); });
    route(MenuCommand::ServerIp, [this] { m_windows.OpenServerAddressDialog(); });
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::PowerOn,
                        MenuCommand::PowerOff, MenuCommand::TimedSwitch, MenuCommand::DotFrequency})
        route(command, [this, command] { RunControllerCommand(command); });
    // toggled rather than triggered, so visibility follows the check state however it changes,
    // including setChecked.
    connect(action(MenuCommand::ToolBar), &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(action(MenuCommand::StatusBar), &QAction::toggled, this,
            [this](bool on) { m_window.statusBar()->setVisible(on); });
    for (const auto &[command, lcid] : LcidOfCommand)
        route(command, [this, lcid = lcid] { ChangeLanguage(lcid); });
    for (const auto &[command, skin] : SkinOfCommand)
        route(command, [this, skin = skin] { ChangeSkin(skin); });
    route(MenuCommand::About, [this] { emit aboutRequested(); });
    route(MenuCommand::HelpManual, [this] { emit helpRequested(); });
}

void CommandRouter::BuildToolBar()
{
    m_toolBar = m_window.addToolBar(QStringLiteral("Brivane"));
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
        // Preview emits previewRequested directly, so the button works while the menus are
        // disabled for a running preview; every other button goes through Trigger and obeys its
        // menu action's enabled state.
        connect(button, &QAction::triggered, this, [this, id = entry.commandId] {
            if (id == MenuCommand::Preview)
                emit previewRequested();
            else
                Trigger(id);
        });
        // F5 starts and stops the preview: the tool button stays live while the
        // preview runs, the menus do not.
        if (entry.commandId == MenuCommand::Preview)
            button->setShortcut(QKeySequence(Qt::Key_F5));
        // widgetForAction can return null; when a widget exists it gets the fixed 67 by 70 size
        // that fits the 60 by 48 icons and the 11-pixel captions.
        if (QWidget *widget = m_toolBar->widgetForAction(button))
            widget->setFixedSize(67, 70);
        // Only real buttons are stored, one per non-separator ToolButtons row in the same order;
        // UpdateCommandStates identifies each by the command id in its data.
        m_toolActions.push_back(button);
    }
}

void CommandRouter::SetPreviewing(bool previewing)
{
    // RetitleToolBar switches the Preview button between its preview and stop text and icon;
    // UpdateCommandStates then locks or unlocks everything else.
    m_previewing = previewing;
    RetitleToolBar();
    UpdateCommandStates();
}

void CommandRouter::Retitle()
{
    RetitleMenus();
    RetitleToolBar();
    UpdateCommandStates();
    UpdateLanguageCommands();
}

void CommandRouter::RetitleMenus()
{
    // Language menus address entries by index within the popup, and actions() counts separators,
    // so an index that lands on a separator or past the end is skipped. An empty title keeps the
    // current one.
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

void CommandRouter::RetitleToolBar()
{
    // The loaded language's LCID decides whether captions show; without them the buttons show
    // icons only.
    const bool captions = ToolBarShowsCaptions(m_messenger->languageLcid());
    m_toolBar->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    // button counts only non-separator rows: Delete, the twelfth row of ToolButtons, is
    // m_toolActions[10].
    size_t button = 0;
    for (const ToolButtonEntry &entry : ToolButtons) {
        if (entry.commandId == MenuCommand::Separator)
            continue;
        QAction *a = m_toolActions[button++];
        // While previewing, the Preview button takes the StopPreview key, its fallback and the
        // stop icon; when the preview ends the Preview key and icon return.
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

void CommandRouter::UpdateCommandStates()
{
    const ProjectDocument &document = m_session.document();
    // With no current screen, screen is null and every controller command and both address
    // commands are disabled.
    const Screen *screen = document.screen(document.CurrentScreen());
    const bool wan = screen && screen->UsesWanServer();
    // A WAN screen enables only the two address commands; the controller commands stay off for it
    // here.
    const bool usb = screen && screen->CommMode == CommUsb;
    action(MenuCommand::ControllerIp)->setEnabled(wan);
    action(MenuCommand::ServerIp)->setEnabled(wan);
    // One send or command at a time: while one runs, the others wait.
    const bool idle = !m_sending.controller()->isBusy();
    for (int command : {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::TimedSwitch,
                        MenuCommand::DotFrequency})
        action(command)->setEnabled(screen && !wan && idle);
    // Power on and off also exclude USB disk screens, as they have no USB disk form.
    for (int command : {MenuCommand::PowerOn, MenuCommand::PowerOff})
        action(command)->setEnabled(screen && !wan && !usb && idle);
    // Send is gated here only by idle; the screen is examined inside Send.
    action(MenuCommand::Send)->setEnabled(idle);
    action(MenuCommand::StopPreview)->setEnabled(false);
    action(MenuCommand::Undo)->setEnabled(!m_previewing && document.history()->canUndo());
    action(MenuCommand::Redo)->setEnabled(!m_previewing && document.history()->canRedo());
    // While the preview runs only the preview button answers.
    for (QMenu *menu : m_popups)
        menu->menuAction()->setEnabled(!m_previewing);
    // A button is enabled when no preview runs or it is Preview, and Send also needs idle.
    // Example: no preview and a send running leaves every button enabled except Send.
    for (QAction *a : m_toolActions) {
        const int id = a->data().toInt();
        a->setEnabled((!m_previewing || id == MenuCommand::Preview) && (id != MenuCommand::Send || idle));
    }
}

void CommandRouter::UpdateLanguageCommands()
{
    // Only languages with a file can be chosen; the check mark is on the language
    // that is loaded, never on one that failed to load. The files are looked at when
    // a menu opens or the language changes, not at every change of the project.
    const std::optional<int> loaded = m_messenger->loadedLcid();
    // An empty LanguageFile result disables that language. loaded is optional, so when nothing is
    // loaded no entry is checked, not even LanguageAuto.
    for (const auto &[command, value] : LcidOfCommand) {
        action(command)->setEnabled(!LanguageFile(value, false, nullptr).isEmpty());
        action(command)->setChecked(loaded == value);
    }
}

void CommandRouter::ChangeLanguage(int lcid)
{
    // Messenger writes LCID, loads the file and, when it loaded, retitles through
    // languageChanged; a missing file keeps the language and only moves the check.
    m_messenger->ChangeLanguage(lcid);
    // Both updates run whether or not the file loaded, so the check matches loadedLcid afterwards.
    UpdateCommandStates();
    UpdateLanguageCommands();
}

void CommandRouter::ChangeSkin(int skinNumber)
{
    // The number is written before Apply, so it is stored even when Apply fails and the message
    // appears.
    LedConfig().WriteSkinNumber(skinNumber);
    if (!Skin::Apply(skinNumber))
        m_messenger->Message(QStringLiteral("TheSkinFileSpecifiedPathIsNotExist"));
}

void CommandRouter::Send()
{
    if (m_sending.controller()->isBusy())
        return;   // one transfer at a time: the port or socket is still in use
    const ProjectDocument &document = m_session.document();
    const NodeId screenNode = document.CurrentScreen();
    if (!m_sending.PassesSendCheck(screenNode))
        return;
    // Only serial and LAN build the image here; a nullopt image sends nothing.
    switch (ChannelOf(*document.screen(screenNode))) {
    case ChannelKind::Serial:
    case ChannelKind::Lan:
        if (const std::optional<QByteArray> image = m_sending.BuildImageForSend(screenNode))
            m_sending.StartTransfer(screenNode, *image);
        return;
    case ChannelKind::Wan:
        m_windows.OpenNetworkWindow();
        return;
    case ChannelKind::UsbDisk:
        m_windows.RunUsbCommand(UsbCommand::Send);
        return;
    case ChannelKind::WiFi:
        m_windows.OpenWiFiWindow(WiFiWindow::SendImage);
        return;
    case ChannelKind::Gprs:
        m_windows.OpenGprsWindow();
        return;
    case ChannelKind::None:
        return;
    }
}

void CommandRouter::RunControllerCommand(int commandId)
{
    const ProjectDocument &document = m_session.document();
    const NodeId screenNode = document.CurrentScreen();
    const Screen *screen = document.screen(screenNode);
    if (!screen)
        return;
    SendController *sender = m_sending.controller();
    const ChannelKind channel = ChannelOf(*screen);
    // The USB disk branch runs without testing the sender's busy state.
    if (channel == ChannelKind::UsbDisk) {
        // Power on and power off have no USB disk form (their commands are disabled).
        if (const std::optional<UsbCommand> command = UsbCommandOf(commandId))
            m_windows.RunUsbCommand(*command);
        return;
    }
    // A busy WiFi screen falls through to the next test and returns there, since WiFi is neither
    // serial nor LAN.
    if (channel == ChannelKind::WiFi && !sender->isBusy()) {
        m_windows.OpenWiFiWindow(WiFiModeOf(commandId));
        return;
    }
    // GPRS and WAN screens have these commands in their own windows; unknown
    // channels have none.
    if ((channel != ChannelKind::Serial && channel != ChannelKind::Lan) || sender->isBusy())
        return;
    const std::optional<ControllerCommand> command = m_sending.CommandFor(commandId, screenNode);
    // Without a command the run ends with no frame and no message.
    if (!command)
        return;
    // The window stays live while the command runs on the sender's worker.
    const ChannelOutcome outcome = sender->RunToEnd([&] { return sender->StartCommand(screenNode, *command); });
    // Success shows the command kind's success text, a cancelled run shows nothing, and any other
    // error goes to ShowCommandFailure.
    if (outcome.ok())
        m_messenger->Message(CommandSuccessKey(command->kind));
    else if (outcome.error != CommError::Cancelled)
        m_sending.ShowCommandFailure(outcome);
}
