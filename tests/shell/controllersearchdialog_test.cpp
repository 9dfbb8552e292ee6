#include "shell/controllersearchdialog.h"

#include "persistence/inifile.h"
#include "persistence/menulayout.h"
#include "shell/controlleraddressdialog.h"
#include "shell/passworddialog.h"
#include "shell/screenparameterdialog.h"

#include "freeport.h"
#include "hex.h"
#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// The texts of a row of the controller list, column by column.
QStringList RowTexts(const QTableWidget &list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.item(row, column)->text();
    return texts;
}

// Types `text` over what the box holds: ASCII as keys, anything else as an input
// method commits it.
void ReplaceText(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    if (text.toLatin1() == text.toUtf8()) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(box, &commit);
}

QPoint CellCentre(const QTableWidget &list, int row, int column)
{
    return list.visualItemRect(list.item(row, column)).center();
}

} // namespace

// The window the main window opens for a WAN screen, against brivane-sim playing a
// controller on 127.0.0.1: the search lists it, the address dialog changes it, and
// a second search shows the change.
TEST(ControllerSearchWindow, FindsTheSimulatedControllerAndChangesItsSettings)
{
    ShellFixture f;
    SimulatorProcess sim({QStringLiteral("--search"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--search-mac"),
                          QStringLiteral("02-42-52-56-00-09"), QStringLiteral("--search-name"), QStringLiteral("大屏")});
    ASSERT_NE(sim.port(QStringLiteral("search")), 0);
    const IniFile ini(ConfigPath());
    ini.WriteString(QStringLiteral("Lan"), QStringLiteral("SearchPort"), QString::number(sim.port(QStringLiteral("search"))));
    ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));

    // Only a WAN screen offers the command.
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) { s.CommMode = CommNetwork; s.NetworkKind = 0; });
    EXPECT_FALSE(f.window->action(MenuCommand::ControllerIp)->isEnabled());
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) { s.NetworkKind = 1; });
    ASSERT_TRUE(f.window->action(MenuCommand::ControllerIp)->isEnabled());

    int windows = 0;
    bool addressDialogSeen = false;
    f.window->services().SetDialogRunner([&](QDialog &dialog) {
        if (auto *address = qobject_cast<ControllerAddressDialog *>(&dialog)) {
            addressDialogSeen = true;
            // Filled from the row; a LAN controller has no server.
            EXPECT_EQ(address->ipBox()->text(), QStringLiteral("127.0.1.100"));
            EXPECT_EQ(address->maskBox()->text(), QStringLiteral("255.0.0.0"));
            EXPECT_EQ(address->gatewayBox()->text(), QStringLiteral("127.0.1.1"));
            EXPECT_EQ(address->serverBox()->text(), QString());
            EXPECT_EQ(address->portBox()->value(), 0);
            EXPECT_EQ(address->nameBox()->text(), QStringLiteral("大屏"));
            EXPECT_EQ(address->windowTitle(), QStringLiteral("设置控制器IP"));
            ReplaceText(address->ipBox(), QStringLiteral("127.0.1."));
            EXPECT_FALSE(address->okButton()->isEnabled());   // an address half typed
            QTest::keyClicks(address->ipBox(), QStringLiteral("30"));
            EXPECT_TRUE(address->okButton()->isEnabled());
            ReplaceText(address->serverBox(), QStringLiteral("127.0.2.5"));
            address->portBox()->setValue(10002);
            ReplaceText(address->nameBox(), QStringLiteral("门口"));
            QTest::mouseClick(address->okButton(), Qt::LeftButton);
            return address->result();
        }
        auto *window = qobject_cast<ControllerSearchDialog *>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        ++windows;
        window->show();
        QTableWidget *list = window->controllerList();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("搜索控制卡"));
        EXPECT_EQ(list->horizontalHeaderItem(ControllerSearchDialog::ModeColumn)->text(), QStringLiteral("工作模式"));
        EXPECT_EQ(list->columnWidth(ControllerSearchDialog::MacColumn), 120);

        QTest::mouseClick(window->searchButton(), Qt::LeftButton);
        EXPECT_TRUE(f.WaitFor([&] { return list->rowCount() == 1; }));
        if (list->rowCount() != 1)
            return int(QDialog::Rejected);
        EXPECT_EQ(RowTexts(*list, 0), (QStringList{QStringLiteral("127.0.1.100"), QStringLiteral("02-42-52-56-00-09"),
                                                    QStringLiteral("255.0.0.0"), QStringLiteral("127.0.1.1"),
                                                    QStringLiteral("LAN"), QStringLiteral("大屏"), QString(), QString()}));

        // Modify without a selected row only asks for one.
        QTest::mouseClick(window->modifyButton(), Qt::LeftButton);
        EXPECT_TRUE(f.Showed("PleaseSelectItemToModify"));
        EXPECT_FALSE(addressDialogSeen);

        // A double click as the platform gives it: press and release, then press with the double click.
        const QPoint cell = CellCentre(*list, 0, ControllerSearchDialog::NameColumn);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_TRUE(addressDialogSeen);
        EXPECT_TRUE(sim.WaitForLine(QStringLiteral("modify 02-42-52-56-00-09")));
        EXPECT_EQ(window->statusText(),
                  f.messenger().Text(QStringLiteral("SearchControllerDlg"), QStringLiteral("ModifyRequestSent")));

        QTest::mouseClick(window->searchButton(), Qt::LeftButton);
        EXPECT_EQ(list->rowCount(), 0);   // cleared at once
        EXPECT_TRUE(f.WaitFor([&] { return list->rowCount() == 1; }));
        if (list->rowCount() == 1)
            EXPECT_EQ(RowTexts(*list, 0),
                      (QStringList{QStringLiteral("127.0.1.30"), QStringLiteral("02-42-52-56-00-09"),
                                   QStringLiteral("255.0.0.0"), QStringLiteral("127.0.1.1"), QStringLiteral("WAN"),
                                   QStringLiteral("门口"), QStringLiteral("127.0.2.5"), QStringLiteral("10002")}));
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        return window->result();
    });
    f.window->Trigger(MenuCommand::ControllerIp);
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(addressDialogSeen);
    // The simulator saw the new name in GBK and took it.
    EXPECT_TRUE(sim.WaitForLine(QStringLiteral("name \"门口\"")));
}

// Replies the test sends itself from 127.0.0.1: odd ones are read only as far as
// they go, and a controller answering twice is listed once, as it first answered.
TEST(ControllerSearchWindow, ListsEachControllerOnceAndReadsOddRepliesSafely)
{
    MessengerFixture f;
    QUdpSocket controller;
    ASSERT_TRUE(controller.bind(QHostAddress::LocalHost, 0));
    ControllerSearchSettings settings;
    settings.target = QHostAddress(QHostAddress::LocalHost);
    settings.port = controller.localPort();
    settings.localPort = FreeUdpPort();
    ControllerSearchDialog window(&f.messenger, f.services, settings);
    window.show();
    QTest::mouseClick(window.searchButton(), Qt::LeftButton);
    ASSERT_TRUE(controller.waitForReadyRead(5000));
    const QNetworkDatagram request = controller.receiveDatagram();
    EXPECT_EQ(ToHex(request.data()), "71 7A 76");

    const std::string unused = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                               "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const std::string first = "02 00 00 00 00 01 7F 00 01 0A FF 00 00 00 7F 00 01 01 " + unused;
    const std::string replies[] = {
        // 62 bytes, LAN: no name, no server.
        first + " 00 00 00 00 00 00",
        // The same controller again with another address: ignored.
        "02 00 00 00 00 01 7F 00 01 63 FF 00 00 00 7F 00 01 01 " + unused + " 00 00 00 00 00 00 00",
        // 61 bytes: no reply.
        "02 00 00 00 00 02 7F 00 01 0B FF 00 00 00 7F 00 01 01 " + unused + " 00 00 00 00 00",
        // WAN to 127.0.113.5:10002, a name that says 9 bytes of which 4 arrived ("门口").
        "02 00 00 00 00 03 7F 00 01 0C FF 00 00 00 7F 00 01 01 " + unused + " 7F 00 71 05 27 12 09 C3 C5 BF DA",
    };
    for (const std::string &reply : replies)
        controller.writeDatagram(FromHex(reply), request.senderAddress(), quint16(request.senderPort()));
    QTableWidget *list = window.controllerList();
    const QDeadlineTimer deadline(10000);
    while (list->rowCount() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Whatever was still on its way is in by now as well.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(RowTexts(*list, 0), (QStringList{QStringLiteral("127.0.1.10"), QStringLiteral("02-00-00-00-00-01"),
                                                QStringLiteral("255.0.0.0"), QStringLiteral("127.0.1.1"),
                                                QStringLiteral("LAN"), QString(), QString(), QString()}));
    EXPECT_EQ(RowTexts(*list, 1), (QStringList{QStringLiteral("127.0.1.12"), QStringLiteral("02-00-00-00-00-03"),
                                                QStringLiteral("255.0.0.0"), QStringLiteral("127.0.1.1"),
                                                QStringLiteral("WAN"), QStringLiteral("门口"), QStringLiteral("127.0.113.5"),
                                                QStringLiteral("10002")}));
    EXPECT_TRUE(window.statusText().isEmpty());
}

// A local port another program holds: the window says so instead of staying
// silent, and sends nothing until the port is free.
TEST(ControllerSearchWindow, TakenLocalPortIsToldAndNothingIsSent)
{
    MessengerFixture f;
    QUdpSocket controller;
    ASSERT_TRUE(controller.bind(QHostAddress::LocalHost, 0));
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    ControllerSearchSettings settings;
    settings.target = QHostAddress(QHostAddress::LocalHost);
    settings.port = controller.localPort();
    settings.localPort = holder.localPort();
    ControllerSearchDialog window(&f.messenger, f.services, settings);
    const QString reason = f.messenger.Text(QStringLiteral("SendProgress"), QStringLiteral("Bind"));
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(window.statusText().startsWith(reason)) << window.statusText().toStdString();
    EXPECT_TRUE(window.statusText().contains(QString::number(settings.localPort)));
    QTest::mouseClick(window.searchButton(), Qt::LeftButton);
    EXPECT_FALSE(controller.waitForReadyRead(300));
    EXPECT_TRUE(window.statusText().startsWith(reason));

    // Once the port is free, Search takes it and sends.
    holder.close();
    QTest::mouseClick(window.searchButton(), Qt::LeftButton);
    ASSERT_TRUE(controller.waitForReadyRead(5000));
    EXPECT_EQ(ToHex(controller.receiveDatagram().data()), "71 7A 76");
    EXPECT_TRUE(window.statusText().isEmpty());
}

// The address dialog: OK only for complete addresses and a name that fits.
TEST(ControllerAddressDialog, OkOnlyForCompleteAddressesAndAFittingName)
{
    MessengerFixture f;
    const ControllerAddressing wan{0x7F000165, 0xFF000000, 0x7F000101, 0x7F007105, 10002, QStringLiteral("Lobby")};
    ControllerAddressDialog dialog(&f.messenger, wan);
    EXPECT_EQ(dialog.serverBox()->text(), QStringLiteral("127.0.113.5"));
    EXPECT_EQ(dialog.portBox()->value(), 10002);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.settings(), wan);

    // The field takes no part above 255.
    ReplaceText(dialog.gatewayBox(), QStringLiteral("127.0.1.256"));
    EXPECT_EQ(dialog.gatewayBox()->text(), QStringLiteral("127.0.1.25"));
    // An empty server address is LAN mode.
    ReplaceText(dialog.serverBox(), QString());
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.settings().IsWanMode());
    // 127 Chinese characters are 254 bytes, 128 are 256.
    dialog.nameBox()->setText(QString(127, QChar(0x95E8)));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.nameBox()->setText(QString(128, QChar(0x95E8)));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.nameBox()->setText(QStringLiteral("门口"));
    ReplaceText(dialog.maskBox(), QString());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

// The screen parameter dialog's controller address button of a WAN screen opens the
// same window.
TEST(ControllerSearchWindow, ScreenParameterDialogOpensIt)
{
    ShellFixture f;
    IniFile(ConfigPath()).WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
    int searchWindows = 0;
    f.window->services().SetDialogRunner([&](QDialog &dialog) {
        if (auto *password = qobject_cast<PasswordDialog *>(&dialog)) {
            password->edit()->setText(QStringLiteral("524"));
            password->accept();
            return password->result();
        }
        if (qobject_cast<ControllerSearchDialog *>(&dialog)) {
            ++searchWindows;
            return int(QDialog::Rejected);
        }
        auto *parameters = qobject_cast<ScreenParameterDialog *>(&dialog);
        if (!parameters)
            return int(QDialog::Rejected);
        parameters->commModeList()->setCurrentIndex(parameters->commModeList()->findData(CommNetwork));
        parameters->networkKindList()->setCurrentIndex(1);
        QTest::mouseClick(parameters->controllerAddressButton(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(f.window->communicationWindows().OpenScreenParameters());
    EXPECT_EQ(searchWindows, 1);
}
