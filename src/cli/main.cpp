#include "cli/bordercommand.h"
#include "cli/controllercommand.h"
#include "cli/effectcommand.h"
#include "cli/gprscommand.h"
#include "cli/imagecommand.h"
#include "cli/imagelayoutcommand.h"
#include "cli/sendcommand.h"
#include "cli/usbcommand.h"
#include "items/fontsubstitution.h"
#include "persistence/datadirectory.h"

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
    "  effect --code N --size WxH [--text T | --image FILE] [--color I] --out DIR\n"
    "                   play a display effect and write its frames as PNG files\n"
    "  border --pattern N --length L --out FILE.png [--zoom Z]\n"
    "                   draw the four strips of program border pattern N\n"
    "  image [PROJECT.qzled] [--screen NAME] -o FILE\n"
    "                   build the screen data image of a screen\n"
    "  inspect FILE     print the structure of a screen data image\n"
    "  send PROJECT [--screen NAME] [--image FILE] [--build-time TIME]\n"
    "                   send a screen's data image over its serial port or LAN\n"
    "  command KIND [VALUES] [--screen NAME] PROJECT\n"
    "                   send one controller command: time, on, off, brightness,\n"
    "                   frequency, switch (see \"brivane-cli command\" for the values)\n"
    "  usb [PROJECT.qzled] [--screen NAME] --out DIR [--now TIME]\n"
    "                   write the USB disk files LedRom and ConRom of a screen\n"
    "  gprs --account A --password P list | send PROJECT --device N | command KIND ... --device N\n"
    "                   work with the devices of a GPRS relay account\n"
    "\n"
    "options:\n"
    "  --data-dir DIR   the data directory (LedConfig.ini, Language/, Project/);\n"
    "                   default: the working directory\n"
    "  --version        print the version and exit\n"
    "  --help           print this text and exit\n";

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
};

} // namespace

int main(int argc, char **argv)
{
    // No display is needed: text drawing works on Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brivane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIVANE_VERSION));
    // Items name their faces as the sign's users know them ("宋体"); map them to installed fonts.
    InstallFontSubstitutions();

    QStringList args = QCoreApplication::arguments().mid(1);
    // Options before the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--help")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (option == QLatin1String("--version")) {
            std::printf("brivane-cli %s\n", BRIVANE_VERSION);
            return 0;
        }
        if (option == QLatin1String("--data-dir") && !args.isEmpty()) {
            SetDataDirectory(args.takeFirst());
            continue;
        }
        std::fprintf(stderr, "brivane-cli: unknown option \"%s\"\n%s", option.toLocal8Bit().constData(), Usage);
        return 2;
    }
    if (args.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    for (const Command &command : Commands)
        if (name == QLatin1String(command.name))
            return command.run(args);
    std::fprintf(stderr, "brivane-cli: unknown command \"%s\"\n%s", name.toLocal8Bit().constData(), Usage);
    return 2;
}
