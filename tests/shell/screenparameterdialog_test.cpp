/*
 * Tests the screen parameter dialog against a temporary data directory that holds a small card and
 * scan configuration, a recording model and a fake serial port list. Each test builds a
 * DialogFixture, adds screens to its document, usually selects one, and opens the dialog. The
 * dialog edits copies of the screens: the tests check that changes to a copy reach the project
 * only through SaveSettings, while adding and deleting screens act on the project at once.
 * Messages are captured through the messenger's presenter and compared with the loaded language's
 * Prompt texts, and dialog runners stand in for nested modal dialogs. The last two tests reach the
 * dialog from the main window, behind its access code.
 */
#include "comm/serialportlist.h"
#include "shell/serveraddressdialog.h"
#include "model/modelfixture.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/boardsizedialog.h"
#include "shell/propertypane.h"
#include "shell/passworddialog.h"
#include "shell/screeninfopanel.h"
#include "shell/screenparameterdialog.h"

#include "shellfixture.h"
#include "spinboxinput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Four cards: A (USB and both serial modes, scan modes 1 and 2), B (network and
// WiFi, scan mode 2), C (USB, sizes not configured) and D (GPRS, two sizes). Scan
// mode 3 has no polarities.
const char *const FixtureConfig = R"([SerialPort]
BaudRate=19200

[Controller]
CardType=CardA,CardB,CardC,CardD

[CardA]
Num=1
Support=1,2
CommMode=4,0,1
MaxWH=1,64*512;2,32*256

[CardB]
Num=2
Support=2
CommMode=2,5
MaxWH=2,64*1024

[CardC]
Num=3
Support=1
CommMode=4

[CardD]
Num=4
Support=1
CommMode=3
MaxWH=1,16*1024.32*512

[Scannings]
Nums=1,2,3
1=Mode one
2=Mode two
3=Mode three

[Scan1]
Colors=0
OE=1
Data=0
PerWidth=32
PerHeight=16

[Scan2]
Colors=1
OE=0
Data=1
PerWidth=64
PerHeight=32

[Scan3]
Colors=2
PerWidth=16
PerHeight=8
)";

// Replaces the computer's port enumeration so the port list is predictable; tests reassign `ports`
// before a search to make ports appear or vanish.
class FakeSerialPortList : public SerialPortList
{
public:
    // Each entry pairs a port number with a device path. The dialog's list carries the numbers as
    // item data, and its first item text is expected to begin with COM1 even though the path is a
    // device file.
    QList<SerialPortEntry> ports{{1, QStringLiteral("/dev/ttyUSB0")}, {3, QStringLiteral("/dev/ttyS2")}};
    QList<SerialPortEntry> AvailablePorts() const override { return ports; }
};

// A project of screens in a data directory with the fixture configuration and the
// shipped language files; the texts of messages are recorded and answered with `answer`.
struct DialogFixture
{
    // Writable data directory; `dir.WriteConfig` puts the fixture configuration where the dialog
    // and LedConfig read it.
    ShellDataDir data;
    // Owns the project document and counts media deletions, which tell whether a program's item
    // files were removed.
    RecordingModel model;
    Messenger messenger;
    FakeSerialPortList ports;
    ShellServices services;
    // Every message text shown, in order; the tests compare it with Prompts().
    QStringList messages;
    // Returned for every message; the presenter reads it on each call, so a test may change it
    // after opening the dialog.
    MessageAnswer answer = MessageAnswer::Ok;

    // The configuration is written before anything reads it. A null language loads no language
    // file, so the tests see the fallback texts: the same name for the self-adapting card, and the
    // configuration's own names for the scan modes.
    explicit DialogFixture(const char *language = "Chinese.xml")
    {
        data.dir.WriteConfig(QByteArray(FixtureConfig));
        if (language)
            messenger.LoadLanguage(data.dir.filePath(QStringLiteral("Language/") + QString::fromLatin1(language)));
        // Captures `this`, so the fixture must outlive any use of the messenger; each test's
        // dialog is declared after the fixture and is destroyed first.
        messenger.SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            messages << text;
            return answer;
        });
    }

    // The texts of the Prompt messages `keys`, as the fixture records them.
    QStringList Prompts(const QStringList &keys) const
    {
        QStringList texts;
        for (const QString &key : keys)
            texts << messenger.Text(QStringLiteral("Prompt"), key);
        return texts;
    }

    // Shortcut to the document owned by the recording model.
    ProjectDocument &doc() { return model.doc(); }

    // A screen of widthDots x heightDots (display units at the document's zoom).
    NodeId AddScreen(const QString &name, int widthDots, int heightDots, quint8 controller = 1, quint8 scanMode = 1,
                     quint8 commMode = CommUsb)
    {
        auto screen = std::make_unique<Screen>();
        screen->Name = name;
        // Stored sizes are display units, that is dots times the document zoom. At zoom 2, a
        // 128-dot screen stores 256, and quint16 wraps anything above 65535.
        screen->Width = quint16(widthDots * doc().zoom());
        screen->Height = quint16(heightDots * doc().zoom());
        // The defaults, controller 1 with scan mode 1 and USB, are all offered by CardA (Num=1) in
        // the fixture configuration.
        screen->Controller = controller;
        screen->ScanMode = scanMode;
        screen->CommMode = commMode;
        return doc().AppendScreen(std::move(screen));
    }

    // A program with one text area holding one item (a media file of its own).
    NodeId AddProgram(NodeId screenNode)
    {
        // A single item gives the area one media file, so clearing or deleting this program adds
        // exactly one to model.mediaDeletions.
        const NodeId programNode = doc().AppendProgram(screenNode, std::make_unique<Program>());
        const NodeId areaNode = doc().AppendArea(programNode, std::make_unique<Area>(KindText));
        doc().AddInfo(doc().area(areaNode), KindText);
        return programNode;
    }

    std::unique_ptr<ScreenParameterDialog> Open()
    {
        // The dialog reads the document's screens and selection when it is built, so tests select
        // a node before calling Open. The runner set on `services` later is still used by the open
        // dialog.
        return std::make_unique<ScreenParameterDialog>(&doc(), &messenger, services, &ports);
    }
};

// Item texts in list order.
QStringList Entries(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Card and mode lists carry their numbers as item data, independent of the text shown. A
// non-numeric entry would read as 0.
QList<int> Values(const QComboBox *list)
{
    QList<int> values;
    for (int i = 0; i < list->count(); ++i)
        values << list->itemData(i).toInt();
    return values;
}

// The counts a board count box offers: its minimum and maximum.
std::pair<int, int> Range(const QSpinBox *box)
{
    // QSpinBox enforces this range on typing and stepping, so it is how far the card lets the
    // board count go.
    return {box->minimum(), box->maximum()};
}

QString Utf8(const char *text)
{
    // The expected texts are UTF-8 literals. Converting them with fromUtf8 lets them compare equal
    // to the texts loaded from the language files.
    return QString::fromUtf8(text);
}

// Key of the Prompt asking whether to clear programs after a size or colour change. It is used
// exactly as spelled in the language files.
const QString ClearQuestion = QStringLiteral("ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue");

} // namespace

// Two screens with the second selected: the list keeps document order and selects row 1. The card
// list starts with the self-adapting entry (data 0), followed by the configured cards in CardType
// order with data 1 to 4, which equal both their Num values and their positions. The screen's
// controller 1 selects CardA.
TEST(ScreenParameterDialog, ListsCopiesAndSelectsTheCurrentScreen)
{
    DialogFixture f;
    f.AddScreen(QStringLiteral("A"), 128, 32);
    const NodeId second = f.AddScreen(QStringLiteral("B"), 64, 16);
    f.doc().SelectNode(second);
    auto dialog = f.Open();
    EXPECT_EQ(dialog->windowTitle(), Utf8("设置屏参"));
    ASSERT_EQ(dialog->screenList()->count(), 2);
    EXPECT_EQ(dialog->screenList()->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(dialog->screenList()->currentRow(), 1);
    ASSERT_NE(dialog->selectedCopy(), nullptr);
    EXPECT_EQ(dialog->selectedCopy()->Name, QStringLiteral("B"));
    // A copy: the project's record is another object.
    EXPECT_NE(dialog->selectedCopy(), f.doc().screen(second));
    EXPECT_EQ(Entries(dialog->cardList()),
              (QStringList{Utf8("自适应卡类型"), QStringLiteral("CardA"), QStringLiteral("CardB"), QStringLiteral("CardC"),
                           QStringLiteral("CardD")}));
    EXPECT_EQ(Values(dialog->cardList()), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(dialog->cardList()->currentData().toInt(), 1);
}

// The self-adapting card's name is the only card text taken from the language. With no language
// loaded, it falls back to the Chinese text.
TEST(ScreenParameterDialog, SelfAdaptingCardNameComesFromTheLanguage)
{
    struct Case
    {
        const char *language;
        const char *name;
    };
    for (const Case &c : {Case{"Chinese.xml", "自适应卡类型"}, Case{"English.xml", "Auto-detect card type"},
                          Case{nullptr, "自适应卡类型"}}) {
        SCOPED_TRACE(c.name);
        DialogFixture f(c.language);
        f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32));
        auto dialog = f.Open();
        EXPECT_EQ(dialog->cardList()->itemText(0), Utf8(c.name));
    }
}

// CardA offers exactly its CommMode entries, in configured order, with the language's names.
// Switching to card B drops both USB and scan mode 1, so the first offered value of each is
// written into the copy. The Scan2 section then supplies the colours and the 64 × 32 board size.
TEST(ScreenParameterDialog, CardChangeRefillsModesAndScanModes)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1, CommUsb));
    auto dialog = f.Open();
    EXPECT_EQ(Values(dialog->commModeList()), (QList<int>{4, 0, 1}));
    EXPECT_EQ(Entries(dialog->commModeList()), (QStringList{Utf8("U盘"), Utf8("串口(RS232)"), Utf8("串口(RS485)")}));
    EXPECT_EQ(Values(dialog->scanModeList()), (QList<int>{1, 2}));

    // Card B has neither USB nor scan mode 1: the first of each is taken and applied.
    dialog->cardList()->setCurrentIndex(dialog->cardList()->findData(2));
    const Screen *copy = dialog->selectedCopy();
    EXPECT_EQ(copy->Controller, 2);
    EXPECT_EQ(Values(dialog->commModeList()), (QList<int>{2, 5}));
    EXPECT_EQ(copy->CommMode, CommNetwork);
    EXPECT_TRUE(dialog->networkKindList()->isVisibleTo(dialog.get()));
    EXPECT_EQ(Values(dialog->scanModeList()), (QList<int>{2}));
    EXPECT_EQ(copy->ScanMode, 2);
    EXPECT_EQ(copy->Colors, 1);
    EXPECT_EQ(dialog->boardSizeLabel()->text(), QString::fromUtf8("64 × 32"));
    // Not the self-adapting card: no hint.
    EXPECT_TRUE(dialog->hintField()->text().isEmpty());

    // The self-adapting card offers its fixed modes and the Scannings list.
    dialog->cardList()->setCurrentIndex(0);
    // The self-adapting card has a fixed mode list and lists every scan mode in Scannings. A mode
    // already chosen stays chosen when the new list still contains it.
    EXPECT_EQ(Values(dialog->commModeList()), (QList<int>{0, 4, 5, 2, 3, 6}));
    EXPECT_EQ(Values(dialog->scanModeList()), (QList<int>{1, 2, 3}));
    EXPECT_EQ(copy->CommMode, CommNetwork);   // still offered, so kept
}

// Controller 0, the self-adapting card, lists all three scan modes. The language names take
// precedence, and the Scannings entries are used only when no language is loaded.
TEST(ScreenParameterDialog, ScanModesAreNamedByTheLanguageElseTheConfiguration)
{
    struct Case
    {
        const char *language;
        QStringList names;
    };
    for (const Case &c : {Case{"Chinese.xml", {Utf8("1/2扫描"), Utf8("1/4扫描"), Utf8("1/8扫描")}},
                          Case{nullptr, {QStringLiteral("Mode one"), QStringLiteral("Mode two"), QStringLiteral("Mode three")}}}) {
        SCOPED_TRACE(c.language ? c.language : "no language");
        DialogFixture f(c.language);
        f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0));
        auto dialog = f.Open();
        EXPECT_EQ(Entries(dialog->scanModeList()), c.names);
    }
}

// Each case starts on scan mode 1. Except for the scan mode 2 case, it first passes through mode
// 2, so the target mode's section is read starting from mode 2's values. Mode 3 names only colours
// and board size, so OE and data polarity keep mode 2's values. Mode 1 overwrites them. The
// polarity combo index equals the stored value.
TEST(ScreenParameterDialog, ScanModeChangeReadsTheScanSection)
{
    struct Case
    {
        int scanMode;
        int oe;
        int data;
        int colors;
        const char *boardSize;
    };
    // Scan mode 3 names no polarities: the screen keeps those of scan mode 2.
    for (const Case &c : {Case{2, 0, 1, 1, "64 × 32"}, Case{3, 0, 1, 2, "16 × 8"}, Case{1, 1, 0, 0, "32 × 16"}}) {
        SCOPED_TRACE(c.scanMode);
        DialogFixture f;
        f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1));
        auto dialog = f.Open();
        // Without this step, mode 3 would be reached straight from mode 1, and the kept polarities
        // could not be told apart from mode 1's.
        if (c.scanMode != 2)
            dialog->scanModeList()->setCurrentIndex(dialog->scanModeList()->findData(2));
        dialog->scanModeList()->setCurrentIndex(dialog->scanModeList()->findData(c.scanMode));
        const Screen *copy = dialog->selectedCopy();
        EXPECT_EQ(copy->ScanMode, c.scanMode);
        EXPECT_EQ(copy->OE, c.oe);
        EXPECT_EQ(copy->DataPolarity, c.data);
        EXPECT_EQ(copy->Colors, c.colors);
        EXPECT_EQ(dialog->oeList()->currentIndex(), c.oe);
        EXPECT_EQ(dialog->dataPolarityList()->currentIndex(), c.data);
        EXPECT_EQ(dialog->boardSizeLabel()->text(), QString::fromUtf8(c.boardSize));
    }
}

// After Rescale to zoom 2, the 128 × 32 screen is stored as 256 × 64. Its scan 1 boards are 32 ×
// 16, giving counts of 4 and 2. The card's 512 × 64 maximum caps the ranges at 512/32 = 16 and
// 64/16 = 4.
TEST(ScreenParameterDialog, BoardCountsAreBoundedByTheCardsMaximum)
{
    // Boards of 32 x 16 and a maximum of 512 x 64: 1-16 across and 1-4 down.
    DialogFixture f;
    f.doc().Rescale(2, 1);
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1));
    auto dialog = f.Open();
    EXPECT_EQ(Range(dialog->acrossBox()), std::pair(1, 16));
    EXPECT_EQ(Range(dialog->downBox()), std::pair(1, 4));
    EXPECT_EQ(dialog->acrossBox()->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog->downBox()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("128"));
    EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("32"));
    // The size fields are read-only, so the board counts are the only way to change the size here.
    EXPECT_TRUE(dialog->widthField()->isReadOnly());

    // A count sets the field in LED dots and the copy in display units (zoom 2).
    TypeValue(dialog->acrossBox(), 8);
    TypeValue(dialog->downBox(), 4);
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("256"));
    EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("64"));
    EXPECT_EQ(dialog->selectedCopy()->Width, 512);
    EXPECT_EQ(dialog->selectedCopy()->Height, 128);

    // The arrow keys step one board and stop at the card's maximum.
    QTest::keyClick(dialog->downBox(), Qt::Key_Up);
    EXPECT_EQ(dialog->downBox()->value(), 4);
    EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("64"));
    QTest::keyClick(dialog->downBox(), Qt::Key_Down);
    EXPECT_EQ(dialog->downBox()->value(), 3);
    EXPECT_EQ(dialog->heightField()->text(), QStringLiteral("48"));
    EXPECT_EQ(dialog->selectedCopy()->Height, 96);
    // A count the card cannot take is refused as it is typed: of "17" only the 1 stays.
    TypeValue(dialog->acrossBox(), 17);
    EXPECT_EQ(dialog->acrossBox()->value(), 1);
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("32"));
}

// Card D's range depends on the screen's height: 16 high allows 1024/32 = 32 boards across, 32
// high only 512/32 = 16. The across range is recomputed only when that box gains focus, so the
// test needs real focus changes.
TEST(ScreenParameterDialog, TurningToABoardCountRefillsItForTheCurrentSize)
{
    // Card D at 16 high takes 1024 wide (two sizes hold the screen); at 32 high only 512.
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 16, 4, 1, CommGprs));
    auto dialog = f.Open();
    // Mouse clicks move focus only in an active window, so the dialog is shown and the test waits
    // until it is active.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(Range(dialog->acrossBox()), std::pair(1, 1024 / 32));
    QTest::mouseClick(dialog->downBox(), Qt::LeftButton);
    TypeValue(dialog->downBox(), 2);
    EXPECT_EQ(dialog->selectedCopy()->Height, 32);
    // Changing the down count alone does not refresh the across range.
    EXPECT_EQ(Range(dialog->acrossBox()), std::pair(1, 1024 / 32));   // not yet
    QTest::mouseClick(dialog->acrossBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog->acrossBox()->hasFocus());
    EXPECT_EQ(Range(dialog->acrossBox()), std::pair(1, 512 / 32));
    // The current count of 4 fits the new range and is kept.
    EXPECT_EQ(dialog->acrossBox()->value(), 4);
}

// Card C has no MaxWH, so both count boxes are disabled and show a dash. A size of 100 × 20, which
// is not a whole number of boards, survives untouched.
TEST(ScreenParameterDialog, CardWithoutSizesOffersNoCountsAndKeepsTheSize)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 100, 20, 3, 1));
    auto dialog = f.Open();
    for (QSpinBox *box : {dialog->acrossBox(), dialog->downBox()}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("–"));
    }
    // TypeValue sends keys, and a disabled box ignores them, so nothing changes.
    TypeValue(dialog->acrossBox(), 3);   // a disabled box takes no keys
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog->selectedCopy()->Width, 100);
    EXPECT_EQ(dialog->selectedCopy()->Height, 20);
}

// Serial modes show the port list and the search button, the network mode shows the network kind,
// and the two address buttons appear only with network kind 1. USB and GPRS show none of these.
// Each case opens with its stored mode selected.
TEST(ScreenParameterDialog, ChannelControlsFollowTheMode)
{
    struct Case
    {
        quint8 controller;
        quint8 commMode;
        quint8 networkKind;
        bool port;
        bool network;
        bool addressButtons;
    };
    const Case cases[] = {
        {0, CommSerial, 0, true, false, false},  {1, CommSerialAlt, 0, true, false, false},
        {0, CommNetwork, 0, false, true, false}, {0, CommNetwork, 1, false, true, true},
        {0, CommUsb, 0, false, false, false},    {0, CommGprs, 0, false, false, false},
    };
    for (const Case &c : cases) {
        // Mode and kind are folded into one traced number: mode × 10 + kind.
        SCOPED_TRACE(int(c.commMode) * 10 + c.networkKind);
        DialogFixture f;
        const NodeId node = f.AddScreen(QStringLiteral("A"), 128, 32, c.controller, 1, c.commMode);
        // Set before opening, so the dialog reads the kind from its copy of the screen.
        f.doc().EditScreen(node, [&](Screen &s) { s.NetworkKind = c.networkKind; });
        f.doc().SelectNode(node);
        auto dialog = f.Open();
        EXPECT_EQ(dialog->commModeList()->currentData().toInt(), c.commMode);
        EXPECT_EQ(dialog->portList()->isVisibleTo(dialog.get()), c.port);
        EXPECT_EQ(dialog->searchPortsButton()->isVisibleTo(dialog.get()), c.port);
        EXPECT_EQ(dialog->networkKindList()->isVisibleTo(dialog.get()), c.network);
        EXPECT_EQ(dialog->controllerAddressButton()->isVisibleTo(dialog.get()), c.addressButtons);
        EXPECT_EQ(dialog->serverAddressButton()->isVisibleTo(dialog.get()), c.addressButtons);
    }
}

// Index 1 of the network kinds shows the address buttons, and choosing it writes NetworkKind 1
// into the copy. The buttons only emit request signals, counted by the spies here. Returning to
// index 0 hides them again.
TEST(ScreenParameterDialog, NetworkKindShowsTheAddressButtonsForWan)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1, CommNetwork));
    auto dialog = f.Open();
    EXPECT_EQ(Entries(dialog->networkKindList()), (QStringList{Utf8("单机直连"), Utf8("广域网")}));
    dialog->networkKindList()->setCurrentIndex(1);
    EXPECT_EQ(dialog->selectedCopy()->NetworkKind, 1);
    EXPECT_TRUE(dialog->serverAddressButton()->isVisibleTo(dialog.get()));
    QSignalSpy controller(dialog.get(), &ScreenParameterDialog::controllerAddressRequested);
    QSignalSpy server(dialog.get(), &ScreenParameterDialog::serverAddressRequested);
    dialog->controllerAddressButton()->click();
    dialog->serverAddressButton()->click();
    EXPECT_EQ(controller.count(), 1);
    EXPECT_EQ(server.count(), 1);
    dialog->networkKindList()->setCurrentIndex(0);
    EXPECT_FALSE(dialog->controllerAddressButton()->isVisibleTo(dialog.get()));
}

// A stored port the computer still has stays selected. An unknown port, 9, is replaced in the copy
// by the first listed port, 1, while the project keeps 9 until a save.
TEST(ScreenParameterDialog, PortsAreTheComputersAndAnUnknownPortTakesTheFirst)
{
    struct Case
    {
        quint8 portNumber;
        quint8 loaded;
    };
    for (const Case &c : {Case{3, 3}, Case{9, 1}}) {
        SCOPED_TRACE(c.portNumber);
        DialogFixture f;
        const NodeId node = f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1, CommSerial);
        f.doc().EditScreen(node, [&](Screen &s) { s.PortNumber = c.portNumber; });
        f.doc().SelectNode(node);
        auto dialog = f.Open();
        EXPECT_EQ(Values(dialog->portList()), (QList<int>{1, 3}));
        EXPECT_TRUE(dialog->portList()->itemText(0).startsWith(QStringLiteral("COM1")));
        EXPECT_EQ(dialog->portList()->currentData().toInt(), c.loaded);
        EXPECT_EQ(dialog->selectedCopy()->PortNumber, c.loaded);
        EXPECT_EQ(f.doc().screen(node)->PortNumber, c.portNumber);   // the project waits for the save
    }
}

// After a search, the current port stays selected if it is still listed (3). If it is gone, the
// first new port is selected and written to the copy (5). The button and a direct
// SearchSerialPorts call behave the same.
TEST(ScreenParameterDialog, SearchingRefillsThePortList)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1, CommSerial));
    auto dialog = f.Open();
    dialog->portList()->setCurrentIndex(1);
    EXPECT_EQ(dialog->selectedCopy()->PortNumber, 3);
    f.ports.ports = {{2, QStringLiteral("/dev/ttyS1")}, {3, QStringLiteral("/dev/ttyS2")}, {4, QStringLiteral("/dev/ttyS3")}};
    dialog->searchPortsButton()->click();
    EXPECT_EQ(Values(dialog->portList()), (QList<int>{2, 3, 4}));
    EXPECT_EQ(dialog->portList()->currentData().toInt(), 3);
    f.ports.ports = {{5, QStringLiteral("/dev/ttyS4")}};
    dialog->SearchSerialPorts();
    EXPECT_EQ(dialog->selectedCopy()->PortNumber, 5);
}

// For the self-adapting card, the hint names the configured cards that accept the chosen mode,
// scan mode and size. Indices 1, 2 and 3 of the fixed list are modes 4, 5 and 2. Card C also has
// USB and scan mode 1, but it is left out because it has no sizes. The hint text is repeated as
// its tool tip.
TEST(ScreenParameterDialog, HintListsCompatibleCardsForTheSelfAdaptingCard)
{
    struct Case
    {
        int commModeIndex;     // position in 0,4,5,2,3,6
        int scanMode;
        const char *hint;
    };
    // USB in scan mode 1 at 128 x 32: card A (card C has no sizes); WiFi in scan
    // mode 2 at 128 x 32: card B; the network in scan mode 1: none.
    for (const Case &c : {Case{1, 1, "CardA"}, Case{2, 2, "CardB"}, Case{3, 1, ""}}) {
        SCOPED_TRACE(c.hint);
        DialogFixture f;
        f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1, CommUsb));
        auto dialog = f.Open();
        dialog->scanModeList()->setCurrentIndex(dialog->scanModeList()->findData(c.scanMode));
        dialog->commModeList()->setCurrentIndex(c.commModeIndex);
        // Scan mode 2 boards are 64 x 32: the counts keep 128 x 32.
        EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("128"));
        EXPECT_EQ(dialog->hintField()->text(), QString::fromLatin1(c.hint));
        EXPECT_EQ(dialog->hintField()->toolTip(), QString::fromLatin1(c.hint));
    }
}

// The configuration is removed after opening. The next hint refresh, here triggered by a mode
// change, reports the missing file instead of listing cards.
TEST(ScreenParameterDialog, HintReportsAVanishedConfigurationFile)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 0, 1, CommUsb));
    auto dialog = f.Open();
    ASSERT_EQ(dialog->hintField()->text(), QStringLiteral("CardA"));
    ASSERT_TRUE(QFile::remove(ConfigPath()));
    dialog->commModeList()->setCurrentIndex(0);
    EXPECT_EQ(dialog->hintField()->text(), Utf8("配置文件不存在"));
}

// The board size button runs BoardSizeDialog through the services' runner. The accepted 16 × 8
// board is written to the configuration for scan mode 1 and then reapplied: the ranges become
// 512/16 = 32 and 64/8 = 8, and 128 dots give 8 across.
TEST(ScreenParameterDialog, BoardSizeButtonWritesTheBoardAndReappliesTheScanMode)
{
    DialogFixture f;
    f.doc().SelectNode(f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1));
    auto dialog = f.Open();
    int opened = 0;
    // Only a BoardSizeDialog is accepted and counted; any other dialog is rejected untouched.
    f.services.SetDialogRunner([&](QDialog &d) {
        auto *board = qobject_cast<BoardSizeDialog *>(&d);
        if (!board)
            return int(QDialog::Rejected);
        ++opened;
        board->widthField()->setValue(16);
        board->heightField()->setValue(8);
        board->accept();
        return board->result();
    });
    dialog->boardSizeButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(LedConfig().PerWidthDots(1), 16);
    EXPECT_EQ(dialog->boardSizeLabel()->text(), QString::fromUtf8("16 × 8"));
    EXPECT_EQ(Range(dialog->acrossBox()), std::pair(1, 512 / 16));
    EXPECT_EQ(Range(dialog->downBox()), std::pair(1, 64 / 8));
    EXPECT_EQ(dialog->acrossBox()->value(), 8);   // 128 dots of 16
}

// With Screen1 and Screen3 present, the new screen takes the free name Screen2. It copies the
// selected copy's edited settings, 6 × 32 = 192 wide, and takes the configured baud rate in para2.
// It is appended, selected in both the document and the dialog, and kept after Exit rejects the
// dialog.
TEST(ScreenParameterDialog, AddingActsOnTheProjectAtOnceAndStaysAfterExit)
{
    DialogFixture f;
    f.AddScreen(QStringLiteral("Screen1"), 128, 32);
    f.doc().SelectNode(f.AddScreen(QStringLiteral("Screen3"), 128, 32));
    auto dialog = f.Open();
    TypeValue(dialog->acrossBox(), 6);   // 6 boards: 192 dots
    dialog->addButton()->click();
    ASSERT_EQ(f.doc().screenNodes().size(), 3u);
    const NodeId added = f.doc().screenNodes().back();
    const Screen *screen = f.doc().screen(added);
    EXPECT_EQ(screen->Name, QStringLiteral("Screen2"));
    EXPECT_EQ(f.doc().label(added), QStringLiteral("Screen2"));
    EXPECT_EQ(f.doc().selectedNode(), added);
    EXPECT_EQ(screen->Controller, 1);
    EXPECT_EQ(screen->CommMode, CommUsb);
    EXPECT_EQ(screen->Width, 192);
    EXPECT_EQ(screen->Height, 32);
    EXPECT_EQ(screen->ScanMode, 1);
    EXPECT_EQ(screen->para2, 19200u);   // the configured baud rate of a new screen
    EXPECT_EQ(dialog->screenList()->count(), 3);
    EXPECT_EQ(dialog->screenList()->currentItem()->text(), QStringLiteral("Screen2"));
    EXPECT_EQ(dialog->selectedCopy()->Name, QStringLiteral("Screen2"));
    dialog->exitButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(f.doc().ScreenByName(QStringLiteral("Screen2")), added);
}

// At MaxScreens, AddScreen shows a single prompt and leaves both the project and the list
// unchanged.
TEST(ScreenParameterDialog, AddingIsRefusedBeyondTheLimit)
{
    DialogFixture f;
    for (int n = 0; n < ProjectDocument::MaxScreens; ++n)
        f.AddScreen(QStringLiteral("S%1").arg(n), 64, 16);
    f.doc().SelectNode(f.doc().screenNodes().front());
    auto dialog = f.Open();
    dialog->AddScreen();
    EXPECT_EQ(f.messages, f.Prompts({QStringLiteral("HasReachedTheMaximumNumberOfScreensUnableToAdd")}));
    EXPECT_EQ(f.doc().screenNodes().size(), size_t(ProjectDocument::MaxScreens));
    EXPECT_EQ(dialog->screenList()->count(), ProjectDocument::MaxScreens);
}

// Deleting with nothing selected, or with only one screen, shows the matching prompt and removes
// nothing. The keys are used exactly as the language files spell them.
TEST(ScreenParameterDialog, DeletingNeedsASelectionAndASecondScreen)
{
    struct Case
    {
        int screens;
        bool select;
        const char *message;
    };
    for (const Case &c : {Case{2, false, "PleaseSelectTheScreenIermsToDeleteFirst"},
                          Case{1, true, "DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList"}}) {
        SCOPED_TRACE(c.message);
        DialogFixture f;
        for (int n = 0; n < c.screens; ++n)
            f.AddScreen(QStringLiteral("S%1").arg(n), 64, 16);
        if (c.select)
            f.doc().SelectNode(f.doc().screenNodes().front());
        auto dialog = f.Open();
        dialog->deleteButton()->click();
        EXPECT_EQ(f.messages, f.Prompts({QString::fromLatin1(c.message)}));
        EXPECT_EQ(f.doc().screenNodes().size(), size_t(c.screens));
        EXPECT_EQ(dialog->screenList()->count(), c.screens);
    }
}

// Deleting asks nothing and removes the screen together with its programs: two media deletions for
// A's programs, and only B's area left. The selection moves to the remaining screen, and A's copy
// is gone from the dialog.
TEST(ScreenParameterDialog, DeletingRemovesTheProjectScreenWithItsPrograms)
{
    DialogFixture f;
    const NodeId first = f.AddScreen(QStringLiteral("A"), 128, 32);
    const NodeId second = f.AddScreen(QStringLiteral("B"), 64, 16);
    f.AddProgram(first);
    f.AddProgram(first);
    f.AddProgram(second);
    f.doc().SelectNode(first);
    auto dialog = f.Open();
    dialog->deleteButton()->click();
    EXPECT_TRUE(f.messages.isEmpty());   // no question
    EXPECT_EQ(f.doc().screenNodes(), std::vector<NodeId>{second});
    EXPECT_EQ(f.doc().areaList().size(), 1u);
    EXPECT_EQ(f.model.mediaDeletions, 2);
    ASSERT_EQ(dialog->screenList()->count(), 1);
    EXPECT_EQ(dialog->selectedCopy()->Name, QStringLiteral("B"));
    EXPECT_EQ(f.doc().selectedNode(), second);
    EXPECT_EQ(dialog->copyOf(QStringLiteral("A")), nullptr);
}

// A mode change alone needs no clearing question. The save applies the mode and port, accepts the
// dialog, and keeps the program.
TEST(ScreenParameterDialog, CommunicationModeChangeKeepsThePrograms)
{
    DialogFixture f;
    const NodeId node = f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1, CommUsb);
    f.AddProgram(node);
    f.doc().SelectNode(node);
    auto dialog = f.Open();
    dialog->commModeList()->setCurrentIndex(dialog->commModeList()->findData(CommSerial));
    dialog->portList()->setCurrentIndex(1);
    EXPECT_EQ(f.doc().screen(node)->CommMode, CommUsb);   // nothing reaches the project before the save
    EXPECT_TRUE(dialog->SaveSettings());
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(f.doc().screen(node)->CommMode, CommSerial);
    EXPECT_EQ(f.doc().screen(node)->PortNumber, 3);
    EXPECT_EQ(f.doc().ChildCount(node), 1);
}

// Widening from 4 to 8 boards makes the save ask ClearQuestion. Cancel makes SaveSettings return
// false and applies nothing, and the dialog's result stays Rejected. Ok clears the program,
// deleting its one media file, and stores 256.
TEST(ScreenParameterDialog, SizeChangeClearsProgramsOnlyWhenConfirmed)
{
    struct Case
    {
        MessageAnswer answer;
        bool saved;
    };
    for (const Case &c : {Case{MessageAnswer::Cancel, false}, Case{MessageAnswer::Ok, true}}) {
        SCOPED_TRACE(c.saved);
        DialogFixture f;
        const NodeId node = f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1);
        f.AddProgram(node);
        f.doc().SelectNode(node);
        auto dialog = f.Open();
        TypeValue(dialog->acrossBox(), 8);   // 8 boards: 256 dots
        EXPECT_EQ(f.doc().ChildCount(node), 1);     // not before the save
        // Set after opening; the presenter reads it when the question is shown.
        f.answer = c.answer;
        EXPECT_EQ(dialog->SaveSettings(), c.saved);
        EXPECT_EQ(f.messages, f.Prompts({ClearQuestion}));
        EXPECT_EQ(f.doc().ChildCount(node), c.saved ? 0 : 1);
        EXPECT_EQ(f.doc().screen(node)->Width, c.saved ? 256 : 128);
        EXPECT_EQ(f.model.mediaDeletions, c.saved ? 1 : 0);
        EXPECT_EQ(dialog->result(), c.saved ? QDialog::Accepted : QDialog::Rejected);
    }
}

// A height change on A and a colour change on B are saved with a single question. Both lose their
// programs, while C, which is not edited, keeps its program. SelectScreen switches the dialog to
// B's copy without discarding the edits to A's.
TEST(ScreenParameterDialog, TwoSizeChangesAskOnce)
{
    DialogFixture f;
    const NodeId first = f.AddScreen(QStringLiteral("A"), 128, 32, 1, 1);
    const NodeId second = f.AddScreen(QStringLiteral("B"), 128, 32, 1, 1);
    const NodeId untouched = f.AddScreen(QStringLiteral("C"), 128, 32, 1, 1);
    for (NodeId node : {first, second, untouched})
        f.AddProgram(node);
    f.doc().SelectNode(first);
    auto dialog = f.Open();
    TypeValue(dialog->downBox(), 4);                  // A: 64 high
    ASSERT_TRUE(dialog->SelectScreen(QStringLiteral("B")));
    dialog->scanModeList()->setCurrentIndex(dialog->scanModeList()->findData(2));   // B: two colours
    EXPECT_TRUE(dialog->SaveSettings());
    EXPECT_EQ(f.messages, f.Prompts({ClearQuestion}));
    EXPECT_EQ(f.doc().ChildCount(first), 0);
    EXPECT_EQ(f.doc().ChildCount(second), 0);
    EXPECT_EQ(f.doc().ChildCount(untouched), 1);
    EXPECT_EQ(f.doc().screen(first)->Height, 64);
    EXPECT_EQ(f.doc().screen(second)->Colors, 1);
    EXPECT_EQ(f.doc().screen(second)->ScanMode, 2);
}

// The main window runs a PasswordDialog first. With "524" it opens the parameter dialog, which
// lists every project screen. With "123" OpenScreenParameters returns false and the parameter
// dialog never runs.
TEST(ScreenParameterDialog, MainWindowOpensTheDialogAfterTheAccessCode)
{
    struct Case
    {
        const char *typed;
        bool opened;
    };
    for (const Case &c : {Case{"524", true}, Case{"123", false}}) {
        SCOPED_TRACE(c.typed);
        ShellFixture f;
        int parameterDialogs = 0;
        f.window->services().SetDialogRunner([&](QDialog &dialog) {
            if (auto *password = qobject_cast<PasswordDialog *>(&dialog)) {
                password->edit()->setText(QString::fromLatin1(c.typed));
                password->accept();
                return password->result();
            }
            if (auto *parameters = qobject_cast<ScreenParameterDialog *>(&dialog)) {
                ++parameterDialogs;
                EXPECT_EQ(parameters->screenList()->count(), int(f.doc().screenNodes().size()));
                return int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(f.window->communicationWindows().OpenScreenParameters(), c.opened);
        EXPECT_EQ(parameterDialogs, c.opened ? 1 : 0);
    }
}

// Code "731" also opens the dialog. The server address button leads to a ServerAddressDialog run
// through the same runner. After saving WiFi, the property pane's screen panel shows the mode text
// looked up under key Comm5, and no message is shown because the size did not change.
TEST(ScreenParameterDialog, MainWindowSaveRefreshesTheScreenPanel)
{
    ShellFixture f;
    const NodeId screenNode = f.doc().CurrentScreen();
    ASSERT_NE(screenNode, NoNode);
    ASSERT_TRUE(f.window->statusText(1).isEmpty());
    bool serverDialogShown = false;
    f.window->services().SetDialogRunner([&](QDialog &dialog) {
        if (auto *password = qobject_cast<PasswordDialog *>(&dialog)) {
            password->edit()->setText(QStringLiteral("731"));
            password->accept();
            return password->result();
        }
        if (qobject_cast<ServerAddressDialog *>(&dialog)) {
            serverDialogShown = true;
            return int(QDialog::Rejected);
        }
        auto *parameters = qobject_cast<ScreenParameterDialog *>(&dialog);
        if (!parameters)
            return int(QDialog::Rejected);
        // The server address button opens the server address dialog.
        parameters->serverAddressButton()->click();
        parameters->commModeList()->setCurrentIndex(parameters->commModeList()->findData(CommWiFi));
        parameters->saveButton()->click();
        return parameters->result();
    });
    EXPECT_TRUE(f.window->communicationWindows().OpenScreenParameters());
    EXPECT_TRUE(serverDialogShown);
    EXPECT_EQ(f.doc().screen(screenNode)->CommMode, CommWiFi);
    auto *panel = qobject_cast<ScreenInfoPanel *>(f.window->propertyPane()->currentWidget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->commModeText(), f.messenger().Text(QStringList{QStringLiteral("SetScreenPDlg"), QStringLiteral("CommunicationMode")},
                                                        QStringLiteral("Comm5")));
    EXPECT_TRUE(f.shownTexts.isEmpty());   // no size change, no question
}
