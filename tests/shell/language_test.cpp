/*
 * Checks how the main window switches its interface language. The Language menu enables only the
 * entries whose file sits in the data directory's Language folder, and it ticks the loaded one. A
 * file that fails to load leaves the previous language in place. A switch also retranslates Qt's
 * own button texts, the layout direction, the title, the About text and the brightness and
 * expansion lists. StandardTexts is tested on its own for which Qt translation file it installs,
 * and the help manual tests replace the URL opener to record which per-language index page is
 * opened.
 */
#include "shell/mainwindow.h"

#include "model/controllersettings.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "shell/brightnessdialog.h"
#include "shell/ledscreenwindow.h"
#include "shell/standardtexts.h"

#include "shellfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The shipped files of every language in the fixture's data directory.
void AddEveryLanguage(ShellDataDir &data)
{
    // BRIVANE_SOURCE_DIR is joined to the literal, so the shipped files are read from the source
    // tree; each *.xml file is copied under the same name into the fixture's Language folder.
    const QDir shipped(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.xml")})) {
        QFile source(shipped.filePath(name));
        // An ASSERT in a void helper only returns from this helper on failure; the calling test
        // still carries on with the files copied so far.
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        data.dir.WriteFile(QStringLiteral("Language/") + name, source.readAll());
    }
}

bool HasChinese(const QString &text)
{
    // \p{Han} matches any character of the Unicode Han script, so one such character anywhere is
    // enough; the static pattern is built once and reused by every call.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

QString CancelText()
{
    // A fresh button box takes its Cancel text from whatever Qt translation is installed at that
    // moment, which is how the tests see a language switch reach Qt's own texts.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Opening the Language menu looks again at which language files there are.
void OpenLanguageMenu(ShellFixture &f)
{
    // The menu is found by object name under the menu bar; emitting aboutToShow runs the same
    // rescan as opening it, without a popup appearing.
    auto *menu = f.window->menuBar()->findChild<QMenu *>(QStringLiteral("Language"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
}

} // namespace

TEST(LanguageMenu, OffersOnlyLanguagesWithAFileAndTicksTheLoadedOne)
{
    ShellFixture f;
    struct Case { int command; bool enabled; };
    // The expected flags say only the Simplified Chinese and English files exist at first, and
    // Simplified Chinese, the language loaded at startup, is the only one ticked.
    const Case cases[] = {
        {MenuCommand::LanguageSimplifiedChinese, true}, {MenuCommand::LanguageEnglish, true},
        {MenuCommand::LanguageTraditionalChinese, false}, {MenuCommand::LanguageArabic, false},
        {MenuCommand::LanguageRussian, false}, {MenuCommand::LanguageSpanish, false},
        {MenuCommand::LanguagePortuguese, false}, {MenuCommand::LanguageFrench, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(f.window->action(c.command)->isEnabled(), c.enabled);
        EXPECT_EQ(f.window->action(c.command)->isChecked(), c.command == MenuCommand::LanguageSimplifiedChinese);
    }
    // The entries change only once the menu is shown again, so the second loop must come after
    // OpenLanguageMenu.
    AddEveryLanguage(f.data);
    OpenLanguageMenu(f);
    for (const Case &c : cases)
        EXPECT_TRUE(f.window->action(c.command)->isEnabled()) << c.command;
}

TEST(LanguageMenu, AFileThatDoesNotLoadIsNeverTicked)
{
    ShellFixture f;
    // The XML stops after an open Prompt element, so the file exists and enables French but cannot
    // be parsed.
    f.data.dir.WriteFile(QStringLiteral("Language/French.xml"), "<Language><Prompt>");
    OpenLanguageMenu(f);
    ASSERT_TRUE(f.window->action(MenuCommand::LanguageFrench)->isEnabled());
    // The load fails: the tick stays on Simplified Chinese, the stored language stays 2052, the
    // missing-file prompt is shown and the first menu title is still the Chinese one.
    f.window->Trigger(MenuCommand::LanguageFrench);
    EXPECT_FALSE(f.window->action(MenuCommand::LanguageFrench)->isChecked());
    EXPECT_TRUE(f.window->action(MenuCommand::LanguageSimplifiedChinese)->isChecked());
    EXPECT_EQ(LedConfig().LanguageLcid(), 2052);
    EXPECT_TRUE(f.Showed("TheDefaultLanguageFileDoesNotExist"));
    EXPECT_EQ(f.window->menuBar()->actions().front()->text(), U("文件(&F)"));
}

// Qt's own buttons and the writing direction follow the chosen language.
TEST(StandardTexts, QtTextsAndDirectionFollowTheLanguage)
{
    ShellFixture f;
    AddEveryLanguage(f.data);
    OpenLanguageMenu(f);
    // Each case gives the Cancel text expected after switching to that language, and the layout
    // direction, which only Arabic turns right-to-left.
    struct Case { int command; const char *cancel; Qt::LayoutDirection direction; };
    const Case cases[] = {
        {MenuCommand::LanguageFrench, "&Annuler", Qt::LeftToRight},
        {MenuCommand::LanguageRussian, "&Отмена", Qt::LeftToRight},
        {MenuCommand::LanguageArabic, "ألغِ", Qt::RightToLeft},
        {MenuCommand::LanguageSpanish, "&Cancelar", Qt::LeftToRight},
        {MenuCommand::LanguageEnglish, "&Cancel", Qt::LeftToRight},
        {MenuCommand::LanguageSimplifiedChinese, "取消", Qt::LeftToRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        f.window->Trigger(c.command);
        ASSERT_TRUE(f.window->action(c.command)->isChecked());
        // Both sides drop '&' before comparing, so mnemonics placed differently still match, and
        // only a prefix has to agree; the failure message prints the text actually found.
        EXPECT_TRUE(CancelText().remove(QLatin1Char('&')).startsWith(U(c.cancel).remove(QLatin1Char('&'))))
            << CancelText().toStdString();
        EXPECT_EQ(QApplication::layoutDirection(), c.direction);
        EXPECT_EQ(f.window->layoutDirection(), c.direction);
    }
}

TEST(StandardTexts, PortugueseTakesTheBrazilianFileWhenPortugalHasNone)
{
    StandardTexts texts;
    // With no file for Portugal the Brazilian qtbase file is installed; English installs no file
    // at all, so installedFile is empty, and French fails when the given folder has no
    // translations.
    ASSERT_TRUE(texts.Apply(Lcid::Portuguese));
    EXPECT_TRUE(texts.installedFile().endsWith(QStringLiteral("qtbase_pt_BR.qm"))) << texts.installedFile().toStdString();
    EXPECT_TRUE(texts.Apply(Lcid::English));
    EXPECT_TRUE(texts.installedFile().isEmpty());
    EXPECT_FALSE(texts.Apply(Lcid::French, QStringLiteral("/nonexistent")));
}

// In English the title, the About text, the brightness list and the expansion menu
// have no Chinese left; in Chinese they keep the built-in texts.
TEST(EnglishTexts, NoChineseInTitleAboutBrightnessListOrExpansionMenu)
{
    ShellFixture f;
    // Before the switch the title is LedConfig's default caption; afterwards the English title
    // replaces it, so the default caption is not kept across languages.
    EXPECT_EQ(f.window->windowTitle(), LedConfig::DefaultCaption());
    f.window->Trigger(MenuCommand::LanguageEnglish);
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Lanchuan LED Sign Control System"));
    // mid(1) drops the first character of VersionText before it is put into the About text.
    EXPECT_EQ(f.window->AboutBox()->text(), QStringLiteral("Brivane, version ") + MainWindow::VersionText().mid(1));

    // A default BrightnessSetting is enough, since only the item texts of the dialog's combo boxes
    // are checked; the first list must start with the English form of level 16.
    BrightnessDialog brightness(f.window->messenger(), BrightnessSetting{}, f.window.get());
    const QList<QComboBox *> lists = brightness.findChildren<QComboBox *>();
    ASSERT_FALSE(lists.isEmpty());
    for (QComboBox *list : lists)
        for (int i = 0; i < list->count(); ++i)
            EXPECT_FALSE(HasChinese(list->itemText(i))) << list->itemText(i).toStdString();
    EXPECT_EQ(lists.front()->itemText(0), QStringLiteral("16 (highest)"));

    QMenu menu;
    // The menu is filled for the subtitle kind through the window's messenger, so its title and
    // entries come from the English file just loaded.
    ASSERT_TRUE(LedScreenWindow::FillExpansionMenu(menu, KindSubtitle, f.window->messenger()));
    EXPECT_EQ(menu.title(), QStringLiteral("Expand and copy"));
    for (QAction *entry : menu.actions())
        EXPECT_FALSE(HasChinese(entry->text())) << entry->text().toStdString();
}

TEST(WindowTitle, AConfiguredCaptionOfItsOwnStaysInEveryLanguage)
{
    ShellFixture f(false);
    // A caption written to the CUSTOMDEF section of the config file is the window's own, so the
    // switch to English leaves it as the title.
    IniFile(ConfigPath()).WriteString(QStringLiteral("CUSTOMDEF"), QStringLiteral("CAPTION"), U("东方广告屏"));
    f.window->Trigger(MenuCommand::LanguageEnglish);
    EXPECT_EQ(f.window->windowTitle(), U("东方广告屏"));
}

TEST(HelpManual, OpensTheManualOfTheLanguageInTheBrowser)
{
    ShellFixture f;
    f.data.dir.WriteFile(QStringLiteral("Help/zh/index.html"), "<html></html>");
    f.data.dir.WriteFile(QStringLiteral("Help/en/index.html"), "<html></html>");
    QList<QUrl> opened;
    // The opener records every URL and reports success, so no prompt is expected; the manual is
    // looked up under Help/zh before the switch and under Help/en after it.
    f.window->services().SetUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    f.window->Trigger(MenuCommand::HelpManual);
    f.window->Trigger(MenuCommand::LanguageEnglish);
    f.window->Trigger(MenuCommand::HelpManual);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(f.data.dir.filePath(QStringLiteral("Help/zh/index.html"))));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(f.data.dir.filePath(QStringLiteral("Help/en/index.html"))));
    EXPECT_TRUE(f.shownTexts.isEmpty());
}

TEST(HelpManual, SaysSoWhenNoBrowserOpensItOrTheManualIsMissing)
{
    ShellFixture f;
    // The opener always fails: with no index page the missing-manual prompt appears, and once the
    // page exists the no-browser prompt appears instead.
    f.window->services().SetUrlOpener([](const QUrl &) { return false; });
    f.window->Trigger(MenuCommand::HelpManual);
    EXPECT_TRUE(f.Showed("TheHelpManualDoesNotExist"));

    f.data.dir.WriteFile(QStringLiteral("Help/zh/index.html"), "<html></html>");
    f.window->Trigger(MenuCommand::HelpManual);
    // The expected prompt fills %1 with the page path in native separators, the same text the
    // window shows.
    const QString expected = f.PromptText("NoBrowserToOpenTheHelpManual")
                                 .arg(QDir::toNativeSeparators(f.data.dir.filePath(QStringLiteral("Help/zh/index.html"))));
    ASSERT_FALSE(f.shownTexts.isEmpty());
    EXPECT_EQ(f.shownTexts.back(), expected);
}
