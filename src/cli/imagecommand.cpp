/*
 * Builds a screen data image from a project given on the command line. ScreenChoice registers
 * [PROJECT], --screen and --now on a CommandLine before parsing, reads them afterwards, and loads
 * the document through LoadProjectScreen. That loader creates items whose clock is fixed at --now
 * when it is given. RunImageCommand gives the document to ScreenDataBuilder with the same fixed
 * time, turns a failed result into text through ScreenDataFailureText, and writes the bytes with
 * WriteFileAtomically.
 */
#include "cli/imagecommand.h"

#include "cli/commandline.h"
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

const char *const ImageSummary =
    "Builds the screen data image of screen NAME (default: the first screen) of\n"
    "PROJECT (default: the working copy LEDProject.qzled in the data directory)\n"
    "and writes it to FILE. TIME (yyyy-MM-ddTHH:mm:ss[.zzz], local) is the build\n"
    "time the image records and the time the clocks, dates and timers are drawn\n"
    "for; default: now.";


// The failures that the editor does not report get a plain reason here.
QString SilentFailureText(ScreenDataError error)
{
    // Any error not listed falls to the default text.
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

// A prompt key takes precedence: it is looked up in section Prompt of the language file. The key
// itself is shown when no language file is found or the file lacks that key. Without a key, the
// result's own text is used, and failing that, the plain reason for the error code.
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
    CommandLine line("image", QString::fromLatin1(ImageSummary));
    const QCommandLineOption outOption({QStringLiteral("o"), QStringLiteral("out")},
                                       QStringLiteral("The file to write the image to."), QStringLiteral("FILE"));
    line.AddOption(outOption);
    // Must be built before Parse so that its argument and options are known to the parser.
    ScreenChoice choice(line);
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    const QString outPath = line.value(outOption);
    if (const QString problem = choice.Read(); !problem.isEmpty())
        return line.Fail(problem);
    if (outPath.isEmpty())
        return line.Fail(QStringLiteral("-o FILE is missing"));
    ScreenDataBuilder::Clock clock;
    // With --now, the builder's clock returns that instant, so the recorded build time and the
    // drawn clocks (set in Load) share one time.
    if (const QDateTime now = choice.now(); now.isValid())
        clock = [now] { return now; };
    // Failures after the argument checks exit with 1, apart from the bad-argument failures above.
    const auto Fail = [&line](const QString &message) { return line.Fail(message, 1); };
    NodeId screen = NoNode;
    QString failure;
    const std::unique_ptr<ProjectDocument> loaded = choice.Load(&screen, &failure);
    if (!loaded)
        return Fail(failure);
    ProjectDocument &document = *loaded;

    std::vector<quint8> image;
    ScreenDataBuilder builder(document, clock);
    if (const ScreenDataResult result = builder.BuildScreenData(image, screen); !result.ok())
        return Fail(ScreenDataFailureText(result));

    // ScreenDataBuilder fills a byte vector, while the writer takes a QByteArray, so the bytes are
    // copied across.
    const QByteArray bytes(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
    if (const FileError error = WriteFileAtomically(outPath, bytes); error != FileError::None)
        return Fail(QStringLiteral("cannot write \"%1\" (%2)").arg(outPath, QString::fromLatin1(FileErrorName(error))));
    return 0;
}

// Only registers the options and the argument; nothing is read until Read is called after parsing.
ScreenChoice::ScreenChoice(CommandLine &line)
    : m_line(line),
      m_screenOption(QStringLiteral("screen"), QStringLiteral("The screen's name; default: the first screen."),
                     QStringLiteral("NAME")),
      m_nowOption(QStringLiteral("now"),
                  QStringLiteral("The local time taken as now, yyyy-MM-ddTHH:mm:ss[.zzz]; default: now."),
                  QStringLiteral("TIME"))
{
    line.AddOption(m_screenOption);
    line.AddOption(m_nowOption);
    line.AddArgument(QStringLiteral("project"),
                     QStringLiteral("The project file; default: the working copy in the data directory."),
                     QStringLiteral("[PROJECT.qzled]"));
}

// Accepts at most one project; none leaves the path empty, which later means the working copy. The
// screen name is set only when --screen is given, so an unset optional later means the first
// screen. --now must parse as ISO date-time, with or without milliseconds; otherwise the problem
// is returned.
QString ScreenChoice::Read()
{
    const QStringList projects = m_line.arguments();
    if (projects.size() > 1)
        return QStringLiteral("more than one project given");
    m_projectPath = projects.value(0);
    if (m_line.isSet(m_screenOption))
        m_screenName = m_line.value(m_screenOption);
    if (m_line.isSet(m_nowOption)) {
        const QString nowText = m_line.value(m_nowOption);
        m_now = QDateTime::fromString(nowText, Qt::ISODateWithMs);
        if (!m_now.isValid())
            return QStringLiteral("\"%1\" is not a time of the form yyyy-MM-ddTHH:mm:ss").arg(nowText);
    }
    return {};
}

std::unique_ptr<ProjectDocument> ScreenChoice::Load(NodeId *screen, QString *failure) const
{
    // The time is captured by value in the item clock; an invalid time means the system clock.
    const QDateTime now = m_now;
    return LoadProjectScreen(m_projectPath, m_screenName, screen, failure,
                             now.isValid() ? ItemClock([now] { return now; }) : SystemClock());
}

// Both screen and failure must point to writable storage. The checks run in order: loading,
// FindProjectProblem, then the screen lookup. Each failure writes failure and returns null. A
// named lookup that fails leaves NoNode in screen. Items are created through host.createItem with
// itemClock, and the document keeps no bitmaps.
std::unique_ptr<ProjectDocument> LoadProjectScreen(QString projectPath, const std::optional<QString> &screenName,
                                                   NodeId *screen, QString *failure, const ItemClock &itemClock)
{
    if (projectPath.isEmpty())
        projectPath = ProjectFile::WorkingCopyPath();
    ModelHost host;
    host.createItem = [itemClock](int type) { return CreateItem(type, itemClock); };
    host.keepBitmaps = ModelHost::KeepBitmaps::None;
    auto document = std::make_unique<ProjectDocument>(std::move(host));
    if (const ProjectFileError error = ProjectFile::LoadProject(*document, projectPath); error != ProjectFileError::None) {
        *failure = QStringLiteral("cannot load \"%1\": %2").arg(projectPath, ProjectFile::LoadErrorText(*document, error));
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
