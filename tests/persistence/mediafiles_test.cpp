/*
 * Checks how MediaFiles names, creates and resolves media files in the Project folder of the data
 * directory. Each test points the data directory at a fresh temporary folder through
 * DataDirectoryScope, so names taken in one test never collide with another's. A name is the year,
 * unpadded month, day and hour run together, and a bracketed counter is added when that name is
 * already taken.
 */
#include "persistence/mediafiles.h"

#include "persistence/datadirectory.h"

#include "tempdatadir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Q(const char *text) { return QString::fromUtf8(text); }

// Makes `dir` the data directory for the life of the object.
struct DataDirectoryScope
{
    explicit DataDirectoryScope(const TempDataDir &dir) { SetDataDirectory(dir.path()); }
    // Resets to the current working directory, not to whatever data directory was set before the
    // scope began.
    ~DataDirectoryScope() { SetDataDirectory(QDir::currentPath()); }
};

} // namespace

TEST(MediaFiles, NewFilesAreNamedAfterTheHourAndCountedWhenTaken)
{
    TempDataDir dir;
    const DataDirectoryScope scope(dir);
    const QDateTime now(QDate(2024, 3, 10), QTime(8, 30));
    // 10 March 2024 at 08:30 gives 2024, 3, 10 and 8 joined as 20243108. The second call finds
    // that file already there and adds (1).
    EXPECT_EQ(MediaFiles::CreateDatedFile(now, Q(".rtf")), std::optional<QString>(Q("Project/20243108.rtf")));
    EXPECT_EQ(MediaFiles::CreateDatedFile(now, Q(".rtf")), std::optional<QString>(Q("Project/20243108(1).rtf")));
    // A name only chosen is not taken; a created one is.
    EXPECT_EQ(MediaFiles::NewDatedFile(now, Q(".rtf")), std::optional<QString>(Q("Project/20243108(2).rtf")));
    // NewDatedFile only chose (2) and created nothing, so CreateDatedFile lands on that same name
    // and takes it.
    EXPECT_EQ(MediaFiles::CreateDatedFile(now, Q(".rtf")), std::optional<QString>(Q("Project/20243108(2).rtf")));
    // Another extension is another name; no padding of month, day or hour.
    EXPECT_EQ(MediaFiles::CreateDatedFile(now, Q(".tab")), std::optional<QString>(Q("Project/20243108.tab")));
    // 1 December at 23:00 gives 2024, 12, 1 and 23, which is 202412123. The minutes play no part.
    EXPECT_EQ(MediaFiles::CreateDatedFile(QDateTime(QDate(2024, 12, 1), QTime(23, 0)), Q(".rtf")),
              std::optional<QString>(Q("Project/202412123.rtf")));
    // Every created name exists as an empty file, including the one first offered by NewDatedFile.
    for (const char *name : {"20243108.rtf", "20243108(1).rtf", "20243108(2).rtf", "20243108.tab", "202412123.rtf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(dir.filePath(Q("Project/") + Q(name))));
        EXPECT_EQ(dir.ReadFile(Q("Project/") + Q(name)), QByteArray());
    }
}

TEST(MediaFiles, HeldPathsResolveFromTheDataDirectory)
{
    TempDataDir dir;
    const DataDirectoryScope scope(dir);
    // Backslash separators in a held path are accepted, and the path resolves against the data
    // directory.
    EXPECT_EQ(MediaFiles::Resolve(Q("Project\\20243108.rtf")), dir.filePath(Q("Project/20243108.rtf")));
    EXPECT_EQ(MediaFiles::Resolve(Q("Project/a.png")), dir.filePath(Q("Project/a.png")));
    // An absolute path comes back unchanged.
    EXPECT_EQ(MediaFiles::Resolve(Q("/tmp/elsewhere/a.gif")), Q("/tmp/elsewhere/a.gif"));
}

TEST(MediaFiles, NothingIsCreatedWhereTheProjectFolderCannotBeMade)
{
    TempDataDir dir;
    const DataDirectoryScope scope(dir);
    // A plain file where the folder should be.
    dir.WriteFile(Q("Project"), QByteArray("not a folder"));
    const QDateTime now(QDate(2024, 3, 10), QTime(8, 30));
    // With Project a plain file, neither call can produce a name, so both give nullopt.
    EXPECT_EQ(MediaFiles::NewDatedFile(now, Q(".rtf")), std::nullopt);
    EXPECT_EQ(MediaFiles::CreateDatedFile(now, Q(".rtf")), std::nullopt);
}
