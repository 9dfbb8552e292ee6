/*
 * Reads the project path and options, loads the screen through CliContext and checks that its
 * channel can be driven here. It then reads a finished image from a file or builds one after the
 * pre-send check, and runs SendController's send to its end while progress lines go to stderr. The
 * build clock is replaced before any image is built, so a given --build-time is the one the image
 * records. Returns 0 on success, 1 when loading, building or sending fails, and 3 when the channel
 * check fails.
 */
#include "cli/sendcommand.h"

#include "cli/clicontext.h"
#include "cli/commandline.h"
#include "comm/channelkind.h"
#include "comm/failuretext.h"
#include "comm/sendcontroller.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace {

const char *const SendSummary =
    "Sends the screen data image of a screen of PROJECT (the first screen, or NAME) over\n"
    "the screen's communication mode (serial port, LAN or WiFi), with progress 0-50 on stderr.";

// buildTime stays invalid unless --build-time was given; that validity decides whether the
// sender's clock is replaced.
struct SendOptions
{
    QString projectPath;
    QString screenName;
    QString imagePath;
    QDateTime buildTime;
};

// These options live at namespace scope because both RunSendCommand (to register them) and
// ReadOptions (to read them) need the same objects.
const QCommandLineOption ScreenOption(QStringLiteral("screen"), QStringLiteral("The screen's name."),
                                      QStringLiteral("NAME"));
const QCommandLineOption ImageOption(QStringLiteral("image"),
                                     QStringLiteral("Send the image in FILE instead of building it."),
                                     QStringLiteral("FILE"));
const QCommandLineOption BuildTimeOption(QStringLiteral("build-time"),
                                         QStringLiteral("The build time the image records, yyyy-MM-ddTHH:mm:ss.zzz."),
                                         QStringLiteral("TIME"));

// Returns an empty string on success, otherwise the message to hand to line.Fail; exactly one
// positional project is accepted.
QString ReadOptions(const CommandLine &line, SendOptions *options)
{
    const QStringList projects = line.arguments();
    if (projects.isEmpty())
        return QStringLiteral("no project given");
    if (projects.size() > 1)
        return QStringLiteral("one project only");
    options->projectPath = projects.first();
    options->screenName = line.value(ScreenOption);
    options->imagePath = line.value(ImageOption);
    if (line.isSet(BuildTimeOption)) {
        const QString value = line.value(BuildTimeOption);
        options->buildTime = QDateTime::fromString(value, Qt::ISODateWithMs);
        // A value that does not parse as an ISO date-time with milliseconds gives an invalid
        // QDateTime, which is refused here.
        if (!options->buildTime.isValid())
            return QStringLiteral("bad build time \"%1\"").arg(value);
    }
    return {};
}

void PrintProgress(int position)
{
    // Each line is flushed so that a process reading stderr sees the progress as it happens.
    std::fprintf(stderr, "progress %d/50\n", position);
    std::fflush(stderr);
}

} // namespace

QByteArray CheckedImage(CliContext &context, const SendController &sender)
{
    // A failed check stops here, before anything is built. Its translated text is shown, or the
    // raw prompt key when no text is found.
    if (const SendCheckFailure check = sender.Check(context.screenNode()); check.failed()) {
        const QString text = SendCheckFailureText(context.messenger(), check);
        context.PromptText(text.isEmpty() ? check.promptKey : text);
        return {};
    }
    ScreenDataResult built;
    const QByteArray image = sender.BuildImage(context.screenNode(), &built);
    if (!built.ok()) {
        // The message is chosen in this order: the build's text, then its prompt key, then the
        // numeric error code.
        if (!built.text.isEmpty())
            context.PromptText(built.text);
        else if (!built.promptKey.isEmpty())
            context.Prompt(built.promptKey);
        else
            context.Remark(QStringLiteral("the screen data image cannot be built (%1)").arg(int(built.error)));
    }
    // The caller tells failure by emptiness alone.
    return image;
}


int RunSendCommand(const QStringList &args)
{
    CommandLine line("send", QString::fromLatin1(SendSummary));
    for (const QCommandLineOption &option : {ScreenOption, ImageOption, BuildTimeOption})
        line.AddOption(option);
    line.AddArgument(QStringLiteral("project"), QStringLiteral("The project file."), QStringLiteral("PROJECT"));
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    SendOptions options;
    if (const QString problem = ReadOptions(line, &options); !problem.isEmpty())
        return line.Fail(problem);

    CliContext context("send");
    if (!context.LoadScreen(options.projectPath, options.screenName))
        return 1;
    // 3 marks a screen whose communication mode this command does not drive.
    if (!context.CheckChannel(ChannelOf(context.screen())))
        return 3;
    SendController sender(context.document());
    if (options.buildTime.isValid())
        sender.SetBuildClock([buildTime = options.buildTime] { return buildTime; });

    QByteArray image;
    // A file image replaces the build step, but the channel still comes from the loaded screen.
    if (!options.imagePath.isEmpty()) {
        QFile file(options.imagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            context.Remark(QStringLiteral("cannot read \"%1\"").arg(options.imagePath));
            return 1;
        }
        image = file.readAll();
    } else {
        image = CheckedImage(context, sender);
    }
    if (image.isEmpty()) {
        context.Remark(QStringLiteral("nothing to send"));
        return 1;
    }

    // Position 0 is printed before the signal is connected, so the first line appears even before
    // the sender reports any progress.
    PrintProgress(0);
    QObject::connect(&sender, &SendController::progressChanged, &sender, PrintProgress);
    // RunToEnd is given a starter and runs the send until it finishes, then returns the channel
    // outcome.
    const ChannelOutcome outcome = sender.RunToEnd([&] { return sender.StartSend(context.screenNode(), image); });
    context.ReportFailure(outcome);
    const QString verdict = outcome.ok() ? QStringLiteral("SentSuccessfully") : QStringLiteral("SendFailed");
    // The verdict is looked up in the StatusBar texts, with the key itself as the fallback text.
    context.Remark(context.Text(QStringLiteral("StatusBar"), verdict, verdict));
    return outcome.ok() ? 0 : 1;
}
