/*
 * Drives the subtitle panel and its editor against a real project document and the recording
 * messenger of AreaPanelFixture. Each test fills a 64 x 16 subtitle area and points a panel at it
 * with SetArea. It then works the panel's controls or methods and checks the area's items, the
 * caption list and the messages shown. The panel mirrors the area's Infos in its caption list and
 * keeps the current row on the selected item. The editor writes each change into the item through
 * the document and renders it again.
 */
#include "shell/subtitlepanel.h"

#include "items/subtitleitem.h"
#include "items/itemfactory.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "model/propertystrings.h"
#include "persistence/messenger.h"
#include "shell/subtitleeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QTest>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "areapanelfixture.h"
#include "spinboxinput.h"

#include <gtest/gtest.h>

namespace {

// Builds a QString from UTF-8 so the Chinese literals below keep their characters.
QString Q(const char *text) { return QString::fromUtf8(text); }

// A 64 x 16 subtitle area (AreaPanelFixture).
struct SubtitleFixture : AreaPanelFixture
{
    SubtitleFixture() : AreaPanelFixture(KindSubtitle, Rect{0, 0, 64, 16}) {}

    // Puts subtitles with these texts into the area, the first one selected.
    void Fill(const QStringList &texts)
    {
        // Each subtitle is added and then given its text in a separate EditItem call, so the
        // document gets both an addition and an edit.
        for (const QString &text : texts)
            document->EditItem(document->AddInfo(area(), KindSubtitle), [&text](Item &item) { item.text = text; });
        // An empty list selects nothing, which leaves the area without a selected item.
        if (!area()->Infos.empty())
            document->SelectItem(area()->Infos[0].get());
    }
};

QStringList ListTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST(SubtitlePanel, ListsEachSubtitleByItsFirstThirtyCharacters)
{
    SubtitleFixture f;
    // The 31-character text is cut to its first 30 characters in the list, while the short one
    // shows whole. The width and height fields come from the 64 x 16 area.
    const QString longText = QString(31, QLatin1Char('x'));
    f.Fill({Q("短"), longText});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    EXPECT_EQ(ListTexts(panel.captionList()), (QStringList{Q("短"), QString(30, QLatin1Char('x'))}));
    EXPECT_EQ(panel.captionList()->currentRow(), 0);
    EXPECT_EQ(panel.widthField()->value(), 64);
    EXPECT_EQ(panel.heightField()->value(), 16);
}

TEST(SubtitlePanel, AddAppendsADefaultSubtitleSelectsItAndOpensTheEditor)
{
    SubtitleFixture f;
    f.Fill({Q("一")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    // Spying from here counts only the addition made by AddCaption, not the items Fill made.
    QSignalSpy added(f.document.get(), &ProjectDocument::itemAdded);

    panel.AddCaption();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("一"), Q("欢迎光临")}));
    // The selection moves to the new item: its flag becomes 1 and the old item's drops to 0.
    EXPECT_EQ(f.area()->Infos[1]->selected, 1);
    EXPECT_EQ(f.area()->Infos[0]->selected, 0);
    EXPECT_EQ(panel.captionList()->currentRow(), 1);
    EXPECT_EQ(ListTexts(panel.captionList()), (QStringList{Q("一"), Q("欢迎光临")}));
    // Rendered at the area's size, and the editor is open on it.
    EXPECT_EQ(f.area()->Infos[1]->frameBitmap.size(), QSize(64, 16));
    ASSERT_NE(panel.editor(), nullptr);
    EXPECT_EQ(panel.editor()->caption(), f.area()->Infos[1].get());
    EXPECT_EQ(panel.editor()->textField()->toPlainText(), Q("欢迎光临"));
}

TEST(SubtitlePanel, TheTwoHundredFiftySixthSubtitleIsRefused)
{
    SubtitleFixture f;
    // Filling 254 and adding one reaches 255, the most an area takes. The next AddCaption leaves
    // the count at 255, shows only the limit message and keeps the list in step.
    f.Fill(QStringList(254, Q("字")));
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    panel.AddCaption();
    EXPECT_EQ(f.area()->Infos.size(), 255u);
    EXPECT_TRUE(f.shownTexts.isEmpty());

    panel.AddCaption();
    EXPECT_EQ(f.area()->Infos.size(), 255u);
    EXPECT_EQ(f.shownTexts,
              QStringList{f.messenger.Text(QStringLiteral("Prompt"), Q("TheAmountOfInfoCanNotExceed255InAArea"))});
    EXPECT_EQ(panel.captionList()->count(), 255);
}

TEST(SubtitlePanel, DeleteRemovesTheSelectedSubtitleAndSelectsTheFirst)
{
    SubtitleFixture f;
    f.Fill({Q("一"), Q("二"), Q("三")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    // Choosing a row selects the matching item in the area, as the next check shows.
    panel.captionList()->setCurrentRow(1);
    EXPECT_EQ(f.area()->SelectedInfo()->text, Q("二"));

    panel.DeleteCaption();
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("一"), Q("三")}));
    EXPECT_EQ(f.area()->SelectedInfo(), f.area()->Infos[0].get());
    EXPECT_EQ(f.area()->Infos[1]->selected, 0);
    EXPECT_EQ(ListTexts(panel.captionList()), (QStringList{Q("一"), Q("三")}));
    EXPECT_EQ(panel.captionList()->currentRow(), 0);

    // Deleting the subtitle the editor shows closes the editor first.
    panel.OpenEditor();
    // The editor is on the selected subtitle, which is now 一. The first delete removes it and
    // closes the editor, leaving 三 selected, and the second delete empties the area.
    ASSERT_NE(panel.editor(), nullptr);
    panel.DeleteCaption();
    panel.DeleteCaption();
    EXPECT_TRUE(f.area()->Infos.empty());
    EXPECT_EQ(panel.editor(), nullptr);
    EXPECT_EQ(panel.captionList()->count(), 0);
}

TEST(SubtitlePanel, MoveUpAndDownSwapWithTheNeighbour)
{
    SubtitleFixture f;
    f.Fill({Q("一"), Q("二"), Q("三")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    QSignalSpy changed(f.document.get(), &ProjectDocument::areaChanged);

    // Trace: 一二三 at row 1; +1 gives 一三二 at row 2; the second +1 changes nothing; -1 gives 一二三 at
    // row 1, and -1 again gives 二一三 at row 0.
    panel.captionList()->setCurrentRow(1);
    panel.MoveCaption(+1);
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("一"), Q("三"), Q("二")}));
    EXPECT_EQ(panel.captionList()->currentRow(), 2);
    panel.MoveCaption(+1);   // already last: nothing moves
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("一"), Q("三"), Q("二")}));
    panel.MoveCaption(-1);
    panel.MoveCaption(-1);
    EXPECT_EQ(f.ItemTexts(), (QStringList{Q("二"), Q("一"), Q("三")}));
    EXPECT_EQ(ListTexts(panel.captionList()), (QStringList{Q("二"), Q("一"), Q("三")}));
    EXPECT_EQ(panel.captionList()->currentRow(), 0);
    // Each of the three moves that took place changes the area; the lower bound leaves room for
    // extra notifications.
    EXPECT_GE(changed.count(), 3);
}

TEST(SubtitlePanel, EffectSpeedAndHoldTimeGoToTheSelectedSubtitle)
{
    SubtitleFixture f;
    f.Fill({Q("一"), Q("二")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    panel.captionList()->setCurrentRow(1);
    EXPECT_EQ(panel.effectList()->currentIndex(), 18);   // effect 19

    QSignalSpy changed(f.document.get(), &ProjectDocument::itemChanged);
    // Combo indices are one below the stored value. Index 18 shows effect 19, index 0 sets effect
    // 1, and speed index 14 sets speed 15.
    panel.effectList()->setCurrentIndex(0);
    panel.speedList()->setCurrentIndex(14);
    panel.holdTimeField()->setValue(255);
    const Item &second = *f.area()->Infos[1];
    EXPECT_EQ(second.effect, 1);
    EXPECT_EQ(second.speed, 15);
    EXPECT_EQ(second.holdTimeSeconds, 255);
    EXPECT_EQ(second.pageCount, 1);   // re-rendered for the new effect
    EXPECT_EQ(f.area()->Infos[0]->effect, 19);
    // Exactly one item change is counted per control, and the first subtitle keeps its effect 19.
    EXPECT_EQ(changed.count(), 3);
}

TEST(SubtitlePanel, PositionAndBorderAreWrittenToTheArea)
{
    SubtitleFixture f;
    f.Fill({Q("一")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    panel.xField()->setValue(8);
    panel.widthField()->setValue(32);
    panel.heightField()->setValue(3);   // below 8: held at 8
    // Rect holds left, top, right, bottom. An x of 8 plus a width of 32 gives right 40, and the
    // height held at 8 gives bottom 8. The item's rect has the same size at the area's origin.
    EXPECT_EQ(f.area()->rect, (Rect{8, 0, 40, 8}));
    EXPECT_EQ(f.area()->Infos[0]->itemRect, (Rect{0, 0, 32, 8}));
    panel.borderBox()->setChecked(true);
    // Checking the border box sets Border to 1, and the move list's index is stored unchanged as
    // MoveWay.
    panel.borderMoveList()->setCurrentIndex(2);
    EXPECT_EQ(f.area()->Border, 1);
    EXPECT_EQ(f.area()->MoveWay, 2);
    // A one-colour screen offers red only.
    EXPECT_EQ(panel.borderColourList()->count(), 1);
}

TEST(SubtitleEditor, RendersAtEveryTextChange)
{
    SubtitleFixture f;
    // The subtitle starts empty and gets effect 19, so its first real render happens through the
    // editor.
    f.Fill({QString()});
    const auto *caption = static_cast<const SubtitleItem *>(f.area()->Infos[0].get());
    f.document->EditItem(caption, [](Item &item) { item.effect = 19; });
    SubtitleEditor editor(f.document.get(), &f.messenger, caption, RenderContext{});
    QSignalSpy changed(f.document.get(), &ProjectDocument::itemChanged);

    editor.textField()->setPlainText(Q("欢迎光临本店"));
    EXPECT_EQ(caption->text, Q("欢迎光临本店"));
    EXPECT_GE(changed.count(), 1);
    const int width = caption->contentSize.width();
    // The rendered content is at least the area's 64 dots wide. A longer text widens it, and the
    // bitmap's width follows contentSize.
    EXPECT_GE(width, 64);
    EXPECT_FALSE(caption->contentBitmap.isNull());

    editor.textField()->setPlainText(Q("欢迎光临本店，欢迎光临本店，欢迎光临本店"));
    EXPECT_GT(caption->contentSize.width(), width);
    EXPECT_EQ(caption->contentBitmap.width(), caption->contentSize.width());
    EXPECT_TRUE(f.shownTexts.isEmpty());
}

TEST(SubtitleEditor, FontControlsChangeAndRenderTheSubtitle)
{
    SubtitleFixture f;
    f.Fill({Q("字")});
    const auto *caption = static_cast<const SubtitleItem *>(f.area()->Infos[0].get());
    SubtitleEditor editor(f.document.get(), &f.messenger, caption, RenderContext{});
    // A subtitle starts at size 16, and the one-colour screen offers a single colour.
    EXPECT_EQ(editor.sizeBox()->value(), 16);
    EXPECT_EQ(editor.colourList()->count(), 1);
    // TypeValue ends with Return, which the size box needs before it commits the number.
    TypeValue(editor.sizeBox(), 24);
    editor.boldButton()->setChecked(true);
    editor.spacingField()->setValue(3);
    EXPECT_EQ(caption->font.height, 24);
    EXPECT_EQ(caption->font.weight, FontRecord::WeightBold);
    EXPECT_EQ(caption->characterSpacingDots, 3);
    // The stored property list, joined and then split on PropertySeparator, holds 24 at position 1
    // and 1 at position 2 after these edits.
    EXPECT_EQ(JoinProperties(caption->StoredProperties()).split(QString::fromUtf16(PropertySeparator)).mid(1, 2),
              (QStringList{Q("24"), Q("1")}));
}

TEST(SubtitleEditor, OffersTheChineseFacesFirstAndClosesWhereItReopens)
{
    SubtitleFixture f;
    f.Fill({Q("字")});
    SubtitlePanel panel(f.document.get(), &f.messenger);
    panel.SetArea(f.areaNode);
    panel.AddCaption();
    QPointer<SubtitleEditor> editor = panel.editor();
    ASSERT_NE(editor, nullptr);
    // The default face heads the list; every name is a family without its foundry.
    QStringList faces;
    for (int i = 0; i < editor->faceList()->count(); ++i)
        faces << editor->faceList()->itemText(i);
    ASSERT_FALSE(faces.isEmpty());
    EXPECT_EQ(faces.front(), Q("宋体"));
    // filter returns the names that contain the " [" foundry suffix. removeDuplicates returns how
    // many names it dropped, so 0 means every name appears once.
    EXPECT_EQ(faces.filter(QStringLiteral(" [")), QStringList{});
    EXPECT_EQ(faces.removeDuplicates(), 0);

    // The Close button closes it; the next editor opens where this one was.
    editor->move(123, 45);
    auto *buttons = editor->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    const QRect place = editor->geometry();
    QTest::mouseClick(close, Qt::LeftButton);
    // The closed editor is deleted later, so the posted deferred deletes run before the QPointer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor, nullptr);
    panel.AddCaption();
    ASSERT_NE(panel.editor(), nullptr);
    // The editor opened for the added subtitle takes the geometry the closed one had after the
    // move.
    EXPECT_EQ(panel.editor()->geometry(), place);
}

TEST(SubtitleEditor, ATooLongTextIsKeptAndReported)
{
    SubtitleFixture f;
    f.Fill({QString()});
    const auto *caption = static_cast<const SubtitleItem *>(f.area()->Infos[0].get());
    f.document->EditItem(caption, [](Item &item) { item.effect = 19; });
    SubtitleEditor editor(f.document.get(), &f.messenger, caption, RenderContext{});
    // Size 300 with 300 characters gives content far beyond what IsTooLong allows.
    TypeValue(editor.sizeBox(), 300);
    const QString longText = QString(300, QChar(0x5B57));   // 300 x "字" at 300 dots
    editor.textField()->setPlainText(longText);
    // The text is stored as given, not cut, and the too-long message is the last one shown.
    EXPECT_EQ(caption->text, longText);
    EXPECT_TRUE(caption->IsTooLong());
    ASSERT_FALSE(f.shownTexts.isEmpty());
    EXPECT_EQ(f.shownTexts.back(),
              f.messenger.Text(QStringLiteral("Prompt"),
                               QStringLiteral("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords")));
}

TEST(SubtitlePanel, RetitlesFromTheLanguageFile)
{
    SubtitleFixture f;
    SubtitlePanel panel(f.document.get(), &f.messenger);
    // The language is loaded after the panel exists, so finding the English texts on the buttons
    // shows that the panel retitles itself when the language changes.
    f.messenger.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/English.xml"));
    const auto buttons = panel.findChildren<QPushButton *>();
    QStringList texts;
    for (const QPushButton *button : buttons)
        texts << button->text();
    EXPECT_TRUE(texts.contains(Q("Add subtitle"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(Q("Move down")));
}
