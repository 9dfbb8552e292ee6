#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Which folders of src/ the code of each folder may include: the libraries below it
// (src/CMakeLists.txt links them in the same order). A folder missing here may
// include nothing of the others.
const std::map<QString, std::set<QString>> &AllowedIncludes()
{
    static const std::set<QString> core = {QStringLiteral("model"), QStringLiteral("persistence"),
                                           QStringLiteral("effects"), QStringLiteral("items"),
                                           QStringLiteral("frames"), QStringLiteral("screendata")};
    static const std::map<QString, std::set<QString>> allowed = [] {
        std::map<QString, std::set<QString>> a;
        a[QStringLiteral("model")] = {};
        a[QStringLiteral("persistence")] = {QStringLiteral("model")};
        a[QStringLiteral("effects")] = {QStringLiteral("model")};
        a[QStringLiteral("items")] = {QStringLiteral("model"), QStringLiteral("persistence"), QStringLiteral("effects")};
        a[QStringLiteral("frames")] = {QStringLiteral("model")};
        a[QStringLiteral("screendata")] = {QStringLiteral("model"), QStringLiteral("persistence"),
                                           QStringLiteral("effects"), QStringLiteral("items"),
                                           QStringLiteral("frames")};
        a[QStringLiteral("comm")] = core;
        a[QStringLiteral("wifi")] = {};
        a[QStringLiteral("wan")] = {QStringLiteral("model"), QStringLiteral("persistence"), QStringLiteral("frames")};
        a[QStringLiteral("fleet")] = {QStringLiteral("model"), QStringLiteral("persistence"), QStringLiteral("frames"),
                                      QStringLiteral("wan")};
        a[QStringLiteral("sim")] = core;
        std::set<QString> cli = core;
        cli.insert({QStringLiteral("comm"), QStringLiteral("wan"), QStringLiteral("fleet")});
        a[QStringLiteral("cli")] = cli;
        std::set<QString> shell = cli;
        shell.insert(QStringLiteral("wifi"));
        a[QStringLiteral("shell")] = shell;
        a[QStringLiteral("app")] = {QStringLiteral("shell")};
        return a;
    }();
    return allowed;
}

} // namespace

// No library reaches up: every project include names its own folder or one of the
// libraries below it, so the layers stay as the build links them.
TEST(Layering, NoFolderIncludesAHeaderOfALayerAboveIt)
{
    static const QRegularExpression include(QStringLiteral("^#include \"([a-z]+)/"), QRegularExpression::MultilineOption);
    const QString src = QString::fromUtf8(BRIVANE_SOURCE_DIR "/src/");
    int filesRead = 0;
    for (const auto &[folder, allowed] : AllowedIncludes()) {
        QDirIterator files(src + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++filesRead;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(1);
                EXPECT_TRUE(target == folder || allowed.count(target))
                    << path.toStdString() << " includes from " << target.toStdString();
            }
        }
    }
    EXPECT_GT(filesRead, 100);
    // Every folder of src/ has its place in the table.
    QDirIterator folders(src, QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        const QString name = QFileInfo(folders.next()).fileName();
        EXPECT_TRUE(AllowedIncludes().count(name)) << "src/" << name.toStdString() << " is not in the layer table";
    }
}

// The windows take the parts they need (the project session, the send commands, the
// shell services); only the application's start and its catalog of windows, which
// bring windows up over the main window, reach the main window itself.
TEST(Layering, OnlyTheApplicationStartIncludesTheMainWindow)
{
    const std::set<QString> allowed = {QStringLiteral("mainwindow.cpp"), QStringLiteral("application.cpp"),
                                       QStringLiteral("windowcatalog.cpp")};
    QDirIterator files(QString::fromUtf8(BRIVANE_SOURCE_DIR "/src/shell"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files);
    int filesRead = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++filesRead;
        if (file.readAll().contains("#include \"shell/mainwindow.h\""))
            EXPECT_TRUE(allowed.count(QFileInfo(path).fileName())) << path.toStdString() << " includes the main window";
    }
    EXPECT_GT(filesRead, 50);
}
