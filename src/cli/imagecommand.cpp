#include "cli/imagecommand.h"

#include "cli/commandfailure.h"
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "persistence/languagefile.h"
#include "persistence/messenger.h"
#include "persistence/projectfile.h"
#include "persistence/safefile.h"
#include "screendata/screendatabuilder.h"

#include <QFile>

#include <cstdio>

namespace {

const char *const ImageUsage =
    "usage: brivane-cli image [PROJECT.qzled] [--screen NAME] -o FILE [--now TIME]\n"
    "\n"
    "Builds the screen data image of screen NAME (default: the first screen) of\n"
    "PROJECT (default: the working copy LEDProject.qzled in the data directory)\n"
    "and writes it to FILE. TIME (yyyy-MM-ddTHH:mm:ss[.zzz], local) is the build\n"
    "time the image records and the time the clocks, dates and timers are drawn\n"
    "for; default: now.\n";

int Fail(const QString &message, int exitCode)
{
    return ReportCommandFailure("image", ImageUsage, message, exitCode);
}

} // namespace

QString ProjectLoadErrorText(ProjectFileError error)
{
    switch (error) {
    case ProjectFileError::FileNotFound: return QStringLiteral("no such file");
    case ProjectFileError::Unreadable: return QStringLiteral("not a readable regular file of a sane size");
    case ProjectFileError::NotXml: return QStringLiteral("not a project file");
    case ProjectFileError::MissingElement: return QStringLiteral("a required element is missing");
    case ProjectFileError::BadItemType: return QStringLiteral("an item of an unknown or unsupported type");
    case ProjectFileError::BadPlayTime: return QStringLiteral("a timed program with an invalid date or time");
    default: return QStringLiteral("cannot be read");
    }
}

namespace {

// The failures that the editor does not report get a plain reason here.
QString SilentFailureText(ScreenDataError error)
{
    switch (error) {
    case ScreenDataError::NoScreen: return QStringLiteral("no screen");
    case ScreenDataError::NoPrograms: return QStringLiteral("the screen has no program");
    case ScreenDataError::ProgramWithoutAreas: return QStringLiteral("a program has no area");
    case ScreenDataError::AreaNotFound: return QStringLiteral("an area has no record");
    case ScreenDataError::BadAreaType: return QStringLiteral("an area of an unknown type");
    case ScreenDataError::AreaWithoutItems: return QStringLiteral("an area has no items");
    case ScreenDataError::NoContentBitmap: return QStringLiteral("an item has no content");
    case ScreenDataError::EmptyDataBlock: return QStringLiteral("an item gave no data");
    case ScreenDataError::NoBorderPattern: return QStringLiteral("a program border gives no pattern");
    case ScreenDataError::ImageTooLarge: return QStringLiteral("the image is larger than its length field can hold");
    default: return QStringLiteral("the screen data could not be built");
    }
}

} // namespace

QString ScreenDataFailureText(const ScreenDataResult &result)
{
    if (!result.promptKey.isEmpty()) {
        Messenger messenger;
        const QString languagePath = LanguageFile(std::nullopt, false, nullptr);
        if (!languagePath.isEmpty())
            messenger.LoadLanguage(languagePath);
        const QString text = messenger.Text(QStringLiteral("Prompt"), result.promptKey);
        return text.isEmpty() ? result.promptKey : text;
    }
    return result.text.isEmpty() ? SilentFailureText(result.error) : result.text;
}

int RunImageCommand(const QStringList &args)
{
    QString projectPath, screenName, outPath, nowText;
    bool screenGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--now")) {
            if (i + 1 >= args.size())
                return Fail(QStringLiteral("missing value after \"%1\"").arg(arg), 2);
            nowText = args.at(++i);
        } else if (arg == QLatin1String("--screen") || arg == QLatin1String("-o") || arg == QLatin1String("--out")) {
            if (i + 1 >= args.size())
                return Fail(QStringLiteral("missing value after \"%1\"").arg(arg), 2);
            (arg == QLatin1String("--screen") ? screenName : outPath) = args.at(++i);
            screenGiven = screenGiven || arg == QLatin1String("--screen");
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return Fail(QStringLiteral("unknown option \"%1\"").arg(arg), 2);
        } else if (projectPath.isEmpty()) {
            projectPath = arg;
        } else {
            return Fail(QStringLiteral("more than one project given"), 2);
        }
    }
    if (outPath.isEmpty())
        return Fail(QStringLiteral("-o FILE is missing"), 2);
    ScreenDataBuilder::Clock clock;
    ItemClock itemClock = SystemClock();
    if (!nowText.isEmpty()) {
        const QDateTime now = QDateTime::fromString(nowText, Qt::ISODateWithMs);
        if (!now.isValid())
            return Fail(QStringLiteral("\"%1\" is not a time of the form yyyy-MM-ddTHH:mm:ss").arg(nowText), 2);
        clock = [now] { return now; };
        itemClock = clock;
    }
    NodeId screen = NoNode;
    QString failure;
    const std::unique_ptr<ProjectDocument> loaded =
        LoadProjectScreen(projectPath, screenGiven ? std::optional<QString>(screenName) : std::nullopt, &screen, &failure,
                          itemClock);
    if (!loaded)
        return Fail(failure, 1);
    ProjectDocument &document = *loaded;

    std::vector<quint8> image;
    ScreenDataBuilder builder(document, clock);
    if (const ScreenDataResult result = builder.BuildScreenData(image, screen); !result.ok())
        return Fail(ScreenDataFailureText(result), 1);

    const QByteArray bytes(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
    if (const FileError error = WriteFileAtomically(outPath, bytes); error != FileError::None)
        return Fail(QStringLiteral("cannot write \"%1\" (%2)").arg(outPath, QString::fromLatin1(FileErrorName(error))), 1);
    return 0;
}

std::unique_ptr<ProjectDocument> LoadProjectScreen(QString projectPath, const std::optional<QString> &screenName,
                                                   NodeId *screen, QString *failure, const ItemClock &itemClock)
{
    if (projectPath.isEmpty())
        projectPath = ProjectFile::WorkingCopyPath();
    ModelHost host;
    host.createItem = [itemClock](int type) { return CreateItem(type, itemClock); };
    auto document = std::make_unique<ProjectDocument>(std::move(host));
    if (const ProjectFileError error = ProjectFile::LoadProject(*document, projectPath); error != ProjectFileError::None) {
        *failure = QStringLiteral("cannot load \"%1\": %2").arg(projectPath, ProjectLoadErrorText(error));
        return nullptr;
    }
    if (const auto problem = FindProjectProblem(*document)) {
        *failure = QStringLiteral("cannot use \"%1\": %2").arg(projectPath, DescribeProjectProblem(*document, *problem));
        return nullptr;
    }
    if (screenName) {
        *screen = document->ScreenByName(*screenName);
        if (*screen == NoNode) {
            *failure = QStringLiteral("no screen named \"%1\" in \"%2\"").arg(*screenName, projectPath);
            return nullptr;
        }
    } else if (!document->screenNodes().empty()) {
        *screen = document->screenNodes().front();
    } else {
        *failure = QStringLiteral("\"%1\" holds no screen").arg(projectPath);
        return nullptr;
    }
    return document;
}
