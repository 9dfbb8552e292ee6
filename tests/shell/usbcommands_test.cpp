/*
 * Drives the main window's USB menu commands end to end and checks what lands in the chosen
 * folder: the ConRom record that the USB settings dialog writes and, for Send, the LedRom image.
 * UsbCommandFixture sets up a USB-mode screen with one subtitle item and pins the sender's build
 * clock to Now. It swaps the folder browser and the modal dialog runner for callbacks that record
 * each title, start folder, opened page and ConRom path. The callbacks read `chosenFolder` and
 * `fill` only when a command runs, so tests set these before triggering and may change them
 * between triggers.
 */
#include "items/subtitleitem.h"
#include "items/fontsubstitution.h"
#include "persistence/menulayout.h"
#include "persistence/projectfile.h"
#include "screendata/removabledrives.h"
#include "shell/brightnesspage.h"
#include "shell/timecalibrationpage.h"
#include "shell/usbsettingsdialog.h"

#include "cli/clirun.h"
#include "hex.h"
#include "shellfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sunday 2024-03-10 08:30:15: the build time of the images and the fixed
// calibration time of the dialog.
const QDateTime Now(QDate(2024, 3, 10), QTime(8, 30, 15));

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing ConRom shows up as a hex
    // mismatch instead of an exception.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every folder under `root` lies on a removable drive.
class RemovableRoot : public RemovableDrives
{
public:
    explicit RemovableRoot(QString root) : m_root(std::move(root)) {}
    // The list holds exactly one mount point, so a folder that is not under `m_root` counts as not
    // on a removable drive; a root that does not exist makes every folder non-removable.
    QStringList MountPoints() const override { return {m_root}; }

private:
    QString m_root;
};

// The default USB disk screen with one subtitle area; the folder browser answers
// with a temporary folder and the USB settings dialog is filled by `fill` (false:
// cancelled) instead of running modally.
struct UsbCommandFixture : ShellFixture
{
    // Stands in for the USB drive: LedRom and ConRom are expected directly inside it, and it is
    // removed with the fixture, so each test starts with an empty drive.
    QTemporaryDir disk;
    QStringList chooserTitles;
    QStringList chooserStarts;
    // Returned by the chooser on every call; the constructor points it at `disk`, and an empty
    // string acts as a cancelled browser, after which no dialog opens.
    QString chosenFolder;
    // When this is empty or returns false, the runner rejects the dialog without accepting it, so
    // nothing is saved.
    std::function<bool(UsbSettingsDialog &)> fill;
    // Both lists are filled before `fill` runs, so dialogs that end up cancelled are still
    // counted, one entry per opening, in order.
    std::vector<UsbSettingsPage> openedPages;
    std::vector<QString> openedPaths;

    UsbCommandFixture()
    {
        chosenFolder = disk.path();
        // The faces the editor and the command-line tool both draw item text with.
        InstallFontSubstitutions();
        // USB communication is the mode under test; the power commands are checked to be disabled
        // in it.
        doc().EditScreen(doc().CurrentScreen(), [](Screen &s) { s.CommMode = CommUsb; });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        const Item *item = doc().AddItem(doc().area(areaNode)).value;
        doc().EditItem(item, [](Item &i) {
            i.text = QStringLiteral("Brivane");
            i.Render();
        });
        // A fixed build clock makes the image depend only on the project, so it can be compared
        // byte for byte with the command-line tool run with `--now` at the same instant.
        window->sender()->SetBuildClock([] { return Now; });
        window->services().SetFolderChooser([this](const QString &title, const QString &startFolder) {
            chooserTitles << title;
            chooserStarts << startFolder;
            return chosenFolder;
        });
        window->services().SetDialogRunner([this](QDialog &dialog) {
            // Only the USB settings dialog is driven; any other dialog is rejected unseen and
            // leaves the recorded lists untouched.
            auto *usb = qobject_cast<UsbSettingsDialog *>(&dialog);
            if (!usb)
                return int(QDialog::Rejected);
            openedPages.push_back(usb->currentPage());
            openedPaths.push_back(usb->conRomPath());
            if (!fill || !fill(*usb))
                return int(QDialog::Rejected);
            // accept() runs the dialog's save, which writes ConRom and stores the settings;
            // returning result() afterwards passes on a save that failed and turned into Rejected.
            usb->accept();
            return usb->result();
        });
    }
    // Looked up again on each call, so it shows the Timing and Brightness strings the dialog
    // stored after opening.
    const Screen &screen() { return *doc().screen(doc().CurrentScreen()); }
    QString ledRomPath() const { return QDir(disk.path()).filePath(QStringLiteral("LedRom")); }
    QString conRomPath() const { return QDir(disk.path()).filePath(QStringLiteral("ConRom")); }
};

// Fixed-time calibration at Now, brightness unticked, everything else as remembered.
bool FixedTimeAtNow(UsbSettingsDialog &dialog)
{
    // The box is ticked first because the radios and picker are disabled while it is unticked, and
    // unticking clears the radio choice.
    dialog.timingPage()->timingBox()->setChecked(true);
    dialog.timingPage()->fixedRadio()->setChecked(true);
    dialog.timingPage()->timePicker()->setDateTime(Now);
    return true;
}

// The record of FixedTimeAtNow over the default settings: bytes 0-7 the time, the
// switch cancelled (17-25 zero), the brightness not chosen, 4MHz (05).
const char *const FixedTimeRecord =
    "01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00 "
    "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
    "05";

} // namespace

// Send asks for the folder once, opens the dialog on the time calibration page, writes the record,
// reports completion, and writes an image identical to the command-line tool's.
TEST(UsbCommands, SendWritesTheImageOfTheImageCommandAndTheRecord)
{
    UsbCommandFixture f;
    f.fill = FixedTimeAtNow;
    f.window->Trigger(MenuCommand::Send);

    ASSERT_EQ(f.chooserTitles.size(), 1);
    EXPECT_EQ(f.chooserTitles.front(), f.messenger().Text(QStringLiteral("USBSelectDlg"), QStringLiteral("SelectUDisk")));
    // Guards against a missing language key, where both sides of the previous comparison could be
    // the same empty text.
    EXPECT_FALSE(f.chooserTitles.front().isEmpty());
    ASSERT_EQ(f.openedPages.size(), 1u);
    EXPECT_EQ(f.openedPages.front(), UsbSettingsPage::TimeCalibration);
    EXPECT_EQ(f.openedPaths.front(), f.conRomPath());
    EXPECT_TRUE(f.Showed("SaveTheProgramCompleted"));
    EXPECT_EQ(ToHex(ReadFile(f.conRomPath())), FixedTimeRecord);
    // A fixed-time choice is remembered as "1*0" without the picked time; the unticked brightness
    // page is remembered as "0*0".
    EXPECT_EQ(f.screen().Timing, QStringLiteral("1*0"));
    EXPECT_EQ(f.screen().Brightness, QStringLiteral("0*0"));

    // The same project and screen through the command-line tool, at the same time.
    QTemporaryDir other;
    const QString projectPath = other.filePath(QStringLiteral("p.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(f.doc(), projectPath, false), ProjectFileError::None);
    const QString imagePath = other.filePath(QStringLiteral("image.bin"));
    const CliRun run = RunCli({QStringLiteral("image"), projectPath, QStringLiteral("-o"), imagePath, QStringLiteral("--now"),
                               Now.toString(Qt::ISODate)});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QByteArray ledRom = ReadFile(f.ledRomPath());
    // If both reads failed, they would compare equal as empty arrays; a size above 64 proves an
    // image was really written.
    EXPECT_GT(ledRom.size(), 64);
    EXPECT_EQ(ledRom, ReadFile(imagePath));

}

TEST(UsbCommands, CancelledFolderOrDialogWritesNothing)
{
    UsbCommandFixture f;
    // An empty answer from the browser ends the command before the dialog, so only the chooser
    // title is recorded.
    f.chosenFolder.clear();
    f.fill = FixedTimeAtNow;
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.chooserTitles.size(), 1);
    EXPECT_TRUE(f.openedPages.empty());

    f.chosenFolder = f.disk.path();
    // Without `fill`, the dialog is rejected: neither file appears, no message is shown, and
    // Timing keeps its default "0*+|1:10".
    f.fill = nullptr;
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.openedPages.size(), 1u);
    EXPECT_FALSE(QFile::exists(f.ledRomPath()));
    EXPECT_FALSE(QFile::exists(f.conRomPath()));
    EXPECT_TRUE(f.shownTexts.isEmpty());
    EXPECT_EQ(f.screen().Timing, QStringLiteral("0*+|1:10"));
}

// Each settings command opens the dialog on its own page but saves only ConRom, with no image and
// no completion message. The record equals Send's because FixedTimeAtNow fills the timing page
// whichever page is shown.
TEST(UsbCommands, SettingCommandsOpenTheirPageAndWriteOnlyTheRecord)
{
    struct Case
    {
        int commandId;
        UsbSettingsPage page;
    };
    const Case cases[] = {
        {MenuCommand::TimeCalibration, UsbSettingsPage::TimeCalibration},
        {MenuCommand::TimedSwitch, UsbSettingsPage::PowerSwitch},
        {MenuCommand::Brightness, UsbSettingsPage::Brightness},
        {MenuCommand::DotFrequency, UsbSettingsPage::ScanFrequency},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandId);
        // A new fixture per case gives a fresh empty drive, so a file from one command cannot
        // satisfy the next case.
        UsbCommandFixture f;
        f.fill = FixedTimeAtNow;
        EXPECT_TRUE(f.window->action(c.commandId)->isEnabled());
        f.window->Trigger(c.commandId);
        ASSERT_EQ(f.openedPages.size(), 1u);
        EXPECT_EQ(f.openedPages.front(), c.page);
        EXPECT_EQ(ToHex(ReadFile(f.conRomPath())), FixedTimeRecord);
        EXPECT_FALSE(QFile::exists(f.ledRomPath()));
        EXPECT_FALSE(f.Showed("SaveTheProgramCompleted"));
    }
}

TEST(UsbCommands, PowerOnAndOffHaveNoUsbForm)
{
    UsbCommandFixture f;
    for (int command : {MenuCommand::PowerOn, MenuCommand::PowerOff}) {
        EXPECT_FALSE(f.window->action(command)->isEnabled());
        // Calling the controller command directly, which bypasses the disabled action, still opens
        // neither the browser nor the dialog.
        f.window->commands().RunControllerCommand(command);
    }
    EXPECT_TRUE(f.chooserTitles.isEmpty());
    EXPECT_TRUE(f.openedPages.empty());
}

TEST(UsbCommands, RemembersTheFolderOnlyWhileItIsOnARemovableDrive)
{
    UsbCommandFixture f;
    f.fill = [](UsbSettingsDialog &) { return false; };
    f.window->Trigger(MenuCommand::DotFrequency);
    // The folder is remembered even though the dialog was cancelled.
    EXPECT_EQ(f.window->communicationWindows().usbFolder().remembered(), f.disk.path());
    // A temporary folder is not on a removable drive: the browser opens again.
    f.window->services().SetRemovableDrives(std::make_unique<RemovableRoot>(QStringLiteral("/nonexistent-usb")));
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_EQ(f.chooserTitles.size(), 2);
    // On a removable drive it is used without asking.
    f.window->services().SetRemovableDrives(std::make_unique<RemovableRoot>(f.disk.path()));
    // Changing the answer proves the browser is not consulted: the third dialog still targets
    // ConRom in `disk`, and the title count stays at two.
    f.chosenFolder = QStringLiteral("/elsewhere");
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_EQ(f.chooserTitles.size(), 2);
    ASSERT_EQ(f.openedPaths.size(), 3u);
    EXPECT_EQ(f.openedPaths.back(), f.conRomPath());
}

TEST(UsbCommands, TheBrowserOpensAtTheFolderChosenInAnEarlierSession)
{
    QString chosen;
    {
        UsbCommandFixture f;
        f.fill = [](UsbSettingsDialog &) { return false; };
        f.window->Trigger(MenuCommand::DotFrequency);
        // In the first session, nothing is remembered, so the browser starts from an empty folder.
        ASSERT_EQ(f.chooserStarts, QStringList{QString()});
        chosen = f.disk.path();
        // The next session, over the same data directory.
        f.window.reset();
        f.window = std::make_unique<MainWindow>();
        f.window->messenger()->SetPresenter([](const QString &, const QString &, MessageStyle) { return MessageAnswer::Ok; });
        // A non-removable remembered folder makes the new window open the browser, whose start
        // folder shows what the first session stored.
        f.window->services().SetRemovableDrives(std::make_unique<RemovableRoot>(QStringLiteral("/nonexistent-usb")));
        f.window->services().SetFolderChooser([&f](const QString &, const QString &startFolder) {
            f.chooserStarts << startFolder;
            // An empty answer ends the command after the start folder is recorded.
            return QString();
        });
        f.window->StartUpLoad();
        f.window->Trigger(MenuCommand::DotFrequency);
        EXPECT_EQ(f.chooserStarts, (QStringList{QString(), chosen}));
    }
}

TEST(UsbCommands, UnwritableImageIsReportedWithoutTheCompletedText)
{
    UsbCommandFixture f;
    f.fill = FixedTimeAtNow;
    // A folder named LedRom makes the image write fail after the dialog has already saved ConRom.
    ASSERT_TRUE(QDir(f.disk.path()).mkdir(QStringLiteral("LedRom")));   // a folder where the file should go
    f.window->Trigger(MenuCommand::Send);
    EXPECT_FALSE(f.Showed("SaveTheProgramCompleted"));
    ASSERT_EQ(f.shownTexts.size(), 1);
    // The one message names the failed file in native separators, which the streamed text shows on
    // failure.
    EXPECT_TRUE(f.shownTexts.front().contains(QDir::toNativeSeparators(f.ledRomPath()))) << f.shownTexts.front().toStdString();
    // The record written by the dialog stays.
    EXPECT_EQ(ToHex(ReadFile(f.conRomPath())), FixedTimeRecord);
}
