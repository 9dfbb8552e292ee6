#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of one brivane-cli command: a QCommandLineParser with the
// command's own options and arguments and the options every command takes wherever
// they stand, before or after the command (--data-dir, --help). A wrong option, a
// missing value or a data directory that does not exist is named on standard error
// with the command's help. Lives for one command on the main thread.
class CommandLine
{
public:
    // `command` is the command's word ("image"), `summary` what it does; both head
    // the help text.
    CommandLine(const char *command, const QString &summary);

    void AddOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    // A positional argument in the help text: `syntax` as shown ("[PROJECT.qzled]").
    void AddArgument(const QString &name, const QString &description, const QString &syntax);

    // Parses `args`, the arguments after the command word, and applies --data-dir.
    // Returns std::nullopt when the command goes on; otherwise the exit code: 0 after
    // printing the help (--help), 2 after naming a wrong option or value.
    std::optional<int> Parse(const QStringList &args);

    const QCommandLineParser &parser() const { return m_parser; }
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    // The positional arguments after the command word.
    QStringList arguments() const { return m_parser.positionalArguments().mid(1); }

    // Prints "brivane-cli COMMAND: MESSAGE" on standard error, followed by the help
    // when `exitCode` is 2 (bad arguments). Returns `exitCode`.
    int Fail(const QString &message, int exitCode = 2) const;

private:
    const char *m_command;
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
};

// The options every brivane-cli command takes.
QCommandLineOption DataDirOption();

// Sets up `parser` as every brivane-cli parser is: long options may have one dash,
// the help option is -h, --help, -?; returns the help option.
QCommandLineOption SetUpParser(QCommandLineParser &parser);

// The words of a failed parse: `unknown option "--colour"` for an option that is not
// one, else Qt's own text in the tool's style ("missing value after '--screen'").
QString ParseErrorText(const QCommandLineParser &parser);

// Makes --data-dir the data directory when it was given. False, with the reason in
// `failure`, when it names no directory.
bool ApplyDataDirOption(const QCommandLineParser &parser, QString *failure);
