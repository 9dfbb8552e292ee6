/*
 * Checks every window the catalog can bring up, in each shipped language, against two rules.
 * First, every text a window looks up must exist in the language file and fit its control. Second,
 * every window other than the main one must carry its own title. A parameterized fixture copies
 * the shipped language files into the test's data folder and selects the language by LCID before
 * the main window is built, so the window loads that language at start. The last tests pin catalog
 * names to their classes and check the overflow measure itself on hand-built widgets.
 */
#include "shell/windowcatalog.h"

#include "persistence/inifile.h"
#include "persistence/languagefile.h"
#include "shell/mainwindow.h"
#include "shell/textfit.h"

#include "shellfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every window in every shipped language: what each window looks up is in the
// language file, and every text fits its control.
class EveryWindow : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // BRIVANE_SOURCE_DIR is a string macro joined to the literal by concatenation; only the
        // *.xml entries of that folder are copied.
        const QDir shipped(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language"));
        for (const QString &name : shipped.entryList({QStringLiteral("*.xml")})) {
            QFile source(shipped.filePath(name));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            m_data.dir.WriteFile(QStringLiteral("Language/") + name, source.readAll());
        }
        // The LCID has to be in the config before the test body constructs MainWindow, which
        // asserts right away that this language was loaded.
        IniFile(ConfigPath()).WriteString(QStringLiteral("Language"), QStringLiteral("LCID"),
                                          QString::number(GetParam()));
    }
    // As a fixture member the data folder lives for the whole test, so the copied language files
    // stay in place while windows read them.
    ShellDataDir m_data;
};

std::string LanguageName(const ::testing::TestParamInfo<int> &info)
{
    // Names each instantiation after the language file's base name, without folder or extension,
    // so a failure names the language rather than a parameter index.
    return QFileInfo(LanguageFileName(info.param)).baseName().toStdString();
}

} // namespace

TEST_P(EveryWindow, ReadsOnlyTextsTheLanguageHasAndEveryTextFits)
{
    MainWindow frame;
    ASSERT_EQ(frame.messenger()->loadedLcid(), std::optional<int>(GetParam()));
    // Every message box is answered Ok at once, so a prompt raised while a window opens cannot
    // block the test.
    frame.messenger()->SetPresenter([](const QString &, const QString &, MessageStyle) { return MessageAnswer::Ok; });
    std::set<std::string> missing;
    // Only failed lookups are kept, as the section parts joined by '/' followed by the key. The
    // set drops duplicates, so a key missed by several windows is reported once.
    frame.messenger()->SetLookupObserver([&missing](const QStringList &section, const QString &key, bool found) {
        if (!found)
            missing.insert((section.join(QLatin1Char('/')) + QLatin1Char('/') + key).toStdString());
    });
    // A fixed frame size keeps the panel layouts, and so the measured widths, the same in every
    // language.
    frame.resize(1080, 698);
    frame.StartUpLoad();
    frame.show();
    for (const QString &name : WindowCatalog::Names()) {
        SCOPED_TRACE(name.toStdString());
        WindowCatalog::Shown shown = WindowCatalog::Show(name, frame);
        // Show may return no widget for a name; such names are skipped rather than failed.
        if (!shown.widget)
            continue;   // an area kind without a content editor
        WindowCatalog::Prepare(shown.widget);
        for (const TextOverflow &overflow : FindTextOverflows(shown.widget))
            ADD_FAILURE() << "\"" << overflow.text.toStdString() << "\" needs " << overflow.neededPixels
                          << " px, has " << overflow.availablePixels << " in " << overflow.where.toStdString();
    }
    // Reported after all windows are shown, so one run lists every missing key together.
    for (const std::string &key : missing)
        ADD_FAILURE() << "looked up but missing: " << key;
}

TEST_P(EveryWindow, EveryDialogHasATitleThatSaysWhatItIs)
{
    MainWindow frame;
    ASSERT_EQ(frame.messenger()->loadedLcid(), std::optional<int>(GetParam()));
    frame.messenger()->SetPresenter([](const QString &, const QString &, MessageStyle) { return MessageAnswer::Ok; });
    frame.resize(1080, 698);
    frame.StartUpLoad();
    frame.show();
    const QString programName = MainWindow::CaptionFor(*frame.messenger());
    ASSERT_FALSE(programName.trimmed().isEmpty());
    // The main window (and its panels) goes by the program's name; every other
    // window names itself.
    EXPECT_EQ(frame.windowTitle(), programName);
    for (const QString &name : WindowCatalog::Names()) {
        SCOPED_TRACE(name.toStdString());
        WindowCatalog::Shown shown = WindowCatalog::Show(name, frame);
        // The frame itself is skipped here because its title was checked against the program name
        // above.
        if (!shown.widget || shown.widget == &frame)
            continue;
        WindowCatalog::Prepare(shown.widget);
        // A dialog must be top level for its own title to be what the platform shows.
        EXPECT_TRUE(shown.widget->isWindow());
        const QString title = shown.widget->windowTitle().trimmed();
        EXPECT_FALSE(title.isEmpty());
        // A dialog titled with the program name would not say what it is.
        EXPECT_NE(title, programName);
    }
}

// Eight languages, each running both TEST_P cases above.
INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow,
                         ::testing::Values(Lcid::SimplifiedChinese, Lcid::TraditionalChinese, Lcid::English,
                                           Lcid::French, Lcid::Russian, Lcid::Spanish, Lcid::Portuguese,
                                           Lcid::Arabic),
                         LanguageName);

TEST(WindowCatalog, BringsUpEveryPanelAndDialog)
{
    ShellFixture f;
    f.window->show();
    struct Case { const char *name; const char *className; };
    const Case cases[] = {
        {"main", "MainWindow"}, {"panel-program", "MainWindow"}, {"password", "PasswordDialog"},
        {"screen-parameters", "ScreenParameterDialog"}, {"usb-brightness", "UsbSettingsDialog"}, {"about", "QMessageBox"},
        {"send-progress", "SendProgressDialog"},
        {"editor-subtitle", "SubtitleEditor"}, {"editor-text", "TextEditor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowCatalog::Shown shown = WindowCatalog::Show(QString::fromLatin1(c.name), *f.window);
        ASSERT_NE(shown.widget, nullptr);
        EXPECT_STREQ(shown.widget->metaObject()->className(), c.className);
    }
    // For this name the test checks the side effect: the document's selected node becomes a timing
    // node.
    WindowCatalog::Show(QStringLiteral("panel-timing"), *f.window);
    EXPECT_EQ(f.doc().kind(f.doc().selectedNode()), KindTiming);
    // An unknown name yields a null widget instead of an error.
    EXPECT_EQ(WindowCatalog::Show(QStringLiteral("no-such-window"), *f.window).widget, nullptr);
}

// The measure itself, on controls laid out by hand.
TEST(TextFit, FindsTextsWiderThanTheirControls)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto *narrowLabel = new QLabel(QStringLiteral("A label much wider than twenty pixels"), &window);
    narrowLabel->setObjectName(QStringLiteral("narrowLabel"));
    narrowLabel->setGeometry(0, 0, 20, 20);
    auto *fittingLabel = new QLabel(QStringLiteral("Fits"), &window);
    fittingLabel->setGeometry(0, 30, 200, 20);
    auto *narrowButton = new QPushButton(QStringLiteral("A very long button caption"), &window);
    narrowButton->setGeometry(0, 60, 40, 24);
    auto *wideButton = new QPushButton(QStringLiteral("OK"), &window);
    wideButton->setGeometry(0, 90, 200, 24);
    auto *check = new QCheckBox(QStringLiteral("A check box with a long text"), &window);
    check->setGeometry(0, 120, 30, 20);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("short"), QStringLiteral("an entry far too long for the box")});
    combo->setGeometry(0, 150, 60, 24);
    auto *group = new QGroupBox(QStringLiteral("A group box title that is long"), &window);
    group->setGeometry(0, 180, 40, 40);
    auto *hidden = new QLabel(QStringLiteral("Hidden and far too long for its place"), &window);
    hidden->setGeometry(0, 230, 10, 10);
    // Too narrow for its text but hidden, so it must not appear among the overflows.
    hidden->hide();
    window.resize(300, 260);
    window.show();
    // Lets pending show and layout events run so the widgets have their final geometry before
    // measuring.
    QApplication::processEvents();

    std::set<QString> texts;
    for (const TextOverflow &overflow : FindTextOverflows(&window)) {
        texts.insert(overflow.text);
        EXPECT_GT(overflow.neededPixels, overflow.availablePixels);
    }
    // Of the combo box only the entry that does not fit is reported; the fitting label, the wide
    // button and the hidden label are absent.
    EXPECT_EQ(texts, (std::set<QString>{narrowLabel->text(), narrowButton->text(), check->text(),
                                        QStringLiteral("an entry far too long for the box"), group->title()}));
    const std::vector<TextOverflow> found = FindTextOverflows(&window);
    ASSERT_FALSE(found.empty());
    // The first overflow is the narrow label, named by the path of object names from the window;
    // its available width is the 20 px set above.
    EXPECT_EQ(found.front().where, QStringLiteral("window/narrowLabel"));
    EXPECT_EQ(found.front().availablePixels, 20);
}

TEST(TextFit, ControlsInALayoutFit)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A label in a layout")));
    layout->addWidget(new QPushButton(QStringLiteral("A button in a layout")));
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("an entry far too long for a fixed box")});
    layout->addWidget(combo);
    window.show();
    QApplication::processEvents();
    // The layout sizes the window from its controls' size hints, and a combo box by default sizes
    // itself to its longest entry, so nothing overflows.
    EXPECT_TRUE(FindTextOverflows(&window).empty());
}
