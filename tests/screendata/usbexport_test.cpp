/*
 * Tests the path from a screen to a USB stick. SystemRemovableDrives reads a mountinfo file and a
 * sys/block tree to find removable mounts. UsbFolder remembers the chosen folder only while it
 * stays on one. UsbExport::SaveSettings writes the ConRom record and stores the choices back into
 * the Screen record. ExportScreen writes LedRom and ConRom together. RunCommand chains folder
 * choice, the settings dialog and, for Send only, the image. UsbScreen supplies a one-item screen
 * whose remembered settings produce ExpectedConRom, and the fixed build time keeps every byte
 * comparison repeatable.
 */
#include "screendata/usbexport.h"

#include "hex.h"
#include "screendata/conrom.h"
#include "screendata/screendatafixture.h"
#include "screendata/systemremovabledrives.h"
#include "screendata/usbfolder.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Removable drives mounted where the test says.
class FakeRemovableDrives : public RemovableDrives
{
public:
    // Returns exactly what the test stored in mountPoints, so a test can plug a disk in or pull it
    // out by editing the list.
    QStringList MountPoints() const override { return mountPoints; }
    QStringList mountPoints;
};

// True only when the file opened and every byte of text was written.
bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// An unreadable or missing file reads as an empty array, so comparisons fail instead of throwing.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ToBytes(const std::vector<quint8> &image)
{
    // Copies the builder's bytes into a QByteArray so they compare directly with a file read by
    // ReadFile.
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// The fixed build time every export and record in this file uses.
QDateTime Sunday20240310() { return QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)); }

// A 64 x 16 screen with one static item (a red top row) and these remembered settings.
struct UsbScreen
{
    SampleProject project;
    NodeId screen = NoNode;

    UsbScreen()
    {
        screen = project.AddScreen(64, 16);
        // One program with one full-screen subtitle area holding a single 64 x 16 FakeItem.
        FakeItem &item = project.AddItem(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}), 64, 16);
        item.effect = StaticEffect;
        // The temporary QPainter is destroyed at the end of the statement, so the red row is
        // finished in contentBitmap before anything reads it.
        QPainter(&item.contentBitmap).fillRect(0, 0, 64, 1, QColor(255, 0, 0));
        Screen &record = project.screen(screen);
        // These remembered timing, switch, brightness and scan settings are what ExportScreen and
        // the dialogs below turn into ExpectedConRom.
        record.Timing = QStringLiteral("1*0");
        record.Switch = QStringLiteral("0*1|07:00|22:00,0|00:00|00:00");
        record.Brightness = QStringLiteral("2*08:00|16,20:00|4");
        record.ScanFrequency = 4;
    }

    std::vector<quint8> Image(const QDateTime &time) const
    {
        std::vector<quint8> image;
        // The builder's clock returns the given time, so this image matches what ExportScreen
        // builds at the same moment.
        ScreenDataBuilder builder(*project.document, [time] { return time; });
        // The check is made inside the helper, so a failed build shows up in every test that calls
        // Image.
        EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
        return image;
    }
};

// The record of UsbScreen's remembered settings at Sunday20240310.
const char *const ExpectedConRom =
    "01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00 "
    "01 07 00 16 00 FF FF FF FF 08 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "01 01 08 00 00 14 00 BF FF FF FF FF FF FF FF FF "
    "05";

} // namespace

TEST(SystemRemovableDrives, FindsMountsOfRemovableDisksAndTheirPartitions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    // Builds a fake sys/block tree and mount folders under a temporary root; "my disk" and "my
    // diskette" share a prefix on purpose.
    for (const char *folder : {"sys/block/sda/sda1", "sys/block/sdb/sdb1", "sys/block/sdc", "sys/block/mmcblk0/mmcblk0p1",
                               "mnt/root", "mnt/my disk/sub", "mnt/stick", "mnt/card", "mnt/my diskette"})
        ASSERT_TRUE(root.mkpath(QString::fromUtf8(folder)));
    // sdb and sdc are marked removable; sda and mmcblk0 are not, so their partitions must not
    // count.
    ASSERT_TRUE(WriteText(root.filePath(QStringLiteral("sys/block/sda/removable")), "0\n"));
    ASSERT_TRUE(WriteText(root.filePath(QStringLiteral("sys/block/sdb/removable")), "1\n"));
    ASSERT_TRUE(WriteText(root.filePath(QStringLiteral("sys/block/sdc/removable")), "1\n"));
    ASSERT_TRUE(WriteText(root.filePath(QStringLiteral("sys/block/mmcblk0/removable")), "0\n"));
    const QByteArray mnt = root.filePath(QStringLiteral("mnt")).toUtf8();
    // Mount points in mountinfo escape a space as \040; the tmpfs and proc entries have no block
    // device, and the malformed line must simply be skipped.
    const QByteArray mountInfo =
        "22 1 8:1 / " + mnt + "/root rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / " + mnt + "/my\\040disk rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw,fmask=0022\n"
        "41 22 8:32 / " + mnt + "/stick rw - vfat /dev/sdc rw\n"
        "42 22 179:1 / " + mnt + "/card rw - vfat /dev/mmcblk0p1 rw\n"
        "43 22 0:40 / " + mnt + "/my\\040diskette rw - tmpfs tmpfs rw\n"
        "44 22 0:41 / /proc rw - proc proc rw\n"
        "malformed line\n";
    ASSERT_TRUE(WriteText(root.filePath(QStringLiteral("mountinfo")), mountInfo));

    // Both the mountinfo file and the sys/block root are given as paths, so the test never touches
    // the real system.
    const SystemRemovableDrives drives(root.filePath(QStringLiteral("mountinfo")), root.filePath(QStringLiteral("sys/block")));
    // A partition maps to the disk folder that contains it; a whole disk maps to itself.
    EXPECT_EQ(drives.DiskOf(QStringLiteral("sdb1")), QStringLiteral("sdb"));
    EXPECT_EQ(drives.DiskOf(QStringLiteral("sdc")), QStringLiteral("sdc"));
    // A name that tries to leave sys/block gives no disk at all.
    EXPECT_EQ(drives.DiskOf(QStringLiteral("../sdb")), QString());
    // Only the sdb1 mount, with its space unescaped, and the whole-disk sdc mount count, in
    // mountinfo order.
    EXPECT_EQ(drives.MountPoints(), (QStringList{QString::fromUtf8(mnt + "/my disk"), QString::fromUtf8(mnt + "/stick")}));

    struct Case { const char *folder; bool removable; };
    const Case cases[] = {
        {"mnt/my disk", true},   {"mnt/my disk/sub", true}, {"mnt/stick", true}, {"mnt/root", false},
        {"mnt/card", false},     {"mnt/my diskette", false}, {"mnt/my disk/gone", false}, {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        // An empty case string stands for an empty QString, which is never on a removable drive.
        const QString folder = *c.folder ? root.filePath(QString::fromUtf8(c.folder)) : QString();
        EXPECT_EQ(drives.IsOnRemovableDrive(folder), c.removable);
    }
    // A mountinfo file that does not exist yields no mount points rather than an error.
    EXPECT_TRUE(SystemRemovableDrives(root.filePath(QStringLiteral("none")), root.filePath(QStringLiteral("sys/block")))
                    .MountPoints()
                    .isEmpty());
}

TEST(UsbFolder, UsesTheRememberedFolderOnlyWhileItIsOnARemovableDrive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stick = dir.filePath(QStringLiteral("stick"));
    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(stick) && QDir().mkpath(other));
    FakeRemovableDrives drives;
    drives.mountPoints = {stick};
    int browsed = 0;
    QString answer = stick;
    // Counts each time Choose has to ask, and answers with whatever answer holds at that moment.
    const UsbFolder::Browse browse = [&] { ++browsed; return answer; };

    UsbFolder folder;
    // Nothing is remembered yet, so Choose asks and remembers the answer.
    EXPECT_EQ(folder.Choose(drives, browse), stick);   // nothing remembered: asks
    EXPECT_EQ(browsed, 1);
    // The remembered folder is still under a listed mount point, so Choose returns it without
    // asking.
    EXPECT_EQ(folder.Choose(drives, browse), stick);   // remembered, still removable
    EXPECT_EQ(browsed, 1);

    // The disk is gone: asks again, and cancelling keeps what was remembered.
    drives.mountPoints.clear();
    answer.clear();
    // The empty answer stands for a cancelled dialog: Choose returns empty and leaves the
    // remembered folder as it was.
    EXPECT_EQ(folder.Choose(drives, browse), QString());
    EXPECT_EQ(browsed, 2);
    EXPECT_EQ(folder.remembered(), stick);

    // A folder chosen on a fixed drive is remembered, but asked for again next time.
    answer = other;
    EXPECT_EQ(folder.Choose(drives, browse), other);
    EXPECT_EQ(folder.remembered(), other);
    // The remembered folder is not on a removable drive, so the fourth call asks again, even
    // though it returns the same folder.
    EXPECT_EQ(folder.Choose(drives, browse), other);
    EXPECT_EQ(browsed, 4);
}

TEST(UsbExport, FilePaths)
{
    EXPECT_EQ(UsbExport::LedRomPath(QStringLiteral("/media/usb")), QStringLiteral("/media/usb/LedRom"));
    // A trailing slash on the folder does not double the separator.
    EXPECT_EQ(UsbExport::ConRomPath(QStringLiteral("/media/usb/")), QStringLiteral("/media/usb/ConRom"));
}

TEST(UsbExport, SaveSettingsStoresTheChoicesAndWritesTheRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbScreen usb;
    const QString conRom = dir.filePath(QStringLiteral("ConRom"));
    ControllerSettings settings = ControllerSettings::FromScreen(*usb.project.document->screen(usb.screen));
    // Picks timing mode Offset with its fields set to true, 1 and 30; the screen below stores this
    // as "2*-|1:30".
    settings.timing = {TimingMode::Offset, true, 1, 30};
    // An unticked page is stored as "0*0" and gives the record its not-set bytes.
    settings.brightness = {BrightnessMode::NotSet, 0, {}};   // the brightness page unticked
    settings.scanFrequency = 5;

    ASSERT_TRUE(UsbExport::SaveSettings(*usb.project.document, usb.screen, settings, Sunday20240310(), conRom).ok());
    EXPECT_EQ(ToHex(ReadFile(conRom)),
              "00 01 00 00 00 00 00 00 00 00 00 00 00 00 01 1E "
              "01 07 00 16 00 FF FF FF FF 08 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "01 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
              "06");
    const Screen &screen = *usb.project.document->screen(usb.screen);
    EXPECT_EQ(screen.Timing, QStringLiteral("2*-|1:30"));
    // Switch keeps its remembered value, since the settings were read from the screen and only
    // timing, brightness and scan frequency were changed.
    EXPECT_EQ(screen.Switch, QStringLiteral("0*1|07:00|22:00,0|00:00|00:00"));
    EXPECT_EQ(screen.Brightness, QStringLiteral("0*0"));
    EXPECT_EQ(screen.ScanFrequency, 5);
}

TEST(UsbExport, SaveSettingsCanKeepTheRememberedTiming)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbScreen usb;
    usb.project.screen(usb.screen).Timing = QStringLiteral("2*+|3:4");
    const QString conRom = dir.filePath(QStringLiteral("ConRom"));
    ControllerSettings settings = ControllerSettings::FromScreen(*usb.project.document->screen(usb.screen));
    // A default timing means the timing page was ticked without a choice, so the record's first 16
    // bytes stay zero.
    settings.timing = {};   // ticked without a choice: the record says not chosen
    settings.scanFrequency = 2;
    ASSERT_TRUE(
        UsbExport::SaveSettings(*usb.project.document, usb.screen, settings, Sunday20240310(), conRom, true).ok());
    EXPECT_EQ(ToHex(ReadFile(conRom).left(16)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    const Screen &screen = *usb.project.document->screen(usb.screen);
    EXPECT_EQ(screen.Timing, QStringLiteral("2*+|3:4"));
    EXPECT_EQ(screen.ScanFrequency, 2);
}

TEST(UsbExport, SaveSettingsRefusesTimedBrightnessWithoutEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbScreen usb;
    const QString conRom = dir.filePath(QStringLiteral("ConRom"));
    ControllerSettings settings;
    settings.brightness = {BrightnessMode::Timed, 0, {}};
    // Timed brightness with no entries is refused before any file is opened: no ConRom appears and
    // the screen's brightness string is untouched.
    const UsbExportResult result = UsbExport::SaveSettings(*usb.project.document, usb.screen, settings, Sunday20240310(), conRom);
    EXPECT_EQ(result.error, UsbExportError::TimedBrightnessWithoutEntries);
    EXPECT_FALSE(QFile::exists(conRom));
    EXPECT_EQ(usb.project.document->screen(usb.screen)->Brightness, QStringLiteral("2*08:00|16,20:00|4"));

    // A record that cannot be written is reported with its path.
    settings.brightness = {BrightnessMode::Manual, 0, {}};
    const QString missing = dir.filePath(QStringLiteral("gone/ConRom"));
    // No screen node is passed here, yet the write is still attempted; the folder gone does not
    // exist, so the file cannot be created and its path is reported.
    const UsbExportResult unwritable = UsbExport::SaveSettings(*usb.project.document, NoNode, settings, Sunday20240310(), missing);
    EXPECT_EQ(unwritable.error, UsbExportError::FileNotWritten);
    EXPECT_EQ(unwritable.filePath, missing);
}

TEST(UsbExport, ExportScreenWritesTheImageAndTheRememberedSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbScreen usb;
    // Writes both files into the folder in one call.
    const UsbExportResult result = UsbExport::ExportScreen(*usb.project.document, usb.screen, dir.path(), Sunday20240310());
    ASSERT_TRUE(result.ok());
    // LedRom holds exactly the image the builder makes at the same build time.
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("LedRom"))), ToBytes(usb.Image(Sunday20240310())));
    EXPECT_EQ(ToHex(ReadFile(dir.filePath(QStringLiteral("ConRom")))), ExpectedConRom);
}

TEST(UsbExport, ExportScreenWritesNothingWhenTheImageOrTheSettingsFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        SampleProject project;
        const NodeId screen = project.AddScreen(64, 16);
        project.AddProgram(screen);   // a program without areas
        // The build is refused for the area-less program, and its ScreenDataError is passed up
        // inside result.build.
        const UsbExportResult result = UsbExport::ExportScreen(*project.document, screen, dir.path(), Sunday20240310());
        EXPECT_EQ(result.error, UsbExportError::BuildFailed);
        EXPECT_EQ(result.build.error, ScreenDataError::ProgramWithoutAreas);
    }
    {
        UsbScreen usb;
        // Timed brightness with an empty list of entries; this fails in the settings, after the
        // image has been built.
        usb.project.screen(usb.screen).Brightness = QStringLiteral("2*");
        EXPECT_EQ(UsbExport::ExportScreen(*usb.project.document, usb.screen, dir.path(), Sunday20240310()).error,
                  UsbExportError::TimedBrightnessWithoutEntries);
    }
    {
        SampleProject empty;
        EXPECT_EQ(UsbExport::ExportScreen(*empty.document, NoNode, dir.path(), Sunday20240310()).error,
                  UsbExportError::NoScreen);
    }
    // None of the three failures leaves a file behind, even the one that fails after the image is
    // built.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(UsbExport, EachCommandOpensItsPageAndOnlySendWritesTheImage)
{
    struct Case { UsbCommand command; UsbSettingsPage page; bool ledRom; };
    const Case cases[] = {
        {UsbCommand::Send, UsbSettingsPage::TimeCalibration, true},
        {UsbCommand::TimeCalibration, UsbSettingsPage::TimeCalibration, false},
        {UsbCommand::TimedSwitch, UsbSettingsPage::PowerSwitch, false},
        {UsbCommand::Brightness, UsbSettingsPage::Brightness, false},
        {UsbCommand::DotFrequency, UsbSettingsPage::ScanFrequency, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.command));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        UsbScreen usb;
        FakeRemovableDrives drives;
        // The temporary folder is listed as a removable mount and remembered, so no command needs
        // to ask for a folder.
        drives.mountPoints = {dir.path()};
        UsbFolder folder;
        folder.SetRemembered(dir.path());
        QString dialogPath;
        std::optional<UsbSettingsPage> dialogPage;
        UsbExport::Hooks hooks;
        // Fails the test if called, since the remembered folder is still on a removable drive.
        hooks.browseFolder = [] { ADD_FAILURE() << "asked for a folder"; return QString(); };
        // The dialog saves the screen's settings as they are.
        hooks.runSettingsDialog = [&](const QString &path, UsbSettingsPage page) {
            dialogPath = path;
            dialogPage = page;
            const ControllerSettings settings = ControllerSettings::FromScreen(*usb.project.document->screen(usb.screen));
            return UsbExport::SaveSettings(*usb.project.document, usb.screen, settings, Sunday20240310(), path).ok();
        };
        const UsbExportResult result = UsbExport::RunCommand(c.command, *usb.project.document, usb.screen, folder, drives,
                                                             hooks, [] { return Sunday20240310(); });
        EXPECT_TRUE(result.ok());
        // Every command hands the dialog the same ConRom path in the chosen folder.
        EXPECT_EQ(dialogPath, QDir(dir.path()).filePath(QStringLiteral("ConRom")));
        EXPECT_EQ(dialogPage, c.page);
        EXPECT_EQ(ToHex(ReadFile(dialogPath)), ExpectedConRom);
        const QString ledRom = QDir(dir.path()).filePath(QStringLiteral("LedRom"));
        // Only Send builds and writes LedRom; the other commands leave it absent.
        EXPECT_EQ(QFile::exists(ledRom), c.ledRom);
        if (c.ledRom) {
            EXPECT_EQ(ReadFile(ledRom), ToBytes(usb.Image(Sunday20240310())));
        }
    }
}

TEST(UsbExport, CancellingTheFolderOrTheDialogWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbScreen usb;
    FakeRemovableDrives drives;
    UsbFolder folder;
    int dialogs = 0;
    UsbExport::Hooks hooks;
    // An empty folder choice cancels before the dialog is ever opened.
    hooks.browseFolder = [] { return QString(); };
    // Counts dialogs and always cancels, so nothing is written.
    hooks.runSettingsDialog = [&](const QString &, UsbSettingsPage) { ++dialogs; return false; };
    EXPECT_EQ(UsbExport::RunCommand(UsbCommand::Send, *usb.project.document, usb.screen, folder, drives, hooks).error,
              UsbExportError::Cancelled);
    EXPECT_EQ(dialogs, 0);

    hooks.browseFolder = [&] { return dir.path(); };
    // The folder is on no listed drive, yet it is used because the user chose it; the dialog then
    // cancels.
    EXPECT_EQ(UsbExport::RunCommand(UsbCommand::Send, *usb.project.document, usb.screen, folder, drives, hooks).error,
              UsbExportError::Cancelled);
    EXPECT_EQ(dialogs, 1);
    // A cancelled dialog leaves the folder with neither file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(UsbExport, AFailedBuildLeavesTheRecordTheDialogWrote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    // A program without areas, so the image cannot be built.
    project.AddProgram(screen);
    FakeRemovableDrives drives;
    UsbFolder folder;
    UsbExport::Hooks hooks;
    hooks.browseFolder = [&] { return dir.path(); };
    // The dialog writes ConRom with default settings and reports success, so the command goes on
    // to build the image.
    hooks.runSettingsDialog = [&](const QString &path, UsbSettingsPage) {
        return UsbExport::SaveSettings(*project.document, screen, ControllerSettings(), Sunday20240310(), path).ok();
    };
    const UsbExportResult result = UsbExport::RunCommand(UsbCommand::Send, *project.document, screen, folder, drives, hooks);
    EXPECT_EQ(result.error, UsbExportError::BuildFailed);
    // The dialog runs before the build, so its ConRom stays even though LedRom is never written.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ConRom"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("LedRom"))));
}
