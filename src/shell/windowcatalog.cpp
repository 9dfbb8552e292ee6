/*
 * Builds each window of the program by name, filled with sample data, so that any one of them can
 * be shown on its own. Names() lists the names in a fixed order: "main", one "panel-" name per
 * node kind, the dialogs in DialogOrder followed by any other builder, and one "editor-" name per
 * area kind. Show() turns a name into the main window with a node of a kind selected, into the
 * content editor that an area panel opens, or into the result of a dialog builder. It returns a
 * Shown that holds the widget and, for dialogs, owns it; an unknown name gives an empty Shown.
 * Prepare() shows a widget and lets its pending events run.
 */
#include "shell/windowcatalog.h"

#include "comm/channelsettings.h"
#include "comm/gprssession.h"
#include "comm/systemserialportlist.h"
#include "model/controllersettings.h"
#include "model/area.h"
#include "model/nodekind.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/ledconfig.h"
#include "screendata/usbexport.h"
#include "shell/brightnessdialog.h"
#include "shell/devicedialog.h"
#include "shell/brightnessentrydialog.h"
#include "shell/changepassworddialog.h"
#include "shell/areapanel.h"
#include "shell/controlleraddressdialog.h"
#include "shell/boardsizedialog.h"
#include "shell/gprswindow.h"
#include "shell/ledscreenwindow.h"
#include "shell/gprslogindialog.h"
#include "shell/mainwindow.h"
#include "shell/propertypane.h"
#include "shell/projecttree.h"
#include "shell/passworddialog.h"
#include "shell/controllersearchdialog.h"
#include "shell/sendprogressdialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/screenparameterdialog.h"
#include "shell/communicationwindows.h"
#include "shell/sendcommands.h"
#include "shell/textpanel.h"
#include "shell/timedswitchdialog.h"
#include "shell/usbsettingsdialog.h"
#include "shell/wifiwindow.h"
#include "shell/heartbeatdialog.h"
#include "shell/networkwindow.h"
#include "shell/serveraddressdialog.h"
#include "wifi/memorywifibackend.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>

#include <map>

namespace {

// What two controllers report to a search, for the search window and the address dialog.
std::vector<ControllerReport> SampleControllers()
{
    ControllerReport lan;
    lan.mac = {0x02, 0x42, 0x52, 0x56, 0x00, 0x01};
    lan.settings = {0xC0A80164, 0xFFFFFF00, 0xC0A80101, 0, 0, QStringLiteral("门口")};
    lan.hasName = true;
    ControllerReport wan;
    wan.mac = {0x02, 0x42, 0x52, 0x56, 0x00, 0x02};
    wan.settings = {0xC0A80165, 0xFFFFFF00, 0xC0A80101, 0xCB007105, 10002, QStringLiteral("Lobby")};
    wan.hasName = true;
    // A fresh vector on each call. "controller-address" takes element 1, the second report, which
    // is the one with the nonzero fourth settings field and port.
    return {lan, wan};
}

// Node kinds by the name of their panel and editor entries.
const char *const KindNames[] = {"screen", "program", "subtitle", "text", "picture", "table",
                                 "dial", "date", "animation", "timing", "lunar"};

// Selects a node of `kind`: the first screen, its first program (added when there
// is none), or an area of the kind in a program with room for it.
NodeId SelectNodeOfKind(MainWindow &frame, int kind)
{
    // Needs at least one screen in the document, because front() on an empty list is undefined.
    ProjectDocument &document = *frame.document();
    const NodeId screen = document.screenNodes().front();
    // For the screen kind, only the first screen is selected and returned, and no program is
    // looked at.
    if (kind == KindScreen) {
        document.SelectNode(screen);
        return screen;
    }
    // Programs and their areas are searched in order, and the first area of the kind wins, so
    // repeated calls for one kind return the same area.
    for (NodeId program : document.childrenOf(screen)) {
        for (NodeId area : document.childrenOf(program)) {
            if (document.kind(area) == kind) {
                document.SelectNode(area);
                return area;
            }
        }
    }
    NodeId program = document.childrenOf(screen).empty() ? NoNode : document.childrenOf(screen).back();
    // A program is added when the screen has none, or when an area is wanted and the last program
    // already has eight children. For example, with eight areas in the last program, asking for a
    // text area adds a program, while asking for a program just returns that last one. The screen
    // is selected first so that it is the selected node when AddProgram runs.
    if (program == NoNode || (kind != KindProgram && document.ChildCount(program) >= 8)) {
        document.SelectNode(screen);
        program = frame.tree()->AddProgram();
    }
    document.SelectNode(program);
    if (kind == KindProgram)
        return program;
    // The result is read back from the selection after AddArea rather than from the call itself.
    frame.tree()->AddArea(kind);
    return document.selectedNode();
}

// A kind of -1, used for "main", leaves the selection as it is. The main window is never put in
// `owned`, so dropping the Shown leaves the frame alive.
WindowCatalog::Shown MainWindowWith(MainWindow &frame, int kind)
{
    WindowCatalog::Shown shown;
    if (kind >= 0)
        SelectNodeOfKind(frame, kind);
    shown.widget = &frame;
    return shown;
}

// Ownership moves into the Shown; `widget` keeps pointing at the same object, so it stays valid as
// long as the Shown lives.
WindowCatalog::Shown Dialog(std::unique_ptr<QWidget> dialog)
{
    WindowCatalog::Shown shown;
    shown.widget = dialog.get();
    shown.owned = std::move(dialog);
    return shown;
}

// A window over a session that never connects, which the window owns: the session
// goes after the window's own destructor has let go of it.
template <typename Window, typename... Arguments>
std::unique_ptr<Window> WithUnconnectedSession(Arguments &&...arguments)
{
    // The session is made first because the window's constructor takes it by reference. Setting
    // its parent afterwards makes deleting the window also delete the session.
    auto *session = new GprsSession(GprsServer{QStringLiteral("127.0.0.1"), 0});
    auto window = std::make_unique<Window>(*session, std::forward<Arguments>(arguments)...);
    session->setParent(window.get());
    return window;
}

// The GPRS window with the devices and reports a relay would give: two online
// signs, one with its settings and a finished send, and one offline.
WindowCatalog::Shown ShowGprsWindow(MainWindow &frame)
{
    // The first screen goes by GPRS, so that the devices have a screen to show.
    ProjectDocument &document = *frame.document();
    document.EditScreen(document.screenNodes().front(), [](Screen &screen) { screen.CommMode = CommGprs; });
    auto window = WithUnconnectedSession<GprsWindow>(document, frame.messenger(), frame.services(), &frame);
    // The last field separates online (true) from offline; only 1001 carries a settings string.
    const RelayDeviceRecord records[] = {
        {"1001", "Gate", "4|64|16|3|1", {}, true},
        {"1002", "Shop", {}, {}, true},
        {"1003", "Hall", {}, {}, false},
    };
    QByteArray list;
    for (const RelayDeviceRecord &record : records)
        list += DeviceListRecord(record).value_or(QByteArray());
    window->RelayMessageReceived({quint8(RelayCode::DeviceList), {}, {}, list});
    // Each report is 15 bytes with the quality in byte 14 and zeros elsewhere; for example, 1001
    // gets 27 in that byte.
    const std::pair<const char *, int> reports[] = {{"1001", 27}, {"1002", 14}};
    for (const auto &[number, quality] : reports) {
        QByteArray report(15, '\0');
        report[14] = char(quality);
        window->RelayMessageReceived({quint8(RelayCode::SignalReport), number, {}, report});
    }
    // This one-byte controller-command reply gives device 1001 the finished send described above.
    window->RelayMessageReceived({quint8(RelayCode::ControllerCommand), "1001", {}, QByteArray(1, char(0x88))});
    return Dialog(std::move(window));
}

// The content editor the area panel of `kind` opens, found among the top-level
// windows that were not there before.
WindowCatalog::Shown ContentEditor(MainWindow &frame, int kind)
{
    WindowCatalog::Shown shown;
    // The node is selected before the panel is looked up. A panel that is not an AreaPanel, or
    // that has no editor window, yields an empty Shown with a null widget.
    const NodeId node = SelectNodeOfKind(frame, kind);
    auto *panel = dynamic_cast<AreaPanel *>(frame.propertyPane()->panel(kind));
    if (!panel || !panel->hasEditorWindow())
        return shown;
    // Windows of the editor that were there before: a window closed on the way may
    // leave its address to the new one.
    const QWidgetList before = QApplication::topLevelWidgets();
    // Turned into a set so that each later top-level widget can be tested for membership quickly.
    const QSet<QWidget *> existing(before.begin(), before.end());
    // An editor edits an item: a new area gets one first (a text with its own file).
    if (const Area *area = frame.document()->area(node); area && area->Infos.empty()) {
        if (auto *texts = dynamic_cast<TextPanel *>(panel))
            texts->NewText(TextItem::Kind::MultiLine);
        else
            frame.document()->AddItem(area);
    }
    panel->OpenContentEditor();
    // The first new, visible top-level window other than the frame is taken. The editor is not
    // owned here, so the close action shuts it when the Shown is destroyed; if no such window
    // appears, the Shown stays empty.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!existing.contains(widget) && widget->isVisible() && widget != &frame) {
            shown.widget = widget;
            shown.close = [widget] { widget->close(); };
            break;
        }
    }
    return shown;
}

// The table is built once, on the first call, through a static local. std::map keeps it in
// alphabetical order, which is why Names() takes its order from DialogOrder.
const std::map<QString, WindowCatalog::Builder> &DialogBuilders()
{
    static const std::map<QString, WindowCatalog::Builder> builders = [] {
        std::map<QString, WindowCatalog::Builder> table;
        // emplace keeps the first builder when a name is added twice.
        const auto add = [&table](const char *name, WindowCatalog::Builder builder) {
            table.emplace(QString::fromLatin1(name), std::move(builder));
        };
        add("password", [](MainWindow &f) {
            return Dialog(std::make_unique<PasswordDialog>(PasswordDialog::ScreenParameters, f.messenger(), &f));
        });
        add("screen-parameters", [](MainWindow &f) {
            // Static, so the port list is built once and outlives every dialog that holds a
            // pointer to it.
            static const SystemSerialPortList ports(ConfiguredSerialDevices(LedConfig()));
            return Dialog(std::make_unique<ScreenParameterDialog>(f.document(), f.messenger(), f.services(), &ports, &f));
        });
        add("board-size", [](MainWindow &f) { return Dialog(std::make_unique<BoardSizeDialog>(0, f.messenger(), &f)); });
        const struct { const char *name; UsbSettingsPage page; } usbPages[] = {
            {"usb-time", UsbSettingsPage::TimeCalibration}, {"usb-switch", UsbSettingsPage::PowerSwitch},
            {"usb-brightness", UsbSettingsPage::Brightness}, {"usb-frequency", UsbSettingsPage::ScanFrequency},
        };
        for (const auto &usb : usbPages) {
            // The page is captured by value, so each entry's builder keeps its own page after the
            // loop ends.
            add(usb.name, [page = usb.page](MainWindow &f) {
                // A folder without ConRom: the dialog shows the screen's remembered settings.
                const QString conRom = QDir(QDir::tempPath()).filePath(QStringLiteral("brivane-no-disk/ConRom"));
                return Dialog(std::make_unique<UsbSettingsDialog>(f.messenger(), f.document(),
                                                           f.document()->screenNodes().front(), conRom, page, &f));
            });
        }
        add("brightness", [](MainWindow &f) {
            return Dialog(std::make_unique<BrightnessDialog>(f.messenger(), BrightnessSetting{}, &f));
        });
        add("brightness-entry", [](MainWindow &f) { return Dialog(std::make_unique<BrightnessEntryDialog>(f.messenger(), &f)); });
        add("timed-switch", [](MainWindow &f) {
            return Dialog(std::make_unique<TimedSwitchDialog>(f.messenger(), SwitchSetting{}, &f));
        });
        add("dot-frequency", [](MainWindow &f) { return Dialog(std::make_unique<ScanFrequencyDialog>(f.messenger(), 1, &f)); });
        add("send-progress", [](MainWindow &f) {
            auto dialog = std::make_unique<SendProgressDialog>(f.messenger(), &f);
            // Puts the dialog into a fixed mid-transfer state before it is shown.
            dialog->Begin(true, QStringLiteral("COM1 (/dev/ttyUSB0)"));
            dialog->ShowStep({TransferStep::Stage::SendingPacket, 12, 61});
            dialog->ShowPosition(15);
            return Dialog(std::move(dialog));
        });
        add("wifi", [](MainWindow &f) {
            // Two controllers nearby, the first one joined, with more features shown.
            auto backend = std::make_unique<MemoryWiFiBackend>();
            // The adapter reports the first network as joined, and its connected name matches that
            // network's entry.
            backend->networks = {MemoryWiFiBackend::Network("QZV-Shop", 86), MemoryWiFiBackend::Network("QZV-Gate", 35)};
            backend->adapter.connected = true;
            backend->adapter.connectedSsid = QByteArray("QZV-Shop");
            auto window = std::make_unique<WiFiWindow>(WiFiWindow::SendImage, f.sending(), f.services(),
                                                       f.document()->screenNodes().front(), std::move(backend), &f);
            // Called once before showing, so the window opens expanded.
            window->ToggleMoreFeatures();
            return Dialog(std::move(window));
        });
        add("wifi-password", [](MainWindow &f) {
            return Dialog(std::make_unique<PasswordDialog>(PasswordDialog::WiFiPassword, f.messenger(), &f));
        });
        add("server-address", [](MainWindow &f) {
            return Dialog(std::make_unique<ServerAddressDialog>(f.communicationWindows().wanServer(), f.messenger(), &f));
        });
        add("network", [](MainWindow &f) {
            // Three devices of a register of their own, none connected; the server
            // listens on loopback while the window is shown.
            auto folder = std::make_shared<QTemporaryDir>();
            WanRegisterSettings registerSettings;
            registerSettings.sqliteFile = folder->filePath(QStringLiteral("Network.db"));
            auto deviceRegister = std::make_shared<WanDeviceRegister>(registerSettings);
            const NodeId screenNode = f.document()->screenNodes().front();
            // The screen is switched to network communication so that the devices have a screen to
            // show.
            f.document()->EditScreen(screenNode, [](Screen &s) {
                s.CommMode = CommNetwork;
                s.NetworkKind = 1;
            });
            const QString screen = f.document()->screen(screenNode)->Name;
            deviceRegister->Save({QStringLiteral("QZ20240001"), QStringLiteral("大厅"), screen,
                                  WanStatusTexts::BuiltIn(WanStatus::SentSuccessfully), 60});
            deviceRegister->Save({QStringLiteral("QZ20240002"), QStringLiteral("QZ20240002"), screen,
                                  WanStatusTexts::BuiltIn(WanStatus::ToSend), 60});
            // The third device has an empty screen and status, unlike the other two.
            deviceRegister->Save({QStringLiteral("QZ20240003"), QStringLiteral("北门"), QString(), QString(), 60});
            WanServerSettings serverSettings;
            serverSettings.listenAddress = QStringLiteral("127.0.0.1");
            serverSettings.stagingFolder = folder->filePath(QStringLiteral("WAN"));
            // Port 0 lets the server take any free port on loopback. Its parent is set after the
            // window is built, so the server is deleted with the window.
            auto *server = new WanServer(serverSettings, deviceRegister);
            server->Start(QStringLiteral("127.0.0.1"), 0);
            auto window = std::make_unique<NetworkWindow>(f.sending(), f.services(), server, &f);
            // Every device starts checked.
            window->selectAllBox()->setChecked(true);
            server->setParent(window.get());
            // The empty handler exists only to keep `folder` alive until the window is destroyed.
            QObject::connect(window.get(), &QObject::destroyed, [folder] {});
            return Dialog(std::move(window));
        });
        add("heartbeat", [](MainWindow &f) { return Dialog(std::make_unique<HeartbeatDialog>(f.messenger(), 60, &f)); });
        add("controller-search", [](MainWindow &f) {
            // Two controllers answered: one on the LAN, one dialling a WAN server. Any
            // free local port, so that the window never competes for the configured one.
            ControllerSearchSettings settings = ControllerSearchSettingsFor(LedConfig());
            settings.localPort = 0;
            auto window = std::make_unique<ControllerSearchDialog>(f.messenger(), f.services(), settings, &f);
            for (const ControllerReport &report : SampleControllers())
                window->AddController(report);
            return Dialog(std::move(window));
        });
        add("controller-address", [](MainWindow &f) {
            // Uses the settings of the second sample report.
            return Dialog(std::make_unique<ControllerAddressDialog>(f.messenger(), SampleControllers()[1].settings, &f));
        });
        add("gprs-login", [](MainWindow &f) { return Dialog(WithUnconnectedSession<GprsLoginDialog>(f.messenger(), &f)); });
        add("gprs", ShowGprsWindow);
        add("gprs-password", [](MainWindow &f) {
            return Dialog(std::make_unique<PasswordDialog>(PasswordDialog::GprsSecondary, f.messenger(), &f));
        });
        add("gprs-add-device", [](MainWindow &f) {
            return Dialog(std::make_unique<DeviceDialog>(DeviceDialog::Use::Add, f.messenger(), QString(), QString(), &f));
        });
        add("gprs-change-password", [](MainWindow &f) { return Dialog(std::make_unique<ChangePasswordDialog>(f.messenger(), &f)); });
        // The about box comes from the frame itself and is owned by the Shown like any other
        // dialog.
        add("about", [](MainWindow &f) { return Dialog(f.AboutBox()); });
        return table;
    }();
    return builders;
}

// The dialogs in the manual's order.
const char *const DialogOrder[] = {"password", "screen-parameters", "board-size", "usb-time", "usb-switch",
                                   "usb-brightness", "usb-frequency", "brightness", "brightness-entry",
                                   "timed-switch", "dot-frequency", "send-progress", "wifi", "wifi-password",
                                   "controller-search", "controller-address", "gprs-login", "gprs",
                                   "gprs-password", "gprs-add-device", "gprs-change-password",
                                   "server-address", "network", "heartbeat", "about"};

} // namespace

// The close action runs first, and only when it is set (content editors). `owned` is destroyed
// after this body, as a member.
WindowCatalog::Shown::~Shown()
{
    if (close)
        close();
}

QStringList WindowCatalog::Names()
{
    QStringList names{QStringLiteral("main")};
    // KindNames is indexed by kind from 0 to LastAreaKind, so it needs an entry for each of those
    // values.
    for (int kind = 0; kind <= LastAreaKind; ++kind)
        names << QStringLiteral("panel-") + QString::fromLatin1(KindNames[kind]);
    for (const char *name : DialogOrder)
        names << QString::fromLatin1(name);
    // Builders missing from DialogOrder are appended in the map's alphabetical order; every
    // builder in the table is currently in DialogOrder, so this adds none.
    for (const auto &[name, builder] : DialogBuilders())
        if (!names.contains(name))
            names << name;
    // Editors are listed only for area kinds, starting at FirstAreaKind, so the screen and program
    // kinds get no "editor-" name.
    for (int kind = FirstAreaKind; kind <= LastAreaKind; ++kind)
        names << QStringLiteral("editor-") + QString::fromLatin1(KindNames[kind]);
    return names;
}

WindowCatalog::Shown WindowCatalog::Show(const QString &name, MainWindow &frame)
{
    if (name == QLatin1String("main"))
        return MainWindowWith(frame, -1);
    // The "panel-" and "editor-" names are matched in one pass over the kinds, with the same kind
    // range that Names() uses.
    for (int kind = 0; kind <= LastAreaKind; ++kind) {
        if (name == QStringLiteral("panel-") + QString::fromLatin1(KindNames[kind]))
            return MainWindowWith(frame, kind);
        if (kind >= FirstAreaKind && name == QStringLiteral("editor-") + QString::fromLatin1(KindNames[kind]))
            return ContentEditor(frame, kind);
    }
    const auto builder = DialogBuilders().find(name);
    // An unknown name gives a default Shown with a null widget, no owner and no close action.
    return builder == DialogBuilders().end() ? Shown{} : builder->second(frame);
}

void WindowCatalog::Prepare(QWidget *widget)
{
    // A null widget, such as an empty Shown's, is ignored.
    if (!widget)
        return;
    // A window that was never resized takes its preferred size when first shown.
    widget->show();
    // Three rounds of event processing let the events queued by show() run before the caller uses
    // the widget.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
