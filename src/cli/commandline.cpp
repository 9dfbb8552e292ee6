/*
 * Wraps QCommandLineParser for one brivane-cli command. The constructor registers help, --data-dir
 * and the command word, and the command then adds its own options and arguments. Parse runs once
 * and either ends the command with an exit code or lets it go on. ParseErrorText and
 * ApplyDataDirOption are free helpers that Parse calls after the parse itself.
 */
#include "cli/commandline.h"

#include "persistence/datadirectory.h"

#include <QFileInfo>

#include <cstdio>

// m_helpOption can be filled from SetUpParser(m_parser) only because m_parser is declared before
// it and so is constructed first.
CommandLine::CommandLine(const char *command, const QString &summary)
    : m_command(command), m_helpOption(SetUpParser(m_parser))
{
    m_parser.setApplicationDescription(summary);
    m_parser.addOption(DataDirOption());
    // The command's word stands first, so that the help's usage line shows it.
    AddArgument(QString::fromLatin1(command), QStringLiteral("This command."), QString::fromLatin1(command));
}

void CommandLine::AddArgument(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
}

std::optional<int> CommandLine::Parse(const QStringList &args)
{
    // QCommandLineParser takes the first entry as the program name, so a program name goes first;
    // the command word then becomes positional argument 0, which arguments() drops.
    const QStringList all = QStringList{QStringLiteral("brivane-cli"), QString::fromLatin1(m_command)} + args;
    if (!m_parser.parse(all))
        return Fail(ParseErrorText(m_parser));
    if (m_parser.isSet(m_helpOption)) {
        std::fputs(m_parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // --data-dir is applied only after the help check, so --help still prints when the directory
    // does not exist.
    QString failure;
    if (!ApplyDataDirOption(m_parser, &failure))
        return Fail(failure);
    return std::nullopt;
}

int CommandLine::Fail(const QString &message, int exitCode) const
{
    std::fprintf(stderr, "brivane-cli %s: %s\n", m_command, message.toLocal8Bit().constData());
    if (exitCode == 2)
        std::fputs(m_parser.helpText().toLocal8Bit().constData(), stderr);
    return exitCode;
}

QCommandLineOption DataDirOption()
{
    return QCommandLineOption(QStringLiteral("data-dir"),
                              QStringLiteral("The data directory (LedConfig.ini, Language/, Project/); "
                                             "default: the working directory."),
                              QStringLiteral("DIR"));
}

QCommandLineOption SetUpParser(QCommandLineParser &parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    return parser.addHelpOption();
}

QString ParseErrorText(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
        // Qt's sentence ("Missing value after '--out'.") in the tool's style.
        QString text = parser.errorText();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    // One-letter names get a single dash: "x" becomes "-x", "colour" becomes "--colour".
    const QString &name = unknown.first();
    return QStringLiteral("unknown option \"%1%2\"").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
}

bool ApplyDataDirOption(const QCommandLineParser &parser, QString *failure)
{
    const QCommandLineOption option = DataDirOption();
    if (!parser.isSet(option))
        return true;
    const QString path = parser.value(option);
    if (!QFileInfo(path).isDir()) {
        *failure = QStringLiteral("the data directory \"%1\" does not exist").arg(path);
        return false;
    }
    SetDataDirectory(path);
    return true;
}
