/*
 * Exercises the program property panel and the screen information panel inside the main window.
 * The program panel tests click its controls and read the stored Program back from the document
 * after each step, checking which controls each play mode enables, how the seconds field clamps
 * typed values, that dates and weekdays are stored at once, what the border switch writes and
 * changes, and that titles follow the language. The screen panel tests cover the static attributes
 * text and the warning shown while the programs outgrow the card's storage.
 */
#include "shell/programpanel.h"
#include "shell/screeninfopanel.h"

#include "model/layoutediting.h"
#include "persistence/menulayout.h"
#include "shell/ledscreenwindow.h"
#include "shell/propertypane.h"

#include "shellfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// The main window with one program selected and its panel shown.
struct ProgramPanelFixture : ShellFixture
{
    // Null when the property pane's current widget is not a ProgramPanel, which is why tests
    // assert on it first.
    ProgramPanel *panel = nullptr;
    NodeId programNode = NoNode;

    // AddProgram leaves the new program selected, so the selected node read right after it is the
    // program's node.
    ProgramPanelFixture()
    {
        window->Trigger(MenuCommand::AddProgram);
        programNode = doc().selectedNode();
        panel = qobject_cast<ProgramPanel *>(window->propertyPane()->currentWidget());
    }
    // Looked up in the document on each call, so every assertion sees what the panel has just
    // stored.
    const Program &program() { return *doc().program(programNode); }
};

TEST(ProgramPanel, PlayModeEnablesItsOwnControls)
{
    ProgramPanelFixture f;
    ASSERT_NE(f.panel, nullptr);
    struct Case
    {
        int type;
        bool dates;
        bool seconds;
    };
    // Each case gives a play mode and what it enables: timed play enables only the date, time and
    // weekday controls, fixed length enables only the seconds field, and in-order play enables
    // neither.
    for (const Case c : {Case{PlayTimed, true, false}, Case{PlayFixedLength, false, true}, Case{PlayInOrder, false, false}}) {
        f.panel->playModeButton(c.type)->click();
        EXPECT_EQ(f.program().Type, c.type);
        EXPECT_EQ(f.panel->startDateEdit()->isEnabled(), c.dates) << c.type;
        EXPECT_EQ(f.panel->endTimeEdit()->isEnabled(), c.dates) << c.type;
        // Box 6 is the last of the seven weekday boxes.
        EXPECT_EQ(f.panel->weekdayBox(6)->isEnabled(), c.dates) << c.type;
        EXPECT_EQ(f.panel->secondsField()->isEnabled(), c.seconds) << c.type;
    }
}

TEST(ProgramPanel, SecondsAreCorrectedIntoTheUnsignedRange)
{
    ProgramPanelFixture f;
    f.panel->playModeButton(PlayFixedLength)->click();
    QSpinBox *seconds = f.panel->secondsField();
    struct Case
    {
        const char *typed;
        int stored;
    };
    // Values outside 0 to 65535 are clamped to the nearer end, so 70000 is stored as 65535 and -5
    // as 0, while 1200 is stored as typed.
    for (const Case c : {Case{"70000", 65535}, Case{"-5", 0}, Case{"1200", 1200}}) {
        // Typing goes into the spin box's own line edit, so the text passes through the spin box's
        // parsing rather than a setValue call.
        QLineEdit *field = seconds->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Enter);
        seconds->interpretText();
        // The typed values go through the one seconds field in turn, so each case starts from the
        // previous case's stored value.
        EXPECT_EQ(f.program().FixedLength, c.stored) << c.typed;
    }
    // Stepping up from the last stored 1200 gives 1201, which shows the stored value follows the
    // spin box's arrows too.
    seconds->stepUp();
    EXPECT_EQ(f.program().FixedLength, 1201);
}

TEST(ProgramPanel, DatesTimesAndWeekdaysAreStoredAtOnce)
{
    ProgramPanelFixture f;
    f.panel->playModeButton(PlayTimed)->click();
    f.panel->startDateEdit()->setDate(QDate(2027, 3, 4));
    f.panel->endTimeEdit()->setTime(QTime(18, 30, 0));
    // Unchecking box 2 clears only element 2 of Weekdays, and the other six stay 1.
    f.panel->weekdayBox(2)->setChecked(false);
    EXPECT_EQ(f.program().StartDate.date(), QDate(2027, 3, 4));
    EXPECT_EQ(f.program().EndTime.time(), QTime(18, 30, 0));
    EXPECT_EQ(f.program().Weekdays, (std::array<qint32, 7>{1, 1, 0, 1, 1, 1, 1}));
}

TEST(ProgramPanel, BorderSwitchSetsThePatternPreparesTheWindowAndFitsAreas)
{
    ProgramPanelFixture f;
    f.window->Trigger(MenuCommand::AddSubtitle);   // the full window height
    // The new area's node is kept before the selection goes back to the program, so its rect can
    // be checked after the border changes.
    const NodeId area = f.doc().selectedNode();
    f.doc().SelectNode(f.programNode);
    // The pattern list stays disabled while the border is off, yet it is already filled.
    EXPECT_FALSE(f.panel->patternList()->isEnabled());
    EXPECT_EQ(f.panel->patternList()->count(), 20) << "a single-colour screen offers 20 patterns";

    f.panel->patternList()->setCurrentIndex(12);   // thickness 4, repeat 8
    // Switching the border on stores Show, the chosen pattern index as Border, and that pattern's
    // thickness and repeat as Height and PatternWidth. It also prepares the LED screen's border
    // animator and refits the areas.
    f.panel->showBorderBox()->setChecked(true);
    EXPECT_EQ(f.program().Show, 1);
    EXPECT_EQ(f.program().Border, 12);
    EXPECT_EQ(f.program().Height, 4);
    EXPECT_EQ(f.program().PatternWidth, 8);
    EXPECT_TRUE(f.panel->patternList()->isEnabled());
    EXPECT_TRUE(f.window->ledScreen()->borderAnimator().isPrepared());
    // The area starts 4 dots down, which is the thickness of pattern 12.
    EXPECT_EQ(f.doc().area(area)->rect, (Rect{176, 4, 320, 60}));

    // The lists' activated signals are emitted directly. Steps and speed are stored as the index
    // plus one (2 gives 3, 14 gives 15), and style index 3 is stored as BorderFlash.
    f.panel->stepsList()->activated(2);
    f.panel->speedList()->activated(14);
    f.panel->styleList()->activated(3);
    EXPECT_EQ(f.program().Steps, 3);
    EXPECT_EQ(f.program().Speed, 15);
    EXPECT_EQ(f.program().Style, BorderFlash);
    EXPECT_EQ(f.panel->speedList()->itemText(0), QString::fromUtf8("1 最快"));

    // Switching the border off stores Show 0 and disables the border controls again.
    f.panel->showBorderBox()->setChecked(false);
    EXPECT_EQ(f.program().Show, 0);
    EXPECT_FALSE(f.panel->styleList()->isEnabled());
}

TEST(ProgramPanel, RetitlesInEnglish)
{
    ProgramPanelFixture f;
    // The same panel object is retitled in place; it is not replaced by a new one.
    f.window->Trigger(MenuCommand::LanguageEnglish);
    EXPECT_EQ(f.panel->playModeButton(PlayTimed)->text(), QStringLiteral("Timed play"));
    EXPECT_EQ(f.panel->weekdayBox(0)->text(), QStringLiteral("Monday"));
    EXPECT_EQ(f.panel->styleList()->itemText(2), QStringLiteral("Anticlockwise"));
    // Speed list index 14 is speed 15, the slowest.
    EXPECT_EQ(f.panel->speedList()->itemText(14), QStringLiteral("15 slowest"));
}

TEST(ScreenInfoPanel, AttributesTextSwitchesUnitsAtOneMebibyte)
{
    struct Case
    {
        qint64 bytes;
        const char *expected;
    };
    // Sizes up to and including 1048576 bytes are shown in KB with two decimals, so 1536 bytes
    // shows 1.50KB and 1048576 bytes shows 1024.00KB. Above that they are shown in MBytes, so
    // 1572865 bytes shows 1.50MBytes.
    const Case cases[] = {
        {0, "320*64 X 0.00KB/2.8MBytes"},
        {1536, "320*64 X 1.50KB/2.8MBytes"},
        {1048576, "320*64 X 1024.00KB/2.8MBytes"},
        {1048577 + 1048576 / 2, "320*64 X 1.50MBytes/2.8MBytes"},
    };
    // Width*height, the colour text, the used size and the capacity are joined into one string by
    // a static function, so no window is needed.
    for (const Case &c : cases)
        EXPECT_EQ(ScreenInfoPanel::AttributesText(320, 64, QStringLiteral("X"), c.bytes, QStringLiteral("2.8")),
                  QString::fromLatin1(c.expected));
}

TEST(ScreenInfoPanel, ShowsTheCurrentScreenInLedDots)
{
    ShellFixture f;
    auto *panel = qobject_cast<ScreenInfoPanel *>(f.window->propertyPane()->currentWidget());
    ASSERT_NE(panel, nullptr);
    f.doc().Rescale(2, 1);
    // The screen is changed through EditScreen, and the panel's texts already reflect the change
    // when they are read next.
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) {
        s.Colors = 1;
        s.CommMode = CommSerial;
    });
    EXPECT_EQ(panel->attributesText(), QString::fromUtf8("320*64 双色 0.00KB/2.8MBytes"));
    // The comm mode text is the messenger's entry under SetScreenPDlg / CommunicationMode with the
    // key Comm0.
    EXPECT_EQ(panel->commModeText(), f.messenger().Text(QStringList{QStringLiteral("SetScreenPDlg"), QStringLiteral("CommunicationMode")}, QStringLiteral("Comm0")));
    EXPECT_TRUE(panel->cardText().isEmpty()) << "the self-adapting card has no name here";
    EXPECT_TRUE(panel->sizeWarning().isEmpty());
}

TEST(ScreenInfoPanel, WarnsWhileEditingWhenTheProgramsOutgrowTheCard)
{
    ShellFixture f;
    auto *panel = qobject_cast<ScreenInfoPanel *>(f.window->propertyPane()->currentWidget());
    ASSERT_NE(panel, nullptr);
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) {
        s.Width = 1024;
        s.Height = 256;
    });
    // One area covers the whole 1024 x 256 screen, so each item frame is as large as the screen.
    const NodeId areaNode = f.doc().AddArea(KindSubtitle, {0, 0, 1024, 256}).value;
    LayoutEditing::ApplyAreaRect(f.doc(), areaNode, {0, 0, 1024, 256}, false);
    const Item *item = f.doc().AddItem(f.doc().area(areaNode)).value;
    ASSERT_NE(item, nullptr);
    // Text, effect and Render are applied inside EditItem, so the document sees the item change
    // and the warning is reworked.
    const auto show = [&f, item](int effect) {
        f.doc().EditItem(item, [effect](Item &i) {
            i.text = QStringLiteral("Brivane");
            i.effect = quint8(effect);
            i.Render();
        });
    };
    f.doc().SelectNode(f.doc().CurrentScreen());
    show(1);
    EXPECT_TRUE(panel->sizeWarning().isEmpty()) << panel->attributesText().toStdString();
    // A frame effect keeps every frame of a 1024 x 256 picture: far beyond 2.8 MB.
    show(25);
    EXPECT_EQ(panel->sizeWarning(), f.PromptText("TheProgramIsTooLargeToExceedTheInvalidStorageSpace"))
        << panel->attributesText().toStdString();
    // Going back to effect 1 clears the warning again, because the warning is recomputed on each
    // edit and does not stick once raised.
    show(1);
    EXPECT_TRUE(panel->sizeWarning().isEmpty());
}

} // namespace
