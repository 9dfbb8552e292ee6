/*
 * Drives the WiFi window through the main window's Send and command menu entries and checks it
 * against a simulator reached over TCP. WiFiFixture replaces the window's WiFi backend with an
 * in-memory one built from its `networks`, `adapter` and `prepare` fields, and routes every dialog
 * through RunDialog. RunDialog runs each test's `script` on the shown WiFi window and answers the
 * password dialog with `typed`. A test sets these fields, triggers a menu command, then checks the
 * texts the window showed, the backend's recorded joins, the remembered passwords and the
 * simulator's log or output files.
 */
#include "shell/wifiwindow.h"

#include "comm/sendcontroller.h"
#include "wifi/memorywifibackend.h"
#include "persistence/inifile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "shell/brightnessdialog.h"
#include "shell/passworddialog.h"

#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The main window over a WiFi screen with one subtitle, its WiFi link going to
// brivane-sim on 127.0.0.1, and every WiFi window made over a backend without a
// radio that sees `networks`. The WiFi window is shown and `script` runs in it;
// the password and command dialogs take `typed` and OK.
struct WiFiFixture : ShellFixture
{
    // As a member declared first it is also destroyed last, after the simulator has been stopped.
    TempDataDir received;   // before the simulator, which writes into it
    SimulatorProcess sim;
    std::vector<WiFiNetwork> networks;
    // Copied into every backend the factory makes, so a test can set it after construction and
    // before triggering a command.
    WiFiAdapter adapter;
    // Runs after `networks` and `adapter` have been copied in, so it can override either of them
    // or set the backend's error statuses.
    std::function<void(MemoryWiFiBackend &)> prepare;
    // Points at the latest backend the factory made, which is handed away in a unique_ptr; it
    // stays null until a WiFi window asks for one.
    MemoryWiFiBackend *backend = nullptr;
    std::function<void(WiFiWindow &)> script;
    QString typed;
    // Stays -1 until a WiFi window has been run, so a test can tell whether one opened at all.
    int windowMode = -1;

    // The simulator is given port 0 and its actual TCP port is read back below, so parallel runs
    // do not need fixed ports.
    WiFiFixture()
        : sim({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--out"), received.path()})
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("WiFiLink"), QStringLiteral("Address"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("WiFiLink"), QStringLiteral("Port"), QString::number(sim.port(QStringLiteral("tcp"))));
        // A WiFi screen is what makes Send and the command entries open the WiFi window in these
        // tests.
        doc().EditScreen(doc().CurrentScreen(), [](Screen &s) { s.CommMode = CommWiFi; });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        doc().EditItem(doc().AddItem(doc().area(areaNode)).value, [](Item &i) {
            i.text = QStringLiteral("Brivane");
            i.Render();
        });
        // Two networks whose names carry the listed prefix; they are the two rows tests expect
        // when they set no networks of their own.
        networks = {MemoryWiFiBackend::Network("QZV-A", 60), MemoryWiFiBackend::Network("QZV-B", 90)};
        // The lambda reads `networks`, `adapter` and `prepare` when the window calls it, not at
        // construction, which is why tests may change them after building the fixture.
        window->services().SetWiFiBackendFactory([this] {
            auto made = std::make_unique<MemoryWiFiBackend>();
            made->networks = networks;
            made->adapter = adapter;
            if (prepare)
                prepare(*made);
            backend = made.get();
            return made;
        });
        window->services().SetDialogRunner([this](QDialog &dialog) { return RunDialog(dialog); });
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    // Chooses by dialog type: the WiFi window runs the script, the password dialog gets `typed`,
    // and every other dialog is accepted at once.
    int RunDialog(QDialog &dialog)
    {
        if (auto *wifi = qobject_cast<WiFiWindow *>(&dialog)) {
            // The mode is recorded before the script runs, so it is kept even if the script never
            // touches it.
            windowMode = wifi->mode();
            wifi->SetJoinWaitMs(2000);
            wifi->show();
            (void)QTest::qWaitForWindowExposed(wifi);
            if (script)
                script(*wifi);
            // The result is read after closing, so it is whatever the script or the close left it
            // as.
            wifi->close();
            return wifi->result();
        }
        if (auto *password = qobject_cast<PasswordDialog *>(&dialog)) {
            dialog.show();
            QTest::keyClicks(password->edit(), typed);
            // Return in the edit accepts the dialog with the typed text; the result is read right
            // after.
            QTest::keyClick(password->edit(), Qt::Key_Return);
            return dialog.result();
        }
        dialog.accept();   // the command dialogs with their remembered choice
        return dialog.result();
    }

    QString WiFiText(const char *key) { return messenger().Text(QStringLiteral("WiFiDlg"), QString::fromLatin1(key)); }
    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static void ClickRow(WiFiWindow &w, int row)
    {
        QTableWidget *list = w.networkList();
        // Clicks the centre of the row's first cell in the viewport, selecting it as the operator
        // would; the row must hold an item in column 0.
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Every cell of the column must hold an item, since its text is read without a null check.
    static QStringList Column(WiFiWindow &w, int column)
    {
        QStringList texts;
        for (int row = 0; row < w.networkList()->rowCount(); ++row)
            texts << w.networkList()->item(row, column)->text();
        return texts;
    }
};

} // namespace

// Only controller networks are listed, once per name, with the signal class of their
// link quality; the first row is selected with its remembered password (the default
// when none is), and the window opens collapsed.
TEST(WiFiWindow, ListsControllerNetworksWithSignalAndStatus)
{
    WiFiFixture f;
    // Six entries: one name without the controller prefix, QZV-A twice (qualities 20 and 99), and
    // qualities at and past the class boundaries.
    f.networks = {MemoryWiFiBackend::Network("Office", 90),  MemoryWiFiBackend::Network("QZV-A", 20),
                  MemoryWiFiBackend::Network("QZV-B", 21),   MemoryWiFiBackend::Network("QZV-A", 99),
                  MemoryWiFiBackend::Network("QZV-C", 100),  MemoryWiFiBackend::Network("QZV-D", 101)};
    f.adapter.connected = true;
    f.adapter.connectedSsid = "Office";   // not a controller: no row, no connected flag
    f.script = [&](WiFiWindow &w) {
        EXPECT_EQ(w.windowTitle(), f.WiFiText("PleaseSelectTheWiFi"));
        // Office is dropped and QZV-A is listed only once, giving four rows in first-seen order.
        EXPECT_EQ(f.Column(w, 0), (QStringList{QStringLiteral("QZV-A"), QStringLiteral("QZV-B"), QStringLiteral("QZV-C"), QStringLiteral("QZV-D")}));
        // Quality 20 shows Weakest, 21 Weak, 100 Strongest and 101 no class at all, so 101 lies
        // outside every class.
        EXPECT_EQ(f.Column(w, 1), (QStringList{f.WiFiText("Weakest"), f.WiFiText("Weak"), f.WiFiText("Strongest"), QString()}));
        EXPECT_EQ(f.Column(w, 2), QStringList(4, f.WiFiText("Unconnected")));
        EXPECT_FALSE(w.connectedFlag());
        EXPECT_EQ(w.networkList()->selectedItems().front()->row(), 0);
        // No password is remembered for QZV-A, so the box shows the default one.
        EXPECT_EQ(w.passwordBox()->text(), QStringLiteral("90906060"));
        EXPECT_EQ(w.sendButton()->text(), f.WiFiText("Send"));
        EXPECT_TRUE(w.exportButton()->isEnabled());
        EXPECT_FALSE(w.passwordBox()->isVisible());
        // The button's trailing character tells whether the window is collapsed or expanded and
        // flips on each click.
        EXPECT_EQ(w.moreButton()->text(), f.WiFiText("MoreFeatures") + QChar(0xFE3E));

        f.Click(w.moreButton());
        EXPECT_TRUE(w.passwordBox()->isVisible());
        EXPECT_EQ(w.moreButton()->text(), f.WiFiText("MoreFeatures") + QChar(0xFE3D));
        EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Password);
        // The plain-text box switches the password field from masked to readable echo.
        f.Click(w.plainTextBox());
        EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Normal);
        f.Click(w.moreButton());
        EXPECT_FALSE(w.passwordBox()->isVisible());
    };
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.windowMode, WiFiWindow::SendImage);
}

// The adapter's state and the system's notifications move the connected row.
TEST(WiFiWindow, NotificationsFollowTheConnection)
{
    WiFiFixture f;
    f.adapter.connected = true;
    f.adapter.connectedSsid = "QZV-B";
    f.script = [&](WiFiWindow &w) {
        EXPECT_TRUE(w.connectedFlag());
        EXPECT_EQ(f.Column(w, 2), (QStringList{f.WiFiText("Unconnected"), f.WiFiText("Connected")}));
        // The backend's signals stand in for the system's connection notifications and are handled
        // synchronously here.
        emit f.backend->connected("QZV-A");
        EXPECT_EQ(w.connectedName(), QStringLiteral("QZV-A"));
        EXPECT_EQ(f.Column(w, 2), (QStringList{f.WiFiText("Connected"), f.WiFiText("Unconnected")}));
        emit f.backend->disconnected();
        EXPECT_FALSE(w.connectedFlag());
        EXPECT_EQ(f.Column(w, 2), QStringList(2, f.WiFiText("Unconnected")));
        // A connection to a name without the prefix clears the flag but adds no row.
        emit f.backend->connected("Office");
        EXPECT_FALSE(w.connectedFlag());

        // Refresh asks for a scan; the list is rebuilt when it has ended.
        f.backend->networks.push_back(MemoryWiFiBackend::Network("QZV-New", 50));
        // Refresh only starts a scan; the new network appears after the scan ends, hence the wait
        // for three rows.
        f.Click(w.refreshButton());
        EXPECT_EQ(f.backend->scans, 1);
        EXPECT_TRUE(f.WaitFor([&] { return w.networkList()->rowCount() == 3; }));
    };
    f.window->Trigger(MenuCommand::Send);
}

// Where the computer has no usable adapter or service, the window says so and stays
// open and empty.
TEST(WiFiWindow, AdapterProblemsAreTold)
{
    struct Case { WiFiError adapterError; WiFiError listError; bool watchable; const char *key; QString suffix; };
    const Case cases[] = {
        {WiFiError::NoAdapter, WiFiError::None, true, "TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction", {}},
        {WiFiError::AdapterNotReady, WiFiError::None, true, "TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction", {}},
        {WiFiError::EnumerationFailed, WiFiError::None, true, "FailedToEnumWirelessNetworkAdapterErrorCode", QStringLiteral("5")},
        {WiFiError::None, WiFiError::ListFailed, true, "FailedToGetsTheListOfAvailableNetworks", {}},
        {WiFiError::None, WiFiError::None, false, "FailedToRegisterWLANNotification", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        WiFiFixture f;
        f.prepare = [&](MemoryWiFiBackend &b) {
            // The error code 5 is what the EnumerationFailed text shows as its suffix.
            b.adapter.status = {c.adapterError, 5, {}};
            b.listStatus.error = c.listError;
            b.watchable = c.watchable;
        };
        int rows = -1;
        f.script = [&](WiFiWindow &w) { rows = w.networkList()->rowCount(); };
        f.window->Trigger(MenuCommand::PowerOn);
        EXPECT_EQ(f.shownTexts, QStringList{f.PromptText(c.key) + c.suffix});
        // Where notifications cannot be registered the window still lists the two networks; every
        // other problem leaves the list empty.
        EXPECT_EQ(rows, c.watchable ? 0 : 2);
    }
    // No NetworkManager (the tests' system bus leads nowhere): the system's words.
    WiFiFixture f;
    // An empty factory leaves the window on its real backend, whose message text depends on the
    // system and is only checked for being non-empty.
    f.window->services().SetWiFiBackendFactory({});
    bool opened = false;
    f.script = [&](WiFiWindow &w) { opened = w.networkList()->rowCount() == 0; };
    f.window->Trigger(MenuCommand::Send);
    EXPECT_TRUE(opened);
    ASSERT_EQ(f.shownTexts.size(), 1);
    EXPECT_FALSE(f.shownTexts.front().isEmpty());
}

// Send in mode 0 joins the selected network with its remembered password padded to
// eight characters, and the image goes to the controller over the WiFi channel;
// the window is busy (no send, no close) until the transfer has ended.
TEST(WiFiWindow, SendJoinsWithThePaddedPasswordAndTransfersTheImage)
{
    WiFiFixture f;
    // A fixed build clock makes the image built again at the end match the one sent, byte for
    // byte.
    const QDateTime buildTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    f.window->sender()->SetBuildClock([buildTime] { return buildTime; });
    LedConfig().RememberWiFi(QStringLiteral("QZV-B"), QStringLiteral("abcd"));
    bool busyWhileSending = false;
    bool closeRefused = false;
    std::vector<MemoryWiFiBackend::Join> joins;
    f.script = [&](WiFiWindow &w) {
        f.Click(w.moreButton());
        // Row 1 is QZV-B, so its remembered password replaces the default in the box.
        f.ClickRow(w, 1);
        EXPECT_EQ(w.passwordBox()->text(), QStringLiteral("abcd"));
        f.Click(w.sendButton());
        busyWhileSending = w.busy() && !w.sendButton()->isEnabled() && !w.closeButton()->isEnabled();
        // Closing while busy is refused, so the window must still be visible afterwards.
        w.reject();
        closeRefused = w.isVisible();
        EXPECT_TRUE(f.WaitFor([&] { return !w.busy(); }));
        EXPECT_TRUE(w.sendButton()->isEnabled());
        joins = f.backend->joins;
    };
    f.window->Trigger(MenuCommand::Send);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].ssid, QByteArray("QZV-B"));
    // The four-character password is padded with tildes to eight, "abcd" becoming "abcd~~~~".
    EXPECT_EQ(joins[0].passphrase, QStringLiteral("abcd~~~~"));
    // Only the join gets the padding; the remembered password stays unpadded.
    EXPECT_EQ(LedConfig().WiFiPassword(QStringLiteral("QZV-B")), QStringLiteral("abcd"));
    EXPECT_TRUE(busyWhileSending);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(f.shownTexts.contains(f.messenger().Text(QStringLiteral("StatusBar"), QStringLiteral("SentSuccessfully"))))
        << f.shownTexts.join(QLatin1Char('\n')).toStdString();
    // The simulator is stopped before its output file is read.
    f.sim.Stop();
    const QByteArray sent = f.received.ReadFile(QStringLiteral("image-1.bin"));
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent, f.window->sender()->BuildImage(f.doc().CurrentScreen()));
}

// Modes 1-6: without a selected row nothing is sent; otherwise the command dialog
// where there is one, the join, the frame over the WiFi channel and the success text.
TEST(WiFiWindow, CommandsGoOverTheWiFiChannel)
{
    struct Case { int commandId; int mode; const char *successKey; const char *logged; };
    const Case cases[] = {
        {MenuCommand::TimeCalibration, WiFiWindow::TimeCalibration, "TimingSuccessfully", "time "},
        {MenuCommand::Brightness, WiFiWindow::Brightness, "BrightnessAdjustmentSuccessfully", "brightness"},
        {MenuCommand::PowerOn, WiFiWindow::PowerOn, "TurnOnSuccessfully", "power on"},
        {MenuCommand::PowerOff, WiFiWindow::PowerOff, "TurnOffSuccessfully", "power off"},
        {MenuCommand::TimedSwitch, WiFiWindow::TimedSwitch, "SetupHaveBeenSaved", "timed switch"},
        {MenuCommand::DotFrequency, WiFiWindow::DotFrequency, "SetFrequencySuccessfully", "dot frequency"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.successKey);
        WiFiFixture f;
        QString sendText;
        bool exportEnabled = true;
        // 99 cannot be a real join count here, so it shows whether the script reached this point.
        std::size_t joinsWithoutRow = 99;
        f.script = [&](WiFiWindow &w) {
            sendText = w.sendButton()->text();
            exportEnabled = w.exportButton()->isEnabled();
            // With no row selected, Send must refuse with a prompt and make no join.
            w.networkList()->clearSelection();
            f.Click(w.sendButton());
            EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("PleaseSelectTheWiFi")});
            joinsWithoutRow = f.backend->joins.size();
            f.ClickRow(w, 0);
            f.Click(w.sendButton());
        };
        f.window->Trigger(c.commandId);
        EXPECT_EQ(f.windowMode, c.mode);
        // Export is only offered in the image mode, never in the command modes.
        EXPECT_FALSE(exportEnabled);
        EXPECT_FALSE(sendText.isEmpty());
        EXPECT_EQ(joinsWithoutRow, 0u);
        // Exactly two texts: the selection prompt and the success message.
        EXPECT_EQ(f.shownTexts.size(), 2);
        EXPECT_TRUE(f.Showed(c.successKey)) << f.shownTexts.join(QLatin1Char('\n')).toStdString();
        // Brightness awaits no answer: its frame may still be on its way.
        EXPECT_TRUE(f.sim.WaitForLine(QStringLiteral("[tcp] ") + QString::fromLatin1(c.logged)));
        const QStringList log = f.sim.Stop();
        // One and only one frame of the command reached the simulator.
        EXPECT_EQ(log.filter(QStringLiteral("[tcp] ") + QString::fromLatin1(c.logged)).size(), 1)
            << log.join(QLatin1Char('\n')).toStdString();
    }
}

// A new name goes to the controller; the remembered password moves to the new
// network name. A new password goes padded; it is remembered without the padding.
TEST(WiFiWindow, RenameAndPasswordChange)
{
    WiFiFixture f;
    LedConfig().RememberWiFi(QStringLiteral("QZV-A"), QStringLiteral("abcd"));
    // The dialog supplies only the suffix; the controller's new name becomes QZV-Sign7, keeping
    // the prefix.
    f.typed = QStringLiteral("Sign7");
    f.script = [&](WiFiWindow &w) {
        f.Click(w.moreButton());
        f.Click(w.changeNameButton());
        // The rename first joins with the remembered password, padded to eight characters.
        EXPECT_EQ(f.backend->joins.back().passphrase, QStringLiteral("abcd~~~~"));
    };
    f.window->Trigger(MenuCommand::Send);
    EXPECT_TRUE(f.Showed("ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"));
    EXPECT_EQ(LedConfig().WiFiPassword(QStringLiteral("QZV-Sign7")), QStringLiteral("abcd"));
    // After the rename the old name falls back to the default password.
    EXPECT_EQ(LedConfig().WiFiPassword(QStringLiteral("QZV-A")), QString::fromLatin1(LedConfig::DefaultWiFiPassword));

    // Cleared so the second run's check sees only its own messages.
    f.shownTexts.clear();
    // "xy" goes to the controller as "xy~~~~~~" but is remembered and shown in the box as "xy".
    f.typed = QStringLiteral("xy");
    QString boxAfter;
    f.script = [&](WiFiWindow &w) {
        f.Click(w.moreButton());
        // Row 1, QZV-B, takes the new password.
        f.ClickRow(w, 1);
        f.Click(w.changePasswordButton());
        boxAfter = w.passwordBox()->text();
    };
    f.window->Trigger(MenuCommand::Send);
    EXPECT_TRUE(f.Showed("ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"));
    EXPECT_EQ(LedConfig().WiFiPassword(QStringLiteral("QZV-B")), QStringLiteral("xy"));
    EXPECT_EQ(boxAfter, QStringLiteral("xy"));
    const QStringList log = f.sim.Stop();
    EXPECT_EQ(log.filter(QStringLiteral("[tcp] wifi rename \"Sign7\"")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("[tcp] wifi password \"xy~~~~~~\"")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
}

// A refused join is told by its reason, and the window can be used again.
TEST(WiFiWindow, RefusedJoinsAreTold)
{
    struct Case { WiFiError error; const char *key; };
    // Each refusal reason maps to its own prompt key.
    const Case cases[] = {{WiFiError::PermissionDenied, "PermissionError"}, {WiFiError::InvalidHandle, "HANDLEError"},
                          {WiFiError::InvalidParameter, "ParametersError"}, {WiFiError::ActivationFailed, "ConnectionError"},
                          {WiFiError::UnsupportedSecurity, "TheSecurityOfThisWiFiNetworkIsNotSupported"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        WiFiFixture f;
        f.prepare = [&](MemoryWiFiBackend &b) { b.connectStatus.error = c.error; };
        bool usable = false;
        f.script = [&](WiFiWindow &w) {
            f.Click(w.sendButton());
            // After a refused join the window is no longer busy and Send is enabled again.
            usable = !w.busy() && w.sendButton()->isEnabled();
        };
        f.window->Trigger(MenuCommand::Send);
        EXPECT_EQ(f.shownTexts, QStringList{f.PromptText(c.key)});
        EXPECT_TRUE(usable);
        // A refused join must send nothing, so no image appears in the simulator's log.
        EXPECT_TRUE(f.sim.Stop().filter(QStringLiteral("image")).isEmpty());
    }
    WiFiFixture f;
    // For a profile failure the system's reason is appended after a newline and a space.
    f.prepare = [&](MemoryWiFiBackend &b) { b.connectStatus = {WiFiError::ProfileFailed, 0, QStringLiteral("Not allowed")}; };
    f.script = [&](WiFiWindow &w) { f.Click(w.sendButton()); };
    f.window->Trigger(MenuCommand::PowerOn);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("FailedToSetConfigurationFile") + QStringLiteral("\n Not allowed")});
}

// Export writes the screen's image as LedRom into the chosen folder.
TEST(WiFiWindow, ExportWritesLedRom)
{
    WiFiFixture f;
    const QDateTime buildTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    f.window->sender()->SetBuildClock([buildTime] { return buildTime; });
    // A temporary folder stands in for the chosen target disk.
    TempDataDir phone;
    QString title;
    f.window->services().SetFolderChooser([&](const QString &t, const QString &) {
        title = t;
        return phone.path();
    });
    f.script = [&](WiFiWindow &w) {
        f.Click(w.moreButton());
        f.Click(w.exportButton());
    };
    f.window->Trigger(MenuCommand::Send);
    // The chooser is asked with the window's title text, compared as the exact string.
    EXPECT_EQ(title, QString::fromUtf8("请选择要发送的目标磁盘"));
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("SaveTheProgramCompleted")});
    const QByteArray written = phone.ReadFile(QStringLiteral("LedRom"));
    EXPECT_FALSE(written.isEmpty());
    // LedRom holds the same bytes as the image built for the current screen with the fixed clock.
    EXPECT_EQ(written, f.window->sender()->BuildImage(f.doc().CurrentScreen()));
}
