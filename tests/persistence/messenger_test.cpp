/*
 * Tests Messenger, which looks up texts in a loaded language XML file and passes prompts to a
 * presenter callback, together with the free functions that choose a language file from a locale
 * id, the configuration or the system locale. RecordingPresenter records each message it receives
 * and answers with a preset button, so tests can check text, caption, buttons and icon without a
 * dialog. MessengerTest gives each test its own data directory, where WriteLanguage puts files
 * under Language/, and restores the previous directory afterwards. Language changes are observed
 * through the languageChanged signal and through the LCID stored in the Language section of the
 * configuration file.
 */
#include "persistence/messenger.h"

#include "persistence/datadirectory.h"
#include "persistence/inifile.h"
#include "persistence/languagefile.h"

#include "tempdatadir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Holds one presenter call as fields that can be compared one at a time.
struct ShownMessage
{
    QString text;
    QString caption;
    MessageButtons buttons;
    MessageIcon icon;
};

// Records every message and answers with a fixed button.
struct RecordingPresenter
{
    std::vector<ShownMessage> shown;
    // Returned for every message. Tests set it before the call they check.
    MessageAnswer answer = MessageAnswer::Ok;

    // The lambda captures this, so the recorder must outlive any Messenger holding the presenter.
    // Each test declares the recorder first for that reason.
    MessagePresenter presenter()
    {
        return [this](const QString &text, const QString &caption, MessageStyle style) {
            shown.push_back({text, caption, style.buttons, style.icon});
            return answer;
        };
    }
};

// Puts promptBody inside the Prompt section and always adds a MyTreeView section with a Screen
// key, so lookups outside Prompt have something to find in every file.
QByteArray LanguageXml(const char *promptBody)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><Prompt>") + promptBody
           + "</Prompt><MyTreeView><Screen>显示屏</Screen></MyTreeView></Language>";
}

// A data directory of its own for each test; the previous one comes back after it.
class MessengerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before switching, so that TearDown returns to exactly this directory.
        m_previousDataDirectory = DataDirectory();
        SetDataDirectory(m_dir.path());
    }
    void TearDown() override { SetDataDirectory(m_previousDataDirectory); }

    // Returns the full path that LoadLanguage expects. m_dir itself takes the name relative to the
    // data directory.
    QString WriteLanguage(const char *fileName, const char *promptBody)
    {
        const QString name = S("Language/") + S(fileName);
        m_dir.WriteFile(name, LanguageXml(promptBody));
        return m_dir.filePath(name);
    }

    TempDataDir m_dir;
    QString m_previousDataDirectory;
};

} // namespace

// The file has no Prompt key, so the caption falls back to the built-in word. The presenter's
// Cancel comes straight back as the result of Message.
TEST_F(MessengerTest, PromptWithoutCaptionKeyIsCaptionedWithTheBuiltInWord)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<FileNotExist>文件不存在！</FileNotExist>")));
    recorder.answer = MessageAnswer::Cancel;
    EXPECT_EQ(messenger.Message(S("FileNotExist"), QuestionOkCancel), MessageAnswer::Cancel);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, S("文件不存在！"));
    EXPECT_EQ(recorder.shown[0].caption, S("提示"));
    EXPECT_EQ(recorder.shown[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(recorder.shown[0].icon, MessageIcon::Question);
}

TEST_F(MessengerTest, CaptionComesFromTheCaptionKey)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage(
        "English.xml", "<Prompt>Prompt</Prompt><Version>Version</Version><NotFound>Not found.</NotFound>")));
    // With no caption key given, the Prompt key supplies the caption, and the default style is an
    // information box with an Ok button.
    EXPECT_EQ(messenger.Message(S("NotFound")), MessageAnswer::Ok);
    EXPECT_EQ(messenger.Message(S("NotFound"), InformationBox, S("Version")), MessageAnswer::Ok);
    // A caption key without text falls back to the built-in caption.
    EXPECT_EQ(messenger.Message(S("NotFound"), InformationBox, S("NoSuchCaption")), MessageAnswer::Ok);
    ASSERT_EQ(recorder.shown.size(), 3u);
    EXPECT_EQ(recorder.shown[0].caption, S("Prompt"));
    EXPECT_EQ(recorder.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(recorder.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(recorder.shown[1].caption, S("Version"));
    EXPECT_EQ(recorder.shown[2].caption, S("提示"));
}

// A key that is absent or empty, or an empty composed text, never reaches the presenter and yields
// NotShown, which IsAccepted counts as declining, even though the presenter would have answered
// Yes.
TEST_F(MessengerTest, MissingTextShowsNothingAndDeclines)
{
    RecordingPresenter recorder;
    recorder.answer = MessageAnswer::Yes;
    Messenger messenger(recorder.presenter());
    // Before any language is loaded every message is silent.
    EXPECT_EQ(messenger.Message(S("AreYouSureYouWantToExit"), QuestionOkCancel), MessageAnswer::NotShown);
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<Prompt>提示</Prompt><Empty></Empty>")));
    const MessageAnswer missing = messenger.Message(S("AreYouSureYouWantToExit"), QuestionOkCancel);
    EXPECT_EQ(missing, MessageAnswer::NotShown);
    EXPECT_FALSE(IsAccepted(missing));
    EXPECT_EQ(messenger.Message(S("Empty"), QuestionYesNo), MessageAnswer::NotShown);
    // An empty composed text is handled the same way as a missing key.
    EXPECT_EQ(messenger.MessageText(QString(), QuestionYesNo), MessageAnswer::NotShown);
    EXPECT_TRUE(recorder.shown.empty());
}

// A Messenger built without a presenter answers NotShown. SetPresenter can supply a presenter
// later, and from then on messages are shown.
TEST_F(MessengerTest, WithoutPresenterNothingIsShown)
{
    Messenger messenger;
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<NotFound>未找到！</NotFound>")));
    EXPECT_EQ(messenger.Message(S("NotFound")), MessageAnswer::NotShown);
    RecordingPresenter recorder;
    messenger.SetPresenter(recorder.presenter());
    EXPECT_EQ(messenger.Message(S("NotFound")), MessageAnswer::Ok);
    EXPECT_EQ(recorder.shown.size(), 1u);
}

TEST_F(MessengerTest, MessageTextShowsAComposedText)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage(
        "Chinese.xml", "<Prompt>提示</Prompt><ContainOverlapAreaspleaseReeditBeforeSending>包含重叠区域！"
                       "</ContainOverlapAreaspleaseReeditBeforeSending>")));
    // Text reads any section and key. Here its result is appended to a quoted program name and
    // shown through MessageText, which still takes its caption from the Prompt key.
    const QString text = S("\"节目1\"") + messenger.Text(S("Prompt"), S("ContainOverlapAreaspleaseReeditBeforeSending"));
    EXPECT_EQ(messenger.MessageText(text), MessageAnswer::Ok);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, S("\"节目1\"包含重叠区域！"));
    EXPECT_EQ(recorder.shown[0].caption, S("提示"));
}

// A section can be given as one name or as a list. A key that is missing gives an empty string.
// document() offers the same lookups.
TEST_F(MessengerTest, TextLooksUpAnySection)
{
    Messenger messenger;
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "")));
    EXPECT_EQ(messenger.Text(S("MyTreeView"), S("Screen")), S("显示屏"));
    EXPECT_EQ(messenger.Text(QStringList{S("MyTreeView")}, S("Screen")), S("显示屏"));
    EXPECT_TRUE(messenger.Text(S("MyTreeView"), S("Program")).isEmpty());
    EXPECT_EQ(messenger.document().Text(S("MyTreeView"), S("Screen")), S("显示屏"));
}

TEST_F(MessengerTest, LoadLanguageAnnouncesOnlySuccessfulLoads)
{
    Messenger messenger;
    // From here on, QSignalSpy counts each emission of languageChanged.
    QSignalSpy changed(&messenger, &Messenger::languageChanged);
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<NotFound>未找到！</NotFound>")));
    EXPECT_EQ(changed.count(), 1);
    // A malformed file and a missing one both make LoadLanguage return false without emitting, so
    // the count stays at one and the earlier texts stay loaded.
    m_dir.WriteFile(S("Language/Broken.xml"), "<Language><Prompt>");
    EXPECT_FALSE(messenger.LoadLanguage(m_dir.filePath(S("Language/Broken.xml"))));
    EXPECT_FALSE(messenger.LoadLanguage(m_dir.filePath(S("Language/Missing.xml"))));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(messenger.Text(S("Prompt"), S("NotFound")), S("未找到！"));
}

TEST_F(MessengerTest, ChangeLanguageWritesTheLocaleAndLoadsItsFile)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    QSignalSpy changed(&messenger, &Messenger::languageChanged);
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<NotFound>未找到！</NotFound>")));
    WriteLanguage("English.xml", "<NotFound>Not found.</NotFound>");

    // On success, the new LCID (2057 for English) is written to the Language section of the
    // configuration, the English texts replace the Chinese ones, and languageChanged fires a
    // second time.
    EXPECT_TRUE(messenger.ChangeLanguage(Lcid::English));
    EXPECT_EQ(IniFile(ConfigPath()).ReadInt(S("Language"), S("LCID"), -1), 2057);
    EXPECT_EQ(messenger.Text(S("Prompt"), S("NotFound")), S("Not found."));
    EXPECT_EQ(changed.count(), 2);
    // No warning is shown when the file is found.
    EXPECT_TRUE(recorder.shown.empty());
}

TEST_F(MessengerTest, ChangeLanguageToAMissingFileWarnsAndKeepsThePreviousLanguage)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    QSignalSpy changed(&messenger, &Messenger::languageChanged);
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage(
        "Chinese.xml", "<TheDefaultLanguageFileDoesNotExist>语言文件不存在！</TheDefaultLanguageFileDoesNotExist>")));

    // No Arabic.xml was written, so the change fails.
    EXPECT_FALSE(messenger.ChangeLanguage(Lcid::Arabic));
    // The locale is not written: the next start would find no language either.
    EXPECT_EQ(IniFile(ConfigPath()).ReadInt(S("Language"), S("LCID"), -1), -1);
    // After the failure, loadedLcid has no value, the warning uses the Information icon, no new
    // signal fires, and the texts loaded before are still answered.
    EXPECT_FALSE(messenger.loadedLcid().has_value());
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, S("语言文件不存在！"));
    EXPECT_EQ(recorder.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(messenger.Text(S("Prompt"), S("TheDefaultLanguageFileDoesNotExist")), S("语言文件不存在！"));
}

TEST_F(MessengerTest, ChangeLanguageToAnUnreadableFileWarnsAndKeepsTheConfiguration)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    // The configured 2052 makes LoadConfiguredLanguage load Chinese.xml, which also holds the
    // warning text used below.
    IniFile(ConfigPath()).WriteString(S("Language"), S("LCID"), S("2052"));
    WriteLanguage("Chinese.xml", "<TheDefaultLanguageFileDoesNotExist>语言文件不存在！</TheDefaultLanguageFileDoesNotExist>");
    ASSERT_TRUE(messenger.LoadConfiguredLanguage());
    m_dir.WriteFile(S("Language/French.xml"), "<Language><Prompt>");   // not well-formed

    // French.xml exists but is not well-formed. The change fails with the same warning as for a
    // missing file, while both the configuration and loadedLcid stay on 2052.
    EXPECT_FALSE(messenger.ChangeLanguage(Lcid::French));
    EXPECT_EQ(IniFile(ConfigPath()).ReadInt(S("Language"), S("LCID"), -1), 2052);
    EXPECT_EQ(messenger.loadedLcid(), std::optional<int>(Lcid::SimplifiedChinese));
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, S("语言文件不存在！"));
}

TEST_F(MessengerTest, StartUpFallsBackToChineseWhenTheConfiguredFileIsMissingOrUnreadable)
{
    // A nullptr means French.xml is absent, and a string means French.xml is written with that
    // content.
    struct Case { const char *frenchFile; };
    const Case cases[] = {{nullptr}, {"<Language>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frenchFile ? "unreadable" : "missing");
        // Both passes share m_dir, so the file from an earlier pass is removed before this pass
        // sets up its own.
        QFile::remove(m_dir.filePath(S("Language/French.xml")));
        if (c.frenchFile)
            m_dir.WriteFile(S("Language/French.xml"), c.frenchFile);
        WriteLanguage("Chinese.xml", "<NotFound>未找到！</NotFound>");
        // 1036 names French.xml in the LanguageFileName table below.
        IniFile(ConfigPath()).WriteString(S("Language"), S("LCID"), S("1036"));
        Messenger messenger;
        QSignalSpy changed(&messenger, &Messenger::languageChanged);
        // Loading still succeeds through Chinese.xml, reports 2052 as loaded and emits once.
        EXPECT_TRUE(messenger.LoadConfiguredLanguage());
        EXPECT_EQ(messenger.loadedLcid(), std::optional<int>(Lcid::SimplifiedChinese));
        EXPECT_EQ(messenger.Text(S("Prompt"), S("NotFound")), S("未找到！"));
        EXPECT_EQ(changed.count(), 1);
        // The operator's choice stays in the configuration.
        EXPECT_EQ(IniFile(ConfigPath()).ReadInt(S("Language"), S("LCID"), -1), 1036);
    }
}

// The observer receives the section path, the key and whether the loaded file holds that key, for
// Text and for each lookup reached through document().
TEST_F(MessengerTest, LookupObserverHearsEveryKeyAndWhetherTheFileHasIt)
{
    Messenger messenger;
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage("Chinese.xml", "<NotFound>未找到！</NotFound>")));
    QStringList heard;
    messenger.SetLookupObserver([&heard](const QStringList &section, const QString &key, bool found) {
        // Each lookup appends "section/key yes" or "section/key no", with the parts of a section
        // list joined by slashes.
        heard << section.join(QLatin1Char('/')) + QLatin1Char('/') + key + (found ? S(" yes") : S(" no"));
    });
    messenger.Text(S("Prompt"), S("NotFound"));
    messenger.Text(S("MyTreeView"), S("Program"));
    messenger.document().List(S("MyTreeView"), S("Screen"));
    // Menu is given only a key and reports it under the section Menu.
    messenger.document().Menu(S("File"));
    messenger.document().Texts(S("Nowhere"), S("Screen"));
    EXPECT_EQ(heard, (QStringList{S("Prompt/NotFound yes"), S("MyTreeView/Program no"), S("MyTreeView/Screen yes"),
                                  S("Menu/File no"), S("Nowhere/Screen no")}));
}

// SeedDataDirectory copies seed files only where the target has none. The target's own
// LedConfig.ini keeps its 2057, and English.xml is added inside its subfolder. A seed folder that
// does not exist makes the function return false.
TEST(SeedDataDirectory, CopiesWhatIsMissingAndKeepsWhatIsThere)
{
    TempDataDir seed;
    TempDataDir target;
    seed.WriteFile(S("LedConfig.ini"), "[Language]\nLCID=2052\n");
    seed.WriteFile(S("Language/English.xml"), "<Language/>");
    target.WriteFile(S("LedConfig.ini"), "[Language]\nLCID=2057\n");

    EXPECT_TRUE(SeedDataDirectory(seed.path(), target.path()));
    EXPECT_EQ(target.ReadFile(S("LedConfig.ini")), QByteArray("[Language]\nLCID=2057\n"));
    EXPECT_EQ(target.ReadFile(S("Language/English.xml")), QByteArray("<Language/>"));
    EXPECT_FALSE(SeedDataDirectory(seed.filePath(S("none")), target.path()));
}

TEST(LanguageFileName, ByLocaleId)
{
    struct Case { int lcid; const char *file; };
    // Each id that has a file of its own maps to that file. 2052, 0, 1033 and -1 all fall to
    // Chinese.xml.
    const Case cases[] = {
        {1028, "TChinese.xml"}, {1036, "French.xml"}, {1049, "Russian.xml"}, {2057, "English.xml"},
        {2070, "Portuguese.xml"}, {3082, "Spanish.xml"}, {5121, "Arabic.xml"}, {2052, "Chinese.xml"},
        {0, "Chinese.xml"}, {1033, "Chinese.xml"}, {-1, "Chinese.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lcid);
        EXPECT_EQ(LanguageFileName(c.lcid), QString::fromUtf8(c.file));
    }
}

TEST(LcidForLocale, MapsLanguagesAndChineseRegions)
{
    struct Case { const char *locale; int lcid; };
    // Chinese is split by region: mainland and Singapore give 2052, while Taiwan, Hong Kong and
    // Macao give 1028. The other languages listed here map to one id whatever their region.
    // German, Japanese and the C locale all give 2052.
    const Case cases[] = {
        {"zh_CN", 2052}, {"zh_SG", 2052}, {"zh_TW", 1028}, {"zh_HK", 1028}, {"zh_MO", 1028},
        {"en_US", 2057}, {"en_GB", 2057}, {"ar_SA", 5121}, {"ru_RU", 1049}, {"es_ES", 3082},
        {"es_MX", 3082}, {"pt_BR", 2070}, {"pt_PT", 2070}, {"fr_FR", 1036}, {"de_DE", 2052},
        {"ja_JP", 2052}, {"C", 2052},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LcidForLocale(QLocale(QString::fromUtf8(c.locale))), c.lcid);
    }
}

TEST_F(MessengerTest, LanguageFileResolvesArgumentConfigurationOrSystemLocale)
{
    // 1036 has a file of its own although no menu command selects French.
    WriteLanguage("French.xml", "");
    // An explicit id returns the full path when its file exists. Russian.xml was never written, so
    // that call gives an empty string.
    EXPECT_EQ(LanguageFile(Lcid::French, false, nullptr), m_dir.filePath(S("Language/French.xml")));
    EXPECT_TRUE(LanguageFile(Lcid::Russian, false, nullptr).isEmpty());

    // Without an argument the configuration decides, 2052 when it says nothing.
    EXPECT_EQ(ConfiguredLcid(), 2052);
    EXPECT_TRUE(LanguageFile(std::nullopt, false, nullptr).isEmpty());
    WriteLanguage("Chinese.xml", "");
    EXPECT_EQ(LanguageFile(std::nullopt, false, nullptr), m_dir.filePath(S("Language/Chinese.xml")));
    ASSERT_TRUE(IniFile(ConfigPath()).WriteString(S("Language"), S("LCID"), S("1036")));
    EXPECT_EQ(ConfiguredLcid(), 1036);
    EXPECT_EQ(LanguageFile(std::nullopt, false, nullptr), m_dir.filePath(S("Language/French.xml")));

    // 0 stands for the system's locale, from the argument or from the configuration.
    const QString systemFile = LanguageFileName(LcidForLocale(QLocale::system()));
    WriteLanguage(systemFile.toUtf8().constData(), "");
    EXPECT_EQ(LanguageFile(Lcid::SystemDefault, false, nullptr), m_dir.filePath(S("Language/") + systemFile));
    ASSERT_TRUE(IniFile(ConfigPath()).WriteString(S("Language"), S("LCID"), S("0")));
    EXPECT_EQ(LanguageFile(std::nullopt, false, nullptr), m_dir.filePath(S("Language/") + systemFile));
}

TEST_F(MessengerTest, LanguageFileWarnsOnlyWhenAsked)
{
    RecordingPresenter recorder;
    Messenger messenger(recorder.presenter());
    ASSERT_TRUE(messenger.LoadLanguage(WriteLanguage(
        "Chinese.xml", "<TheDefaultLanguageFileDoesNotExist>语言文件不存在！</TheDefaultLanguageFileDoesNotExist>")));
    // With the warn flag false nothing is shown. With it true, a missing file shows the
    // TheDefaultLanguageFileDoesNotExist text through the messenger passed in.
    EXPECT_TRUE(LanguageFile(Lcid::Spanish, false, &messenger).isEmpty());
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_TRUE(LanguageFile(Lcid::Spanish, true, &messenger).isEmpty());
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].text, S("语言文件不存在！"));
    // A folder of that name is not a language file.
    m_dir.WriteFile(S("Language/Spanish.xml/inside.txt"), "x");
    EXPECT_TRUE(LanguageFile(Lcid::Spanish, false, &messenger).isEmpty());
    // Found files are not announced.
    EXPECT_FALSE(LanguageFile(Lcid::SimplifiedChinese, true, &messenger).isEmpty());
    EXPECT_EQ(recorder.shown.size(), 1u);
}

TEST(ToolBarShowsCaptions, OnlyForChineseAndEnglish)
{
    struct Case { int lcid; bool captions; };
    const Case cases[] = {
        {2052, true}, {1028, true}, {2057, true}, {5121, false}, {1049, false}, {3082, false},
        {2070, false}, {1036, false}, {1033, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lcid);
        // Captions are shown for 2052, 1028 and 2057 only. For 0, the result follows whatever id
        // the system locale maps to.
        EXPECT_EQ(ToolBarShowsCaptions(c.lcid), c.captions);
    }
    EXPECT_EQ(ToolBarShowsCaptions(0), ToolBarShowsCaptions(LcidForLocale(QLocale::system())));
}
