#include "cli/bordercommand.h"
#include "cli/effectcommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char *const Usage =
    "usage: brivane-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "Drives the Brivane core without a window.\n"
    "\n"
    "commands:\n"
    "  effect           play a display effect and write its frames as PNG files\n"
    "  border --pattern N --length L --out FILE.png [--zoom Z]\n"
    "                   draw the four strips of program border pattern N\n"
    "\n"
    "options:\n"
    "  --data-dir DIR   the data directory (LedConfig.ini, Language/, Project/);\n"
    "                   default: the working directory\n"
    "  --version        print the version and exit\n"
    "  --help           print this text and exit\n";

} // namespace

int main(int argc, char **argv)
{
    // No display is needed: text drawing works on Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brivane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIVANE_VERSION));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(Usage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        std::printf("brivane-cli %s\n", BRIVANE_VERSION);
        return 0;
    }
    const QString command = args.first();
    if (command == QLatin1String("border"))
        return RunBorderCommand(args.mid(1));
    if (command == QLatin1String("effect"))
        return RunEffectCommand(args.mid(1));
    std::fprintf(stderr, "brivane-cli: unknown command \"%s\"\n%s", args.first().toLocal8Bit().constData(), Usage);
    return 2;
}
