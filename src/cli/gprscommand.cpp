/*
 * Runs the gprs subcommand. RunGprsCommand checks the arguments, then opens one GprsSession whose
 * replies reach a RelayConversation bound to it for the rest of the run. Each exchange with the
 * relay is a request on the session followed by RelayConversation::WaitFor, which spins a local
 * event loop until the awaited reply field is filled, the connection drops or the one shared
 * deadline passes. list logs in and prints the device list. command logs in, checks that the
 * devices are online and sends one controller frame. send first builds and checks the image and
 * writes the archive, and only then logs in itself.
 */
#include "cli/gprscommand.h"

#include "cli/clicontext.h"
#include "cli/commandline.h"
#include "cli/sendcommand.h"
#include "cli/controllercommand.h"
#include "frames/ansitext.h"
#include "frames/relaymessages.h"
#include "comm/gprsarchive.h"
#include "comm/gprsdevicesettings.h"
#include "comm/gprssession.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/ledconfig.h"
#include "comm/sendcontroller.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

const char *const GprsSummary =
    "Works with the devices of a GPRS relay account (server: IP and Port of [GPRS]):\n"
    "  list                                     print the account's devices\n"
    "  send PROJECT --device N[,N...]           upload a GPRS screen's image and archive\n"
    "  command KIND [VALUES] --device N[,N...]  send a controller command (the kinds of\n"
    "                                           \"brivane-cli command\")\n"
    "The password may come from the environment variable BRIVANE_GPRS_PASSWORD.";

constexpr int DefaultTimeoutSeconds = 30;
// The one-byte payload that AwaitExecuted counts as a device's confirmation; a device whose latest
// answer is any other payload, even a longer one starting with this byte, has not confirmed.
constexpr char ControllerExecuted = char(0x88);

const QCommandLineOption AccountOption(QStringLiteral("account"), QStringLiteral("The relay account."),
                                       QStringLiteral("A"));
const QCommandLineOption PasswordOption(QStringLiteral("password"),
                                        QStringLiteral("The account's password (or BRIVANE_GPRS_PASSWORD)."),
                                        QStringLiteral("P"));
const QCommandLineOption DeviceOption(QStringLiteral("device"),
                                      QStringLiteral("A device number, or a comma-separated list (repeatable)."),
                                      QStringLiteral("N"));
const QCommandLineOption ScreenOption(QStringLiteral("screen"), QStringLiteral("The screen's name (send)."),
                                      QStringLiteral("NAME"));
const QCommandLineOption TimeoutOption(QStringLiteral("timeout-seconds"),
                                       QStringLiteral("How long to wait for the relay and the devices (default 30)."),
                                       QStringLiteral("S"));

// Filled by ReadOptions. The device numbers stay as the user typed them and are later compared
// with the relay's records after ToAnsiText; duplicates are kept.
struct GprsOptions
{
    QString account;
    QString password;
    QString screenName;
    QStringList devices;
    int timeoutSeconds = DefaultTimeoutSeconds;
    QStringList positional;   // the action and its arguments
};

// Returns the first problem in words, or an empty string when the options can be used. The timeout
// is checked before the account, so a bad timeout is reported even when the account is also
// missing. Each --device value is split on commas with empty pieces dropped: "--device 3,,4
// --device 5" gives 3, 4, 5.
QString ReadOptions(const CommandLine &line, GprsOptions &options)
{
    options.account = line.value(AccountOption);
    // An explicit --password wins over the environment variable, even when it is empty; an empty
    // result is refused below.
    options.password =
        line.isSet(PasswordOption) ? line.value(PasswordOption) : qEnvironmentVariable("BRIVANE_GPRS_PASSWORD");
    for (const QString &value : line.parser().values(DeviceOption))
        options.devices << value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    options.screenName = line.value(ScreenOption);
    if (line.isSet(TimeoutOption)) {
        bool ok = false;
        options.timeoutSeconds = line.value(TimeoutOption).toInt(&ok);
        // Zero, negative or non-numeric values are refused: "0" and "abc" both return the
        // bad-timeout text.
        if (!ok || options.timeoutSeconds <= 0)
            return QStringLiteral("bad timeout \"%1\"").arg(line.value(TimeoutOption));
    }
    // The verb is still the first element here; RunGprsCommand takes it off, which is safe because
    // an empty list is refused below.
    options.positional = line.arguments();
    if (options.account.isEmpty())
        return QStringLiteral("an account is needed (--account)");
    if (options.password.isEmpty())
        return QStringLiteral("a password is needed (--password or BRIVANE_GPRS_PASSWORD)");
    if (options.positional.isEmpty())
        return QStringLiteral("an action is needed: list, send or command");
    return QString();
}

// The session's target for one command: keeps what the relay said and lets the
// command wait for it on the event loop.
class RelayConversation : public GprsTarget
{
public:
    // The deadline starts once, here, so timeoutSeconds bounds every wait of the run together
    // rather than each one. For example, with 30 s, a login that takes 5 s leaves 25 s for the
    // device list and the confirmations. Setting the target here and releasing it in the
    // destructor ties reply delivery to this object's lifetime, so the session must outlive it.
    RelayConversation(GprsSession &session, int timeoutSeconds)
        : m_session(session), m_deadline(qint64(timeoutSeconds) * 1000)
    {
        m_session.SetTarget(this);
    }
    ~RelayConversation() override { m_session.ReleaseTarget(this); }

    // Stores each recognised reply in its field. Every message quits the loop, ignored codes
    // included, so WaitFor re-checks its condition after each arrival. A controller answer is
    // keyed by the device number decoded from text1, so a later answer from the same device
    // replaces an earlier one. Attribute result bytes pile up in arrival order.
    void RelayMessageReceived(const RelayMessage &message) override
    {
        switch (message.code) {
        case RelayCode::Login:
            login = ParseLoginReply(message.payload);
            break;
        case RelayCode::DeviceList:
            devices = ParseDeviceList(message.payload);
            break;
        case RelayCode::ControllerCommand:
            answers[FromAnsiText(message.text1)] = message.payload;
            break;
        case RelayCode::DeviceAttribute:
            attributeResults.append(ResultByte(message.payload));
            break;
        default:
            break;
        }
        m_loop.quit();
    }
    void RelayConnectionLost() override
    {
        // lost stays set; from then on every WaitFor returns at once with whatever done() reports.
        lost = true;
        m_loop.quit();
    }

    // Runs the event loop until `done`, the connection is lost or the time is up.
    bool WaitFor(const std::function<bool()> &done)
    {
        // Each pass runs the loop for at most one second, or for the remaining time if that is
        // less, so the deadline is checked again even when nothing arrives. A message or a lost
        // connection ends the pass early. done() is asked once more on return, so a condition met
        // as the time runs out still counts.
        while (!done() && !lost && !m_deadline.hasExpired()) {
            QTimer::singleShot(int(qMin<qint64>(m_deadline.remainingTime(), 1000)), &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        return done();
    }

    // Empty until the login reply arrives; LogIn waits on has_value.
    std::optional<LoginOutcome> login;
    // FetchDevices resets this before each request, so a list from an earlier request cannot end
    // the new wait.
    std::optional<std::vector<RelayDeviceRecord>> devices;
    std::map<QString, QByteArray> answers;
    QList<quint8> attributeResults;
    bool lost = false;

private:
    GprsSession &m_session;
    QDeadlineTimer m_deadline;
    QEventLoop m_loop;
};

// Connects and logs in; prints why and returns false when that fails.
bool LogIn(CliContext &context, GprsSession &session, RelayConversation &relay, const GprsOptions &options)
{
    // Each connect failure prints its own prompt and returns before any credentials are set on the
    // session.
    switch (session.Connect()) {
    case GprsConnectError::None:
        break;
    case GprsConnectError::SocketCreate:
        context.Prompt(QStringLiteral("FailedToCreateListeningSocket"));
        return false;
    case GprsConnectError::ConnectFailed:
        // This failure uses a literal text instead of a prompt key.
        context.PromptText(QStringLiteral("连接服务器失败"));
        return false;
    case GprsConnectError::ThreadStart:
        context.Prompt(QStringLiteral("FailedToCreateAcceptionThread"));
        return false;
    }
    session.SetAccount(options.account, options.password);
    if (!session.Login()) {
        context.Remark(QStringLiteral("the login cannot be sent"));
        return false;
    }
    // A lost connection and a timeout are told apart by relay.lost, because WaitFor returns false
    // in both cases.
    if (!relay.WaitFor([&] { return relay.login.has_value(); })) {
        if (relay.lost)
            context.Prompt(QStringLiteral("ConnectionIsAbort"));
        else
            context.Remark(QStringLiteral("no answer from the relay server"));
        return false;
    }
    // Any outcome other than Refused or Expired lets the login through.
    if (*relay.login == LoginOutcome::Refused) {
        context.Prompt(QStringLiteral("LoginFailed"));
        return false;
    }
    if (*relay.login == LoginOutcome::Expired) {
        context.Prompt(QStringLiteral("GPRSUserExpire"));
        return false;
    }
    return true;
}

// Clears the old list so that only the reply to this request ends the wait. If the request cannot
// be sent, the wait is skipped and the missing-list remark is given, unless the connection had
// already been lost.
bool FetchDevices(CliContext &context, GprsSession &session, RelayConversation &relay)
{
    relay.devices.reset();
    if (!session.RequestDeviceList() || !relay.WaitFor([&] { return relay.devices.has_value(); })) {
        if (relay.lost)
            context.Prompt(QStringLiteral("ConnectionIsAbort"));
        else
            context.Remark(QStringLiteral("no device list from the relay server"));
        return false;
    }
    return true;
}

// Every device of `numbers` is in the list and online; says which is not.
bool DevicesOnline(CliContext &context, const RelayConversation &relay, const QStringList &numbers)
{
    // Dereferences relay.devices, so it may only follow a successful FetchDevices. It stops at the
    // first failing device, so only one reason is ever reported. A device matches only when its
    // ANSI-encoded number equals record.number exactly.
    for (const QString &number : numbers) {
        const QByteArray wanted = ToAnsiText(number);
        const auto found = std::find_if(relay.devices->begin(), relay.devices->end(),
                                        [&](const RelayDeviceRecord &record) { return record.number == wanted; });
        if (found == relay.devices->end()) {
            context.Remark(QStringLiteral("device %1 is not in the account's list").arg(number));
            return false;
        }
        if (!found->online) {
            context.Remark(QStringLiteral("device %1 is offline").arg(number));
            return false;
        }
    }
    return true;
}

// Waits for the controller answer 0x88 of every device; says which did not answer.
bool AwaitExecuted(CliContext &context, RelayConversation &relay, const QStringList &numbers)
{
    // A device counts only when its latest stored answer is exactly the single confirmation byte.
    auto executed = [&](const QString &number) {
        const auto answer = relay.answers.find(number);
        return answer != relay.answers.end() && answer->second == QByteArray(1, ControllerExecuted);
    };
    // The wait's own result is ignored. The loop below judges every device afterwards, however the
    // wait ended. For example, with devices 3 and 4 where only 3 answered, 3 is reported complete,
    // 4 did not confirm, and the function returns false.
    relay.WaitFor([&] { return std::all_of(numbers.begin(), numbers.end(), executed); });
    bool all = true;
    for (const QString &number : numbers) {
        if (!executed(number)) {
            context.Remark(QStringLiteral("device %1 did not confirm").arg(number));
            all = false;
        } else {
            context.Remark(QStringLiteral("device %1: %2").arg(number, context.Text(QStringLiteral("GPRSDlg"),
                                                                                      QStringLiteral("SendComplete"),
                                                                                      QStringLiteral("发送完成"))));
        }
    }
    // The lost-connection prompt comes after the per-device lines and does not change the result
    // by itself.
    if (relay.lost)
        context.Prompt(QStringLiteral("ConnectionIsAbort"));
    return all;
}

// The caller has already logged in. Each device gives one tab-separated line on standard output,
// with every text field decoded from ANSI: number, name, online/offline, settings, content name.
int RunList(CliContext &context, GprsSession &session, RelayConversation &relay)
{
    if (!FetchDevices(context, session, relay))
        return 1;
    for (const RelayDeviceRecord &record : *relay.devices) {
        const QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                                 .arg(FromAnsiText(record.number), FromAnsiText(record.name),
                                      record.online ? QStringLiteral("online") : QStringLiteral("offline"),
                                      FromAnsiText(record.settings), FromAnsiText(record.contentName));
        std::fputs(line.toUtf8().constData(), stdout);
    }
    return 0;
}

// The order is: check that the screen is a GPRS one (2 if not), build and check the image, write
// the archive, and only then connect. A bad image therefore exits 1 without touching the network.
int RunSend(CliContext &context, GprsSession &session, RelayConversation &relay, const GprsOptions &options)
{
    const ProjectDocument &document = context.document();
    const NodeId screenNode = context.screenNode();
    const Screen &screen = context.screen();
    if (screen.CommMode != CommGprs && screen.CommMode != CommGprsAlt) {
        context.Remark(QStringLiteral("screen \"%1\" does not use GPRS").arg(screen.Name));
        return 2;
    }
    const SendController sender(context.document());
    const QByteArray data = CheckedImage(context, sender);
    if (data.isEmpty())
        return 1;
    const GprsArchive archive = GprsArchive::FromConfig();
    // A failed archive write only gives a remark; the upload below still goes ahead.
    if (!archive.Compress(document, screenNode))
        context.Remark(QStringLiteral("the project archive cannot be written; the image goes without it"));

    if (!LogIn(context, session, relay, options) || !FetchDevices(context, session, relay)
        || !DevicesOnline(context, relay, options.devices))
        return 1;
    // One upload carries the image, named after the screen, to all the listed devices together.
    if (!session.Upload(RelayUploadKind::ScreenData, data, screen.Name, GprsArchive::ArchivePath(), options.devices)) {
        context.Remark(QStringLiteral("the upload cannot be sent"));
        return 1;
    }
    context.Remark(context.Text(QStringLiteral("GPRSDlg"), QStringLiteral("DataUploadedToTheServer"),
                                QStringLiteral("数据上传至服务器")));
    // The screen's settings, derived from the screen and the document's zoom, go to each device as
    // an attribute. Neither these sends nor their result bytes decide the exit code; only
    // AwaitExecuted does.
    const QString settings = GprsDeviceSettings::OfScreen(screen, document.zoom()).ToString();
    for (const QString &number : options.devices)
        session.SetDeviceAttribute(RelayDeviceAttribute::Settings, number, settings);
    return AwaitExecuted(context, relay, options.devices) ? 0 : 1;
}

// The caller has already logged in. A frame that does not await an answer succeeds once written;
// otherwise every device must confirm. On success the command's own success prompt is shown.
int RunCommand(CliContext &context, GprsSession &session, RelayConversation &relay, const GprsOptions &options,
               const ControllerCommandFrame &command)
{
    if (!FetchDevices(context, session, relay) || !DevicesOnline(context, relay, options.devices))
        return 1;
    if (!session.SendToDevices(options.devices, command.frame)) {
        context.Remark(QStringLiteral("the command cannot be sent"));
        return 1;
    }
    context.Remark(context.Text(QStringLiteral("GPRSDlg"), QStringLiteral("CommandHasBeenSent"),
                                QStringLiteral("命令已发送")));
    if (command.awaitsAnswer && !AwaitExecuted(context, relay, options.devices))
        return 1;
    context.Prompt(command.successKey);
    return 0;
}

} // namespace

// Every argument problem ends in line.Fail before any CliContext or connection exists.
int RunGprsCommand(const QStringList &args)
{
    CommandLine line("gprs", QString::fromLatin1(GprsSummary));
    for (const QCommandLineOption &option : {AccountOption, PasswordOption, DeviceOption, ScreenOption, TimeoutOption})
        line.AddOption(option);
    line.AddArgument(QStringLiteral("action"), QStringLiteral("list, send PROJECT or command KIND [VALUES]."),
                     QStringLiteral("ACTION [ARGUMENTS]"));
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    GprsOptions options;
    if (const QString problem = ReadOptions(line, options); !problem.isEmpty())
        return line.Fail(problem);
    QStringList action = options.positional;
    // takeFirst cannot run on an empty list, because ReadOptions refused an empty positional list.
    const QString verb = action.takeFirst();
    const bool needsDevices = verb == QLatin1String("send") || verb == QLatin1String("command");
    if (verb != QLatin1String("list") && !needsDevices)
        return line.Fail(QStringLiteral("unknown action \"%1\"").arg(verb));
    if (needsDevices && options.devices.isEmpty())
        return line.Fail(QStringLiteral("\"%1\" needs --device").arg(verb));
    if (verb == QLatin1String("list") && !action.isEmpty())
        return line.Fail(QStringLiteral("\"list\" takes no arguments"));
    if (verb == QLatin1String("send") && action.size() != 1)
        return line.Fail(QStringLiteral("\"send\" takes one project file"));
    // Stays default-constructed for list and send; only command fills it.
    ControllerCommandFrame command;
    if (verb == QLatin1String("command")) {
        if (action.isEmpty())
            return line.Fail(QStringLiteral("\"command\" needs a kind"));
        const QString kind = action.takeFirst();
        command = PrepareControllerCommandFrame(kind, action);
        if (!command.problem.isEmpty())
            return line.Fail(command.problem);
    }

    CliContext context("gprs");
    // A kind that PrepareControllerCommandFrame accepts can still be refused by a prompt key; this
    // exits 2 before any project load or connection.
    if (!command.refusalKey.isEmpty()) {
        context.Prompt(command.refusalKey);
        return 2;
    }
    if (verb == QLatin1String("send") && !context.LoadScreen(action.first(), options.screenName))
        return 1;
    // relay is declared after session, so it is destroyed first and releases its target while the
    // session still exists.
    GprsSession session;
    RelayConversation relay(session, options.timeoutSeconds);
    int result = 1;
    // send logs in inside RunSend, after its image checks; list and command log in here first.
    if (verb == QLatin1String("send"))
        result = RunSend(context, session, relay, options);
    else if (LogIn(context, session, relay, options))
        result = verb == QLatin1String("list") ? RunList(context, session, relay) : RunCommand(context, session, relay, options, command);
    // Reached on every path once the session exists, whether the action succeeded or not.
    session.Close();
    return result;
}
