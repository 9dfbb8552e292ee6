#include "cli/bordercommand.h"
#include "cli/commandline.h"
#include "cli/controllercommand.h"
#include "cli/effectcommand.h"
#include "cli/gprscommand.h"
#include "cli/imagecommand.h"
#include "cli/imagelayoutcommand.h"
#include "cli/searchcommand.h"
#include "cli/sendcommand.h"
#include "cli/usbcommand.h"
#include "cli/wanservercommand.h"
#include "items/fontsubstitution.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

const char *const Description =
    "Drives the Brivane core without a window.\n"
    "\n"
    "commands (brivane-cli COMMAND --help tells more):\n"
    "  effect           play a display effect and write its frames as PNG files\n"
    "  border           draw the four strips of a program border pattern\n"
    "  image            build the screen data image of a screen\n"
    "  inspect          print and check the structure of a screen data image\n"
    "  send             send a screen's data image over its serial port or LAN\n"
    "  command          send one controller command: time, on, off, brightness,\n"
    "                   frequency, switch\n"
    "  usb              write the USB disk files LedRom and ConRom of a screen\n"
    "  search           find the controllers on the LAN and set their addresses\n"
    "  gprs             work with the devices of a GPRS relay account: list,\n"
    "                   send, command\n"
    "  wan-server       run the WAN server without a window\n"
    "\n"
    "--data-dir may stand before or after the command.";

struct Command
{
    const char *name;
    int (*run)(const QStringList &args);
};

const Command Commands[] = {
    {"effect", RunEffectCommand},
    {"border", RunBorderCommand},
    {"image", RunImageCommand},
    {"inspect", RunInspectCommand},
    {"send", RunSendCommand},
    {"command", RunControllerCommand},
    {"usb", RunUsbCommand},
    {"gprs", RunGprsCommand},
    {"search", RunSearchCommand},
    {"wan-server", RunWanServerCommand},
};

// Text drawing on Qt's offscreen platform asks for the runtime directory, and Qt
// warns on every run when XDG_RUNTIME_DIR is unset before it falls back to
// <temp>/runtime-<user>. The tool names that same directory itself, made private
// to the user as Qt would make it; one that is not private stays Qt's to report.
void NameRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd *user = ::getpwuid(::geteuid());
    if (!user)
        return;
    const QByteArray path = QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray(user->pw_name);
    ::mkdir(path.constData(), 0700);
    struct stat status{};
    if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 077) == 0)
        qputenv("XDG_RUNTIME_DIR", path);
}

} // namespace

int main(int argc, char **argv)
{
    // No display is needed: text drawing works on Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    NameRuntimeDirectory();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brivane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIVANE_VERSION));
    // Items name their faces as the sign's users know them ("宋体"); map them to installed fonts.
    InstallFontSubstitutions();

    // The global options stand before the command; what follows the command is the
    // command's own to parse (it takes the global options too).
    QCommandLineParser parser;
    const QCommandLineOption helpOption = SetUpParser(parser);
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.setApplicationDescription(QString::fromLatin1(Description));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(DataDirOption());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("one of the commands above"),
                                 QStringLiteral("COMMAND"));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("the command's arguments and options"),
                                 QStringLiteral("[ARGUMENTS]"));
    const auto fail = [&parser](const QString &message) {
        std::fprintf(stderr, "brivane-cli: %s\n%s", message.toLocal8Bit().constData(),
                     parser.helpText().toLocal8Bit().constData());
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(ParseErrorText(parser));
    if (parser.isSet(helpOption)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("brivane-cli %s\n", BRIVANE_VERSION);
        return 0;
    }
    QString failure;
    if (!ApplyDataDirOption(parser, &failure))
        return fail(failure);
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return fail(QStringLiteral("no command given"));
    const QString name = args.takeFirst();
    for (const Command &command : Commands)
        if (name == QLatin1String(command.name))
            return command.run(args);
    return fail(QStringLiteral("unknown command \"%1\"").arg(name));
}
