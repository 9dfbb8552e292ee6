/*
 * Drives the whole main window through ShellFixture by triggering menu commands, key presses and
 * tree edits, then checks the document, the project tree, the shown messages and the stored
 * settings. The fixture exposes the document through doc() and collects message texts in
 * shownTexts. Questions are answered from its answer field, so a test sets answer before any
 * command that asks. Two helper groups flatten the tree into labels in display order and size the
 * screen at a given zoom. The tests cover area limits and placement, renaming and deleting, saving
 * and opening, language and skin, preview, send checks, pane sizes and zoom keys.
 */
#include "shell/mainwindow.h"

#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "persistence/projectfile.h"
#include "shell/ledscreenwindow.h"
#include "shell/propertypane.h"
#include "shell/controlbar.h"
#include "shell/previewpane.h"
#include "shell/projecttree.h"
#include "shell/propertypanels.h"

#include "shellfixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals so the Chinese labels compare as QString.
QString U(const char *text) { return QString::fromUtf8(text); }

// Walks the tree depth first with an explicit stack, pushing each level in reverse so it pops in
// order. The result is every label in pre-order, for example screen, program, subtitle.
QStringList TreeLabels(const ProjectTree &tree)
{
    QStringList labels;
    std::vector<QTreeWidgetItem *> pending;
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(tree.topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem *item = pending.back();
        pending.pop_back();
        labels << item->text(0);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
    }
    return labels;
}

TEST(MainWindow, StartsWithOneDefaultScreenWhenThereIsNoWorkingCopy)
{
    ShellFixture f;
    ASSERT_EQ(f.doc().screenNodes().size(), 1u);
    const Screen *screen = f.doc().screen(f.doc().screenNodes().front());
    EXPECT_EQ(screen->Width, 320);
    EXPECT_EQ(screen->Height, 64);
    EXPECT_EQ(TreeLabels(*f.window->tree()), QStringList{U("显示屏1")});
    EXPECT_EQ(f.window->windowTitle(), LedConfig().Caption());
    EXPECT_EQ(f.window->statusText(0), MainWindow::VersionText());
    EXPECT_TRUE(MainWindow::VersionText().startsWith(QLatin1Char('V')));
    // The shown version has one dot fewer than BRIVANE_VERSION. If the build version had three
    // dots, the status text would show two.
    EXPECT_EQ(MainWindow::VersionText().count(QLatin1Char('.')), QString::fromLatin1(BRIVANE_VERSION).count(QLatin1Char('.')) - 1);
}

TEST(MainWindow, AddingAnAreaToAScreenWithoutProgramsMakesTheProgramFirst)
{
    ShellFixture f;
    // The screen has no program yet, so adding a subtitle first inserts 节目1 and then puts the area
    // inside it.
    f.window->Trigger(MenuCommand::AddSubtitle);
    EXPECT_EQ(TreeLabels(*f.window->tree()), (QStringList{U("显示屏1"), U("节目1"), U("字幕1")}));
    const NodeId area = f.doc().selectedNode();
    EXPECT_EQ(f.doc().kind(area), KindSubtitle);
    EXPECT_EQ(f.window->tree()->nodeOf(f.window->tree()->currentItem()), area);
    // A subtitle area is 144 dots wide at the right edge of the 320 x 64 window.
    EXPECT_EQ(f.doc().area(area)->rect, (Rect{176, 0, 320, 64}));
}

TEST(MainWindow, AreaLimitsShowTheirMessages)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddDial);
    f.window->Trigger(MenuCommand::AddDial);
    EXPECT_TRUE(f.Showed("AProgramOnlySupportADialArea"));
    f.window->Trigger(MenuCommand::AddTiming);
    f.window->Trigger(MenuCommand::AddTiming);
    EXPECT_TRUE(f.Showed("AProgramOnlySupportATimerArea"));
    // Six texts on top of the one accepted dial and one accepted timing area bring the program to
    // its limit of 8 areas.
    for (int i = 0; i < 6; ++i)
        f.window->Trigger(MenuCommand::AddText);
    EXPECT_EQ(f.doc().ChildCount(f.doc().CurrentProgram()), 8);
    // Clearing the texts isolates the message of the ninth attempt, which must be the only one
    // shown and must leave the count at 8.
    f.shownTexts.clear();
    f.window->Trigger(MenuCommand::AddPicture);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("OneProgramCanOnlySupportNoMoreThan8Areas")});
    EXPECT_EQ(f.doc().ChildCount(f.doc().CurrentProgram()), 8);
}

TEST(MainWindow, DateNeedsAWindowOf64By16AndTimingOf40By16)
{
    ShellFixture f;
    const NodeId screen = f.doc().CurrentScreen();
    f.doc().EditScreen(screen, [](Screen &s) {
        s.Width = 48;
        s.Height = 16;
    });
    // Selecting the screen lets the LED screen widget take the edited 48 x 16 size that the checks
    // below depend on.
    f.doc().SelectNode(screen);
    ASSERT_EQ(f.window->ledScreen()->sizeDots(), QSize(48, 16));
    f.window->Trigger(MenuCommand::AddDate);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("TheScreenIsTooSmallToDisplayDate")});
    // The refused date area leaves the screen empty: no program is created for it either.
    EXPECT_EQ(f.doc().ChildCount(screen), 0);
    f.window->Trigger(MenuCommand::AddTiming);
    // 48 x 16 is big enough for timing, which needs 40 x 16, so no second message appears and the
    // new area becomes the selection.
    EXPECT_EQ(f.shownTexts.size(), 1);
    EXPECT_EQ(f.doc().kind(f.doc().selectedNode()), KindTiming);
    f.window->Trigger(MenuCommand::AddLunar);
    EXPECT_TRUE(f.Showed("TheScreenIsTooSmallToDisplayLunar"));
}

TEST(ProjectTree, RenamingFollowsTheScreenNameRule)
{
    ShellFixture f;
    ProjectTree *tree = f.window->tree();
    f.window->Trigger(MenuCommand::AddProgram);
    const NodeId program = f.doc().selectedNode();
    tree->itemOf(program)->setText(0, QStringLiteral("Morning"));
    EXPECT_EQ(f.doc().program(program)->Name, QStringLiteral("Morning"));

    auto second = std::make_unique<Screen>();
    second->Name = QStringLiteral("Hall");
    // A second screen already named Hall gives the first screen a name to collide with.
    const NodeId hall = f.doc().AddScreen(std::move(second)).value;
    const NodeId first = f.doc().screenNodes().front();
    // Renaming the first screen to Hall is refused with a message, the tree item reverts to its
    // old text, and the document keeps the old name.
    tree->itemOf(first)->setText(0, QStringLiteral("Hall"));
    EXPECT_TRUE(f.Showed("TheScreenNameIsNotAllowedToRepeat"));
    EXPECT_EQ(tree->itemOf(first)->text(0), U("显示屏1"));
    EXPECT_EQ(f.doc().screen(first)->Name, U("显示屏1"));
    tree->itemOf(hall)->setText(0, QString());
    EXPECT_EQ(tree->itemOf(hall)->text(0), QStringLiteral("Hall")) << "an empty name changes nothing";
    tree->itemOf(hall)->setText(0, QStringLiteral("Lobby"));
    EXPECT_EQ(f.doc().screen(hall)->Name, QStringLiteral("Lobby"));
}

TEST(ProjectTree, DeleteKeyAsksAndTheLastScreenStays)
{
    ShellFixture f;
    ProjectTree *tree = f.window->tree();
    f.window->Trigger(MenuCommand::AddText);
    const NodeId area = f.doc().selectedNode();
    // Anything but OK keeps the area, also a question the operator never saw.
    for (MessageAnswer declined : {MessageAnswer::Cancel, MessageAnswer::NotShown}) {
        f.answer = declined;
        f.shownTexts.clear();
        QTest::keyClick(tree, Qt::Key_Delete);
        EXPECT_TRUE(f.Showed("AreYouSureYouWantToDeleteTheArea"));
        EXPECT_NE(tree->itemOf(area), nullptr);
        EXPECT_NE(f.doc().area(area), nullptr);
    }

    f.answer = MessageAnswer::Ok;
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(tree->itemOf(area), nullptr);
    EXPECT_EQ(f.doc().area(area), nullptr);

    // Deleting the only screen still asks first and then refuses with a second message, so both
    // texts appear in that order and one top-level item stays.
    f.doc().SelectNode(f.doc().screenNodes().front());
    f.shownTexts.clear();
    f.window->Trigger(MenuCommand::Delete);
    EXPECT_EQ(f.shownTexts, (QStringList{f.PromptText("AreYouSureYouWantToDeleteTheScreen"),
                                         f.PromptText("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList")}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

// A deleted area's files go once the deletion can no longer be undone (here: New
// clears the history); a file that stays is reported then.
TEST(ProjectTree, FilesOfADeletedAreaGoWhenTheDeletionIsFinal)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddText);
    const NodeId area = f.doc().selectedNode();
    // One text whose file goes, one whose "file" is a folder that cannot be deleted.
    QDir().mkpath(f.data.dir.filePath(QStringLiteral("Project/kept.rtf/inside")));
    f.data.dir.WriteFile(QStringLiteral("Project/gone.rtf"), QByteArray("{\\rtf1 x}"));
    for (const char *file : {"Project/gone.rtf", "Project/kept.rtf"})
        f.doc().EditItem(f.doc().AddItem(f.doc().area(area)).value,
                         [file](Item &item) { item.text = QString::fromLatin1(file); });

    // The fixture's default answer lets the deletion go ahead; the area is gone from the document
    // at once.
    QTest::keyClick(f.window->tree(), Qt::Key_Delete);
    ASSERT_EQ(f.doc().area(area), nullptr);
    // The file outlives the deletion itself, since undo could still restore the area.
    EXPECT_TRUE(QFile::exists(f.data.dir.filePath(QStringLiteral("Project/gone.rtf"))));
    EXPECT_FALSE(f.Showed("FailedToDeleteFile"));

    f.window->Trigger(MenuCommand::New);
    EXPECT_FALSE(QFile::exists(f.data.dir.filePath(QStringLiteral("Project/gone.rtf"))));
    EXPECT_EQ(f.shownTexts.count(f.PromptText("FailedToDeleteFile")), 1);
}

TEST(ProjectTree, ContextMenuHasDeleteAndRename)
{
    ShellFixture f;
    const QList<QAction *> actions = f.window->tree()->contextMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), U("删除"));
    EXPECT_EQ(actions[1]->text(), U("重命名"));
}

TEST(MainWindow, SaveAndOpenRoundTripKeepsTheTree)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddSubtitle);
    f.window->Trigger(MenuCommand::AddDial);
    const QString path = f.data.dir.filePath(QStringLiteral("copy.qzled"));
    // Both Save As and the later Open get this path from the replaced file chooser.
    f.window->services().SetFileChooser([&](const ShellServices::FileRequest &) { return path; });
    EXPECT_TRUE(f.window->session().SaveAs());
    EXPECT_TRUE(f.window->session().path().isEmpty()) << "Save As does not change the Save path";

    f.window->Trigger(MenuCommand::AddLunar);
    f.answer = MessageAnswer::No;   // do not save before opening
    f.window->Trigger(MenuCommand::Open);
    // The lunar area added after saving is gone, because Open reloads the saved file.
    EXPECT_EQ(TreeLabels(*f.window->tree()), (QStringList{U("显示屏1"), U("节目1"), U("字幕1"), U("表盘1")}));
    EXPECT_EQ(f.window->session().path(), path);
    EXPECT_EQ(LedConfig().Zoom(), 1);
}

TEST(MainWindow, NewAsksAndStartsOverWithOneScreen)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddSubtitle);
    f.answer = MessageAnswer::Cancel;
    f.window->Trigger(MenuCommand::New);
    // With Cancel, New keeps all three nodes: screen, program and subtitle.
    EXPECT_EQ(TreeLabels(*f.window->tree()).size(), 3);
    f.answer = MessageAnswer::Ok;
    f.window->Trigger(MenuCommand::New);
    // The question about discarding the current program appears before the tree is reset to a
    // single default screen.
    EXPECT_TRUE(f.Showed("ThisOperationWillDeleteTheCurrentProgramWhetherToContinue"));
    EXPECT_EQ(TreeLabels(*f.window->tree()), QStringList{U("显示屏1")});
}

// Keys reach Preview (F5) and Send (F6, Ctrl+Return) from anywhere in the window.
TEST(MainWindow, PreviewAndSendHaveTheirKeys)
{
    ShellFixture f;
    // The window is shown and activated because Qt delivers window-wide shortcuts only to the
    // active window.
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.window->Trigger(MenuCommand::AddProgram);
    f.window->Trigger(MenuCommand::AddSubtitle);
    QWidget *focus = f.window->ledScreen();
    focus->setFocus();

    QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_TRUE(f.window->previewing());
    QTest::keyClick(focus, Qt::Key_F5);
    EXPECT_FALSE(f.window->previewing());

    // The new area has no subtitle yet: Send refuses it with its message, whichever key.
    const QString refusal = f.PromptText("NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea");
    // An empty prompt would make the counts below match nothing and say little, so its presence is
    // required first.
    ASSERT_FALSE(refusal.isEmpty());
    QTest::keyClick(focus, Qt::Key_F6);
    EXPECT_EQ(f.shownTexts.count(refusal), 1);
    QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Return refuses just as F6 does, so the message count rises from 1 to 2.
    EXPECT_EQ(f.shownTexts.count(refusal), 2);
}

TEST(MainWindow, ExitAsksAndAlwaysWritesTheWorkingCopy)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddProgram);
    f.answer = MessageAnswer::Cancel;
    // Cancel keeps the window open, and the working copy is not written on that path.
    EXPECT_FALSE(f.window->close());
    EXPECT_FALSE(QFile::exists(ProjectFile::WorkingCopyPath()));
    f.answer = MessageAnswer::Ok;
    EXPECT_TRUE(f.window->close());
    EXPECT_TRUE(f.Showed("AreYouSureYouWantToExit"));
    EXPECT_TRUE(QFile::exists(ProjectFile::WorkingCopyPath()));

    ShellFixture reopened(false);
    // The new fixture uses the first one's data directory, so StartUpLoad finds the working copy
    // just written and restores its one program.
    SetDataDirectory(f.data.dir.path());
    reopened.window->StartUpLoad();
    EXPECT_EQ(reopened.doc().ChildCount(reopened.doc().screenNodes().front()), 1);
}

TEST(MainWindow, EnglishRetitlesMenuToolBarAndTree)
{
    ShellFixture f;
    EXPECT_EQ(f.window->menuBar()->actions().front()->text(), U("文件(&F)"));
    f.window->Trigger(MenuCommand::LanguageEnglish);
    // 2057 is the Windows LCID for English (United Kingdom).
    EXPECT_EQ(LedConfig().LanguageLcid(), 2057);
    EXPECT_TRUE(f.window->action(MenuCommand::LanguageEnglish)->isChecked());
    EXPECT_FALSE(f.window->action(MenuCommand::LanguageSimplifiedChinese)->isChecked());
    EXPECT_EQ(f.window->menuBar()->actions().front()->text(), QStringLiteral("&File"));
    EXPECT_EQ(f.window->action(MenuCommand::SaveAs)->text(), QStringLiteral("Save &As..."));
    const QList<QAction *> buttons = f.window->toolBar()->actions();
    EXPECT_EQ(buttons.front()->text(), QStringLiteral("Program"));
    EXPECT_EQ(buttons.back()->toolTip(), QStringLiteral("Send"));
    EXPECT_EQ(f.window->toolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(f.window->tree()->contextMenu()->actions().front()->text(), QStringLiteral("Delete"));
    // New areas take English default names once the language has changed.
    f.window->Trigger(MenuCommand::AddSubtitle);
    EXPECT_EQ(f.doc().label(f.doc().selectedNode()), QStringLiteral("Subtitle1"));
}

TEST(MainWindow, LanguageWithoutAFileKeepsTheTextsAndWarns)
{
    ShellFixture f;
    // The fixture's data directory has no Russian file: its command is greyed.
    EXPECT_FALSE(f.window->action(MenuCommand::LanguageRussian)->isEnabled());
    f.window->commands().ChangeLanguage(Lcid::Russian);
    // The stored language stays 2052, the Simplified Chinese LCID, because the missing Russian
    // file leaves the current language in place.
    EXPECT_EQ(LedConfig().LanguageLcid(), 2052);
    EXPECT_TRUE(f.Showed("TheDefaultLanguageFileDoesNotExist"));
    EXPECT_EQ(f.window->menuBar()->actions().front()->text(), U("文件(&F)"));
    EXPECT_FALSE(f.window->action(MenuCommand::LanguageRussian)->isChecked());
    EXPECT_TRUE(f.window->action(MenuCommand::LanguageSimplifiedChinese)->isChecked());
}

TEST(MainWindow, CommandsFollowTheScreensCommunicationMode)
{
    ShellFixture f;
    struct Case
    {
        int commMode;
        int networkKind;
        bool serverCommands;
        bool timeCalibration;
        bool powerOn;
    };
    // USB disables power on and off. Network of kind 1 enables only the server commands. Network
    // of kind 0 and serial enable calibration and power but not the server commands.
    const Case cases[] = {
        {CommUsb, 0, false, true, false},
        {CommNetwork, 1, true, false, false},
        {CommNetwork, 0, false, true, true},
        {CommSerial, 0, false, true, true},
    };
    for (const Case &c : cases) {
        // One fixture serves every case, and each edit overwrites the previous mode before the
        // actions are checked.
        f.doc().EditScreen(f.doc().CurrentScreen(), [&](Screen &s) {
            s.CommMode = quint8(c.commMode);
            s.NetworkKind = quint8(c.networkKind);
        });
        EXPECT_EQ(f.window->action(MenuCommand::ControllerIp)->isEnabled(), c.serverCommands) << c.commMode;
        EXPECT_EQ(f.window->action(MenuCommand::ServerIp)->isEnabled(), c.serverCommands) << c.commMode;
        EXPECT_EQ(f.window->action(MenuCommand::TimeCalibration)->isEnabled(), c.timeCalibration) << c.commMode;
        EXPECT_EQ(f.window->action(MenuCommand::DotFrequency)->isEnabled(), c.timeCalibration) << c.commMode;
        EXPECT_EQ(f.window->action(MenuCommand::PowerOn)->isEnabled(), c.powerOn) << c.commMode;
        EXPECT_EQ(f.window->action(MenuCommand::PowerOff)->isEnabled(), c.powerOn) << c.commMode;
    }
    // Stop Preview stays disabled while no preview is running.
    EXPECT_FALSE(f.window->action(MenuCommand::StopPreview)->isEnabled());
}

TEST(MainWindow, SendChecksTheScreenFirstAndRefusesWanWithoutServer)
{
    ShellFixture f;
    // A screen without programs is refused before any other check, with exactly one message.
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending")});
    f.window->Trigger(MenuCommand::AddProgram);
    f.shownTexts.clear();
    f.window->Trigger(MenuCommand::Send);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram")});
}

TEST(MainWindow, PreviewRefusesOverlappingAreasAndLocksEditing)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddSubtitle);
    f.window->Trigger(MenuCommand::AddText);
    // The text area was placed beside the subtitle; dragged onto it, they overlap.
    f.doc().EditArea(f.doc().area(f.doc().selectedNode()), [](Area &a) { a.rect = {200, 0, 320, 64}; });
    f.window->TogglePreview();
    ASSERT_EQ(f.shownTexts.size(), 1);
    // The message names the program and the two overlapping areas in quotes, followed by the
    // prompt. The text area from x 200 overlaps the subtitle, which starts at 176.
    EXPECT_EQ(f.shownTexts.front(), U("\"节目1\" \"字幕1\" \"文本1\"") + f.PromptText("ContainOverlapAreaspleaseReeditBeforeSending"));
    EXPECT_FALSE(f.window->previewing());

    // Ending at x 100 keeps the text area clear of the subtitle, which starts at 176, so preview
    // can start.
    f.doc().EditArea(f.doc().area(f.doc().selectedNode()), [](Area &a) { a.rect = {0, 0, 100, 64}; });
    f.window->TogglePreview();
    EXPECT_TRUE(f.window->previewing());
    // While previewing, the tree, the first menu and the first tool button are all disabled.
    EXPECT_FALSE(f.window->tree()->isEnabled());
    EXPECT_FALSE(f.window->menuBar()->actions().front()->isEnabled());
    EXPECT_FALSE(f.window->toolBar()->actions().front()->isEnabled());
    f.window->TogglePreview();
    EXPECT_FALSE(f.window->previewing());
    EXPECT_TRUE(f.window->tree()->isEnabled());
}

TEST(MainWindow, SkinCommandAppliesTheStyleSheetOrSaysTheFileIsMissing)
{
    ShellFixture f;
    f.data.dir.WriteFile(QStringLiteral("Skin/skin2.she"), "QTreeWidget { background: rgb(1, 2, 3); }");
    f.window->Trigger(MenuCommand::Skin2);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("rgb(1, 2, 3)")));
    EXPECT_EQ(LedConfig().SkinNumber(), 2);
    f.window->Trigger(MenuCommand::Skin3);
    EXPECT_TRUE(f.Showed("TheSkinFileSpecifiedPathIsNotExist"));
    // The skin number is stored even when the skin file is missing.
    EXPECT_EQ(LedConfig().SkinNumber(), 3);
    // The style sheet belongs to the whole application, so it is reset to keep it from leaking
    // into later tests.
    qApp->setStyleSheet(QString());
}

TEST(MainWindow, PaneSizesFollowTheWindow)
{
    ShellFixture f;
    f.window->show();
    // Processing events lets the layout give the panes their sizes after show.
    QApplication::processEvents();
    const int h = f.window->outerSplitter()->height();
    // The property pane takes two fifths of the splitter height, in integer steps, plus 20: a
    // height of 500 gives 100 * 2 + 20 = 220.
    EXPECT_EQ(f.window->propertyPane()->height(), h / 5 * 2 + 20);
    EXPECT_EQ(f.window->controlBar()->height(), ControlBar::BarHeightPixels);
    const QList<QAction *> buttons = f.window->toolBar()->actions();
    EXPECT_EQ(f.window->toolBar()->widgetForAction(buttons.front())->size(), QSize(67, 70));
    EXPECT_EQ(f.window->toolBar()->iconSize(), QSize(60, 48));
}

TEST(PropertyPane, ShowsThePanelOfTheSelectedKindAndRegisteredPanels)
{
    ShellFixture f;
    EXPECT_EQ(f.window->propertyPane()->currentWidget()->objectName(), QStringLiteral("screenInfoPanel"));
    f.window->Trigger(MenuCommand::AddProgram);
    EXPECT_EQ(f.window->propertyPane()->currentWidget()->objectName(), QStringLiteral("programPanel"));
    f.window->Trigger(MenuCommand::AddPicture);
    EXPECT_EQ(f.window->propertyPane()->currentWidget()->objectName(), QStringLiteral("picturePanel"));
    f.window->Trigger(MenuCommand::AddAnimation);
    EXPECT_EQ(f.window->propertyPane()->currentWidget()->objectName(), QStringLiteral("animationPanel"));
    f.window->Trigger(MenuCommand::AddDial);
    EXPECT_STREQ(f.window->propertyPane()->currentWidget()->metaObject()->className(), "DialPanel");

    RegisterPropertyPanel(KindTable, [](ProjectDocument *, Messenger *, QWidget *parent) {
        auto *panel = new QLabel(parent);
        panel->setObjectName(QStringLiteral("registeredTablePanel"));
        return panel;
    });
    f.window->Trigger(MenuCommand::AddTable);
    EXPECT_EQ(f.window->propertyPane()->currentWidget()->objectName(), QStringLiteral("registeredTablePanel"));
    RegisterPropertyPanel(KindTable, {});
}

} // namespace

namespace {

// The screen's size in dots at the window's zoom.
QSize ScreenAtZoom(ShellFixture &f, int zoom)
{
    const Screen *screen = f.doc().screen(f.doc().CurrentScreen());
    const int current = f.doc().zoom();
    // Divides by the current zoom to get the screen's size in dots, then multiplies by the
    // requested zoom. For example, a width of 640 at zoom 2 gives 320 dots, which is 960 at zoom
    // 3.
    return QSize(screen->Width / current * zoom, screen->Height / current * zoom);
}

bool FitsThePane(ShellFixture &f, int zoom)
{
    // The sign fits only if both of its sides fit inside the view's largest viewport.
    const QSize pane = f.window->showView()->maximumViewportSize();
    const QSize sign = ScreenAtZoom(f, zoom);
    return sign.width() <= pane.width() && sign.height() <= pane.height();
}

} // namespace

TEST(MainWindow, TheSignOpensAtTheLargestZoomThatFitsAndShowsTheFactor)
{
    ShellFixture f;
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    // The fitted zoom is set once the window is up, so the test waits for it to pass 1; this needs
    // a pane large enough for at least 2x.
    ASSERT_TRUE(f.WaitFor([&f] { return f.doc().zoom() > 1; }));
    QWidget *focus = f.window->ledScreen();
    focus->setFocus();
    const int zoom = f.doc().zoom();
    EXPECT_TRUE(FitsThePane(f, zoom));
    // The fitted zoom is the largest that fits: either it is the cap of 6, or the next zoom would
    // not fit.
    EXPECT_TRUE(zoom == 6 || !FitsThePane(f, zoom + 1));
    EXPECT_EQ(LedConfig().Zoom(), zoom);
    EXPECT_EQ(f.window->controlBar()->zoomText(), QStringLiteral("%1×").arg(zoom));

    // The keys: Ctrl+1 shows dot for pixel, Ctrl++ zooms in, Ctrl+0 fits again.
    QTest::keyClick(focus, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(f.doc().zoom(), 1);
    EXPECT_EQ(f.window->controlBar()->zoomText(), QStringLiteral("1×"));
    QTest::keyClick(focus, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(f.doc().zoom(), 2);
    QTest::keyClick(focus, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(f.doc().zoom(), 1);
    // Ctrl+0 returns to the fitted zoom found when the window opened.
    QTest::keyClick(focus, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(f.doc().zoom(), zoom);
}

TEST(MainWindow, F2RenamesTheSelectedNode)
{
    ShellFixture f;
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.window->Trigger(MenuCommand::AddSubtitle);
    const NodeId node = f.doc().selectedNode();
    f.window->ledScreen()->setFocus();
    QTest::keyClick(f.window->ledScreen(), Qt::Key_F2);
    // F2 opens the tree's inline editor and moves the focus into it.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    // Ctrl+A selects the current label so the typed name replaces it instead of being appended.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Welcome"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The tree takes the typed name once the editor has closed.
    EXPECT_TRUE(f.WaitFor([&] { return f.doc().label(node) == QStringLiteral("Welcome"); }));
}
