#include "shell/application.h"

#include "items/fontsubstitution.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"
#include "shell/mainframe.h"
#include "shell/shellicons.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSplashScreen>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int MinimumSplashMs = 3000;

QPixmap SplashPicture()
{
    QPixmap picture;
    const QString path = DataPath(QStringLiteral("Splash.bmp"));
    if (QFile::exists(path) && picture.load(path))
        return picture;
    const QString caption = LedConfig().Caption();
    return ShellIcons::BuiltInSplash(caption.isEmpty() ? QStringLiteral("Brivane") : caption,
                                     CMainFrame::VersionText());
}

} // namespace

int RunBrivane(int argc, char **argv)
{
    // A screenshot needs no display: without one, draw off screen.
    const bool wantsScreenshot = std::any_of(argv + 1, argv + argc, [](const char *arg) {
        return std::strncmp(arg, "--screenshot", 12) == 0;
    });
    if (wantsScreenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivane"));
    QApplication::setApplicationVersion(QString::fromLatin1(BRIVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brivane LED sign editor"));
    parser.addHelpOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("Directory of LedConfig.ini, Language/, Project/ and Skin/."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption noSplashOption(QStringLiteral("no-splash"), QStringLiteral("Start without the splash picture."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Write the main window to FILE.png once started, then exit."),
                                              QStringLiteral("FILE.png"));
    parser.addOptions({dataDirOption, noSplashOption, screenshotOption});
    parser.process(app);

    // A data directory that is not there is a typing error: starting in an empty
    // one would show the default screen and save the working copy somewhere new.
    if (parser.isSet(dataDirOption) && !QFileInfo(parser.value(dataDirOption)).isDir()) {
        QTextStream(stderr) << "brivane: the data directory \"" << parser.value(dataDirOption)
                            << "\" does not exist\n";
        return 2;
    }
    SetDataDirectory(parser.isSet(dataDirOption) ? parser.value(dataDirOption) : QDir::currentPath());
    InstallFontSubstitutions();

    const QString screenshotPath = parser.value(screenshotOption);
    const bool screenshot = !screenshotPath.isEmpty();
    const bool splashShown = !screenshot && !parser.isSet(noSplashOption);

    std::unique_ptr<QSplashScreen> splash;
    QElapsedTimer splashTime;
    if (splashShown) {
        splash = std::make_unique<QSplashScreen>(SplashPicture());
        splash->show();
        app.processEvents();
        splashTime.start();
    }

    CMainFrame window;
    CMainFrame::ApplySkin(LedConfig().SkinNumber());   // no message at start-up when missing
    window.StartUpLoad();

    if (screenshot) {
        window.show();
        for (int i = 0; i < 5; ++i)
            app.processEvents();
        const QImage image = window.grab().toImage();
        if (!image.save(screenshotPath, "PNG")) {
            QTextStream(stderr) << "brivane: cannot write " << screenshotPath << '\n';
            return 1;
        }
        return 0;
    }

    if (splash) {
        // The splash stays at least three seconds, then the main window appears.
        const int remainingMs = int(qMax<qint64>(0, MinimumSplashMs - splashTime.elapsed()));
        QTimer::singleShot(remainingMs, &window, [&window, &splash] {
            window.show();
            splash->finish(&window);
        });
    } else {
        window.show();
    }
    return app.exec();
}
