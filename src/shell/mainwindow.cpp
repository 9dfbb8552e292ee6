/*
 * Builds the editor's main window and wires its parts together. The messenger and project document
 * come first, then the session, send commands and communication windows; after them come the
 * status bar, the command router, the panes and the signal connections. Router requests come back
 * to slots here (AddArea, TogglePreview, ShowAbout, OpenHelp), while files, transfers and the
 * communication dialogs stay with the session, sending and windows parts. An application-wide
 * event filter hands Undo and Redo keys typed in panel fields to the document. The destructor
 * takes the router and helper parts down before the views and the document.
 */
#include "shell/mainwindow.h"

#include "comm/sendcontroller.h"
#include "items/itemfactory.h"
#include "model/fitareastoborder.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "persistence/datadirectory.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/mediafiles.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "shell/areapanel.h"
#include "shell/commandrouter.h"
#include "shell/communicationwindows.h"
#include "shell/controlbar.h"
#include "shell/ledscreenwindow.h"
#include "shell/messageboxpresenter.h"
#include "shell/previewpane.h"
#include "shell/programpanel.h"
#include "shell/projectsession.h"
#include "shell/projecttree.h"
#include "shell/propertypane.h"
#include "shell/sendcommands.h"
#include "shell/settingtext.h"
#include "shell/shellicons.h"
#include "shell/standardtexts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Indexed by area kind: MakeModelHost reads KindKeys[kind] and BuiltInKindLabels[kind] for every
// kind from 0 to LastAreaKind, so both arrays keep the same order and hold at least LastAreaKind +
// 1 entries.
const char *const KindKeys[] = {"Screen", "Program", "Subtitle", "Text", "Picture", "Table",
                                "Dial", "Date", "Animation", "Timing", "Lunar"};
// Built-in tree labels, used when the language file has no text for the kind's key in the
// "MyTreeView" section.
const char *const BuiltInKindLabels[] = {"显示屏", "节目", "字幕", "文本", "图片", "表格",
                                         "表盘", "时间", "动画", "计时", "农历"};

// How long closing the window waits for a cancelled send or command to end; a
// channel looks at the cancel request at least every 100 ms, a WiFi presence
// check after at most 1 s.
constexpr int CloseWaitMs = 3000;

// The smallest LED screen window, in LED dots, that takes a new area of a kind.
struct MinimumWindow
{
    // AddArea compares these with the LED screen window's size in dots; being too small in either
    // dimension blocks the area.
    int widthDots;
    int heightDots;
    // Message key that AddArea shows through the messenger when the window is too small.
    const char *promptKey;
};

// Only these three kinds have a minimum; every other kind is added at any window size. Example: a
// 64 x 16 window takes a Date area but refuses Lunar, because 64 < 80.
const std::map<int, MinimumWindow> MinimumWindowOfKind = {
    {KindDate, {64, 16, "TheScreenIsTooSmallToDisplayDate"}},
    {KindTiming, {40, 16, "TheScreenIsTooSmallToDisplayTiming"}},
    {KindLunar, {80, 16, "TheScreenIsTooSmallToDisplayLunar"}},
};

// Builds a QString from a UTF-8 source literal; used for the built-in Chinese texts and the font
// face names.
QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The program version without its last part: "1.2.3.4" gives "1.2.3".
QString ShortVersion()
{
    // Splits the build's version macro at the dots; a single-part version such as "5" is returned
    // unchanged, because the last part is dropped only when there are two or more.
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
    // Faces are tried in order and matched case-insensitively; the first installed one wins. When
    // none is installed, the application font's family stays, but the size and weight below still
    // apply.
    for (const char *face : {"宋体", "宋體", "simsun", "SimSun"}) {
        if (families.contains(Utf8(face), Qt::CaseInsensitive)) {
            font.setFamily(Utf8(face));
            break;
        }
    }
    font.setPixelSize(13);
    // Normal weight overrides any bold the application font may carry.
    font.setWeight(QFont::Normal);
    return font;
}

// Removes the media file named by the item's text; the result goes back to the model through
// host.deleteMediaFiles.
bool DeleteMediaFile(const Item &item)
{
    return MediaFiles::Remove(item.text);
}

// Callbacks the document uses for kind labels, item creation and media deletion. kindLabel keeps
// the messenger pointer, and the constructor creates the messenger before the document.
ModelHost MakeModelHost(Messenger *messenger)
{
    ModelHost host;
    host.kindLabel = [messenger](int kind) {
        // Kinds outside 0..LastAreaKind get an empty label instead of indexing past the arrays.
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

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_messenger(new Messenger({}, this))
    , m_document(new ProjectDocument(MakeModelHost(m_messenger), this))
    , m_session(new ProjectSession(*m_document, m_messenger, m_services, this))
    , m_sending(new SendCommands(*m_document, m_messenger, m_services, this))
    , m_windows(new CommunicationWindows(*m_session, *m_sending, m_services, m_messenger, this))
    , m_standardTexts(std::make_unique<StandardTexts>())
{
    // Message boxes are presented with this window as their parent.
    m_messenger->SetPresenter(MessageBoxPresenter(this));
    // Every change the operator makes can be undone from here on.
    m_document->KeepHistory();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ShellIcons::ApplicationIcon());
    resize(1080, 698);

    // The status panes must exist before pane 0 gets the version text and before ConnectParts
    // wires the sending result text to pane 3.
    BuildStatusBar();
    m_statusPanes[0]->setText(VersionText());
    // The router takes the session, sending and windows parts, so it is created only after all
    // three exist.
    m_commands = new CommandRouter(*this, m_messenger, *m_session, *m_sending, *m_windows);
    setFont(UiFont());
    // The configured language is loaded before the standard texts and the title read language
    // texts.
    m_messenger->LoadConfiguredLanguage();
    m_standardTexts->Apply(m_messenger->languageLcid());
    UpdateTitle();
    // ledScreen() reaches the LED screen window through the preview pane, which exists only after
    // BuildPanes.
    BuildPanes();
    ledScreen()->SetMessenger(m_messenger);
    // Needs the router, the panes and the status panes all built.
    ConnectParts();
    // Installed on the whole application so that a ShortcutOverride from any widget passes through
    // eventFilter.
    qApp->installEventFilter(this);
    m_commands->UpdateCommandStates();
    m_commands->UpdateLanguageCommands();
}

MainWindow::~MainWindow()
{
    // Removed first: eventFilter asks the router for the Undo and Redo actions, so it must not run
    // once the router is gone.
    qApp->removeEventFilter(this);
    // The parts go before the document: what it reports while it goes (the
    // history's last state) is not for them any more.
    delete m_commands;
    m_commands = nullptr;
    // Stops modifiedChanged from reaching UpdateTitle while the document is being destroyed.
    m_document->disconnect(this);
    delete m_sending;   // cancels an operation still running and waits for its worker
    m_sending = nullptr;
    delete m_windows;
    m_windows = nullptr;
    delete m_session;
    m_session = nullptr;
    // The views hold the document by pointer: take them down first.
    delete m_outerSplitter;
    m_outerSplitter = nullptr;
}

void MainWindow::ConnectParts()
{
    // A language change reapplies the standard texts and all titles; a change of the modified flag
    // adds or removes the " *" marker.
    connect(m_messenger, &Messenger::languageChanged, this, &MainWindow::ApplyLanguage);
    connect(m_document, &ProjectDocument::modifiedChanged, this, &MainWindow::UpdateTitle);
    connect(m_session, &ProjectSession::loaded, m_bottomView, &PropertyPane::Refresh);
    connect(m_session, &ProjectSession::defaultScreenAdded, m_showView, &PreviewPane::Refresh);
    connect(m_windows, &CommunicationWindows::screenParametersSaved, this, &MainWindow::RefreshViews);
    // The result text of a send lands in pane 3, the 260-pixel pane that does not stretch.
    connect(m_sending, &SendCommands::resultTextChanged, m_statusPanes[3], &QLabel::setText);
    connect(m_commands, &CommandRouter::addProgramRequested, m_tree, &ProjectTree::AddProgram);
    connect(m_commands, &CommandRouter::addAreaRequested, this, &MainWindow::AddArea);
    connect(m_commands, &CommandRouter::deleteRequested, m_tree, &ProjectTree::DeleteSelected);
    connect(m_commands, &CommandRouter::previewRequested, this, &MainWindow::TogglePreview);
    connect(m_commands, &CommandRouter::aboutRequested, this, &MainWindow::ShowAbout);
    connect(m_commands, &CommandRouter::helpRequested, this, &MainWindow::OpenHelp);
}

SendController *MainWindow::sender() const
{
    return m_sending->controller();
}

SendProgressDialog *MainWindow::sendProgress() const
{
    return m_sending->progress();
}

LedScreenWindow *MainWindow::ledScreen() const
{
    return m_showView->ledScreen();
}

// The tool bar, the preview state and the actions belong to the command router; the window only
// forwards them.
QToolBar *MainWindow::toolBar() const
{
    return m_commands->toolBar();
}

bool MainWindow::previewing() const
{
    return m_commands->previewing();
}

QAction *MainWindow::action(int commandId) const
{
    return m_commands->action(commandId);
}

void MainWindow::Trigger(int commandId)
{
    m_commands->Trigger(commandId);
}

QString MainWindow::statusText(int pane) const
{
    // Valid panes are 0 to 3; any other index gives an empty string.
    return pane >= 0 && pane < int(m_statusPanes.size()) ? m_statusPanes[pane]->text() : QString();
}

QString MainWindow::VersionText()
{
    return QStringLiteral("V") + ShortVersion();
}

QString MainWindow::CaptionFor(const Messenger &messenger)
{
    // A caption configured away from the default always wins. Otherwise the language's WindowTitle
    // is used, falling back to the default caption when that text is empty.
    const QString configured = LedConfig().Caption();
    if (configured != LedConfig::DefaultCaption())
        return configured;
    const QString text = messenger.Text(QStringLiteral("MainFrame"), QStringLiteral("WindowTitle"));
    return text.isEmpty() ? configured : text;
}

// --- Building -----------------------------------------------------------------

void MainWindow::BuildStatusBar()
{
    // Minimum widths of panes 0 to 3; pane 0 shows the version from construction on.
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

void MainWindow::BuildPanes()
{
    // Layout: a vertical splitter holds the upper row (tree | preview column) above the property
    // pane.
    m_outerSplitter = new QSplitter(Qt::Vertical, this);
    m_outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    // Non-collapsible, so no pane can be dragged down to zero size.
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

    // The tree reads the LED window's client rect through this lambda, so it always gets the size
    // current at the time of the call.
    m_tree->SetWindowRectProvider([this] { return ledScreen()->clientRect(); });
    m_controlView->SetFittingZoomProvider([this] { return m_showView->fittingZoom(); });
    // The bar's zoom buttons and the tree's rename answer their keys anywhere in the window.
    const auto addKeys = [this](QList<QKeySequence> keys, std::function<void()> act) {
        auto *shortcut = new QAction(this);
        shortcut->setShortcuts(keys);
        connect(shortcut, &QAction::triggered, this, std::move(act));
        addAction(shortcut);
    };
    // Each key clicks the bar's own button, so a key does exactly what the mouse click on that
    // button does.
    const auto clickBar = [this](ControlBar::Button id) { return [this, id] { m_controlView->button(id)->click(); }; };
    addKeys({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))}, clickBar(ControlBar::ZoomIn));
    addKeys({QKeySequence::ZoomOut}, clickBar(ControlBar::ZoomOut));
    addKeys({QKeySequence(QStringLiteral("Ctrl+0"))}, clickBar(ControlBar::ZoomFit));
    addKeys({QKeySequence(QStringLiteral("Ctrl+1"))}, clickBar(ControlBar::Restore));
    // Renaming is refused while the tree is disabled, which SetPreviewing does during preview.
    addKeys({QKeySequence(Qt::Key_F2)}, [this] {
        if (m_tree->isEnabled())
            m_tree->StartRename();
    });
    // After a new area is added, focus moves to the LED window so the arrow keys act on that area.
    connect(m_tree, &ProjectTree::areaAdded, this, [this](NodeId, int) { ledScreen()->setFocus(); });
    connect(ledScreen(), &LedScreenWindow::deleteRequested, m_tree, &ProjectTree::DeleteSelected);
    // Every panel the property pane creates passes through ConnectPanel, which hooks up program
    // panels.
    connect(m_bottomView, &PropertyPane::panelCreated, this, &MainWindow::ConnectPanel);
    // The LED screen window reaches the selected area's panel for the arrow keys
    // and the double click.
    ledScreen()->SetAreaPanelLookup([this](int kind) {
        // Yields null when no panel of that kind exists or the panel is not an AreaPanel.
        QWidget *panel = m_bottomView->panel(kind);
        return panel ? dynamic_cast<AreaPanel *>(panel) : nullptr;
    });
}

void MainWindow::ConnectPanel(int kind, QWidget *panel)
{
    // Only program panels report border settings; panels of other kinds are left unconnected.
    if (kind == KindProgram)
        if (auto *programPanel = qobject_cast<ProgramPanel *>(panel))
            connect(programPanel, &ProgramPanel::borderSettingsChanged, this, &MainWindow::OnBorderSettingsChanged);
}

// Hiding the border first leaves preview and stops the border; showing it prepares the border and
// then fits the program's areas to the LED window's client rect. Both paths end with a repaint.
void MainWindow::OnBorderSettingsChanged(NodeId programNode, bool shown)
{
    if (!shown) {
        if (previewing())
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
    // Returns while the splitters are not built yet, for a resize that arrives before BuildPanes.
    if (!m_outerSplitter)
        return;
    const int h = m_outerSplitter->height();
    // Example: a splitter 500 pixels high gives the property pane 500 / 5 * 2 + 20 = 220 pixels,
    // and the upper row gets the rest minus the handle. At a window width of 1080 the tree gets
    // 180 pixels. qMax keeps both sizes from going negative in a tiny window.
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
    // The zoom is fitted only on the first show, not each time the window is shown again.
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
        // Only line edits and spin boxes of this window count; fields inside dialogs have another
        // window() and keep their own undo.
        const bool panelField = field && field->window() == this
                                && (qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field));
        if (panelField) {
            // Compares against the actions' current shortcuts, so changed key bindings are
            // followed.
            const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
            if (pressed == action(MenuCommand::Undo)->shortcut() || pressed == action(MenuCommand::Redo)->shortcut()) {
                // Ignoring the override and consuming the event keeps the field from taking the
                // key, so the window's Undo or Redo action fires instead.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Start-up, titles -----------------------------------------------------------

void MainWindow::StartUpLoad()
{
    // The working copy is loaded first; retitling and refreshing the views then show it, before
    // any problem report and before the WAN server starts.
    m_session->LoadWorkingCopy();
    Retitle();
    RefreshViews();
    m_session->ShowProjectProblem();
    m_windows->StartWanServerIfNeeded();
}

void MainWindow::RefreshViews()
{
    m_bottomView->Refresh();
    m_showView->Refresh();
}

void MainWindow::ApplyLanguage()
{
    m_standardTexts->Apply(m_messenger->languageLcid());
    Retitle();
}

void MainWindow::Retitle()
{
    UpdateTitle();
    m_commands->Retitle();
    m_tree->Retitle();
    // Tree labels of new nodes take the new texts; existing names stay as they are.
    m_bottomView->Refresh();
}

void MainWindow::UpdateTitle()
{
    // The marker of changes not yet saved to the project file.
    const bool modified = m_document->modified();
    const QString caption = CaptionFor(*m_messenger);
    // Example: caption "X" with unsaved changes becomes "X *".
    setWindowTitle(modified ? caption + QStringLiteral(" *") : caption);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The question always has a text; only an explicit Cancel keeps the editor open.
    const MessageAnswer answer = m_messenger->MessageText(
        LanguageTextOr(m_messenger, QStringLiteral("Prompt"), "AreYouSureYouWantToExit", "确定要退出吗？"),
        QuestionOkCancel);
    // A suppressed question (NotShown) counts as OK; only an answer shown and not accepted keeps
    // the window open.
    if (answer != MessageAnswer::NotShown && !IsAccepted(answer)) {
        event->ignore();
        return;
    }
    // When saving before exit fails or is refused, the window stays open.
    if (!m_session->SaveBeforeExit()) {
        event->ignore();
        return;
    }
    // A send or command still running is cancelled; its worker ends within a wait slice.
    if (SendController *sender = m_sending->controller(); sender->isBusy()) {
        sender->Cancel();
        sender->Wait(CloseWaitMs);
    }
    event->accept();
}

// --- The commands on the views ------------------------------------------------------

void MainWindow::AddArea(int kind)
{
    // Kinds without a minimum skip straight to the tree. Example: a 64 x 16 window with Lunar gets
    // the prompt, and no area is added.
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
    if (previewing()) {
        SetPreviewing(false);
        return;
    }
    const NodeId programNode = m_document->CurrentProgram();
    // Preview is refused while the current program has overlapping areas; their names come before
    // the prompt text, and the prompt appears only when the language has a text for it.
    if (const QString names = OverlappingAreaNames(*m_document, programNode); !names.isEmpty()) {
        const QString text = m_messenger->Text(QStringLiteral("Prompt"), QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"));
        if (!text.isEmpty())
            m_messenger->MessageText(names + text);
        return;
    }
    // Nothing happens when the current program has no areas and no current program node is set.
    if (m_document->AreasOf(programNode).empty() && m_document->currentProgramNode() == NoNode)
        return;
    SetPreviewing(true);
}

void MainWindow::SetPreviewing(bool previewing)
{
    // The router switches the command states, and the LED window switches its display. The tree,
    // zoom bar and property pane take no input until preview ends.
    m_commands->SetPreviewing(previewing);
    ledScreen()->SetPreviewing(previewing);
    m_tree->setEnabled(!previewing);
    m_controlView->setEnabled(!previewing);
    m_bottomView->setEnabled(!previewing);
}

std::unique_ptr<QMessageBox> MainWindow::AboutBox()
{
    // The About text's %1 takes the short version; the title's %1 takes the window caption.
    // Built-in Chinese texts stand in when the language has none.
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
    // The box runs through the services' dialog runner, like the other command dialogs.
    m_services.RunDialog(*box);
}

QString MainWindow::HelpManualPath() const
{
    const int lcid = m_messenger->languageLcid();
    // A language left at the system default is resolved through the system locale. Simplified or
    // Traditional Chinese picks the zh manual; every other language picks en.
    const int id = lcid == Lcid::SystemDefault ? LcidForLocale(QLocale::system()) : lcid;
    const bool chinese = id == Lcid::SimplifiedChinese || id == Lcid::TraditionalChinese;
    return DataPath(chinese ? QStringLiteral("Help/zh/index.html") : QStringLiteral("Help/en/index.html"));
}

void MainWindow::OpenHelp()
{
    const QString path = HelpManualPath();
    // A missing manual is reported, and no browser is asked to open it.
    if (!QFileInfo(path).isFile()) {
        m_messenger->Message(QStringLiteral("TheHelpManualDoesNotExist"));
        return;
    }
    if (m_services.OpenUrl(QUrl::fromLocalFile(path)))
        return;
    // When the browser fails, the prompt shows the native path of the manual, but only when the
    // language has a text for that prompt.
    const QString text = m_messenger->Text(QStringLiteral("Prompt"), QStringLiteral("NoBrowserToOpenTheHelpManual"));
    if (!text.isEmpty())
        m_messenger->MessageText(text.arg(QDir::toNativeSeparators(path)));
}
