#include "shell/devicedialog.h"
#include "shell/changepassworddialog.h"
#include "shell/gprswindow.h"
#include "shell/gprslogindialog.h"
#include "shell/passworddialog.h"

#include "comm/gprssession.h"
#include "persistence/credentialscrambler.h"
#include "persistence/inifile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"

#include "shellfixture.h"
#include "freeport.h"
#include "simulatorprocess.h"
#include "spinboxinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The relay of account A1 (password "pw", secondary password "2nd") with three
// devices in this order: 7 online with the settings of a 64 x 16 BV-G4 sign, 8
// offline, 9 online without settings.
QStringList RelayArguments(const QStringList &extra = {})
{
    return QStringList{QStringLiteral("--relay"),
                       QStringLiteral("127.0.0.1:0"),
                       QStringLiteral("--relay-account"),
                       QStringLiteral("A1:pw"),
                       QStringLiteral("--relay-verify-password"),
                       QStringLiteral("2nd"),
                       QStringLiteral("--relay-device"),
                       QStringLiteral("7:Gate:online:22:4|64|16|3|2"),
                       QStringLiteral("--relay-device"),
                       QStringLiteral("8:Hall:offline"),
                       QStringLiteral("--relay-device"),
                       QStringLiteral("9:Yard:online:20")}
        + extra;
}

// The main window over a GPRS screen "Shop" of 64 x 16 dots with one subtitle, its
// relay server brivane-sim on 127.0.0.1. Dialogs run through RunDialog: the login
// window gets `account` and `password` typed and OK clicked, the password dialog
// `typed` and Return; `script`, when set, runs in any other dialog first.
struct GprsFixture : ShellFixture
{
    SimulatorProcess relay;
    QString account = QStringLiteral("A1");
    QString password = QStringLiteral("pw");
    QString typed;
    std::function<void(QDialog &)> script;
    QStringList dialogs;   // the class names of the dialogs run, in order

    explicit GprsFixture(const QStringList &extra = {}) : relay(RelayArguments(extra))
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("GPRS"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("GPRS"), QStringLiteral("Port"), QString::number(relay.port(QStringLiteral("relay"))));
        doc().Rename(doc().CurrentScreen(), QStringLiteral("Shop"));
        doc().EditScreen(doc().CurrentScreen(), [](Screen &s) {
            s.CommMode = CommGprs;
            s.Width = 64;
            s.Height = 16;
            s.Controller = 4;
            s.ScanMode = 3;
        });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 64, 16}).value;
        doc().EditItem(doc().AddItem(doc().area(areaNode)).value, [](Item &i) {
            i.text = QStringLiteral("GPRS");
            i.Render();
        });
        window->services().SetDialogRunner([this](QDialog &dialog) { return RunDialog(dialog); });
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    int RunDialog(QDialog &dialog)
    {
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        if (auto *login = qobject_cast<GprsLoginDialog *>(&dialog)) {
            login->accountEdit()->clear();
            login->passwordEdit()->clear();
            QTest::keyClicks(login->accountEdit(), account);
            QTest::keyClicks(login->passwordEdit(), password);
            QTest::mouseClick(login->okButton(), Qt::LeftButton);
            // The reply closes the window or gives the fields back.
            WaitFor([&] { return !login->isVisible() || login->okButton()->isEnabled(); });
        } else if (auto *passwordDialog = qobject_cast<PasswordDialog *>(&dialog)) {
            const qsizetype shownBefore = shownTexts.size();
            QTest::keyClicks(passwordDialog->edit(), typed);
            QTest::keyClick(passwordDialog->edit(), Qt::Key_Return);
            // The relay's answer closes the dialog or is refused with a message.
            if (passwordDialog->mode() == PasswordDialog::GprsSecondary)
                WaitFor([&] { return !passwordDialog->isVisible() || shownTexts.size() > shownBefore; });
        } else if (script) {
            script(dialog);
        } else {
            dialog.accept();
        }
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

    // Sends the current screen: the login window, then the GPRS window with the list.
    GprsWindow *OpenWindow()
    {
        window->Trigger(MenuCommand::Send);
        GprsWindow *gprs = window->communicationWindows().gprsWindow();
        if (!gprs || !WaitFor([&] { return gprs->list()->rowCount() == 3 && !gprs->cellText(RowOf(*gprs, "7"), 3).isEmpty(); }))
            return nullptr;
        return gprs;
    }

    static int RowOf(const GprsWindow &gprs, const char *number) { return gprs.table().RowOf(QString::fromLatin1(number)); }
    QString GprsText(const char *key) { return messenger().Text(QStringLiteral("GPRSDlg"), QString::fromLatin1(key)); }
    QString WiFiText(const char *key) { return messenger().Text(QStringLiteral("WiFiDlg"), QString::fromLatin1(key)); }
    static QStringList Row(const GprsWindow &gprs, int row)
    {
        QStringList cells;
        for (int column = 0; column < GprsWindow::ColumnCount; ++column)
            cells << gprs.cellText(row, column);
        return cells;
    }
    // Ticks the box of a row with a click on it.
    static void ClickBox(GprsWindow &gprs, int row)
    {
        QTableWidget *list = gprs.list();
        const QRect cell = list->visualItemRect(list->item(row, GprsWindow::NameColumn));
        // The check box sits at the left of the cell.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }
    // The menu item with `text` in the window's menu bar.
    static QAction *MenuItem(GprsWindow &gprs, const QString &text)
    {
        for (QAction *menu : gprs.findChild<QMenuBar *>()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == text)
                    return item;
        return nullptr;
    }
};

} // namespace

// The session and the login window alone, for the login's own cases.
struct LoginFixture
{
    MessengerFixture messages;
    SimulatorProcess relay;
    std::unique_ptr<GprsSession> session;

    explicit LoginFixture(const QStringList &extra = {}) : relay(RelayArguments(extra))
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("GPRS"), QStringLiteral("Port"), QString::number(relay.port(QStringLiteral("relay"))));
        session = std::make_unique<GprsSession>();
    }
    // Types into both fields, clicks OK and waits for the reply (or the refusal).
    void LogIn(GprsLoginDialog &login, const QString &account, const QString &password)
    {
        login.show();
        (void)QTest::qWaitForWindowExposed(&login);
        login.accountEdit()->clear();
        login.passwordEdit()->clear();
        QTest::keyClicks(login.accountEdit(), account);
        QTest::keyClicks(login.passwordEdit(), password);
        const qsizetype before = messages.shown.size();
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
        const QDeadlineTimer deadline(30000);
        while (login.isVisible() && messages.shown.size() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// A remembered login fills both fields; the accepted login is written back
// scrambled (never in clear), and the relay never logs the password.
TEST(LoginWindow, StoredCredentialsFillTheFieldsAndAreStoredScrambled)
{
    LoginFixture f;
    const LedConfig config;
    ASSERT_TRUE(config.WriteGprsRememberLogin(true));
    ASSERT_TRUE(config.WriteGprsStoredLogin(ScrambleCredential("A1"), ScrambleCredential("pw")));
    GprsLoginDialog login(*f.session, &f.messages.messenger);
    ASSERT_TRUE(login.ConnectSession());
    EXPECT_EQ(login.windowTitle(), f.messages.messenger.Text(QStringLiteral("LoginDlg"), QStringLiteral("Login")));
    EXPECT_EQ(login.accountEdit()->text(), QStringLiteral("A1"));
    EXPECT_EQ(login.passwordEdit()->text(), QStringLiteral("pw"));
    EXPECT_EQ(login.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(login.saveBox()->isChecked());

    f.LogIn(login, QStringLiteral("A1"), QStringLiteral("pw"));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_NE(login.loginResult(), 0);
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();
    const QString storedPassword = config.GprsStoredPassword();
    EXPECT_EQ(storedPassword.size(), 4);
    EXPECT_FALSE(storedPassword.contains(QStringLiteral("pw")));
    EXPECT_EQ(UnscrambleCredential(storedPassword), QByteArray("pw"));
    EXPECT_EQ(UnscrambleCredential(config.GprsStoredId()), QByteArray("A1"));
    EXPECT_FALSE(IniFile(ConfigPath()).ReadString(QStringLiteral("GPRS"), QStringLiteral("Pwd"), QString()).contains(QStringLiteral("pw")));

    // Unticked at the next login: the remembered login is forgotten.
    GprsLoginDialog again(*f.session, &f.messages.messenger);
    QTest::mouseClick(again.saveBox(), Qt::LeftButton);
    EXPECT_FALSE(again.saveBox()->isChecked());
    f.LogIn(again, QStringLiteral("A1"), QStringLiteral("pw"));
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_FALSE(config.GprsRememberLogin());
    EXPECT_TRUE(config.GprsStoredPassword().isEmpty());

    const QStringList log = f.relay.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] login A1 accepted"))) << log.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("pw"))) << line.toStdString();
}

// A refused login and an expired account say so and give the fields back; the
// window's result stays 0, so no GPRS window opens.
TEST(LoginWindow, RefusedAndExpiredLogins)
{
    struct Case
    {
        QStringList faults;
        const char *password;
        const char *promptKey;
    };
    const Case cases[] = {
        {{}, "wrong", "LoginFailed"},
        {{QStringLiteral("--relay-fault"), QStringLiteral("expired")}, "pw", "GPRSUserExpire"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.promptKey);
        LoginFixture f(c.faults);
        GprsLoginDialog login(*f.session, &f.messages.messenger);
        ASSERT_TRUE(login.ConnectSession());
        f.LogIn(login, QStringLiteral("A1"), QString::fromLatin1(c.password));
        EXPECT_TRUE(f.messages.Showed(c.promptKey)) << f.messages.shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.loginResult(), 0);
        EXPECT_TRUE(login.accountEdit()->isEnabled());
        EXPECT_TRUE(login.passwordEdit()->isEnabled());
        EXPECT_TRUE(login.okButton()->isEnabled());
        login.reject();
        EXPECT_NE(login.result(), QDialog::Accepted);
    }
}

// What the operator types wrong is refused before anything is sent; an account of
// 255 bytes is sent, one of 256 is not.
TEST(LoginWindow, FieldChecks)
{
    struct Case
    {
        QString account;
        QString password;
        const char *promptKey;   // null: sent
    };
    const Case cases[] = {
        {QString(), QStringLiteral("pw"), "TheNameCanNotBeEmpty"},
        {QString(256, QLatin1Char('a')), QStringLiteral("pw"), "TheLengthOfNameCannotExceed19"},
        {QStringLiteral("A1"), QString(), "pleaseEnterThePassword"},
        {QStringLiteral("A1"), QString(256, QLatin1Char('p')), "TheLengthOfPasswordCannotExceed19"},
        {QString(255, QLatin1Char('a')), QStringLiteral("pw"), "LoginFailed"},
    };
    LoginFixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.promptKey);
        f.messages.shown.clear();
        GprsLoginDialog login(*f.session, &f.messages.messenger);
        ASSERT_TRUE(login.ConnectSession());
        f.LogIn(login, c.account, c.password);
        EXPECT_TRUE(f.messages.Showed(c.promptKey)) << f.messages.shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(login.loginResult(), 0);
    }
    const QStringList log = f.relay.Stop();
    EXPECT_EQ(log.filter(QStringLiteral("[relay] login ")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
}

// A relay that is not there: the literal box, and no login window to show.
TEST(LoginWindow, UnreachableRelay)
{
    MessengerFixture messages;
    const quint16 port = FreeTcpPort();
    IniFile(ConfigPath()).WriteString(QStringLiteral("GPRS"), QStringLiteral("Port"), QString::number(port));
    GprsSession session;
    GprsLoginDialog login(session, &messages.messenger);
    EXPECT_FALSE(login.ConnectSession());
    EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8("连接服务器失败")});
}

// Send on a GPRS screen opens the login window, then the GPRS window, which lists
// the account's devices: online ones first in reverse order, the state, the screen
// to send, the signal of the online ones, the card, size, scan mode and row order
// from the settings, and the count.
TEST(GprsWindow, SendOpensLoginThenListsTheDevices)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr) << f.dialogs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(f.dialogs, QStringList{QStringLiteral("GprsLoginDialog")});
    EXPECT_TRUE(gprs->isVisible());
    EXPECT_EQ(gprs->windowTitle(), f.GprsText("GPRSSendingWindow"));
    ASSERT_TRUE(f.WaitFor([&] { return !gprs->cellText(GprsFixture::RowOf(*gprs, "9"), 3).isEmpty(); }));

    const QString online = f.GprsText("Online");
    const QString offline = f.GprsText("Offline");
    const QString scan3 = LedConfig().ScanModeName(3);
    ASSERT_FALSE(scan3.isEmpty());
    EXPECT_EQ(GprsFixture::Row(*gprs, 0),
              (QStringList{QStringLiteral("Yard"), online, QStringLiteral("Shop"), f.WiFiText("Medium"), QString(),
                           QString(), QString(), QString(), QString(), QString()}));
    EXPECT_EQ(GprsFixture::Row(*gprs, 1),
              (QStringList{QStringLiteral("Gate"), online, QStringLiteral("Shop"), f.WiFiText("Strong"), QString(),
                           QStringLiteral("BV-G4"), QStringLiteral("64"), QStringLiteral("16"), scan3, QStringLiteral("1")}));
    EXPECT_EQ(GprsFixture::Row(*gprs, 2),
              (QStringList{QStringLiteral("Hall"), offline, QStringLiteral("Shop"), QString(), QString(), QString(),
                           QString(), QString(), QString(), QString()}));
    EXPECT_EQ(gprs->countLabel()->text(), f.GprsText("DeviceQuantity") + QStringLiteral(":3/2/1"));
    EXPECT_EQ(gprs->list()->horizontalHeaderItem(8)->text(), f.GprsText("ScanningMode"));
    EXPECT_EQ(gprs->selectAllBox()->text(), f.GprsText("SelectAll"));

    // Hiding keeps the window and the session; the next Send shows it again.
    gprs->hide();
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.window->communicationWindows().gprsWindow(), gprs);
    EXPECT_TRUE(gprs->isVisible());
    EXPECT_EQ(f.dialogs.size(), 1);
}

// The relay going away closes the session and the window, with the reason; the
// next Send starts again at the login.
TEST(GprsWindow, ConnectionLossClosesTheWindow)
{
    GprsFixture f;
    ASSERT_NE(f.OpenWindow(), nullptr);
    f.relay.Stop();
    ASSERT_TRUE(f.WaitFor([&] { return f.window->communicationWindows().gprsWindow() == nullptr; }));
    EXPECT_TRUE(f.Showed("ConnectionIsAbort"));
    EXPECT_FALSE(f.window->communicationWindows().gprsSession()->isConnected());
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.shownTexts.last(), QString::fromUtf8("连接服务器失败"));
    EXPECT_EQ(f.dialogs, QStringList{QStringLiteral("GprsLoginDialog")});
}

// A device's state push and signal report show in its row.
TEST(GprsWindow, PushesChangeStateAndSignal)
{
    GprsFixture f({QStringLiteral("--relay-push"), QStringLiteral("1500:9:offline"), QStringLiteral("--relay-push"),
                   QStringLiteral("1500:7:signal=26")});
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    ASSERT_TRUE(f.WaitFor([&] { return gprs->cellText(GprsFixture::RowOf(*gprs, "9"), 1) == f.GprsText("Offline"); }));
    ASSERT_TRUE(f.WaitFor([&] { return gprs->cellText(GprsFixture::RowOf(*gprs, "7"), 3) == f.WiFiText("Strongest"); }));
    EXPECT_EQ(gprs->countLabel()->text(), f.GprsText("DeviceQuantity") + QStringLiteral(":3/1/2"));
}

// A controller command goes to the checked online devices: "command sent", then
// the controller's 0x88 makes it "done". A checked offline device gets nothing.
TEST(GprsWindow, ControllerCommandToCheckedOnlineDevices)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "7"));
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "8"));
    ASSERT_EQ(gprs->table().CheckedDevices(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    QAction *powerOn = GprsFixture::MenuItem(*gprs, f.messenger().document().Menu(QStringList{QStringLiteral("GPRSDlg")}, QStringLiteral("Commands")).items[2].text);
    ASSERT_NE(powerOn, nullptr);
    powerOn->trigger();
    const int row7 = GprsFixture::RowOf(*gprs, "7");
    EXPECT_TRUE(f.WaitFor([&] { return gprs->cellText(row7, GprsWindow::SendStateColumn) == f.GprsText("SendComplete"); }));
    EXPECT_TRUE(gprs->cellText(GprsFixture::RowOf(*gprs, "8"), GprsWindow::SendStateColumn).isEmpty());
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] command for 7: power on")));
    const QStringList log = f.relay.Stop();
    EXPECT_TRUE(log.filter(QStringLiteral("command for 8")).isEmpty());
}

// The send button uploads the image of each checked device's screen with the
// project archive; the relay's 0x88 shows "done" and the device takes the screen's
// settings.
TEST(GprsWindow, SendUploadsTheProgramToTheCheckedDevice)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    const int row9 = GprsFixture::RowOf(*gprs, "9");
    GprsFixture::ClickBox(*gprs, row9);
    QPushButton *send = nullptr;
    for (QPushButton *button : gprs->findChildren<QPushButton *>())
        if (button->text() == f.GprsText("Send"))
            send = button;
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(f.WaitFor([&] { return gprs->cellText(row9, GprsWindow::SendStateColumn) == f.GprsText("SendComplete"); }))
        << f.shownTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gprs->cellText(row9, GprsWindow::CardColumn), QStringLiteral("BV-G4"));
    EXPECT_EQ(gprs->cellText(row9, GprsWindow::WidthColumn), QStringLiteral("64"));
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] device 9 attribute 0 = \"4|64|16|3|1\"")));
    const QStringList log = f.relay.Stop();
    const QString upload = log.filter(QStringLiteral("[relay] upload 1: screen data")).value(0);
    EXPECT_TRUE(upload.contains(QStringLiteral("screen \"Shop\"")) && upload.endsWith(QStringLiteral("devices 9")))
        << upload.toStdString();
    EXPECT_FALSE(upload.contains(QStringLiteral("archive 0 bytes"))) << upload.toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("[relay] upload 1 image valid: 213 bytes, 1 program, 1 area, 1 item, 64 x 16 dots")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
}

// Choosing a screen whose settings differ from the device's asks first, naming the
// difference; Cancel keeps the device as it is, OK with the secondary password the
// relay accepts stores the screen's settings.
TEST(GprsWindow, DifferentSettingsNeedTheSecondaryPassword)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    const int row7 = GprsFixture::RowOf(*gprs, "7");
    ASSERT_EQ(gprs->cellText(row7, GprsWindow::RowOrderColumn), QStringLiteral("1"));   // device: row order 2

    f.answer = MessageAnswer::Cancel;
    gprs->ChooseContent(row7, QStringLiteral("Shop"));
    ASSERT_EQ(f.shownTexts.size(), 1);
    const QString question = f.shownTexts.first();
    EXPECT_TRUE(question.startsWith(f.PromptText("GPRSSettingDiffCap"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString(10, QLatin1Char(' ')) + f.PromptText("GPRSSettingDiffLine") + QStringLiteral("1 / 2")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(f.PromptText("GPRSSettingDiffWidth"))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(f.PromptText("PleaseInputAdvPwd")));
    EXPECT_EQ(f.dialogs, QStringList{QStringLiteral("GprsLoginDialog")});   // no password asked

    f.answer = MessageAnswer::Ok;
    f.typed = QStringLiteral("2nd");
    gprs->ChooseContent(row7, QStringLiteral("Shop"));
    EXPECT_EQ(f.dialogs.last(), QStringLiteral("PasswordDialog"));
    EXPECT_EQ(gprs->cellText(row7, GprsWindow::RowOrderColumn), QStringLiteral("0"));
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] device 7 attribute 0 = \"4|64|16|3|1\"")));
    const QStringList log = f.relay.Stop();
    EXPECT_EQ(log.filter(QStringLiteral("attribute 0")).size(), 1);
}

// 查看节目 fetches the archive stored for the first checked device, unpacks it into
// the project folder, hides the window and opens the project it holds.
TEST(GprsWindow, StoredProgramIsUnpackedAndOpened)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    const int row9 = GprsFixture::RowOf(*gprs, "9");
    GprsFixture::ClickBox(*gprs, row9);
    gprs->SendPrograms();
    ASSERT_TRUE(f.WaitFor([&] { return gprs->cellText(row9, GprsWindow::SendStateColumn) == f.GprsText("SendComplete"); }));
    // What the editor holds now is not what the device got.
    f.doc().CreateScreen(LedConfig().NewScreenDefaults());
    ASSERT_EQ(f.doc().screenNodes().size(), 2u);
    ASSERT_TRUE(QFile::remove(DataPath(QStringLiteral("Project/LEDProject.qzled"))));

    QAction *view = GprsFixture::MenuItem(
        *gprs, f.messenger().document().Menu(QStringList{QStringLiteral("GPRSDlg")}, QStringLiteral("Management")).items[3].text);
    ASSERT_NE(view, nullptr);
    view->trigger();
    ASSERT_TRUE(f.WaitFor([&] { return f.window->session().path() == DataPath(QStringLiteral("Project/LEDProject.qzled")); }))
        << f.shownTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(gprs->isVisible());
    ASSERT_EQ(f.doc().screenNodes().size(), 1u);
    const Screen *screen = f.doc().screen(f.doc().screenNodes().front());
    EXPECT_EQ(screen->Name, QStringLiteral("Shop"));
    EXPECT_EQ(screen->CommMode, CommGprs);
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] stored program of 9: ")));
}

// The modem commands ask for the secondary password once, which the relay checks:
// a wrong one is refused and sends nothing, the right one opens them for the
// window's life; the modem's answer is shown.
TEST(GprsWindow, ModemCommandsNeedTheSecondaryPassword)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "7"));
    f.typed = QStringLiteral("bad");
    f.script = nullptr;
    gprs->ReadModuleSettings();
    EXPECT_TRUE(f.Showed("GPRSPWDVerifyFailed"));
    EXPECT_FALSE(gprs->secondaryPasswordGiven());
    f.shownTexts.clear();

    f.typed = QStringLiteral("2nd");
    gprs->ReadModuleSettings();
    EXPECT_TRUE(gprs->secondaryPasswordGiven());
    ASSERT_TRUE(f.WaitFor([&] { return !f.shownTexts.isEmpty(); }));
    EXPECT_TRUE(f.shownTexts.first().startsWith(QStringLiteral("*getv:V1.0,ID=7"))) << f.shownTexts.first().toStdString();
    const int dialogsBefore = int(f.dialogs.size());
    gprs->ReadModuleSettings();   // no password asked again
    EXPECT_EQ(f.dialogs.size(), dialogsBefore);
    ASSERT_TRUE(f.WaitFor([&] { return f.shownTexts.size() == 2; }));   // the second answer
    const QStringList log = f.relay.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] password verification refused")));
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] password verification accepted")));
    EXPECT_EQ(log.filter(QStringLiteral("modem command for 7: *getv;")).size(), 2);
}

// The heartbeat interval is asked for in a box named after the command, in seconds
// within the controller's range, and goes to the checked devices as a modem command.
TEST(GprsWindow, HeartbeatIntervalGoesToTheCheckedDevices)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "7"));
    f.typed = QStringLiteral("2nd");
    const QString section = QStringLiteral("NetworkSend");
    QString title;
    QString label;
    std::pair<int, int> range;
    f.script = [&](QDialog &dialog) {
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        ASSERT_NE(input, nullptr);
        title = input->windowTitle();
        label = input->labelText();
        auto *seconds = input->findChild<QSpinBox *>();
        ASSERT_NE(seconds, nullptr);
        range = {seconds->minimum(), seconds->maximum()};
        TypeValue(seconds, 30);
        QTest::mouseClick(input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    gprs->SetHeartbeat();
    EXPECT_EQ(title, f.messenger().Text(section, QStringLiteral("SetHeartbeat")));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(label, QStringLiteral("%1 (%2)").arg(f.messenger().Text(section, QStringLiteral("HeartbeatInterval")),
                                                   f.messenger().Text(section, QStringLiteral("Seconds"))));
    EXPECT_EQ(range, std::pair(10, 254));
    ASSERT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] modem command for 7: *heartbeat:030;")));
}

// Renaming goes through the add-device dialog, which waits for the relay's answer.
TEST(GprsWindow, RenameThroughTheRelay)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "8"));
    f.script = [&](QDialog &dialog) {
        auto *rename = qobject_cast<DeviceDialog *>(&dialog);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->numberEdit()->text(), QStringLiteral("8"));
        EXPECT_TRUE(rename->numberEdit()->isReadOnly());
        EXPECT_EQ(rename->nameEdit()->text(), QStringLiteral("Hall"));
        rename->nameEdit()->clear();
        QTest::keyClicks(rename->nameEdit(), QStringLiteral("Lobby"));
        QTest::keyClick(rename->nameEdit(), Qt::Key_Return);
        f.WaitFor([&] { return !rename->isVisible(); });
        EXPECT_EQ(rename->resultByte(), 1);
    };
    gprs->RenameDevice();
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] device 8 attribute 1 = \"Lobby\"")));
    EXPECT_TRUE(f.WaitFor([&] { return gprs->cellText(2, GprsWindow::NameColumn) == QStringLiteral("Lobby"); }));
}

// The account's password: a refusal leaves the window open with the reason, the
// server's acceptance closes it.
TEST(GprsWindow, AccountPasswordChange)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    bool closedByTheServer = false;
    f.script = [&](QDialog &dialog) {
        auto *change = qobject_cast<ChangePasswordDialog *>(&dialog);
        ASSERT_NE(change, nullptr);
        QTest::keyClicks(change->oldEdit(), QStringLiteral("wrong"));
        QTest::keyClicks(change->newEdit(), QStringLiteral("n1"));
        QTest::keyClicks(change->repeatEdit(), QStringLiteral("n1"));
        QTest::keyClick(change->repeatEdit(), Qt::Key_Return);
        ASSERT_TRUE(f.WaitFor([&] { return f.Showed("GPRSChangePWDFailed"); }));
        EXPECT_TRUE(change->isVisible());
        change->oldEdit()->clear();
        QTest::keyClicks(change->oldEdit(), QStringLiteral("pw"));
        QTest::keyClick(change->repeatEdit(), Qt::Key_Return);
        closedByTheServer = f.WaitFor([&] { return !change->isVisible(); });
    };
    QAction *change = GprsFixture::MenuItem(
        *gprs, f.messenger().document().Menu(QStringList{QStringLiteral("GPRSDlg")}, QStringLiteral("System")).items[0].text);
    ASSERT_NE(change, nullptr);
    change->trigger();
    EXPECT_TRUE(closedByTheServer);
    const QStringList log = f.relay.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] password change for A1 refused")));
    EXPECT_TRUE(log.contains(QStringLiteral("[relay] password change for A1 done")));
}

// Adding a device whose number is listed already says so and asks again; a new
// one goes to the relay and the list is read anew.
TEST(GprsWindow, AddDeviceThroughTheRelay)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    int asked = 0;
    f.script = [&](QDialog &dialog) {
        auto *add = qobject_cast<DeviceDialog *>(&dialog);
        ASSERT_NE(add, nullptr);
        QTest::keyClicks(add->numberEdit(), ++asked == 1 ? QStringLiteral("7") : QStringLiteral("12"));
        QTest::keyClicks(add->nameEdit(), QStringLiteral("Dock"));
        QTest::keyClick(add->nameEdit(), Qt::Key_Return);
    };
    gprs->AddDevice();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(f.Showed("GPRSDevIsExist"));
    ASSERT_TRUE(f.WaitFor([&] { return gprs->list()->rowCount() == 4 && GprsFixture::RowOf(*gprs, "12") == 3; }));
    EXPECT_EQ(gprs->cellText(3, GprsWindow::NameColumn), QStringLiteral("Dock"));
    EXPECT_EQ(gprs->cellText(3, GprsWindow::StateColumn), f.GprsText("Offline"));
    EXPECT_TRUE(f.relay.WaitForLine(QStringLiteral("[relay] add device 12 done")));
}

// Firmware goes to every checked device, offline ones too, as one upload, after the
// secondary password; the file is the operator's choice.
TEST(GprsWindow, FirmwareToCheckedDevicesOnlineOrNot)
{
    GprsFixture f;
    GprsWindow *gprs = f.OpenWindow();
    ASSERT_NE(gprs, nullptr);
    f.data.dir.WriteFile(QStringLiteral("firmware.bin"), QByteArray(300, char(0x5A)));
    f.window->services().SetFileChooser(
        [&](const ShellServices::FileRequest &) { return f.data.dir.filePath(QStringLiteral("firmware.bin")); });
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "8"));
    GprsFixture::ClickBox(*gprs, GprsFixture::RowOf(*gprs, "7"));
    f.typed = QStringLiteral("2nd");
    gprs->Upgrade(RelayUploadKind::ControllerFirmware);
    EXPECT_EQ(gprs->cellText(GprsFixture::RowOf(*gprs, "8"), GprsWindow::SendStateColumn), QString::fromUtf8("发送中..."));
    EXPECT_TRUE(f.relay.WaitForLine(
        QStringLiteral("[relay] upload 1: controller firmware, 300 bytes, screen \"\", archive 0 bytes, devices 7,8")));
}

// The password dialog in each of its modes: caption and label, masking, and what OK does.
TEST(PasswordDialog, GprsModes)
{
    MessengerFixture f;
    const QString section = QStringLiteral("PasswordDlg");
    {
        PasswordDialog secondary(PasswordDialog::GprsSecondary, &f.messenger);
        EXPECT_EQ(secondary.windowTitle(), f.messenger.Text(section, QStringLiteral("SecondaryPasswordCap")));
        EXPECT_EQ(secondary.label()->text(), f.messenger.Text(section, QStringLiteral("SecondaryPassword")));
        EXPECT_EQ(secondary.edit()->echoMode(), QLineEdit::Password);
    }
    {
        PasswordDialog advanced(PasswordDialog::GprsAdvanced, &f.messenger);
        EXPECT_EQ(advanced.windowTitle(), f.messenger.Text(section, QStringLiteral("AdvancedPasswordCap")));
        EXPECT_EQ(advanced.label()->text(), f.messenger.Text(section, QStringLiteral("GPRSSetAdvPwd")));
        EXPECT_EQ(advanced.edit()->echoMode(), QLineEdit::Password);
        advanced.show();
        QTest::keyClick(advanced.edit(), Qt::Key_Return);
        EXPECT_TRUE(f.Showed("pleaseEnterThePassword"));
        QTest::keyClicks(advanced.edit(), QStringLiteral("123"));
        QTest::keyClick(advanced.edit(), Qt::Key_Return);
        EXPECT_TRUE(f.Showed("PasswordErrorPleaseEnterPasswordAgain"));
        EXPECT_TRUE(advanced.edit()->text().isEmpty());
        QTest::keyClicks(advanced.edit(), LedConfig().GprsAdvancedPassword());
        QTest::keyClick(advanced.edit(), Qt::Key_Return);
        EXPECT_EQ(advanced.result(), QDialog::Accepted);
    }
    {
        PasswordDialog find(PasswordDialog::FreeText, &f.messenger);
        EXPECT_EQ(find.windowTitle(), f.messenger.Text(section, QStringLiteral("InputBoxCap")));
        EXPECT_EQ(find.label()->text(), f.messenger.Text(section, QStringLiteral("FindDevice")));
        EXPECT_EQ(find.edit()->echoMode(), QLineEdit::Normal);
        find.show();
        QTest::keyClicks(find.edit(), QStringLiteral("Yard 9!"));
        QTest::keyClick(find.edit(), Qt::Key_Return);
        EXPECT_EQ(find.result(), QDialog::Accepted);
        EXPECT_EQ(find.text(), QStringLiteral("Yard 9!"));
    }
}

// The add-device dialog without the relay: add, rename and address uses.
TEST(AddDeviceDialog, AddRenameAndAddress)
{
    MessengerFixture f;
    const QString section = QStringLiteral("AddDeviceDlg");
    {
        DeviceDialog add(DeviceDialog::Use::Add, &f.messenger);
        EXPECT_EQ(add.windowTitle(), f.messenger.Text(section, QStringLiteral("CaptionAdd")));
        add.show();
        QTest::keyClick(add.nameEdit(), Qt::Key_Return);
        EXPECT_TRUE(add.isVisible());   // no number: stays open, no message
        EXPECT_TRUE(f.shown.isEmpty());
        QTest::keyClicks(add.numberEdit(), QStringLiteral("12"));
        QTest::keyClick(add.numberEdit(), Qt::Key_Return);
        EXPECT_EQ(add.result(), QDialog::Accepted);
        EXPECT_EQ(add.number(), QStringLiteral("12"));
        EXPECT_EQ(add.name(), QStringLiteral("12"));   // an empty name is the number
    }
    {
        DeviceDialog rename(DeviceDialog::Use::Rename, &f.messenger, QStringLiteral("8"), QStringLiteral("Hall"));
        EXPECT_EQ(rename.windowTitle(), f.messenger.Text(section, QStringLiteral("CaptionChange")));
        EXPECT_TRUE(rename.numberEdit()->isReadOnly());
        rename.show();
        rename.nameEdit()->clear();
        QTest::keyClick(rename.nameEdit(), Qt::Key_Return);
        EXPECT_EQ(rename.result(), QDialog::Accepted);
        EXPECT_EQ(rename.name(), QStringLiteral("8"));
    }
    {
        DeviceDialog address(DeviceDialog::Use::Address, &f.messenger);
        EXPECT_EQ(address.windowTitle(), f.messenger.Text(section, QStringLiteral("CaptionIPPORT")));
        address.show();
        QTest::keyClick(address.nameEdit(), Qt::Key_Return);
        EXPECT_TRUE(f.Showed("IPAddressIsEmpty"));
        EXPECT_TRUE(address.isVisible());
        address.numberEdit()->setFocus();
        address.numberEdit()->home(false);
        QTest::keyClicks(address.numberEdit(), QStringLiteral("127.0.0.1"));
        QTest::keyClicks(address.nameEdit(), QStringLiteral("36999"));
        QTest::keyClick(address.nameEdit(), Qt::Key_Return);
        EXPECT_EQ(address.result(), QDialog::Accepted);
        EXPECT_EQ(address.number(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(address.name(), QStringLiteral("36999"));
    }
}

// The password change window checks the repeated password before anything goes out.
TEST(ChangePasswordDialog, ChecksTheRepeatedPassword)
{
    MessengerFixture f;
    ChangePasswordDialog dialog(&f.messenger);
    EXPECT_EQ(dialog.windowTitle(), f.messenger.Text(QStringLiteral("ChangePwd"), QStringLiteral("ChangePassword")));
    QStringList requested;
    QObject::connect(&dialog, &ChangePasswordDialog::requested, [&](const QString &o, const QString &n) { requested << o << n; });
    dialog.show();
    QTest::keyClicks(dialog.oldEdit(), QStringLiteral("pw"));
    QTest::keyClicks(dialog.newEdit(), QStringLiteral("new"));
    QTest::keyClicks(dialog.repeatEdit(), QStringLiteral("neu"));
    QTest::keyClick(dialog.repeatEdit(), Qt::Key_Return);
    EXPECT_TRUE(f.Showed("ConfirmPwdFailed"));
    dialog.newEdit()->clear();
    dialog.repeatEdit()->clear();
    QTest::keyClick(dialog.repeatEdit(), Qt::Key_Return);
    EXPECT_TRUE(f.Showed("PleaseInputNewPwd"));
    EXPECT_TRUE(requested.isEmpty());
    QTest::keyClicks(dialog.newEdit(), QStringLiteral("new"));
    QTest::keyClicks(dialog.repeatEdit(), QStringLiteral("new"));
    QTest::keyClick(dialog.repeatEdit(), Qt::Key_Return);
    EXPECT_EQ(requested, (QStringList{QStringLiteral("pw"), QStringLiteral("new")}));
    EXPECT_TRUE(dialog.isVisible());   // the server's answer closes it
}
