/*
 * Tests UsbSettingsDialog on its own over a bare ProjectDocument with one selected screen and a
 * temporary folder for ConRom. Each test opens the dialog on a page and checks how its controls
 * start from the screen's remembered Timing, Switch, Brightness and ScanFrequency strings. It also
 * checks how ticking boxes and radios enables controls. Accepting stores new setting strings on
 * the screen and writes the 81-byte record to the path given at construction. Record and the No*
 * constants rebuild expected records in the same spaced hex form. Cancelling, a blocked save and
 * an unwritable path are checked to write or remember nothing, or to report the path.
 */
#include "shell/brightnesssettingwidget.h"
#include "shell/scanfrequencypage.h"
#include "shell/brightnesspage.h"
#include "shell/powerswitchpage.h"
#include "shell/switchsettingwidget.h"
#include "shell/timecalibrationpage.h"
#include "shell/usbsettingsdialog.h"

#include "hex.h"
#include "shellfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A document with one current screen, the shipped Chinese language, every message
// recorded, and a temporary folder for ConRom.
struct UsbDialogFixture : MessengerFixture
{
    ProjectDocument document;
    QTemporaryDir folder;
    // Stays NoNode until the constructor adds the screen; every dialog and screen lookup uses it.
    NodeId screenNode = NoNode;

    UsbDialogFixture()
    {
        // Selecting the new screen makes it the current one in the document.
        screenNode = document.AddScreen(std::make_unique<Screen>()).value;
        document.SelectNode(screenNode);
    }
    // Looked up again on each call, so it shows what the dialog stored on accept.
    const Screen &screen() { return *document.screen(screenNode); }
    template <typename Edit>
    void EditScreen(Edit edit) { document.EditScreen(screenNode, edit); }
    QString conRomPath() const { return folder.filePath(QStringLiteral("ConRom")); }
    // Builds the dialog without showing it; tests that check visibility must call show()
    // themselves. The unique_ptr destroys each dialog before the next loop iteration opens
    // another.
    std::unique_ptr<UsbSettingsDialog> Open(UsbSettingsPage page = UsbSettingsPage::TimeCalibration)
    {
        return std::make_unique<UsbSettingsDialog>(&messenger, &document, screenNode, conRomPath(), page);
    }
    std::string WrittenRecord() const
    {
        QFile file(conRomPath());
        // A missing file yields a readable marker instead of an empty string, so failure output
        // tells "not written" apart from "written wrong".
        return file.open(QIODevice::ReadOnly) ? ToHex(file.readAll()) : std::string("(no file)");
    }
};

// The 81-byte record as hex: bytes 0-15, 16-31 and 64-79 as given, 32-63 zero, then byte 80.
std::string Record(const std::string &bytes0To15, const std::string &bytes16To31, const std::string &bytes64To79,
                   const std::string &byte80)
{
    const std::string zeros16 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // Five 16-byte groups plus the final byte give 81 bytes, joined with single spaces like the
    // hex text they are compared with.
    return bytes0To15 + " " + bytes16To31 + " " + zeros16 + " " + zeros16 + " " + bytes64To79 + " " + byte80;
}

// These are the bytes that untouched default pages give; NoSwitch and NoBrightness equal the
// second and fifth rows of the command tests' FixedTimeRecord.
const std::string NoTiming = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
const std::string NoSwitch = "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
const std::string NoBrightness = "01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF";

// Sunday 2024-03-10 08:30:15.
const QDateTime SundayMorning(QDate(2024, 3, 10), QTime(8, 30, 15));

} // namespace

TEST(UsbSettingsDialog, OpensOnTheGivenPageWithItsTexts)
{
    UsbDialogFixture f;
    // The page index is cast straight to UsbSettingsPage, so the four tabs are assumed to sit in
    // the enum's order.
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        const auto dialog = f.Open(UsbSettingsPage(page));
        // isVisible() is false for any widget of a dialog that was never shown, so show() is
        // needed before checking that only the current tab is visible.
        dialog->show();
        EXPECT_EQ(int(dialog->currentPage()), page);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(dialog->tabs()->widget(other)->isVisible(), other == page);
    }
    const auto dialog = f.Open();
    // With no language loaded, the fixture's shipped Chinese texts are used for the title, the
    // four tab names in order, and both buttons.
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("U盘设置"));
    const QStringList tabs = {dialog->tabs()->tabText(0), dialog->tabs()->tabText(1), dialog->tabs()->tabText(2),
                              dialog->tabs()->tabText(3)};
    EXPECT_EQ(tabs, QString::fromUtf8("校时设置,开关机设置,亮度调整,扫描点频").split(QLatin1Char(',')));
    EXPECT_EQ(dialog->saveButton()->text(), QString::fromUtf8("保存"));
    EXPECT_EQ(dialog->cancelButton()->text(), QString::fromUtf8("取消"));
    // Switching tabs shows the chosen page.
    dialog->show();
    dialog->tabs()->setCurrentIndex(3);
    EXPECT_TRUE(dialog->frequencyPage()->isVisible());
    EXPECT_FALSE(dialog->timingPage()->isVisible());
}

TEST(UsbSettingsDialog, TextsComeFromTheLanguage)
{
    UsbDialogFixture f;
    // The English file comes from the fixture's data directory; every text is then compared with
    // the USBSetDlg keys of the loaded language.
    f.messenger.LoadLanguage(f.data.dir.path() + QStringLiteral("/Language/English.xml"));
    const auto dialog = f.Open();
    const auto text = [&f](const char *key) { return f.messenger.Text(QStringLiteral("USBSetDlg"), QString::fromLatin1(key)); };
    EXPECT_EQ(dialog->windowTitle(), text("Settings"));
    EXPECT_EQ(dialog->tabs()->tabText(2), text("BrightnessAdjustment"));
    EXPECT_EQ(dialog->saveButton()->text(), text("Save"));
    EXPECT_EQ(dialog->timingPage()->fixedRadio()->text(), text("UseFixedTimeForTiming"));
    EXPECT_EQ(dialog->brightnessPage()->brightnessBox()->text(), text("BrightnessAdjustment"));
    EXPECT_EQ(dialog->switchPage()->controls()->setRadio()->text(), text("SetTiming"));
    // Proves the English file really replaced the Chinese texts, so the equalities above are not
    // trivially met.
    EXPECT_NE(text("Settings"), QString::fromUtf8("设置"));
}

TEST(UsbSettingsDialog, DefaultSettingsLeaveTheTimingAndBrightnessPagesUnticked)
{
    UsbDialogFixture f;   // Timing "0*+|1:10", Switch "1*0|…", Brightness "0*16", ScanFrequency 4
    const auto dialog = f.Open();
    const TimeCalibrationPage &timing = *dialog->timingPage();
    EXPECT_FALSE(timing.timingBox()->isChecked());
    // While the box is unticked, every timing control is disabled; the class name in the failure
    // output names the control.
    for (QWidget *control : std::initializer_list<QWidget *>{timing.fixedRadio(), timing.offsetRadio(), timing.fixedLabel(),
                                                            timing.timePicker(), timing.signList(), timing.hoursEdit(),
                                                            timing.minutesEdit()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The sign list already shows "+" from the default "0*+|1:10" even though the page is
    // unticked.
    EXPECT_EQ(timing.signList()->currentText(), QStringLiteral("+"));
    EXPECT_EQ(timing.timePicker()->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    const BrightnessPage &light = *dialog->brightnessPage();
    EXPECT_FALSE(light.brightnessBox()->isChecked());
    const BrightnessSettingWidget &bright = *light.controls();
    for (QWidget *control : std::initializer_list<QWidget *>{bright.manualRadio(), bright.timedRadio(), bright.cancelRadio(),
                                                            bright.levelList(), bright.entryList(), bright.addButton()})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(bright.manualRadio()->isChecked() || bright.timedRadio()->isChecked() || bright.cancelRadio()->isChecked());

    const SwitchSettingWidget &sw = *dialog->switchPage()->controls();
    // The default Switch text picks the cancel radio, which leaves the groups and their pickers
    // disabled.
    EXPECT_TRUE(sw.cancelRadio()->isChecked());
    EXPECT_FALSE(sw.groupBox(0)->isEnabled());
    EXPECT_FALSE(sw.turnOnPicker(1)->isEnabled());
    EXPECT_EQ(dialog->frequencyPage()->frequencyList()->currentText(), QStringLiteral("4MHz"));

    // Ticking the brightness box enables the radios; a radio enables its controls.
    light.brightnessBox()->setChecked(true);
    // Ticking enables only the radios; each radio's own controls stay off until it is chosen, so
    // the level list is still disabled under the timed radio.
    EXPECT_TRUE(bright.manualRadio()->isEnabled());
    EXPECT_FALSE(bright.levelList()->isEnabled());
    bright.timedRadio()->setChecked(true);
    EXPECT_TRUE(bright.addButton()->isEnabled());
    EXPECT_FALSE(bright.levelList()->isEnabled());
    // Unticking disables the timed controls again, even though the timed radio was chosen.
    light.brightnessBox()->setChecked(false);
    EXPECT_FALSE(bright.addButton()->isEnabled());
}

TEST(UsbSettingsDialog, PagesStartFromTheRememberedSettings)
{
    UsbDialogFixture f;
    // With offset mode, a minus sign and 3:45, the offset radio is chosen, its edits are enabled,
    // and the fixed-time controls are disabled.
    f.EditScreen([&](Screen &s) { s.Timing = QStringLiteral("2*-|3:45"); });
    // Only the first comma-separated group has its flag set, so group 0 is ticked with its times
    // and group 1 stays disabled.
    f.EditScreen([&](Screen &s) { s.Switch = QStringLiteral("0*1|07:00|22:15,0|00:00|00:00"); });
    f.EditScreen([&](Screen &s) { s.Brightness = QString::fromUtf8("1*1(最低)"); });
    f.EditScreen([&](Screen &s) { s.ScanFrequency = 7; });
    const auto dialog = f.Open();
    const TimeCalibrationPage &timing = *dialog->timingPage();
    EXPECT_TRUE(timing.timingBox()->isChecked());
    EXPECT_TRUE(timing.offsetRadio()->isChecked());
    EXPECT_EQ(timing.signList()->currentText(), QStringLiteral("-"));
    EXPECT_EQ(timing.hoursEdit()->value(), 3);
    EXPECT_EQ(timing.minutesEdit()->value(), 45);
    EXPECT_TRUE(timing.hoursEdit()->isEnabled());
    EXPECT_FALSE(timing.timePicker()->isEnabled());
    EXPECT_FALSE(timing.fixedLabel()->isEnabled());

    const SwitchSettingWidget &sw = *dialog->switchPage()->controls();
    EXPECT_TRUE(sw.setRadio()->isChecked());
    EXPECT_TRUE(sw.groupBox(0)->isChecked());
    EXPECT_EQ(sw.turnOnPicker(0)->time(), QTime(7, 0));
    EXPECT_EQ(sw.turnOffPicker(0)->time(), QTime(22, 15));
    EXPECT_FALSE(sw.turnOnPicker(1)->isEnabled());
    EXPECT_FALSE(sw.turnOffLabel(1)->isEnabled());

    const BrightnessSettingWidget &bright = *dialog->brightnessPage()->controls();
    EXPECT_TRUE(dialog->brightnessPage()->brightnessBox()->isChecked());
    EXPECT_TRUE(bright.manualRadio()->isChecked());
    // This remembered text selects the level at index 15, the same position that the brightness
    // table below writes as EF.
    EXPECT_EQ(bright.levelList()->currentIndex(), 15);
    EXPECT_TRUE(bright.levelList()->isEnabled());
    EXPECT_EQ(dialog->frequencyPage()->frequencyList()->currentText(), QStringLiteral("7MHz"));

    // The fixed-time radio swaps the enabled controls; unticking clears the choice.
    timing.fixedRadio()->setChecked(true);
    EXPECT_TRUE(timing.timePicker()->isEnabled());
    EXPECT_FALSE(timing.signList()->isEnabled());
    // Unticking clears both radios. Ticking again enables the radios but leaves the picker
    // disabled, because no radio is chosen.
    timing.timingBox()->setChecked(false);
    EXPECT_FALSE(timing.fixedRadio()->isChecked());
    EXPECT_FALSE(timing.offsetRadio()->isChecked());
    EXPECT_FALSE(timing.fixedRadio()->isEnabled());
    EXPECT_FALSE(timing.timePicker()->isEnabled());
    timing.timingBox()->setChecked(true);
    EXPECT_TRUE(timing.fixedRadio()->isEnabled());
    EXPECT_FALSE(timing.timePicker()->isEnabled());
}

TEST(UsbSettingsDialog, OffsetEditsHoldZeroTo255)
{
    UsbDialogFixture f;
    // Offset mode with 0:0 enables both edits and starts the minutes at 0 for the wrap check.
    f.EditScreen([&](Screen &s) { s.Timing = QStringLiteral("2*+|0:0"); });
    const auto dialog = f.Open();
    dialog->show();
    QSpinBox *hours = dialog->timingPage()->hoursEdit();
    QSpinBox *minutes = dialog->timingPage()->minutesEdit();

    // Typing 300 turns into 255 at once.
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, QStringLiteral("300"));
    EXPECT_EQ(hours->value(), 255);
    EXPECT_EQ(hours->text(), QStringLiteral("255"));
    // The up arrow at 255 stays there.
    hours->stepUp();
    EXPECT_EQ(hours->value(), 255);

    // The down arrow at 0 gives 255; from there it counts down.
    ASSERT_EQ(minutes->value(), 0);
    minutes->setFocus();
    // Only the step down from 0 wraps: 0 goes to 255, then 254. Two steps up give 255 and then
    // stay there, with no wrap to 0.
    QTest::keyClick(minutes, Qt::Key_Down);
    EXPECT_EQ(minutes->value(), 255);
    minutes->stepDown();
    EXPECT_EQ(minutes->value(), 254);
    minutes->stepUp();
    minutes->stepUp();
    EXPECT_EQ(minutes->value(), 255);
}

TEST(UsbSettingsDialog, SaveWritesTheRecordOfAFilledInDialog)
{
    UsbDialogFixture f;
    const auto dialog = f.Open();
    TimeCalibrationPage &timing = *dialog->timingPage();
    timing.timingBox()->setChecked(true);
    timing.fixedRadio()->setChecked(true);
    timing.timePicker()->setDateTime(SundayMorning);
    SwitchSettingWidget &sw = *dialog->switchPage()->controls();
    sw.setRadio()->setChecked(true);
    sw.groupBox(1)->setChecked(true);
    sw.turnOnPicker(1)->setTime(QTime(7, 0));
    sw.turnOffPicker(1)->setTime(QTime(22, 15));
    dialog->brightnessPage()->brightnessBox()->setChecked(true);
    BrightnessSettingWidget &bright = *dialog->brightnessPage()->controls();
    bright.timedRadio()->setChecked(true);
    // The runner hands out the entries front first, one per AddEntry call, in place of asking the
    // user; its parent argument is ignored.
    std::deque<TimedBrightnessEntry> entries = {{8, 0, 16}, {20, 0, 4}};
    bright.SetEntryRunner([&entries](QWidget *) -> std::optional<TimedBrightnessEntry> {
        const TimedBrightnessEntry next = entries.front();
        entries.pop_front();
        return next;
    });
    bright.AddEntry();
    bright.AddEntry();
    dialog->frequencyPage()->frequencyList()->setCurrentIndex(4);   // 5MHz

    // Clicking Save goes through the same accept path as accept(), so the record is written and
    // the dialog ends Accepted.
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // 0-7 fixed time: second 15, minute 30, hour 8, day 10, month 3, Sunday 7, year 24.
    // 17-25: group 2 alone, 07:00 to 22:15, then FF FF FF FF and the count 8.
    // 65-71: timed, 08:00 level 16 (00), 20:00 level 4 (255 - 64 = BF). 80: 5MHz is 06.
    EXPECT_EQ(f.WrittenRecord(), Record("01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00",
                                        "01 07 00 16 0F FF FF FF FF 08 00 00 00 00 00 00",
                                        "01 01 08 00 00 14 00 BF FF FF FF FF FF FF FF FF", "06"));
    // The fixed time is not kept in the text, only "1*0". The switch text lists both groups in
    // order, the unset one as zeros. Timed brightness lists its entries after "2*".
    EXPECT_EQ(f.screen().Timing, QStringLiteral("1*0"));
    EXPECT_EQ(f.screen().Switch, QStringLiteral("0*0|00:00|00:00,1|07:00|22:15"));
    EXPECT_EQ(f.screen().Brightness, QStringLiteral("2*08:00|16,20:00|4"));
    // The stored frequency is 5 while byte 80 carries its own code, so the two values are not the
    // same number.
    EXPECT_EQ(f.screen().ScanFrequency, 5);
}

TEST(UsbSettingsDialog, TimeCalibrationChoicesGiveTheirBytesAndText)
{
    struct Case
    {
        const char *name;
        const char *remembered;
        std::function<void(TimeCalibrationPage &)> choose;
        const char *stored;
        std::string bytes0To15;
    };
    // Each case starts from its own remembered Timing text, so the "offset plus" case changes only
    // the sign and numbers. Bytes 14 and 15 carry the hours and minutes (1:30 gives 01 1E, and 400
    // clamped to 255 with 7 gives FF 07), and byte 1 is 01 only for the minus sign.
    const Case cases[] = {
        {"unticked", "1*0", [](TimeCalibrationPage &p) { p.timingBox()->setChecked(false); }, "0*0", NoTiming},
        {"offset minus 1:30", "0*0",
         [](TimeCalibrationPage &p) {
             p.timingBox()->setChecked(true);
             p.offsetRadio()->setChecked(true);
             p.signList()->setCurrentIndex(1);
             p.hoursEdit()->setValue(1);
             p.minutesEdit()->setValue(30);
         },
         "2*-|1:30", "00 01 00 00 00 00 00 00 00 00 00 00 00 00 01 1E"},
        {"offset plus 255:7", "2*-|1:30",
         [](TimeCalibrationPage &p) {
             p.signList()->setCurrentIndex(0);
             p.hoursEdit()->setValue(400);
             p.minutesEdit()->setValue(7);
         },
         "2*+|255:7", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF 07"},
        // Ticked again after unticking: no radio, the remembered text stays.
        {"ticked without a choice", "1*0",
         [](TimeCalibrationPage &p) {
             p.timingBox()->setChecked(false);
             p.timingBox()->setChecked(true);
         },
         "1*0", NoTiming},
    };
    // A fresh fixture per case keeps each remembered text and written record apart; accept() works
    // without showing the dialog.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UsbDialogFixture f;
        f.EditScreen([&](Screen &s) { s.Timing = QString::fromLatin1(c.remembered); });
        const auto dialog = f.Open();
        c.choose(*dialog->timingPage());
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(f.screen().Timing, QString::fromLatin1(c.stored));
        EXPECT_EQ(f.WrittenRecord(), Record(c.bytes0To15, NoSwitch, NoBrightness, "05"));
    }
}

TEST(UsbSettingsDialog, UntickedBrightnessStoresZeroAndKeepsTheInitialBytes)
{
    struct Case
    {
        const char *remembered;
        bool tickedAfterwards;
        const char *stored;
        std::string bytes64To79;
    };
    // Unticking stores "0*0" and writes the default brightness bytes, whatever mode was
    // remembered. A remembered "3*0" stays ticked and keeps its text, but it also writes the
    // default bytes.
    const Case cases[] = {
        {"0*16", false, "0*0", NoBrightness},
        {"2*08:00|16", false, "0*0", NoBrightness},
        // Manual: byte 65 = 0, byte 66 = 16 x position - 1 (position 15: EF, position 1: 0F).
        {"1*1(最低)", true, "1*1(最低)", "01 00 EF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        {"1*15", true, "1*15", "01 00 0F FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        {"3*0", true, "3*0", NoBrightness},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remembered);
        UsbDialogFixture f;
        f.EditScreen([&](Screen &s) { s.Brightness = QString::fromUtf8(c.remembered); });
        const auto dialog = f.Open(UsbSettingsPage::Brightness);
        // Remembered texts with a nonzero mode open with the box already ticked, so the ticked
        // cases need no action; the next check confirms the starting state.
        if (!c.tickedAfterwards)
            dialog->brightnessPage()->brightnessBox()->setChecked(false);
        EXPECT_EQ(dialog->brightnessPage()->brightnessBox()->isChecked(), c.tickedAfterwards);
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(f.screen().Brightness, QString::fromUtf8(c.stored));
        EXPECT_EQ(f.WrittenRecord(), Record(NoTiming, NoSwitch, c.bytes64To79, "05"));
    }
}

TEST(UsbSettingsDialog, TimedBrightnessWithoutEntriesBlocksSave)
{
    UsbDialogFixture f;
    const auto dialog = f.Open(UsbSettingsPage::TimeCalibration);
    dialog->show();
    dialog->brightnessPage()->brightnessBox()->setChecked(true);
    dialog->brightnessPage()->controls()->timedRadio()->setChecked(true);
    dialog->frequencyPage()->frequencyList()->setCurrentIndex(0);
    // Timed brightness without entries stops the save. A message is shown, the dialog stays open
    // and switches to the brightness page, no file is written, and not even the frequency change
    // is stored.
    dialog->saveButton()->click();
    EXPECT_TRUE(f.Showed("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentPage(), UsbSettingsPage::Brightness);
    EXPECT_TRUE(dialog->brightnessPage()->isVisible());
    EXPECT_FALSE(QFile::exists(f.conRomPath()));
    EXPECT_EQ(f.screen().Brightness, QStringLiteral("0*16"));
    EXPECT_EQ(f.screen().ScanFrequency, 4);
}

TEST(UsbSettingsDialog, CancelWritesAndRemembersNothing)
{
    UsbDialogFixture f;
    const auto dialog = f.Open();
    dialog->timingPage()->timingBox()->setChecked(true);
    dialog->timingPage()->fixedRadio()->setChecked(true);
    dialog->brightnessPage()->brightnessBox()->setChecked(true);
    dialog->brightnessPage()->controls()->cancelRadio()->setChecked(true);
    dialog->frequencyPage()->frequencyList()->setCurrentIndex(7);
    // Cancel discards every change: no file is written, the defaults stay on the screen, and no
    // message is shown.
    dialog->cancelButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(f.conRomPath()));
    EXPECT_EQ(f.screen().Timing, QStringLiteral("0*+|1:10"));
    EXPECT_EQ(f.screen().Brightness, QStringLiteral("0*16"));
    EXPECT_EQ(f.screen().ScanFrequency, 4);
    EXPECT_TRUE(f.shown.isEmpty());
}

TEST(UsbSettingsDialog, UnknownFrequencyKeepsTheRememberedValue)
{
    UsbDialogFixture f;
    f.EditScreen([&](Screen &s) { s.ScanFrequency = 0; });
    const auto dialog = f.Open(UsbSettingsPage::ScanFrequency);
    // A remembered frequency with no matching entry leaves the list with no selection (index -1).
    EXPECT_EQ(dialog->frequencyPage()->frequencyList()->currentIndex(), -1);
    dialog->accept();
    // With nothing selected, the remembered 0 is kept rather than overwritten.
    EXPECT_EQ(f.screen().ScanFrequency, 0);
    // Nothing selected gives the code 03, as the dot frequency frame carries it.
    EXPECT_EQ(f.WrittenRecord(), Record(NoTiming, NoSwitch, NoBrightness, "03"));
}

TEST(UsbSettingsDialog, UnwritableRecordIsReportedAndEndsTheDialog)
{
    UsbDialogFixture f;
    // The missing parent folder makes the write fail.
    const QString path = f.folder.filePath(QStringLiteral("missing/ConRom"));
    UsbSettingsDialog dialog(&f.messenger, &f.document, f.screenNode, path, UsbSettingsPage::TimeCalibration);
    dialog.accept();
    // The failed write turns the accept into Rejected, so callers of result() see the failure; the
    // single message names the path in native separators.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(f.shown.size(), 1);
    EXPECT_TRUE(f.shown.front().contains(QDir::toNativeSeparators(path))) << f.shown.front().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
