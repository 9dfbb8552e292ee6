#include "cli/controllercommand.h"

#include "cli/clicontext.h"
#include "cli/commandfailure.h"
#include "comm/frames/commandframes.h"
#include "comm/lanchannel.h"
#include "comm/serialport.h"
#include "model/screeninfo.h"

#include <QRegularExpression>
#include <QTime>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char *const CommandUsage =
    "usage: brivane-cli command KIND [VALUES] [--screen NAME] PROJECT\n"
    "\n"
    "Sends one controller command over the screen's communication mode (serial port or LAN):\n"
    "  time | on | off\n"
    "  brightness LEVEL | brightness timed HH:MM LEVEL [HH:MM LEVEL ...] | brightness cancel\n"
    "  frequency MHZ                      1-8, e.g. 3 or 3MHz\n"
    "  switch set ON1 OFF1 [ON2 OFF2] | switch cancel   (HH:MM; \"- -\" leaves group 1 off)\n";

int Fail(const QString &message)
{
    return ReportCommandFailure("command", CommandUsage, message);
}

// What the controller is to receive, and how the channel treats it.
enum class FrameKind { Time, PowerOn, PowerOff, Brightness, Answered };

struct PreparedCommand
{
    FrameKind kind = FrameKind::Answered;
    QByteArray frame;            // empty for Time, PowerOn, PowerOff: the channel builds those
    QString successKey;
    QString problem;             // bad arguments: the tool's words
    QString refusalKey;          // bad arguments the system has a Prompt text for
};

std::optional<int> ParseNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

std::optional<QTime> ParseClock(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

PreparedCommand PrepareBrightness(const QStringList &values)
{
    PreparedCommand command;
    command.kind = FrameKind::Brightness;
    command.successKey = QStringLiteral("BrightnessAdjustmentSuccessfully");
    if (values.size() == 1 && values[0] == QLatin1String("cancel")) {
        command.frame = MakeCancelTimedBrightnessFrame();
        return command;
    }
    if (!values.isEmpty() && values[0] == QLatin1String("timed")) {
        const QStringList entries = values.mid(1);
        if (entries.isEmpty()) {
            command.refusalKey = QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
            return command;
        }
        if (entries.size() % 2 != 0) {
            command.problem = QStringLiteral("each timed entry is HH:MM LEVEL");
            return command;
        }
        if (entries.size() / 2 > MaxBrightnessEntries) {
            command.refusalKey = QStringLiteral("TheAmountOfItemsAreNotAllowedToExceedFour");
            return command;
        }
        std::vector<BrightnessEntry> table;
        for (qsizetype i = 0; i < entries.size(); i += 2) {
            const auto time = ParseClock(entries[i]);
            const auto level = ParseNumber(entries[i + 1], 1, 16);
            if (!time || !level) {
                command.problem = QStringLiteral("bad timed entry \"%1 %2\"").arg(entries[i], entries[i + 1]);
                return command;
            }
            table.push_back({time->hour(), time->minute(), *level});
        }
        command.frame = *MakeTimedBrightnessFrame(table);
        return command;
    }
    const auto level = values.size() == 1 ? ParseNumber(values[0], 1, 16) : std::nullopt;
    if (!level) {
        command.problem = QStringLiteral("brightness takes a level 1-16, \"timed\" entries or \"cancel\"");
        return command;
    }
    command.frame = MakeManualBrightnessFrame(BrightnessByte(*level));
    return command;
}

PreparedCommand PrepareFrequency(const QStringList &values)
{
    PreparedCommand command;
    command.successKey = QStringLiteral("SetFrequencySuccessfully");
    QString text = values.size() == 1 ? values[0] : QString();
    if (text.endsWith(QLatin1String("MHz"), Qt::CaseInsensitive))
        text.chop(3);
    const auto megahertz = ParseNumber(text, 1, 8);
    if (!megahertz) {
        command.problem = QStringLiteral("frequency takes 1-8 (MHz)");
        return command;
    }
    // The list holds "1MHz" ... "8MHz": position = MHz - 1.
    command.frame = MakeDotFrequencyFrame(*megahertz - 1);
    return command;
}

PreparedCommand PrepareSwitch(const QStringList &values)
{
    PreparedCommand command;
    command.successKey = QStringLiteral("SetupHaveBeenSaved");
    if (values.size() == 1 && values[0] == QLatin1String("cancel")) {
        command.frame = *MakeTimedSwitchFrame(SwitchMode::CancelTiming, {}, {});
        return command;
    }
    if (values.isEmpty() || values[0] != QLatin1String("set") || (values.size() != 1 && values.size() != 3 && values.size() != 5)) {
        command.problem = QStringLiteral("switch takes \"set ON1 OFF1 [ON2 OFF2]\" or \"cancel\"");
        return command;
    }
    SwitchGroup groups[2];
    for (int g = 0; g < 2 && 1 + 2 * g + 1 < values.size(); ++g) {
        const QString &on = values[1 + 2 * g];
        const QString &off = values[2 + 2 * g];
        if (g == 0 && on == QLatin1String("-") && off == QLatin1String("-"))
            continue;
        const auto turnOn = ParseClock(on);
        const auto turnOff = ParseClock(off);
        if (!turnOn || !turnOff) {
            command.problem = QStringLiteral("bad switch times \"%1 %2\"").arg(on, off);
            return command;
        }
        groups[g] = {true, turnOn, turnOff};
    }
    const auto frame = MakeTimedSwitchFrame(SwitchMode::SetTiming, groups[0], groups[1]);
    if (!frame) {
        command.refusalKey = QStringLiteral("PleaseSetTimeFirst");
        return command;
    }
    command.frame = *frame;
    return command;
}

PreparedCommand Prepare(const QString &kind, const QStringList &values)
{
    PreparedCommand command;
    if (kind == QLatin1String("time") || kind == QLatin1String("on") || kind == QLatin1String("off")) {
        if (!values.isEmpty())
            command.problem = QStringLiteral("\"%1\" takes no values").arg(kind);
        command.kind = kind == QLatin1String("time") ? FrameKind::Time
                       : kind == QLatin1String("on") ? FrameKind::PowerOn
                                                      : FrameKind::PowerOff;
        command.successKey = kind == QLatin1String("time") ? QStringLiteral("TimingSuccessfully")
                             : kind == QLatin1String("on") ? QStringLiteral("TurnOnSuccessfully")
                                                           : QStringLiteral("TurnOffSuccessfully");
        return command;
    }
    if (kind == QLatin1String("brightness"))
        return PrepareBrightness(values);
    if (kind == QLatin1String("frequency"))
        return PrepareFrequency(values);
    if (kind == QLatin1String("switch"))
        return PrepareSwitch(values);
    command.problem = QStringLiteral("unknown command \"%1\"").arg(kind);
    return command;
}

// Sends `command` over `channel`, which is a CSerialPort or a CLanChannel.
template <typename Channel>
CommError Send(Channel &channel, const PreparedCommand &command)
{
    switch (command.kind) {
    case FrameKind::Time: return channel.SendTimeCalibration();
    case FrameKind::PowerOn: return channel.SendPowerOn();
    case FrameKind::PowerOff: return channel.SendPowerOff();
    case FrameKind::Brightness: return channel.SendBrightness(command.frame);
    case FrameKind::Answered: return channel.SendFrame(command.frame);
    }
    return CommError::InvalidFrame;
}

} // namespace

int RunControllerCommand(const QStringList &args)
{
    QStringList positional;
    QString screenName;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screen")) {
            if (i + 1 >= args.size())
                return Fail(QStringLiteral("missing value after --screen"));
            screenName = args[++i];
        } else {
            positional << args[i];
        }
    }
    if (positional.size() < 2)
        return Fail(QStringLiteral("a command and a project are needed"));
    const QString projectPath = positional.takeLast();
    const QString kind = positional.takeFirst();
    const PreparedCommand command = Prepare(kind, positional);
    if (!command.problem.isEmpty())
        return Fail(command.problem);

    CliContext context("command");
    if (!command.refusalKey.isEmpty()) {
        context.Prompt(command.refusalKey);
        return 2;
    }
    if (!context.LoadScreen(projectPath, screenName))
        return 1;
    const CScreenInfo &screen = context.screen();
    const ChannelKind channel = ChannelOf(screen);
    if (!context.CheckChannel(channel))
        return 3;

    CommError sent = CommError::None;
    if (channel == ChannelKind::Serial) {
        CSerialPort port(screen);
        sent = Send(port, command);
        context.ReportFailure(sent, port.portNumber(), port.lastSystemError());
    } else {
        CLanChannel lan;
        sent = Send(lan, command);
        context.ReportFailure(sent, 0, QString());
    }
    if (sent != CommError::None)
        return 1;
    context.Prompt(command.successKey);
    return 0;
}

ControllerCommandFrame PrepareControllerCommandFrame(const QString &kind, const QStringList &values)
{
    const PreparedCommand command = Prepare(kind, values);
    ControllerCommandFrame prepared{command.frame, command.kind != FrameKind::Brightness, command.successKey,
                                    command.problem, command.refusalKey};
    if (command.kind == FrameKind::Time)
        prepared.frame = MakeTimeFrame();
    else if (command.kind == FrameKind::PowerOn)
        prepared.frame = MakePowerOnFrame();
    else if (command.kind == FrameKind::PowerOff)
        prepared.frame = MakePowerOffFrame();
    return prepared;
}
