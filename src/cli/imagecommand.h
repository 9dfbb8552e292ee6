#pragma once

#include "items/itemclock.h"
#include "model/nodekind.h"

#include <QCommandLineOption>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommandLine;
class ProjectDocument;

enum class ProjectFileError;
struct ScreenDataResult;

// `brivane-cli image [PROJECT.qzled] [--screen NAME] -o FILE [--now TIME]`: loads the project (by
// default the working copy in the data directory), builds the screen data image of
// the named screen (by default the first) and writes it to FILE. `args` are the
// arguments after "image". Returns the exit code: 0 written; 1 the project could not
// be loaded, the screen is missing, the build failed (its message on standard error)
// or the file could not be written; 2 bad arguments.
int RunImageCommand(const QStringList &args);

// The message the editor would show for a failed build: a Prompt text of the language
// file (the key itself without a language file), a fixed text, or the plain reason.
QString ScreenDataFailureText(const ScreenDataResult &result);

// Loads `projectPath` (the working copy of the data directory when empty) and finds
// the screen named `screenName` (the first screen when not given). Null, with the
// reason in `failure`, when the file cannot be loaded or the screen is missing. The
// clock-like items tell the time of `itemClock`.
std::unique_ptr<ProjectDocument> LoadProjectScreen(QString projectPath, const std::optional<QString> &screenName,
                                                   NodeId *screen, QString *failure,
                                                   const ItemClock &itemClock = SystemClock());

// The project, the screen and the time of `image` and `usb`: the argument
// [PROJECT.qzled] and the options --screen NAME and --now TIME of their command
// line. Lives as long as the command line it was added to.
class ScreenChoice
{
public:
    // Adds the argument and the options to `line`.
    explicit ScreenChoice(CommandLine &line);

    // Takes the values from the parsed command line; the problem in words, or
    // nothing when they are good.
    QString Read();
    // LoadProjectScreen of the project and the screen read, with the clock-like
    // items telling the time given with --now (else the system's).
    std::unique_ptr<ProjectDocument> Load(NodeId *screen, QString *failure) const;
    // The time given with --now; invalid when none was given.
    const QDateTime &now() const { return m_now; }

private:
    CommandLine &m_line;
    QCommandLineOption m_screenOption;
    QCommandLineOption m_nowOption;
    QString m_projectPath;
    std::optional<QString> m_screenName;
    QDateTime m_now;
};
