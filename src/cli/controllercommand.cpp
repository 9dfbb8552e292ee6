/*
 * Turns the words after "command" into one controller frame and sends it to a project screen.
 * Prepare dispatches on the kind to the Prepare* helpers, which parse clock times and numbers.
 * Each helper builds the frame or fills in either a problem (the tool's own words) or a refusal
 * key (a Prompt text of the language file). RunControllerCommand then loads the screen, checks its
 * channel and runs a SendController to the end. PrepareControllerCommandFrame reuses the same
 * parsing for callers that carry the frame themselves.
 */
#include "cli/controllercommand.h"

#include "cli/clicontext.h"
#include "cli/commandline.h"
#include "frames/commandframes.h"
#include "comm/sendcontroller.h"
#include "model/screen.h"

#include <QRegularExpression>
#include <QTime>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char *const CommandSummary =
    "Sends one controller command over the screen's communication mode (serial port, LAN or WiFi):\n"
    "  time | on | off\n"
    "  brightness LEVEL | brightness timed HH:MM LEVEL [HH:MM LEVEL ...] | brightness cancel\n"
    "  frequency MHZ                      1-8, e.g. 3 or 3MHz\n"
    "  switch set ON1 OFF1 [ON2 OFF2] | switch cancel   (HH:MM; \"- -\" leaves group 1 off)";

// What the controller is to receive.
struct PreparedCommand
{
    ControllerCommand command;   // time calibration takes its frame when it is sent
    // Each Prepare* returns at the first issue, so at most one of problem and refusalKey is set,
    // and both empty means the frame is ready.
    QString problem;             // bad arguments: the tool's words
    QString refusalKey;          // bad arguments the system has a Prompt text for
};

// Accepts only whole numbers within low..high inclusive; text that toInt rejects, such as "3.5" or
// "", gives no value.
std::optional<int> ParseNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

// "7:05" and "07:05" match; "24:00" or "07:60" match the pattern but make an invalid QTime and so
// give no value.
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
    command.command.kind = CommandKind::Brightness;
    // "cancel" counts only as the sole value; "cancel 3" falls through to the level check and
    // fails there.
    if (values.size() == 1 && values[0] == QLatin1String("cancel")) {
        command.command.frame = MakeCancelTimedBrightnessFrame();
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
        command.command.frame = *MakeTimedBrightnessFrame(table);
        return command;
    }
    // A plain level needs exactly one value; "brightness 4 5" gets no level and so the usage
    // problem.
    const auto level = values.size() == 1 ? ParseNumber(values[0], 1, 16) : std::nullopt;
    if (!level) {
        command.problem = QStringLiteral("brightness takes a level 1-16, \"timed\" entries or \"cancel\"");
        return command;
    }
    command.command.frame = MakeManualBrightnessFrame(BrightnessByte(*level));
    return command;
}

PreparedCommand PrepareFrequency(const QStringList &values)
{
    PreparedCommand command;
    command.command.kind = CommandKind::DotFrequency;
    QString text = values.size() == 1 ? values[0] : QString();
    // The unit is optional and case-insensitive: "3MHz" and "3mhz" both become "3". More than one
    // value leaves the text empty, which ParseNumber rejects.
    if (text.endsWith(QLatin1String("MHz"), Qt::CaseInsensitive))
        text.chop(3);
    const auto megahertz = ParseNumber(text, 1, 8);
    if (!megahertz) {
        command.problem = QStringLiteral("frequency takes 1-8 (MHz)");
        return command;
    }
    // The list holds "1MHz" ... "8MHz": position = MHz - 1.
    command.command.frame = MakeDotFrequencyFrame(*megahertz - 1);
    return command;
}

PreparedCommand PrepareSwitch(const QStringList &values)
{
    PreparedCommand command;
    command.command.kind = CommandKind::TimedSwitch;
    if (values.size() == 1 && values[0] == QLatin1String("cancel")) {
        command.command.frame = *MakeTimedSwitchFrame(SwitchMode::CancelTiming, {}, {});
        return command;
    }
    // The allowed sizes are 1, 3 or 5: "set" alone, or "set" with one or two ON/OFF pairs.
    if (values.isEmpty() || values[0] != QLatin1String("set") || (values.size() != 1 && values.size() != 3 && values.size() != 5)) {
        command.problem = QStringLiteral("switch takes \"set ON1 OFF1 [ON2 OFF2]\" or \"cancel\"");
        return command;
    }
    SwitchGroup groups[2];
    // The bound checks that the pair's OFF index exists. With "set 07:00 22:00" (size 3), group 0
    // reads indexes 1 and 2, and group 1 would need index 4, so the loop stops.
    for (int g = 0; g < 2 && 1 + 2 * g + 1 < values.size(); ++g) {
        const QString &on = values[1 + 2 * g];
        const QString &off = values[2 + 2 * g];
        // "- -" is accepted for the first group only, leaving groups[0] at its default; the same
        // dashes in the second group fail as bad times.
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
    // When MakeTimedSwitchFrame returns no frame for these groups, the answer is the system's own
    // refusal text rather than the tool's words.
    if (!frame) {
        command.refusalKey = QStringLiteral("PleaseSetTimeFirst");
        return command;
    }
    command.command.frame = *frame;
    return command;
}

PreparedCommand Prepare(const QString &kind, const QStringList &values)
{
    PreparedCommand command;
    if (kind == QLatin1String("time") || kind == QLatin1String("on") || kind == QLatin1String("off")) {
        // The problem is set but the command is still filled in; callers check the problem first.
        if (!values.isEmpty())
            command.problem = QStringLiteral("\"%1\" takes no values").arg(kind);
        command.command = kind == QLatin1String("time") ? ControllerCommand{CommandKind::TimeCalibration, {}}
                          : kind == QLatin1String("on") ? ControllerCommand{CommandKind::PowerOn, MakePowerOnFrame()}
                                                        : ControllerCommand{CommandKind::PowerOff, MakePowerOffFrame()};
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

} // namespace

int RunControllerCommand(const QStringList &args)
{
    CommandLine line("command", QString::fromLatin1(CommandSummary));
    const QCommandLineOption screenOption(QStringLiteral("screen"), QStringLiteral("The screen's name."),
                                          QStringLiteral("NAME"));
    line.AddOption(screenOption);
    line.AddArgument(QStringLiteral("kind"), QStringLiteral("The command and its values."), QStringLiteral("KIND [VALUES]"));
    line.AddArgument(QStringLiteral("project"), QStringLiteral("The project file."), QStringLiteral("PROJECT"));
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    QStringList positional = line.arguments();
    const QString screenName = line.value(screenOption);
    if (positional.size() < 2)
        return line.Fail(QStringLiteral("a command and a project are needed"));
    // The project is always the last positional and the kind the first, with the values between
    // them: "brightness timed 07:00 4 shop.qzled" gives values "timed 07:00 4".
    const QString projectPath = positional.takeLast();
    const QString kind = positional.takeFirst();
    const PreparedCommand command = Prepare(kind, positional);
    if (!command.problem.isEmpty())
        return line.Fail(command.problem);

    // The context is made before the refusal check because the refusal text comes from its
    // language file; a refusal still exits 2 like other bad arguments.
    CliContext context("command");
    if (!command.refusalKey.isEmpty()) {
        context.Prompt(command.refusalKey);
        return 2;
    }
    if (!context.LoadScreen(projectPath, screenName))
        return 1;
    if (!context.CheckChannel(ChannelOf(context.screen())))
        return 3;

    ControllerCommand prepared = command.command;
    // The time frame is built only now, after loading and the channel check, just before sending.
    if (prepared.kind == CommandKind::TimeCalibration)
        prepared.frame = MakeTimeFrame();
    SendController sender(context.document());
    // RunToEnd is given a lambda that starts the command on the chosen screen node; its outcome
    // alone decides between exit 1 and success.
    const ChannelOutcome outcome =
        sender.RunToEnd([&] { return sender.StartCommand(context.screenNode(), prepared); });
    if (!outcome.ok()) {
        context.ReportFailure(outcome);
        return 1;
    }
    context.Prompt(CommandSuccessKey(prepared.kind));
    return 0;
}

ControllerCommandFrame PrepareControllerCommandFrame(const QString &kind, const QStringList &values)
{
    const PreparedCommand command = Prepare(kind, values);
    // Brightness is the only kind marked as awaiting no answer. problem and refusalKey pass
    // through unchanged so the caller decides how to report them, and the frame may be empty when
    // either is set.
    ControllerCommandFrame prepared{command.command.frame, command.command.kind != CommandKind::Brightness,
                                    CommandSuccessKey(command.command.kind), command.problem, command.refusalKey};
    // Unlike RunControllerCommand, this builds the time frame at preparation, even when a problem
    // is set.
    if (command.command.kind == CommandKind::TimeCalibration)
        prepared.frame = MakeTimeFrame();
    return prepared;
}
