/*
 * Tests the brightness, timed brightness entry, timed switch and dot frequency dialogs on their
 * own, without a main window. Each test builds on a MessengerFixture that records the prompts
 * shown. Each dialog opens from a remembered setting parsed by ControllerSettings, is changed
 * through its widgets and accepted. The test then checks the widgets' states, the setting
 * formatted back to text, and the frame as hex. Where accept refuses, the result is not Accepted,
 * the frame stays empty and a prompt is shown.
 */
#include "shell/brightnessdialog.h"
#include "shell/brightnessentrydialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/timedswitchdialog.h"

#include "hex.h"
#include "shellfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Formats a setting as the text stored on the screen, so it can be compared with the expected
// strings.
QString Brightness(const BrightnessSetting &setting) { return ControllerSettings::FormatBrightness(setting); }

} // namespace

TEST(BrightnessDialog, DefaultOpensOnManualAtTheBrightestLevel)
{
    MessengerFixture f;
    // 0*16 opens on manual at level 16, yet OK stores it as 1*16(最高); every manual result in these
    // tests carries prefix 1.
    BrightnessDialog dialog(&f.messenger, ControllerSettings::ParseBrightness(QStringLiteral("0*16")));
    EXPECT_TRUE(dialog.manualRadio()->isChecked());
    EXPECT_EQ(dialog.levelList()->currentText(), QString::fromUtf8("16(最高)"));
    EXPECT_TRUE(dialog.levelList()->isEnabled());
    EXPECT_FALSE(dialog.entryList()->isEnabled());
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0A 00 04");
    EXPECT_EQ(Brightness(dialog.setting()), QString::fromUtf8("1*16(最高)"));
}

TEST(BrightnessDialog, ManualLevelsGiveTheirByteAndText)
{
    struct Case
    {
        int position;
        const char *frame;
        const char *text;
    };
    // The list runs down from level 16 at position 0, so position p is level 16 - p: 15 gives 1,
    // 14 gives 2 and 1 gives 15. The level byte is 255 minus 16 times the level: 0xEF, 0xDF and
    // 0x0F.
    for (const Case &c : {Case{15, "AA 55 AA 55 00 00 0A EF 04", "1*1(最低)"},
                          Case{1, "AA 55 AA 55 00 00 0A 0F 04", "1*15"},
                          Case{14, "AA 55 AA 55 00 00 0A DF 04", "1*2"}}) {
        MessengerFixture f;
        BrightnessDialog dialog(&f.messenger, ControllerSettings::ParseBrightness(QStringLiteral("1*15")));
        EXPECT_EQ(dialog.levelList()->currentIndex(), 1);
        dialog.levelList()->setCurrentIndex(c.position);
        dialog.accept();
        EXPECT_EQ(ToHex(dialog.frame()), c.frame);
        EXPECT_EQ(Brightness(dialog.setting()), QString::fromUtf8(c.text));
    }
}

TEST(BrightnessDialog, TimedEntriesKeepTheirOrderAndStopAtFour)
{
    MessengerFixture f;
    BrightnessDialog dialog(&f.messenger, ControllerSettings::ParseBrightness(QStringLiteral("0*16")));
    std::deque<TimedBrightnessEntry> toAdd = {{20, 0, 4}, {8, 0, 16}};
    // Stands in for the entry dialog, handing out the queued entries in turn and returning nullopt
    // once they run out.
    dialog.SetEntryRunner([&](QWidget *) -> std::optional<TimedBrightnessEntry> {
        if (toAdd.empty())
            return std::nullopt;   // the entry dialog cancelled
        const TimedBrightnessEntry entry = toAdd.front();
        toAdd.pop_front();
        return entry;
    });
    dialog.timedRadio()->setChecked(true);
    EXPECT_FALSE(dialog.levelList()->isEnabled());
    EXPECT_TRUE(dialog.addButton()->isEnabled());
    dialog.AddEntry();
    dialog.AddEntry();
    dialog.AddEntry();   // cancelled: nothing added
    ASSERT_EQ(dialog.entryList()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.entryList()->topLevelItem(0)->text(0), QStringLiteral("20:00"));
    EXPECT_EQ(dialog.entryList()->topLevelItem(0)->text(1), QStringLiteral("4"));
    EXPECT_EQ(dialog.entryList()->topLevelItem(1)->text(1), QStringLiteral("16"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Entries keep the order in which they were added, 20:00 before 08:00, rather than being
    // sorted by time.
    EXPECT_EQ(Brightness(dialog.setting()), QStringLiteral("2*20:00|4,08:00|16"));
    // 20:00 level 4 (255 - 64 = 0xBF), 08:00 level 16 (0x00), 0xFF up to 19 bytes, end byte.
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0C 14 00 BF 08 00 00 FF FF FF FF FF FF 04");
    EXPECT_TRUE(f.shown.isEmpty());
}

TEST(BrightnessDialog, FifthEntryAndDeleteWithoutSelectionAreRefused)
{
    MessengerFixture f;
    // Prefix 2 opens on timed with four entries, which is already the most allowed.
    BrightnessDialog dialog(&f.messenger,
                       ControllerSettings::ParseBrightness(QStringLiteral("2*01:00|1(最低),02:00|2,03:00|3,04:00|16")));
    EXPECT_TRUE(dialog.timedRadio()->isChecked());
    EXPECT_FALSE(dialog.levelLabel()->isEnabled());
    ASSERT_EQ(dialog.entryList()->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.entryList()->topLevelItem(0)->text(1), QString::fromUtf8("1(最低)"));
    bool runnerCalled = false;
    dialog.SetEntryRunner([&](QWidget *) -> std::optional<TimedBrightnessEntry> {
        runnerCalled = true;
        return TimedBrightnessEntry{5, 0, 8};
    });
    // The limit is checked before the entry runner is called, so a fifth add never reaches the
    // runner.
    dialog.AddEntry();
    EXPECT_FALSE(runnerCalled);
    EXPECT_EQ(dialog.entryList()->topLevelItemCount(), 4);
    EXPECT_TRUE(f.Showed("TheAmountOfItemsAreNotAllowedToExceedFour"));

    dialog.entryList()->clearSelection();
    dialog.DeleteEntry();
    EXPECT_TRUE(f.Showed("PleaseSelectTheItemToDeletFirest"));
    EXPECT_EQ(dialog.entryList()->topLevelItemCount(), 4);

    // Selecting the second row deletes 02:00, and the remaining entries keep their order.
    dialog.entryList()->setCurrentItem(dialog.entryList()->topLevelItem(1));
    dialog.DeleteEntry();
    ASSERT_EQ(dialog.entryList()->topLevelItemCount(), 3);
    dialog.accept();
    EXPECT_EQ(Brightness(dialog.setting()), QString::fromUtf8("2*01:00|1(最低),03:00|3,04:00|16"));
}

TEST(BrightnessDialog, TimedWithoutEntriesStaysOpen)
{
    MessengerFixture f;
    BrightnessDialog dialog(&f.messenger, ControllerSettings::ParseBrightness(QStringLiteral("0*16")));
    dialog.timedRadio()->setChecked(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.frame().isEmpty());
    EXPECT_TRUE(f.Showed("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"));
}

TEST(BrightnessDialog, CancelTimedDisablesEverythingAndSendsTwelveFF)
{
    MessengerFixture f;
    BrightnessDialog dialog(&f.messenger, ControllerSettings::ParseBrightness(QStringLiteral("3*0")));
    EXPECT_TRUE(dialog.cancelRadio()->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.levelLabel(), dialog.levelList(), dialog.entryList(),
                                                       dialog.addButton(), dialog.deleteButton()})
        EXPECT_FALSE(w->isEnabled());
    dialog.accept();
    // Twelve bytes follow the 0C in both the cancel frame and the timed frame: room for four
    // entries of hour, minute and level byte, such as 14 00 BF for 20:00 at level 4 in the timed
    // test, and all FF here.
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0C FF FF FF FF FF FF FF FF FF FF FF FF 04");
    EXPECT_EQ(Brightness(dialog.setting()), QStringLiteral("3*0"));
}

TEST(BrightnessDialog, TextsComeFromTheLanguage)
{
    MessengerFixture f;
    // A default-built setting is enough, as only the texts are checked.
    BrightnessDialog dialog(&f.messenger, BrightnessSetting{});
    const QString manual = f.messenger.Text(QStringLiteral("USBSetDlg"), QStringLiteral("ManualBrighter"));
    ASSERT_FALSE(manual.isEmpty());
    EXPECT_EQ(dialog.manualRadio()->text(), manual);
    EXPECT_EQ(dialog.entryList()->headerItem()->text(0),
              f.messenger.Text(QStringLiteral("USBSetDlg"), QStringLiteral("Time")));
}

TEST(AddLightDialog, KeepsTheTimeAndTheLevel)
{
    MessengerFixture f;
    BrightnessEntryDialog dialog(&f.messenger);
    // The entry dialog's level list uses the same order as the brightness dialog's, so position 15
    // is level 1.
    EXPECT_EQ(dialog.levelList()->currentIndex(), 0);
    EXPECT_EQ(dialog.timePicker()->displayFormat(), QStringLiteral("HH:mm"));
    dialog.timePicker()->setTime(QTime(21, 5));
    dialog.levelList()->setCurrentIndex(15);
    dialog.accept();
    EXPECT_EQ(dialog.entry(), (TimedBrightnessEntry{21, 5, 1}));
    EXPECT_EQ(ControllerSettings::LevelEntryText(dialog.entry().level), QString::fromUtf8("1(最低)"));
}

TEST(SwitchDialog, RemembersGroupOneAndDisablesGroupTwo)
{
    MessengerFixture f;
    const QString text = QStringLiteral("0*1|07:00|22:15,0|00:00|00:00");
    // In the switch text, 0 before the star is set mode and 1 is cancel mode; each group is an on
    // flag, a turn-on time and a turn-off time.
    TimedSwitchDialog dialog(&f.messenger, ControllerSettings::ParseSwitch(text));
    EXPECT_TRUE(dialog.setRadio()->isChecked());
    EXPECT_TRUE(dialog.groupBox(0)->isChecked());
    EXPECT_EQ(dialog.turnOnPicker(0)->time(), QTime(7, 0));
    EXPECT_EQ(dialog.turnOffPicker(0)->time(), QTime(22, 15));
    EXPECT_TRUE(dialog.turnOnPicker(0)->isEnabled());
    EXPECT_FALSE(dialog.groupBox(1)->isChecked());
    // Group two's box stays enabled while unticked, but its pickers and label stay disabled until
    // the box is ticked.
    EXPECT_TRUE(dialog.groupBox(1)->isEnabled());
    EXPECT_FALSE(dialog.turnOnPicker(1)->isEnabled());
    EXPECT_FALSE(dialog.turnOffPicker(1)->isEnabled());
    EXPECT_FALSE(dialog.turnOffLabel(1)->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ControllerSettings::FormatSwitch(dialog.setting()), text);
    // Times go as hour and minute bytes, 07 00 here and 22:15 as 16 0F; the unticked group two is
    // sent as four FF bytes.
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0D 07 00 16 0F FF FF FF FF 08 04");
}

TEST(SwitchDialog, BothGroupsAndTicking)
{
    MessengerFixture f;
    TimedSwitchDialog dialog(&f.messenger, ControllerSettings::ParseSwitch(QStringLiteral("0*1|06:30|23:00,0|00:00|00:00")));
    dialog.groupBox(1)->setChecked(true);
    EXPECT_TRUE(dialog.turnOnPicker(1)->isEnabled());
    EXPECT_TRUE(dialog.turnOffLabel(1)->isEnabled());
    dialog.turnOnPicker(1)->setTime(QTime(12, 0));
    dialog.turnOffPicker(1)->setTime(QTime(13, 45));
    dialog.accept();
    EXPECT_EQ(ControllerSettings::FormatSwitch(dialog.setting()), QStringLiteral("0*1|06:30|23:00,1|12:00|13:45"));
    // With both groups ticked, the second group's times take the place of the FF bytes: 12:00 as
    // 0C 00 and 13:45 as 0D 2D.
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0D 06 1E 17 00 0C 00 0D 2D 0A 04");
}

TEST(SwitchDialog, SetTimingWithoutGroupStaysOpen)
{
    MessengerFixture f;
    TimedSwitchDialog dialog(&f.messenger, ControllerSettings::ParseSwitch(QStringLiteral("0*0|00:00|00:00,0|00:00|00:00")));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.frame().isEmpty());
    EXPECT_TRUE(f.Showed("PleaseSetTimeFirst"));
}

TEST(SwitchDialog, DefaultIsCancelWithBothGroupsDisabled)
{
    MessengerFixture f;
    const QString text = QStringLiteral("1*0|00:00|00:00,0|00:00|00:00");
    TimedSwitchDialog dialog(&f.messenger, ControllerSettings::ParseSwitch(text));
    EXPECT_TRUE(dialog.cancelRadio()->isChecked());
    for (int g = 0; g < 2; ++g) {
        EXPECT_FALSE(dialog.groupBox(g)->isEnabled());
        EXPECT_FALSE(dialog.turnOnPicker(g)->isEnabled());
        EXPECT_FALSE(dialog.turnOffLabel(g)->isEnabled());
    }
    // Set mode enables group one's box, but its pickers follow the box, which 1*0 left unticked.
    dialog.setRadio()->setChecked(true);
    EXPECT_TRUE(dialog.groupBox(0)->isEnabled());
    EXPECT_FALSE(dialog.turnOnPicker(0)->isEnabled());
    dialog.cancelRadio()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(ControllerSettings::FormatSwitch(dialog.setting()), text);
    // Cancel keeps the text as it was, and every byte between 0D and the end byte 04 is zero.
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 0D 00 00 00 00 00 00 00 00 00 04");
}

TEST(DotFrequencyDialog, SelectsTheRememberedFrequency)
{
    MessengerFixture f;
    ScanFrequencyDialog dialog(&f.messenger, 4);
    // There are eight frequencies; a remembered 4 shows as 4MHz and position 4 gives 5, so each
    // position is one less than its frequency.
    ASSERT_EQ(dialog.frequencyList()->count(), 8);
    EXPECT_EQ(dialog.frequencyList()->currentText(), QStringLiteral("4MHz"));
    dialog.frequencyList()->setCurrentIndex(4);
    dialog.accept();
    EXPECT_EQ(dialog.scanFrequency(), 5);
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 86 06 00");
}

TEST(DotFrequencyDialog, NoSelectionSendsCodeThree)
{
    MessengerFixture f;
    ScanFrequencyDialog dialog(&f.messenger, 0);
    // A remembered 0 matches no position, so nothing is selected and 0 is returned, and the frame
    // carries code 03.
    EXPECT_EQ(dialog.frequencyList()->currentIndex(), -1);
    dialog.accept();
    EXPECT_EQ(dialog.scanFrequency(), 0);
    EXPECT_EQ(ToHex(dialog.frame()), "AA 55 AA 55 00 00 86 03 00");
}
