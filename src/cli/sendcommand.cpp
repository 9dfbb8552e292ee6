#include "cli/sendcommand.h"

#include "cli/clicontext.h"
#include "cli/commandfailure.h"
#include "comm/channelkind.h"
#include "comm/failuretext.h"
#include "comm/sendcontroller.h"
#include "model/projectdocument.h"
#include "model/screeninfo.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace {

const char *const SendUsage =
    "usage: brivane-cli send PROJECT [--screen NAME] [--image FILE] [--build-time TIME]\n"
    "\n"
    "Sends the screen data image of a screen of PROJECT (the first screen, or NAME) over\n"
    "the screen's communication mode (serial port, LAN or WiFi), with progress 0-50 on stderr.\n"
    "  --image FILE       send the image in FILE instead of building it\n"
    "  --build-time TIME  the build time the image records, yyyy-MM-ddTHH:mm:ss.zzz\n";

struct SendOptions
{
    QString projectPath;
    QString screenName;
    QString imagePath;
    QDateTime buildTime;
};

int Fail(const QString &message)
{
    return ReportCommandFailure("send", SendUsage, message);
}

QString ParseOptions(const QStringList &args, SendOptions *options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!options->projectPath.isEmpty())
                return QStringLiteral("one project only");
            options->projectPath = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return QStringLiteral("missing value after %1").arg(arg);
        const QString value = args[++i];
        if (arg == QLatin1String("--screen")) {
            options->screenName = value;
        } else if (arg == QLatin1String("--image")) {
            options->imagePath = value;
        } else if (arg == QLatin1String("--build-time")) {
            options->buildTime = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (!options->buildTime.isValid())
                return QStringLiteral("bad build time \"%1\"").arg(value);
        } else {
            return QStringLiteral("unknown option \"%1\"").arg(arg);
        }
    }
    if (options->projectPath.isEmpty())
        return QStringLiteral("no project given");
    return {};
}

void PrintProgress(int position)
{
    std::fprintf(stderr, "progress %d/50\n", position);
    std::fflush(stderr);
}

// The image of the chosen screen after the pre-send check; empty (after saying why)
// when the check fails or the image cannot be built.
QByteArray CheckedImage(CliContext &context, const SendController &sender)
{
    if (const SendCheckFailure check = sender.Check(context.screenNode()); check.failed()) {
        const QString text = SendCheckFailureText(context.messenger(), check);
        context.PromptText(text.isEmpty() ? check.promptKey : text);
        return {};
    }
    ScreenDataResult built;
    const QByteArray image = sender.BuildImage(context.screenNode(), &built);
    if (!built.ok()) {
        if (!built.text.isEmpty())
            context.PromptText(built.text);
        else if (!built.promptKey.isEmpty())
            context.Prompt(built.promptKey);
        else
            context.Remark(QStringLiteral("the screen data image cannot be built (%1)").arg(int(built.error)));
    }
    return image;
}

} // namespace

int RunSendCommand(const QStringList &args)
{
    SendOptions options;
    if (const QString problem = ParseOptions(args, &options); !problem.isEmpty())
        return Fail(problem);

    CliContext context("send");
    if (!context.LoadScreen(options.projectPath, options.screenName))
        return 1;
    if (!context.CheckChannel(ChannelOf(context.screen())))
        return 3;
    SendController sender(context.document());
    if (options.buildTime.isValid())
        sender.SetBuildClock([buildTime = options.buildTime] { return buildTime; });

    QByteArray image;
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

    PrintProgress(0);
    QObject::connect(&sender, &SendController::progressChanged, &sender, PrintProgress);
    const ChannelOutcome outcome = sender.RunToEnd([&] { return sender.StartSend(context.screenNode(), image); });
    context.ReportFailure(outcome);
    const QString verdict = outcome.ok() ? QStringLiteral("SentSuccessfully") : QStringLiteral("SendFailed");
    context.Remark(context.Text(QStringLiteral("StatusBar"), verdict, verdict));
    return outcome.ok() ? 0 : 1;
}
