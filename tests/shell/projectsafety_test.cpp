#include "model/projectdocument.h"
#include "persistence/menulayout.h"
#include "persistence/projectfile.h"
#include "shell/mainwindow.h"

#include "../screendata/screendatafixture.h"
#include "shellfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

// A main window whose messages answer from a queue (Ok once it is empty) and are
// recorded with their styles.
struct AnsweringFixture : ShellFixture
{
    std::deque<MessageAnswer> answers;
    std::vector<MessageButtons> buttons;

    // Starts up on `workingCopy` as the working project's bytes (none: no file).
    explicit AnsweringFixture(const QByteArray &workingCopy = {}) : ShellFixture(false)
    {
        window->messenger()->SetPresenter([this](const QString &text, const QString &, MessageStyle style) {
            shownTexts << text;
            buttons.push_back(style.buttons);
            if (answers.empty())
                return MessageAnswer::Ok;
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        if (!workingCopy.isNull())
            data.dir.WriteFile(QStringLiteral("LEDProject.qzled"), workingCopy);
        window->StartUpLoad();
    }

    QString WorkingCopy() const { return ProjectFile::WorkingCopyPath(); }
    QStringList KeptFiles() const
    {
        return QDir(data.dir.path()).entryList({QStringLiteral("LEDProject.qzled.damaged-*")}, QDir::Files);
    }
};

QByteArray ProjectWithNineAreas()
{
    SampleProject project;
    const NodeId screen = project.AddScreen(128, 16);
    const NodeId program = project.AddProgram(screen);
    for (int i = 0; i < 9; ++i)
        project.AddItem(project.AddArea(program, KindSubtitle, {i * 8, 0, i * 8 + 8, 16}), 8, 16);
    bool ok = false;
    const QByteArray text = ProjectFile::ProjectText(*project.document, NoNode, false, &ok);
    EXPECT_TRUE(ok);
    return text;
}

QByteArray GoodProjectText()
{
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    project.AddItem(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}), 64, 16);
    bool ok = false;
    return ProjectFile::ProjectText(*project.document, NoNode, false, &ok);
}

// A working copy the editor cannot read whole is never written over: it is kept
// aside under a name that says so, the operator is told where, and the editor
// starts with the default project.
TEST(ProjectSafety, ADamagedWorkingCopyIsKeptAsideAndNamed)
{
    const QByteArray good = GoodProjectText();
    struct Case { const char *name; QByteArray bytes; const char *reason; };
    // The last Type of the file is the item's.
    QByteArray unknownKind = good;
    const qsizetype itemType = unknownKind.lastIndexOf("<Type>2</Type>");
    ASSERT_GE(itemType, 0);
    unknownKind.replace(itemType, 14, "<Type>42</Type>");
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2), "not a project file"},
        {"garbage", QByteArray("\x01\x02 not xml at all", 18), "not a project file"},
        {"an item of an unknown kind", unknownKind, "an item of a kind this build does not know"},
    };
    ASSERT_NE(unknownKind, good);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringFixture f(c.bytes);

        const QStringList kept = f.KeptFiles();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^LEDProject\\.qzled\\.damaged-\\d{8}-\\d{4}$")).match(kept.front()).hasMatch())
            << kept.front().toStdString();
        QFile keptFile(QDir(f.data.dir.path()).filePath(kept.front()));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), c.bytes);
        EXPECT_FALSE(QFile::exists(f.WorkingCopy()));

        ASSERT_EQ(f.shownTexts.size(), 1);
        EXPECT_TRUE(f.shownTexts.front().contains(kept.front())) << f.shownTexts.front().toStdString();
        EXPECT_TRUE(f.shownTexts.front().contains(QLatin1String(c.reason))) << f.shownTexts.front().toStdString();
        // Nothing of the damaged file stays in the editor: one default screen.
        ASSERT_EQ(f.doc().screenNodes().size(), 1u);
        EXPECT_EQ(f.doc().ChildCount(f.doc().screenNodes().front()), 0);

        // Exit writes a new working copy; the kept file is untouched.
        EXPECT_TRUE(f.window->close());
        EXPECT_TRUE(QFile::exists(f.WorkingCopy()));
        keptFile.seek(0);
        EXPECT_EQ(keptFile.readAll(), c.bytes);
    }
}

TEST(ProjectSafety, AMissingWorkingCopyIsAFirstStartWithoutAMessage)
{
    AnsweringFixture f;
    EXPECT_TRUE(f.shownTexts.isEmpty());
    EXPECT_TRUE(f.KeptFiles().isEmpty());
}

// A project beyond the controller's limits loads, but its wrong node is selected and
// named, and Send refuses it before building.
TEST(ProjectSafety, AProjectBeyondTheLimitsIsNamedAndNotSent)
{
    AnsweringFixture f(ProjectWithNineAreas());
    const NodeId program = f.doc().childrenOf(f.doc().screenNodes().front()).front();
    EXPECT_EQ(f.doc().selectedNode(), program);
    ASSERT_EQ(f.shownTexts.size(), 1);
    EXPECT_EQ(f.shownTexts.front(), f.PromptText("TheProjectBreaksALimitOfTheController")
                                        .arg(QStringLiteral("program \"节目1\" of screen \"屏\": more than 8 areas in the program")));

    f.doc().SelectNode(f.doc().childrenOf(program).front());
    f.window->Trigger(MenuCommand::Send);
    ASSERT_EQ(f.shownTexts.size(), 2);
    EXPECT_EQ(f.shownTexts.back(), f.shownTexts.front());
    EXPECT_EQ(f.doc().selectedNode(), program);
}

TEST(ProjectSafety, AFailedOpenSaysWhy)
{
    AnsweringFixture f;
    const QString path = QDir(f.data.dir.path()).filePath(QStringLiteral("broken.qzled"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Main><LEDDisplay>");
    file.close();
    f.window->services().SetFileChooser([&](const ShellServices::FileRequest &) { return path; });
    f.answers = {MessageAnswer::No};   // do not save the current project first
    f.window->Trigger(MenuCommand::Open);
    ASSERT_EQ(f.shownTexts.size(), 2);
    EXPECT_EQ(f.shownTexts.back(),
              f.PromptText("FailedToOpenTheProject").arg(QDir::toNativeSeparators(path), QStringLiteral("not a project file")));
}

// The working copy cannot be written (a folder stands in its place): exit asks,
// Retry tries again, Save As writes elsewhere and lets the editor close.
TEST(ProjectSafety, AFailedSaveOnExitAsksToRetrySaveElsewhereOrQuit)
{
    struct Case { const char *name; std::deque<MessageAnswer> answers; bool closes; int questions; };
    const Case cases[] = {
        {"retry, then save elsewhere", {MessageAnswer::Ok, MessageAnswer::Retry, MessageAnswer::SaveAs}, true, 2},
        {"quit without saving", {MessageAnswer::Ok, MessageAnswer::Discard}, true, 1},
        {"the question closed", {MessageAnswer::Ok, MessageAnswer::Cancel}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringFixture f;
        f.window->Trigger(MenuCommand::AddProgram);
        ASSERT_TRUE(QDir().mkpath(f.WorkingCopy()));
        const QString elsewhere = QDir(f.data.dir.path()).filePath(QStringLiteral("elsewhere.qzled"));
        f.window->services().SetFileChooser([&](const ShellServices::FileRequest &) { return elsewhere; });
        f.answers = c.answers;
        f.shownTexts.clear();
        f.buttons.clear();

        EXPECT_EQ(f.window->close(), c.closes);
        const QString question = f.PromptText("FailedToSaveTheProjectOnExit").arg(QDir::toNativeSeparators(f.WorkingCopy()));
        EXPECT_EQ(f.shownTexts.count(question), c.questions);
        EXPECT_EQ(std::count(f.buttons.begin(), f.buttons.end(), MessageButtons::RetrySaveAsDiscard), c.questions);
        EXPECT_EQ(QFile::exists(elsewhere), c.answers.back() == MessageAnswer::SaveAs);
        QDir(f.WorkingCopy()).removeRecursively();
    }
}

// Without the exit question's text (a damaged or missing language file) the
// question is still asked, in the built-in words, and Ok closes the editor.
TEST(ProjectSafety, TheEditorClosesWithoutALanguageFile)
{
    AnsweringFixture f;
    const QString empty = QDir(f.data.dir.path()).filePath(QStringLiteral("Language/Empty.xml"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><Prompt/></Language>\n");
    file.close();
    ASSERT_TRUE(f.messenger().LoadLanguage(empty));
    f.shownTexts.clear();
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(f.shownTexts, QStringList{QStringLiteral("确定要退出吗？")});
}

} // namespace
