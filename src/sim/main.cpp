// brivane-sim: a virtual controller card for trying the channels without hardware.
// It plays the controller side of the serial line (a pseudo-terminal), the LAN (UDP)
// and the WiFi link (TCP), answers as a card does, logs every command in words and
// keeps each screen data image it receives. With --search it also answers the
// controller search and takes new network settings; with --relay it plays the GPRS
// relay server with its devices.

#include "persistence/safefile.h"
#include "sim/relaythread.h"
#include "sim/searchresponder.h"
#include "sim/signpictures.h"
#include "sim/virtualcontroller.h"
#include "sim/wansimulation.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const char *const Description =
    "A virtual controller card. Each channel prints where it listens, then every\n"
    "command it receives is logged in words. Every screen data image is checked as a\n"
    "card checks it and answered with 0x88 only when it is valid. With --relay it also\n"
    "plays the GPRS relay server with its devices.";

// Set only by OnSignal and read by the Run loop on each pass; volatile sig_atomic_t is the type a
// signal handler may write to with defined behaviour.
volatile sig_atomic_t g_stop = 0;

// Installed for SIGINT and SIGTERM. It only raises the flag: Run sees it when poll returns, within
// its 100 ms timeout or at once through EINTR.
void OnSignal(int)
{
    g_stop = 1;
}

// Appends the newline and writes the whole line in a single fputs, then flushes, so a reader on a
// pipe sees each line as soon as it is logged.
void Print(const QString &line)
{
    // One call per line: the search and relay threads print too.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Defaults to the loopback address and port 0; BoundSocket turns port 0 into the free port the
// system chose.
struct Endpoint
{
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 0;
};

std::optional<Endpoint> ParseEndpoint(const QString &text)
{
    Endpoint endpoint;
    QString portText = text;
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        endpoint.address = QHostAddress(text.left(colon));
        portText = text.mid(colon + 1);
        if (endpoint.address.protocol() != QAbstractSocket::IPv4Protocol)
            return std::nullopt;
    }
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    if (!ok || port > 0xFFFF)
        return std::nullopt;
    endpoint.port = quint16(port);
    return endpoint;
}

// Converts to network byte order, as bind and sendto expect.
sockaddr_in SocketAddress(const Endpoint &endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address.toIPv4Address());
    address.sin_port = htons(endpoint.port);
    return address;
}

// A socket bound to `endpoint`; the bound port is written back. -1 on failure.
int BoundSocket(int type, Endpoint &endpoint)
{
    // SOCK_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    // Only the TCP listener gets SO_REUSEADDR, so a restarted simulator can bind the same port
    // while old connections are still in TIME_WAIT.
    if (type == SOCK_STREAM)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = SocketAddress(endpoint);
    socklen_t size = sizeof address;
    // getsockname runs after bind so that a requested port 0 can be read back as the real port. A
    // listen backlog of 4 lets further connections queue while one client is served.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (type == SOCK_STREAM && ::listen(fd, 4) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    endpoint.port = ntohs(address.sin_port);
    return fd;
}

// Loops over partial writes and retries after EINTR. On an error or a zero-byte write it returns
// silently, and the rest of the answer is dropped.
void WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

// One channel: its descriptors and its own controller state.
struct Channel
{
    // Tags every log line of this channel as "[name]".
    QString name;
    VirtualController controller;
    int fd = -1;          // pseudo-terminal master, UDP socket or TCP listener
    int client = -1;      // the TCP connection being served
    int heldSlave = -1;   // the pseudo-terminal slave, held open so the master never hangs up
};

// Owns every channel and serves them all from one thread in Run. The fault kind must be set before
// Add, because each controller copies it when created.
class Simulator
{
public:
    QString outDir;
    ControllerFault fault = ControllerFault::None;
    // Read only in Answer, and only under ControllerFault::Slow.
    int slowMs = 1500;
    // Each channel is held through unique_ptr so its address stays fixed as the vector grows; the
    // controller's log and image callbacks capture that raw pointer.
    std::vector<std::unique_ptr<Channel>> channels;

    // Creates the controller with the current fault kind and hooks its log and image callbacks to
    // this channel. Because the returned reference stays valid, the caller can then fill in the
    // descriptors.
    Channel &Add(const QString &name)
    {
        auto channel = std::make_unique<Channel>();
        channel->name = name;
        channel->controller = VirtualController(fault);
        Channel *raw = channel.get();
        channel->controller.SetLog([this, raw](const QString &line) { Print(QStringLiteral("[%1] %2").arg(raw->name, line)); });
        channel->controller.SetImageSink([this, raw](int, const QByteArray &image) { Keep(*raw, image); });
        channels.push_back(std::move(channel));
        return *channels.back();
    }

    // Numbers images across all channels together: the first image from any channel is 1, the next
    // 2, and so on. The decode verdict and its notes are always printed. Files are written only
    // when outDir is set.
    void Keep(Channel &channel, const QByteArray &image)
    {
        ++m_images;
        // The card checks what it received before it shows it.
        const SignPictureResult decoded = SignPictures::Decode(image);
        Print(QStringLiteral("[%1] image %2 %3").arg(channel.name).arg(m_images).arg(decoded.Verdict()));
        for (const QString &note : decoded.notes)
            Print(QStringLiteral("[%1] image %2 %3").arg(channel.name).arg(m_images).arg(note));
        if (outDir.isEmpty())
            return;
        // Written as "image-N.bin" through WriteFileAtomically; a failure is logged and the
        // pictures are still attempted.
        const QString path = QDir(outDir).filePath(QStringLiteral("image-%1.bin").arg(m_images));
        if (WriteFileAtomically(path, image) == FileError::None)
            Print(QStringLiteral("[%1] saved %2").arg(channel.name, path));
        else
            Print(QStringLiteral("[%1] could not write %2").arg(channel.name, path));
        int written = 0;
        // Each decoded picture becomes "image-N-<picture name>.png". The count of written files
        // feeds the summary line, which appears only when the decoder produced pictures.
        for (const SignPicture &picture : decoded.pictures) {
            const QString picturePath = QDir(outDir).filePath(QStringLiteral("image-%1-%2.png").arg(m_images).arg(picture.name));
            if (picture.image.save(picturePath, "PNG"))
                ++written;
            else
                Print(QStringLiteral("[%1] could not write %2").arg(channel.name, picturePath));
        }
        if (!decoded.pictures.empty())
            Print(QStringLiteral("[%1] image %2: %3 pictures in %4").arg(channel.name).arg(m_images).arg(written).arg(outDir));
    }

    // An empty answer sends nothing. The slow fault sleeps on the polling thread, so every channel
    // in Run waits too. With `to`, the answer goes back as one datagram to the sender; otherwise
    // it is written to the stream.
    void Answer(int fd, const QByteArray &answer, const sockaddr_in *to = nullptr)
    {
        if (answer.isEmpty())
            return;
        if (fault == ControllerFault::Slow)
            QThread::msleep(ulong(slowMs));
        if (to)
            ::sendto(fd, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<const sockaddr *>(to), sizeof *to);
        else
            WriteAll(fd, answer);
    }

    // A maxSeconds of 0 means no deadline. The poll set is rebuilt on each pass because a TCP
    // channel switches between its listener and its client.
    void Run(int maxSeconds)
    {
        const QDeadlineTimer deadline = maxSeconds > 0 ? QDeadlineTimer(qint64(maxSeconds) * 1000) : QDeadlineTimer::Forever;
        while (!g_stop && !deadline.hasExpired()) {
            std::vector<pollfd> waiting;
            std::vector<std::pair<Channel *, bool>> owners;   // channel, is the TCP client
            for (auto &channel : channels) {
                // While a TCP client is connected only the client is polled, not the listener. A
                // second connection therefore waits in the backlog until the first one closes.
                if (channel->client >= 0) {
                    waiting.push_back({channel->client, POLLIN, 0});
                    owners.push_back({channel.get(), true});
                } else {
                    waiting.push_back({channel->fd, POLLIN, 0});
                    owners.push_back({channel.get(), false});
                }
            }
            // The 100 ms timeout bounds how late a stop signal or the deadline is noticed, and it
            // sets how long a quiet gap must be before pending frames are finished.
            const int ready = ::poll(waiting.data(), waiting.size(), 100);
            if (ready < 0 && errno == EINTR)
                continue;
            // A timeout (or a poll error other than EINTR) counts as a quiet line. Stream channels
            // get an empty feed with the end flag so that a frame still waiting for more bytes is
            // answered.
            if (ready <= 0) {
                // Quiet line: frames that could still grow are complete now.
                for (auto &channel : channels) {
                    // Picks the TCP client or the serial master. UDP sockets and TCP listeners
                    // without a client get -1 and are skipped, since datagrams never wait for more
                    // bytes.
                    const int streamFd = channel->client >= 0 ? channel->client : channel->heldSlave >= 0 ? channel->fd : -1;
                    if (streamFd >= 0)
                        Answer(streamFd, channel->controller.FeedStream(QByteArray(), true));
                }
                continue;
            }
            for (size_t i = 0; i < waiting.size(); ++i) {
                if (waiting[i].revents == 0)
                    continue;
                // owners runs parallel to waiting, so index i maps each ready descriptor back to
                // its channel and to whether it was the client.
                Service(*owners[i].first, owners[i].second);
            }
        }
    }

private:
    // A channel with heldSlave set is the serial one. Otherwise SO_TYPE tells a TCP listener from
    // a UDP socket, because both use fd.
    void Service(Channel &channel, bool client)
    {
        char buffer[65536];
        if (client) {
            const ssize_t got = ::read(channel.client, buffer, sizeof buffer);
            // Zero bytes (the peer closed) or an error ends the connection. The controller is
            // reset so the next client does not inherit half a frame.
            if (got <= 0) {
                ::close(channel.client);
                channel.client = -1;
                channel.controller.Reset();
                return;
            }
            Answer(channel.client, channel.controller.FeedStream(QByteArray(buffer, got)));
            return;
        }
        if (channel.heldSlave >= 0) {   // serial
            const ssize_t got = ::read(channel.fd, buffer, sizeof buffer);
            // A failed or empty read on the master is ignored, and the channel stays open.
            if (got > 0)
                Answer(channel.fd, channel.controller.FeedStream(QByteArray(buffer, got)));
            return;
        }
        int type = 0;
        socklen_t typeSize = sizeof type;
        ::getsockopt(channel.fd, SOL_SOCKET, SO_TYPE, &type, &typeSize);
        if (type == SOCK_STREAM) {
            // If accept4 fails, client stays -1 and the listener is polled again on the next pass;
            // the reset gives the new connection a fresh controller state.
            channel.client = ::accept4(channel.fd, nullptr, nullptr, SOCK_CLOEXEC);
            channel.controller.Reset();
            return;
        }
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // A zero-length datagram is still fed to the controller. The sender's address is kept so
        // the answer goes back to it.
        const ssize_t got = ::recvfrom(channel.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got >= 0)
            Answer(channel.fd, channel.controller.FeedDatagram(QByteArray(buffer, got)), &from);
    }

    int m_images = 0;
};

// Creates a pseudo-terminal pair. The master becomes the channel's fd and the slave is kept open.
// The printed slave path is what the program under test opens as its serial port.
bool OpenSerial(Channel &channel)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return false;
    // ptsname can return null, and then no slave is opened and the channel is not set up.
    const char *slavePath = ::ptsname(master);
    const int slave = slavePath ? ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0)
        return false;
    // Raw by default, so that what a program restores on closing is raw as well.
    termios settings{};
    if (::tcgetattr(slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    channel.fd = master;
    channel.heldSlave = slave;
    Print(QStringLiteral("serial: %1").arg(QString::fromLocal8Bit(slavePath)));
    return true;
}

} // namespace

// Options are parsed and checked before any channel is opened, and any bad value ends the run with
// exit code 2. After that the channels and threads start and "ready" is printed. Run serves them
// until a signal or the deadline, and then everything is closed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brivane-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description));
    // Lets "-serial" work like "--serial".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption serialOption(
        QStringLiteral("serial"),
        QStringLiteral("Create a pseudo-terminal and play the serial controller (its path is printed: "
                       "point COM<n> of [SerialPort] at it)."));
    const QCommandLineOption udpOption(QStringLiteral("udp"),
                                       QStringLiteral("Play the LAN controller on a UDP port (ADDR 127.0.0.1 unless "
                                                      "given; port 0 picks a free one)."),
                                       QStringLiteral("[ADDR:]PORT"));
    const QCommandLineOption tcpOption(QStringLiteral("tcp"),
                                       QStringLiteral("Play the WiFi controller on a TCP port (same rules)."),
                                       QStringLiteral("[ADDR:]PORT"));
    const QCommandLineOption outOption(
        QStringLiteral("out"),
        QStringLiteral("Keep each received image as DIR/image-N.bin (relay uploads as DIR/upload-N-DEVICE.bin and "
                       ".7z) and what the sign would show as "
                       "DIR/image-N-pP-aA-iI-pageK.png (program, area, item, page; -stripK for moving items, "
                       "-frameK for frame effects)."),
        QStringLiteral("DIR"));
    const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("wrong-start | no-final | slow."),
                                         QStringLiteral("KIND"));
    const QCommandLineOption slowOption(QStringLiteral("slow-ms"),
                                        QStringLiteral("Delay of each answer with --fault slow (default 1500)."),
                                        QStringLiteral("N"));
    const QCommandLineOption maxSecondsOption(
        QStringLiteral("max-seconds"), QStringLiteral("Stop after N seconds (default: run until SIGINT/SIGTERM)."),
        QStringLiteral("N"));
    const QCommandLineOption searchOption(QStringLiteral("search"),
                                          QStringLiteral("Answer the controller search on a UDP port (same rules; point "
                                                         "Broadcast and SearchPort of [Lan] at it)."),
                                          QStringLiteral("[ADDR:]PORT"));
    // Adds its own options to the parser and later validates their values into the search
    // identity.
    const SearchOptions searchOptions;
    const QCommandLineOption relayOption(
        QStringLiteral("relay"),
        QStringLiteral("Play the GPRS relay server on a TCP port (same rules; point IP and Port of [GPRS] at it)."),
        QStringLiteral("[ADDR:]PORT"));
    const QCommandLineOption relayAccountOption(
        QStringLiteral("relay-account"), QStringLiteral("An account of the relay (repeatable; default demo:demo)."),
        QStringLiteral("ACCOUNT:PASSWORD"));
    const QCommandLineOption relayVerifyOption(QStringLiteral("relay-verify-password"),
                                               QStringLiteral("The secondary password (default: the account's password)."),
                                               QStringLiteral("P"));
    const QCommandLineOption relayDeviceOption(
        QStringLiteral("relay-device"),
        QStringLiteral("A device of the relay (repeatable); SETTINGS as the editor stores them, "
                       "\"card|width|height|scan|row\"."),
        QStringLiteral("NUMBER[:NAME[:online|offline|busy[:SIGNAL[:SETTINGS]]]]"));
    const QCommandLineOption relayPushOption(
        QStringLiteral("relay-push"), QStringLiteral("Push a state change or a signal report after a login (repeatable)."),
        QStringLiteral("AFTER_MS:NUMBER:online|offline|busy|signal=Q"));
    const QCommandLineOption relayFaultOption(
        QStringLiteral("relay-fault"),
        QStringLiteral("split | merge | garbage | refuse-login | expired | drop-after-login | no-ack | refuse (repeatable)."),
        QStringLiteral("KIND"));
    // These repeatable options are all passed to ParseRelayOption, every value in command-line
    // order, together building one RelayOptions.
    const QCommandLineOption *const relayValueOptions[] = {&relayAccountOption, &relayVerifyOption, &relayDeviceOption,
                                                           &relayPushOption, &relayFaultOption};
    parser.addOptions({serialOption, udpOption, tcpOption, searchOption, relayOption, relayAccountOption,
                       relayVerifyOption, relayDeviceOption, relayPushOption, relayFaultOption, outOption, faultOption,
                       slowOption, maxSecondsOption});
    searchOptions.AddTo(parser);
    AddWanSimulationOptions(parser);

    // Prints the message followed by the full help text to stderr, and returns exit code 2 for
    // main to return.
    const auto fail = [&parser](const QString &message) {
        std::fprintf(stderr, "brivane-sim: %s\n%s", message.toLocal8Bit().constData(),
                     parser.helpText().toLocal8Bit().constData());
        return 2;
    };
    // Qt's words name the option: "Unknown option 'bogus'."
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    Simulator simulator;
    const bool serial = parser.isSet(serialOption);
    std::optional<Endpoint> udp;
    std::optional<Endpoint> tcp;
    std::optional<Endpoint> search;
    std::optional<Endpoint> relay;
    // Each of the four endpoint options is optional, but a value that is given must parse.
    for (const auto &[option, endpoint] : {std::pair{&udpOption, &udp}, std::pair{&tcpOption, &tcp},
                                           std::pair{&searchOption, &search}, std::pair{&relayOption, &relay}}) {
        if (!parser.isSet(*option))
            continue;
        *endpoint = ParseEndpoint(parser.value(*option));
        if (!*endpoint)
            return fail(QStringLiteral("bad endpoint \"%1\"").arg(parser.value(*option)));
    }
    RelayOptions relayOptions;
    for (const QCommandLineOption *option : relayValueOptions) {
        for (const QString &value : parser.values(*option)) {
            QString error;
            ParseRelayOption(QStringLiteral("--") + option->names().first(), value, relayOptions, error);
            // The first value ParseRelayOption reports an error for stops the program.
            if (!error.isEmpty())
                return fail(error);
        }
    }
    if (parser.isSet(outOption)) {
        simulator.outDir = parser.value(outOption);
        // The result of mkpath is not checked; a directory that cannot be made shows up later as
        // "could not write" lines from Keep.
        QDir().mkpath(simulator.outDir);
    }
    // Set here, before any channel is added, because Add copies the fault into each controller.
    if (parser.isSet(faultOption)) {
        const QString kind = parser.value(faultOption);
        if (kind == QStringLiteral("wrong-start"))
            simulator.fault = ControllerFault::WrongStart;
        else if (kind == QStringLiteral("no-final"))
            simulator.fault = ControllerFault::NoFinal;
        else if (kind == QStringLiteral("slow"))
            simulator.fault = ControllerFault::Slow;
        else
            return fail(QStringLiteral("unknown fault \"%1\"").arg(kind));
    }
    int maxSeconds = 0;
    // Both options share one check: "abc" and "-5" are rejected, while 0 is allowed and for
    // max-seconds means run without a deadline.
    for (const auto &[option, number] : {std::pair{&slowOption, &simulator.slowMs}, std::pair{&maxSecondsOption, &maxSeconds}}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        *number = parser.value(*option).toInt(&ok);
        if (!ok || *number < 0)
            return fail(QStringLiteral("--%1 takes a number, not \"%2\"").arg(option->names().first(), parser.value(*option)));
    }
    // When RunWanSimulation yields a value, the program ends with it as the exit code and no
    // channel is started.
    if (const auto wanExit = RunWanSimulation(parser, simulator.outDir, maxSeconds))
        return *wanExit;
    QString searchError;
    // Validated even when --search is absent, so a bad search option fails the run either way.
    const auto searchIdentity = searchOptions.Identity(parser, searchError);
    if (!searchIdentity)
        return fail(searchError);
    if (!serial && !udp && !tcp && !search && !relay)
        return fail(QStringLiteral("choose at least one of --serial, --udp, --tcp, --search, --relay"));

    // No SA_RESTART is set, so a signal breaks poll with EINTR and the loop rechecks g_stop at
    // once.
    struct sigaction action{};
    action.sa_handler = OnSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    // The serial channel, when asked for, is always added first.
    if (serial && !OpenSerial(simulator.Add(QStringLiteral("serial")))) {
        std::fprintf(stderr, "brivane-sim: cannot create a pseudo-terminal\n");
        return 1;
    }
    if (udp) {
        Channel &channel = simulator.Add(QStringLiteral("udp"));
        // BoundSocket writes the real port back into *udp, so the line printed below shows the
        // free port chosen for a requested port 0.
        channel.fd = BoundSocket(SOCK_DGRAM, *udp);
        if (channel.fd < 0) {
            std::fprintf(stderr, "brivane-sim: cannot bind UDP %s\n", udp->address.toString().toLocal8Bit().constData());
            return 1;
        }
        Print(QStringLiteral("udp: %1:%2").arg(udp->address.toString()).arg(udp->port));
    }
    if (tcp) {
        Channel &channel = simulator.Add(QStringLiteral("tcp"));
        channel.fd = BoundSocket(SOCK_STREAM, *tcp);
        if (channel.fd < 0) {
            std::fprintf(stderr, "brivane-sim: cannot listen on TCP %s\n", tcp->address.toString().toLocal8Bit().constData());
            return 1;
        }
        Print(QStringLiteral("tcp: %1:%2").arg(tcp->address.toString()).arg(tcp->port));
    }
    std::unique_ptr<SearchThread> searchThread;
    if (search) {
        auto responder = std::make_unique<SearchResponder>(searchIdentity->first, searchIdentity->second,
                                                           [](const QString &line) { Print(QStringLiteral("[search] ") + line); });
        // The search responder runs on its own thread. The printed port comes from the thread,
        // which knows the bound port.
        searchThread = SearchThread::Start(search->address.toIPv4Address(), search->port, std::move(responder));
        if (!searchThread) {
            std::fprintf(stderr, "brivane-sim: cannot bind UDP %s\n", search->address.toString().toLocal8Bit().constData());
            return 1;
        }
        Print(QStringLiteral("search: %1:%2").arg(search->address.toString()).arg(searchThread->port()));
    }
    std::unique_ptr<RelayThread> relayThread;
    if (relay) {
        // Without any --relay-account, the relay accepts demo with password demo.
        if (relayOptions.accounts.isEmpty())
            relayOptions.accounts.insert("demo", "demo");
        // Relay uploads go into the same output directory as the channel images.
        relayOptions.outDir = simulator.outDir;
        relayThread = RelayThread::Start(std::move(relayOptions), [](const QString &line) { Print(QStringLiteral("[relay] ") + line); },
                                         relay->address, relay->port);
        if (!relayThread) {
            std::fprintf(stderr, "brivane-sim: cannot listen on TCP %s\n", relay->address.toString().toLocal8Bit().constData());
            return 1;
        }
        Print(QStringLiteral("relay: %1:%2").arg(relay->address.toString()).arg(relayThread->port()));
    }
    // Printed only after every requested channel and thread is listening, so a script can wait for
    // this line before connecting.
    Print(QStringLiteral("ready"));
    simulator.Run(maxSeconds);
    // The search and relay threads are stopped before the channel descriptors are closed.
    searchThread.reset();
    relayThread.reset();
    Print(QStringLiteral("stopped"));
    for (auto &channel : simulator.channels) {
        // Closes the TCP client, the pseudo-terminal slave and the master or socket of each
        // channel; descriptors still at -1 are skipped.
        for (int fd : {channel->client, channel->heldSlave, channel->fd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    return 0;
}
