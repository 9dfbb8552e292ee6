/*
 * Tests the text panel and text editor over a document whose texts live in RTF files. TextFixture
 * gives each test its own data directory, a 64 x 32 text area and a panel showing that area.
 * NewText creates the item and its file under Project/, selects the item and opens the editor.
 * Each change in the editor is saved to the file and rendered into the item. The tests read the
 * file back with FileParagraphs and check the item's bitmaps and page counts. The last test runs
 * the same path through the main window.
 */
#include "shell/textpanel.h"

#include "items/itemfactory.h"
#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfreader.h"
#include "items/textitem.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/menulayout.h"
#include "persistence/messenger.h"
#include "shell/itemdisplaybox.h"
#include "shell/ledscreenwindow.h"
#include "shell/propertypane.h"
#include "shell/controlbar.h"
#include "shell/texteditor.h"

#include "areapanelfixture.h"
#include "items/richtextdescription.h"
#include "shellfixture.h"
#include "spinboxinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString Q(const char *text) { return QString::fromUtf8(text); }

// A 64 x 32 text area (AreaPanelFixture) with a data directory of its own and the
// panel showing it.
struct TextFixture : AreaPanelFixture
{
    TempDataDir data;
    std::unique_ptr<TextPanel> panel;

    // The data directory is set before the panel is built, so the files NewText creates land in
    // this fixture's own directory.
    TextFixture() : AreaPanelFixture(KindText, Rect{0, 0, 64, 32})
    {
        SetDataDirectory(data.path());
        panel = std::make_unique<TextPanel>(document.get(), &messenger);
        panel->SetArea(areaNode);
    }
    ~TextFixture()
    {
        // The panel goes first, while the data directory is still this fixture's. The directory is
        // then pointed back at the current path before the temporary one is destroyed with the
        // members.
        panel.reset();
        SetDataDirectory(QDir::currentPath());
    }

    // dynamic_cast gives null for an item that is not a TextItem, which the tests catch with
    // ASSERT_NE.
    const TextItem *text(int row) const { return dynamic_cast<const TextItem *>(area()->Infos[size_t(row)].get()); }
    QStringList ListPaths() const
    {
        QStringList paths;
        // Column 1 of each top-level row holds the file path; column 0 holds the kind's label.
        for (int i = 0; i < panel->textList()->topLevelItemCount(); ++i)
            paths << panel->textList()->topLevelItem(i)->text(1);
        return paths;
    }
    // What the text's file holds, as paragraphs.
    std::vector<std::string> FileParagraphs(const TextItem *item) const
    {
        QTextDocument read;
        // Reads through the item's own LoadDocument, so the result is what was saved, not what the
        // editor shows.
        EXPECT_TRUE(item->LoadDocument(read));
        return DescribeDocument(read);
    }
    // Types `text` at the end of the editor's field, as an input method delivers it
    // (moving the cursor would take the format there instead of the one just chosen).
    void Type(const QString &text)
    {
        QTextEdit *field = panel->editor()->textField();
        if (!field->textCursor().atEnd())
            field->moveCursor(QTextCursor::End);
        field->insertPlainText(text);
    }
};

} // namespace

TEST(TextPanel, NewTextsGetAFileOfTheirOwnAndOpenTheirEditor)
{
    struct Case
    {
        TextItem::Kind kind;
        int verticalAlignment;
        const char *title;
        bool lineSpacing;
        const char *listLabel;
    };
    const Case cases[] = {
        {TextItem::Kind::MultiLine, TextItem::AlignTop, "多行文本编辑窗口", true, "多行文本"},
        {TextItem::Kind::SingleLine, TextItem::AlignCentre, "单行文本编辑窗口", false, "单行文本"},
    };
    // Each case uses a fresh fixture. The multi-line text is top-aligned and has a line-spacing
    // field; the single-line text is centred and has none.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TextFixture f;
        f.panel->NewText(c.kind);
        ASSERT_EQ(f.area()->Infos.size(), 1u);
        const TextItem *text = f.text(0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->kind, c.kind);
        EXPECT_EQ(text->verticalAlignment, c.verticalAlignment);
        // The file name is Project/ plus 7 to 10 digits, an optional (n) suffix and .rtf.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Project/\\d{7,10}(\\(\\d+\\))?\\.rtf$"))
                        .match(text->text)
                        .hasMatch())
            << text->text.toStdString();
        EXPECT_TRUE(QFile::exists(f.data.filePath(text->text)));
        EXPECT_EQ(text->selected, 1);
        EXPECT_EQ(text->pageCount, 1);
        EXPECT_EQ(f.ListPaths(), QStringList{text->text});
        EXPECT_EQ(f.panel->textList()->topLevelItem(0)->text(0), Q(c.listLabel));
        ASSERT_NE(f.panel->editor(), nullptr);
        EXPECT_EQ(f.panel->editor()->text(), text);
        EXPECT_EQ(f.panel->editor()->windowTitle(), Q(c.title));
        EXPECT_EQ(f.panel->editor()->lineSpacingField() != nullptr, c.lineSpacing);
    }
}

TEST(TextPanel, TwoNewTextsWithinAnHourGetNumberedNames)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    f.panel->NewText(TextItem::Kind::SingleLine);
    // Both names come from the same time stamp unless the hour changed. In that case the second
    // base name is the first plus "(1)", three characters longer, and chopped(4) drops ".rtf"
    // before the suffix goes on.
    const QStringList paths = f.ItemTexts();
    ASSERT_EQ(paths.size(), 2);
    // Unless the hour turned between the two.
    if (QFileInfo(paths[0]).completeBaseName().size() + 3 == QFileInfo(paths[1]).completeBaseName().size())
        EXPECT_EQ(paths[1], paths[0].chopped(4) + Q("(1).rtf"));
    EXPECT_EQ(f.text(1)->selected, 1);
    EXPECT_EQ(f.text(0)->selected, 0);
}

TEST(TextPanel, RefusesNewTextsWithoutAnAreaAndBeyond255)
{
    TextFixture f;
    // Filling the area to Area::MaxItems through the document goes round the panel, so Refresh is
    // needed for the panel to see the items.
    for (int i = 0; i < Area::MaxItems; ++i)
        f.document->AddInfo(f.area(), KindText);
    f.panel->Refresh();
    f.panel->NewText(TextItem::Kind::MultiLine);
    EXPECT_EQ(f.area()->Infos.size(), size_t(Area::MaxItems));
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"TheAmountOfInfoCanNotExceed255InAArea"}));
    // A refused text leaves no file, so the Project folder is never made.
    EXPECT_FALSE(QDir(f.data.filePath(Q("Project"))).exists());
    EXPECT_EQ(f.panel->editor(), nullptr);

    f.shownTexts.clear();
    // With no area, NewText reports the missing area instead of the limit.
    f.panel->SetArea(NoNode);
    f.panel->NewText(TextItem::Kind::SingleLine);
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"FailedToGetTheSelectedAreaClass"}));
}

TEST(TextPanel, DeletingATextDeletesItsFile)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    f.panel->NewText(TextItem::Kind::MultiLine);
    const QStringList paths = f.ItemTexts();
    ASSERT_EQ(paths.size(), 2);
    f.panel->DeleteText();   // the second, selected one
    // Deleting removes the file along with the item and closes the editor. The first text becomes
    // selected and nothing is shown.
    EXPECT_EQ(f.ItemTexts(), QStringList{paths[0]});
    EXPECT_FALSE(QFile::exists(f.data.filePath(paths[1])));
    EXPECT_TRUE(QFile::exists(f.data.filePath(paths[0])));
    EXPECT_EQ(f.text(0)->selected, 1);
    EXPECT_EQ(f.panel->editor(), nullptr);
    EXPECT_TRUE(f.shownTexts.isEmpty());

    // A file that cannot be deleted (here a folder of that name) is reported by the
    // document (the main window shows FailedToDeleteFile); the text goes all the same.
    QDir().mkpath(f.data.filePath(Q("Project/kept.rtf/inside")));
    f.document->EditItem(f.text(0), [](Item &item) { item.text = Q("Project/kept.rtf"); });
    QSignalSpy kept(f.document.get(), &ProjectDocument::mediaFileKept);
    f.panel->DeleteText();
    // The item is removed even though its file stays, and mediaFileKept carries that path as its
    // first argument.
    EXPECT_TRUE(f.area()->Infos.empty());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.front().front().toString(), Q("Project/kept.rtf"));
}

TEST(TextPanel, MovesTextsUpAndDown)
{
    TextFixture f;
    for (const char *name : {"a.rtf", "b.rtf", "c.rtf"})
        f.document->EditItem(f.document->AddInfo(f.area(), KindText), [name](Item &item) { item.text = Q(name); });
    // Trace: a b c with a selected; +1 gives b a c, +1 gives b c a, the third +1 does nothing, and
    // -1 gives b a c. The selection follows a to index 1.
    f.panel->SelectText(0);
    f.panel->MoveText(+1);
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("b.rtf"), Q("a.rtf"), Q("c.rtf")}));
    EXPECT_EQ(f.ListPaths(), f.ItemTexts());
    f.panel->MoveText(+1);
    f.panel->MoveText(+1);   // already last
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("b.rtf"), Q("c.rtf"), Q("a.rtf")}));
    f.panel->MoveText(-1);
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("b.rtf"), Q("a.rtf"), Q("c.rtf")}));
    EXPECT_EQ(f.text(1)->selected, 1);
}

TEST(TextPanel, ATextWhoseFileIsGoneOpensNoEditor)
{
    TextFixture f;
    f.document->EditItem(f.document->AddInfo(f.area(), KindText), [](Item &item) { item.text = Q("Project/gone.rtf"); });
    f.panel->Refresh();
    // OpenContentEditor checks the file first: a missing file shows FileNotExist and no editor
    // opens.
    f.panel->OpenContentEditor();
    EXPECT_EQ(f.panel->editor(), nullptr);
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"FileNotExist"}));
}

TEST(TextPanel, DisplaySettingsGoToTheSelectedText)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    // Both combo indices are one below the stored value: index 14 gives effect 15 and index 5
    // gives speed 6. The border box writes to the area, not the text.
    f.panel->displayBox()->effectList()->setCurrentIndex(14);
    f.panel->displayBox()->speedList()->setCurrentIndex(5);
    EXPECT_EQ(f.text(0)->effect, 15);
    EXPECT_EQ(f.text(0)->speed, 6);
    f.panel->displayBox()->borderBox()->setChecked(true);
    EXPECT_EQ(f.area()->Border, 1);
}

TEST(TextEditor, EveryChangeIsSavedAndRendered)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    TextEditor *editor = f.panel->editor();
    ASSERT_NE(editor, nullptr);
    f.Type(Q("欢迎"));
    // DescribeDocument writes each paragraph as its alignment, then its runs as
    // text:face/size/colour. The new text therefore has 宋体 16 in #ff0000, and its bitmap is the
    // area's 64 x 32.
    EXPECT_EQ(f.FileParagraphs(f.text(0)), (std::vector<std::string>{"left | 欢迎:宋体/16/#ff0000"}));
    EXPECT_FALSE(f.text(0)->contentBitmap.isNull());
    EXPECT_EQ(f.text(0)->contentBitmap.size(), QSize(64, 32));

    // Bold, a size, centred, one and a half lines, on the whole text.
    editor->textField()->selectAll();
    editor->boldButton()->click();
    TypeValue(editor->sizeBox(), 20);
    editor->horizontalButton(1)->click();
    editor->lineSpacingField()->setValue(1.5);
    // Bold and size land on the run, while centring and 150% land on the paragraph, before the
    // bar. The spacing field steps by 0.1 and shows one decimal here.
    EXPECT_EQ(f.FileParagraphs(f.text(0)), (std::vector<std::string>{"center 150% | 欢迎:宋体/20/B/#ff0000"}));
    EXPECT_EQ(editor->lineSpacingField()->singleStep(), 0.1);
    EXPECT_EQ(editor->lineSpacingField()->text(), Q("1.5"));

    // The vertical alignment is the text's own.
    editor->verticalButton(2)->click();
    // The vertical alignment goes to the item, not into the file's paragraphs.
    EXPECT_EQ(f.text(0)->verticalAlignment, TextItem::AlignBottom);
}

TEST(TextEditor, AFileThatCannotBeWrittenIsReportedOnce)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    ASSERT_NE(f.panel->editor(), nullptr);
    // The file's folder is a plain file: nothing can be written below it.
    f.data.WriteFile(Q("Project/blocker"), QByteArray("x"));
    f.document->EditItem(f.text(0), [](Item &item) { item.text = Q("Project/blocker/t.rtf"); });
    f.Type(Q("一"));
    f.Type(Q("二"));
    // Two failing saves, one from each typing, show the message only once, and a direct Save then
    // fails without another message.
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"FailedToSaveTheTextFile"}));
    EXPECT_FALSE(f.panel->editor()->Save());
    EXPECT_EQ(f.shownTexts.size(), 1);
    // Once the file can be written again, a later failure is reported again.
    f.document->EditItem(f.text(0), [](Item &item) { item.text = Q("Project/t.rtf"); });
    // Saving to a writable path succeeds and writes both characters typed so far. After that, the
    // next failure is shown again, which makes two messages.
    EXPECT_TRUE(f.panel->editor()->Save());
    EXPECT_EQ(f.FileParagraphs(f.text(0)), (std::vector<std::string>{"left | 一二:宋体/16/#ff0000"}));
    f.document->EditItem(f.text(0), [](Item &item) { item.text = Q("Project/blocker/t.rtf"); });
    f.Type(Q("三"));
    EXPECT_EQ(f.shownTexts.size(), 2);
}

TEST(TextEditor, TheSingleLineEditorRemovesLineBreaksAtOnce)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::SingleLine);
    TextEditor *editor = f.panel->editor();
    ASSERT_NE(editor, nullptr);
    f.Type(Q("一二"));
    // Return and Shift+Return are both taken out as soon as they are typed, so the document stays
    // one block and the file holds one paragraph.
    QTest::keyClick(editor->textField(), Qt::Key_Return);
    f.Type(Q("三"));
    QTest::keyClick(editor->textField(), Qt::Key_Return, Qt::ShiftModifier);
    f.Type(Q("四"));
    QTextDocument *document = editor->textField()->document();
    EXPECT_EQ(document->blockCount(), 1);
    EXPECT_EQ(document->toRawText(), Q("一二三四"));
    EXPECT_EQ(f.FileParagraphs(f.text(0)), (std::vector<std::string>{"left | 一二三四:宋体/16/#ff0000"}));
}

TEST(TextEditor, OpenAndNewReplaceTheText)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::MultiLine);
    TextEditor *editor = f.panel->editor();
    ASSERT_NE(editor, nullptr);
    // The chooser stands in for a file dialog. OpenDocument loads the chosen RTF into the text's
    // own file, here two paragraphs in two faces.
    editor->SetFileChooser([] { return QStringLiteral(BRIVANE_SOURCE_DIR "/tests/items/data/gbk-handmade.rtf"); });
    ASSERT_TRUE(editor->OpenDocument());
    EXPECT_EQ(f.FileParagraphs(f.text(0)),
              (std::vector<std::string>{"left | 欢迎光临:宋体/20/#ff0000", "center | 中文文本:黑体/16/B/#ff0000"}));
    // The two loaded paragraphs render to at least two pages.
    EXPECT_GE(f.text(0)->pageCount, 2);
    // NewDocument empties the text; the file keeps one empty left-aligned paragraph, and saving
    // again succeeds.
    editor->NewDocument();
    EXPECT_EQ(f.FileParagraphs(f.text(0)), (std::vector<std::string>{"left"}));
    EXPECT_EQ(editor->textField()->toPlainText(), QString());
    EXPECT_TRUE(editor->Save());
}

TEST(TextEditor, TellsWhenTheTextGrowsBeyondWhatCanBeSent)
{
    TextFixture f;
    f.panel->NewText(TextItem::Kind::SingleLine);
    f.panel->displayBox()->effectList()->setCurrentIndex(18);   // 19, one strip
    TextEditor *editor = f.panel->editor();
    ASSERT_NE(editor, nullptr);
    // The largest size with 240 characters on one strip goes beyond what IsTooLong allows. The
    // message is shown, but nothing typed is removed.
    TypeValue(editor->sizeBox(), TextEditor::MaxFontSize);
    f.Type(QString(240, QChar(0x5B57)));
    EXPECT_TRUE(f.text(0)->IsTooLong());
    EXPECT_TRUE(f.Shown("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords"));
    // The text stays as typed.
    EXPECT_EQ(editor->textField()->toPlainText().size(), 240);
}

TEST(TextArea, ToolButtonPanelDoubleClickAndPageButtonsWorkTogether)
{
    ShellFixture f;
    f.window->show();
    // AddText adds a text area and selects it, and the property pane's text panel then shows that
    // area.
    f.window->Trigger(MenuCommand::AddText);
    const NodeId node = f.doc().selectedNode();
    ASSERT_EQ(f.doc().kind(node), KindText);
    auto *panel = qobject_cast<TextPanel *>(f.window->propertyPane()->panel(KindText));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->areaNode(), node);
    panel->NewText(TextItem::Kind::MultiLine);
    ASSERT_NE(panel->editor(), nullptr);
    panel->displayBox()->effectList()->setCurrentIndex(0);   // static: pages one under another
    // Lines of 16 dots: two and a half area heights.
    const Area *area = f.doc().area(node);
    // With pages stacked one under another, 2 * linesPerPage + 1 lines of 16 dots need three
    // pages. For example, a 32-dot area gives 5 lines, which is 80 dots, or two and a half
    // heights.
    const int linesPerPage = area->rect.height() / 16;
    QTextEdit *field = panel->editor()->textField();
    for (int line = 0; line < 2 * linesPerPage + 1; ++line) {
        if (line > 0)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QString::number(line));
    }
    const Item *item = area->SelectedInfo();
    ASSERT_EQ(item->pageCount, 3);
    // Closing deletes the editor later; running the deferred deletes lets panel->editor() return
    // null.
    panel->editor()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(panel->editor(), nullptr);

    // A double click on the area opens the editor of its selected text.
    const QPoint inside(area->rect.left + 4, area->rect.top + 4);
    QTest::mouseDClick(f.window->ledScreen(), Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_NE(panel->editor(), nullptr);
    // The double click reopens the editor on the same item as before, not on a new one.
    EXPECT_EQ(static_cast<const Item *>(panel->editor()->text()), item);

    // The page buttons step through the text's pages.
    ControlBar *bar = f.window->controlBar();
    // The counter reads 1/3 at first. Three NextPage clicks go to 2/3, then 3/3, then stay at 3/3,
    // where currentPage is 2 counting from 0.
    f.doc().SelectNode(node);
    EXPECT_EQ(bar->pageCounterText(), Q("1/3"));
    bar->button(ControlBar::NextPage)->click();
    bar->button(ControlBar::NextPage)->click();
    bar->button(ControlBar::NextPage)->click();
    EXPECT_EQ(bar->pageCounterText(), Q("3/3"));
    EXPECT_EQ(item->currentPage, 2);
    // Page n of a static text is the slice of contentBitmap that starts n area heights down, so
    // the frame shows rows 2 * height up to 3 * height.
    EXPECT_EQ(item->frameBitmap, item->contentBitmap.copy(0, 2 * item->heightDots(), item->widthDots(),
                                                           item->heightDots()));
}
