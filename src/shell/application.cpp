#include "shell/application.h"

#include "items/fontsubstitution.h"
#include "persistence/datadirectory.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/mainwindow.h"
#include "shell/shellicons.h"
#include "shell/skin.h"
#include "shell/textfit.h"
#include "shell/windowcatalog.h"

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
#include <optional>
#include <set>

namespace {

constexpr int MinimumSplashMs = 3000;

QPixmap SplashPicture()
{
    QPixmap picture;
    const QString path = DataPath(QStringLiteral("Splash.bmp"));
    if (QFile::exists(path) && picture.load(path))
        return picture;
    Messenger language;
    language.LoadConfiguredLanguage();
    return ShellIcons::BuiltInSplash(MainWindow::CaptionFor(language), MainWindow::VersionText());
}

// The folder an installed program seeds new data directories from:
// "<prefix>/share/brivane/data" beside "<prefix>/bin/brivane".
QString InstalledSeedDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/brivane/data"));
}

// Without --data-dir: the working directory when it holds a configuration (a
// development checkout or a folder prepared by hand), else the operator's own data
// directory, filled from the installed files the first time.
QString ChooseDataDirectory(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    if (QFileInfo::exists(QDir::current().filePath(QStringLiteral("LedConfig.ini"))))
        return QDir::currentPath();
    const QString seed = InstalledSeedDirectory();
    if (!QFileInfo(seed).isDir())
        return QDir::currentPath();
    const QString own = UserDataDirectory();
    SeedDataDirectory(seed, own);
    return own;
}

// The locale id of a --language value: a number, or a language file's name
// ("English", "French.xml", ...).
std::optional<int> LcidOfLanguageOption(const QString &value)
{
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (isNumber)
        return number;
    for (int lcid : {Lcid::SimplifiedChinese, Lcid::TraditionalChinese, Lcid::English, Lcid::French, Lcid::Russian,
                     Lcid::Spanish, Lcid::Portuguese, Lcid::Arabic}) {
        const QString file = LanguageFileName(lcid);
        if (value.compare(file, Qt::CaseInsensitive) == 0 || value.compare(QFileInfo(file).baseName(), Qt::CaseInsensitive) == 0)
            return lcid;
    }
    return std::nullopt;
}

// Draws the windows `names` (every window of the catalog when empty) to
// "<name>.png" in `folder`, or the main window alone to `path` when it names a
// PNG file. Reports texts the language file lacks and texts that do not fit.
int WriteScreenshots(MainWindow &window, const QString &path, QStringList names)
{
    QTextStream err(stderr);
    std::set<QString> missing;
    window.messenger()->SetLookupObserver([&missing](const QStringList &section, const QString &key, bool found) {
        if (!found)
            missing.insert(section.join(QLatin1Char('/')) + QLatin1Char('/') + key);
    });
    const bool single = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && names.isEmpty();
    if (single)
        names = QStringList{QStringLiteral("main")};
    else if (names.isEmpty())
        names = WindowCatalog::Names();
    if (!single && !QDir().mkpath(path)) {
        err << "brivane: cannot make " << path << '\n';
        return 1;
    }
    window.show();
    int result = 0;
    for (const QString &name : names) {
        WindowCatalog::Shown shown = WindowCatalog::Show(name, window);
        if (!shown.widget) {
            if (!WindowCatalog::Names().contains(name)) {
                err << "brivane: no window " << name << '\n';
                result = 1;
            }
            continue;
        }
        WindowCatalog::Prepare(shown.widget);
        for (const TextOverflow &overflow : FindTextOverflows(shown.widget))
            err << "brivane: " << name << ": \"" << overflow.text << "\" needs " << overflow.neededPixels
                << " px, has " << overflow.availablePixels << " (" << overflow.where << ")\n";
        const QString file = single ? path : QDir(path).filePath(name + QStringLiteral(".png"));
        if (!shown.widget->grab().toImage().save(file, "PNG")) {
            err << "brivane: cannot write " << file << '\n';
            result = 1;
        }
    }
    for (const QString &key : missing)
        err << "brivane: the language file has no text " << key << '\n';
    return result;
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
    QApplication::setDesktopFileName(QStringLiteral("brivane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brivane LED sign editor"));
    parser.addHelpOption();
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("Directory of LedConfig.ini, Language/, Project/ and Skin/."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption noSplashOption(QStringLiteral("no-splash"), QStringLiteral("Start without the splash picture."));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Draw windows offscreen and exit: FILE.png takes the main window; a folder takes every "
                       "window (or those of --window) as NAME.png."),
        QStringLiteral("FILE.png|DIR"));
    const QCommandLineOption windowOption(QStringLiteral("window"),
                                          QStringLiteral("A window for --screenshot (repeatable): ")
                                              + WindowCatalog::Names().join(QStringLiteral(", ")),
                                          QStringLiteral("NAME"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("Show this language for this run only (English, French, Arabic, ... or a locale id)."),
        QStringLiteral("LANGUAGE"));
    parser.addOptions({dataDirOption, noSplashOption, screenshotOption, windowOption, languageOption});
    parser.process(app);

    // A data directory that is not there is a typing error: starting in an empty
    // one would show the default screen and save the working copy somewhere new.
    if (parser.isSet(dataDirOption) && !QFileInfo(parser.value(dataDirOption)).isDir()) {
        QTextStream(stderr) << "brivane: the data directory \"" << parser.value(dataDirOption)
                            << "\" does not exist\n";
        return 2;
    }
    SetDataDirectory(ChooseDataDirectory(parser.value(dataDirOption)));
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

    MainWindow window;
    Skin::Apply(LedConfig().SkinNumber());   // no message at start-up when missing
    if (parser.isSet(languageOption)) {
        const std::optional<int> lcid = LcidOfLanguageOption(parser.value(languageOption));
        const QString file = lcid ? LanguageFile(*lcid, false, nullptr) : QString();
        if (file.isEmpty() || !window.messenger()->LoadLanguageFor(*lcid, file)) {
            QTextStream(stderr) << "brivane: no language file for " << parser.value(languageOption) << '\n';
            return 2;
        }
    }
    window.StartUpLoad();

    if (screenshot) {
        // Nothing waits for an answer: messages are not shown.
        window.messenger()->SetPresenter({});
        return WriteScreenshots(window, screenshotPath, parser.values(windowOption));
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
