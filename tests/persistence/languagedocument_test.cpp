/*
 * Tests LanguageDocument, which parses XML translation data whose root must be Language and
 * answers lookups by a section path plus a key. Text gives the text of the first direct child with
 * that name, Texts gives every such child in order, List gives a Text attribute plus the texts of
 * the Item children, and Menu gives a title plus Item children that carry a numeric Index. A
 * failed load leaves any earlier document in place. Every query on a document that never loaded
 * returns empty results.
 */
#include "persistence/languagedocument.h"

#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

// The File menu mixes good Index values with bad ones (not a number, negative, missing, too large
// for an int) and one padded with spaces. DialDlg repeats Round and holds CDATA and entity text.
const QByteArray SampleXml = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Language>
  <Prompt>
    <Prompt>提示</Prompt>
    <FileNotExist>文件不存在！</FileNotExist>
  </Prompt>
  <Menu>
    <File Text="文件(&amp;F)">
      <Item Index="0">新建(&amp;N)&#9;Ctrl+N</Item>
      <Item Index="2">保存</Item>
      <Item Index="x">bad</Item>
      <Item Index="-1">negative</Item>
      <Item>no index</Item>
      <Item Index="99999999999">too large</Item>
      <Item Index=" 5 ">退出(&amp;X)</Item>
    </File>
  </Menu>
  <MyBottomView>
    <ProgramDlg>
      <PlayMode>播放方式</PlayMode>
      <DisplayMode Text="显示效果">
        <Item>静止显示</Item>
        <Item>顺时针移动</Item>
        <Item>逆时针移动</Item>
        <Item>闪烁</Item>
      </DisplayMode>
    </ProgramDlg>
    <DialDlg>
      <Round>圆形</Round>
      <Oval>椭圆形</Oval>
      <Round>圆点</Round>
      <Digital>数字</Digital>
      <Round>圆点2</Round>
      <Note><![CDATA[a <b> & c]]></Note>
      <Entity>&lt;&amp;&gt;</Entity>
    </DialDlg>
  </MyBottomView>
</Language>
)xml";

// Turns a UTF-8 literal into a QString so the Chinese expectations compare against the decoded
// document text.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(LanguageDocument, TextByPathListOrSlashPath)
{
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    EXPECT_TRUE(document.IsLoaded());
    // A path can be given as a list of element names or as one string.
    EXPECT_EQ(document.Text(QStringList{S("MyBottomView"), S("ProgramDlg")}, S("PlayMode")), S("播放方式"));
    // A string path may use '/' or '\\' as its separator.
    EXPECT_EQ(document.Text(S("MyBottomView/ProgramDlg"), S("PlayMode")), S("播放方式"));
    EXPECT_EQ(document.Text(S("MyBottomView\\ProgramDlg"), S("PlayMode")), S("播放方式"));
    // Leading, trailing and doubled separators produce empty segments, which are skipped.
    EXPECT_EQ(document.Text(S("/MyBottomView//ProgramDlg/"), S("PlayMode")), S("播放方式"));
    // The key is looked up among the section's children, so a key may share its section's name.
    EXPECT_EQ(document.Text(S("Prompt"), S("Prompt")), S("提示"));
    // CDATA content comes back as written, with no markup parsing.
    EXPECT_EQ(document.Text(S("MyBottomView/DialDlg"), S("Note")), S("a <b> & c"));
    // Standard entities are decoded to their characters.
    EXPECT_EQ(document.Text(S("MyBottomView/DialDlg"), S("Entity")), S("<&>"));
}

TEST(LanguageDocument, MissingSectionOrKeyGivesEmptyText)
{
    struct Case { const char *path; const char *key; };
    // Every case gives empty text. The cases are a missing key, a missing section at any depth, a
    // path that runs into a text element, an empty key, an element with child elements, and a key
    // that sits deeper than the section.
    const Case cases[] = {
        {"MyBottomView/ProgramDlg", "NoSuchKey"},
        {"MyBottomView/NoSuchSection", "PlayMode"},
        {"NoSuchSection/ProgramDlg", "PlayMode"},
        {"MyBottomView/ProgramDlg/PlayMode", "Item"},
        {"MyBottomView/ProgramDlg", ""},
        // A list element has no text of its own: its label is an attribute.
        {"MyBottomView/ProgramDlg", "DisplayMode"},
        // Keys are looked up in their own section only, not below it.
        {"MyBottomView", "PlayMode"},
    };
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.key);
        EXPECT_TRUE(document.Text(S(c.path), S(c.key)).isEmpty());
    }
}

TEST(LanguageDocument, EmptyDocumentAnswersEmpty)
{
    // Before any load, every kind of query returns an empty answer.
    LanguageDocument document;
    EXPECT_FALSE(document.IsLoaded());
    EXPECT_TRUE(document.Text(S("Prompt"), S("Prompt")).isEmpty());
    EXPECT_TRUE(document.Texts(S("Prompt"), S("Prompt")).isEmpty());
    EXPECT_TRUE(document.List(S("A"), S("B")).items.isEmpty());
    EXPECT_TRUE(document.Menu(S("File")).items.empty());
    EXPECT_TRUE(document.ElementNames(QStringList{}).isEmpty());
}

TEST(LanguageDocument, RepeatedKeysByNameAndInOrder)
{
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    // Looked up by name, the first element of that name answers ...
    EXPECT_EQ(document.Text(S("MyBottomView/DialDlg"), S("Round")), S("圆形"));
    // ... and Texts gives every element of that name for windows that read it again.
    EXPECT_EQ(document.Texts(S("MyBottomView/DialDlg"), S("Round")),
              (QStringList{S("圆形"), S("圆点"), S("圆点2")}));
    // ElementNames lists the direct children in document order, duplicates included.
    EXPECT_EQ(document.ElementNames(S("MyBottomView/DialDlg")),
              (QStringList{S("Round"), S("Oval"), S("Round"), S("Digital"), S("Round"), S("Note"), S("Entity")}));
}

TEST(LanguageDocument, ListLabelItemsAndItemAt)
{
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    // The label comes from DisplayMode's Text attribute, and the items are the Item texts in
    // document order.
    const LanguageList list = document.List(S("MyBottomView/ProgramDlg"), S("DisplayMode"));
    EXPECT_EQ(list.label, S("显示效果"));
    EXPECT_EQ(list.items, (QStringList{S("静止显示"), S("顺时针移动"), S("逆时针移动"), S("闪烁")}));
    struct Case { int n; const char *expected; };
    // ItemAt returns empty text for any n outside 0..3 here: 4 is one past the last of the four
    // items, and -1 and 1000 are also out of range.
    const Case cases[] = {{0, "静止显示"}, {3, "闪烁"}, {4, ""}, {-1, ""}, {1000, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ItemAt(list, c.n), S(c.expected));
    }
    // A missing list gives an empty label and no items, so ItemAt on it is empty as well.
    const LanguageList missing = document.List(S("MyBottomView/ProgramDlg"), S("NoList"));
    EXPECT_TRUE(missing.label.isEmpty());
    EXPECT_TRUE(ItemAt(missing, 0).isEmpty());
}

TEST(LanguageDocument, MenuItemsKeepTheirIndexAndDropUnusableOnes)
{
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    // The title is File's Text attribute with "&amp;" decoded to '&', and "&#9;" in the first item
    // becomes a tab. Items whose Index is not a number, is negative, is missing or overflows an
    // int are dropped. " 5 " is read as 5 because its spaces are trimmed. The three survivors keep
    // document order.
    const LanguageMenu menu = document.Menu(S("File"));
    EXPECT_EQ(menu.title, S("文件(&F)"));
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].index, 0);
    EXPECT_EQ(menu.items[0].text, S("新建(&N)\tCtrl+N"));
    // Index 2 names the third entry of the pop-up.
    EXPECT_EQ(menu.items[1].index, 2);
    EXPECT_EQ(menu.items[1].text, S("保存"));
    EXPECT_EQ(menu.items[2].index, 5);
    EXPECT_EQ(menu.items[2].text, S("退出(&X)"));
    EXPECT_TRUE(document.Menu(S("Edit")).items.empty());
    EXPECT_TRUE(document.Menu(S("Edit")).title.isEmpty());
}

TEST(LanguageDocument, FailedLoadKeepsThePreviousDocument)
{
    struct Case { const char *name; QByteArray data; };
    // Each of these inputs must be rejected: empty data, non-XML text, an unclosed element, a
    // mismatched closing tag, a root other than Language, two roots, and binary bytes.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not xml", QByteArray("hello")},
        {"unclosed", QByteArray("<Language><Prompt><Prompt>x</Prompt>")},
        {"mismatched", QByteArray("<Language><A></B></Language>")},
        {"other root", QByteArray("<Project><Prompt><Prompt>x</Prompt></Prompt></Project>")},
        {"two roots", QByteArray("<Language/><Language/>")},
        {"binary", QByteArray("\x00\xff\xfe\x01<\x80\x81>", 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads the sample into a fresh document, so that a failure can only be judged
        // against that case's own earlier load.
        LanguageDocument document;
        ASSERT_TRUE(document.LoadFromData(SampleXml));
        EXPECT_FALSE(document.LoadFromData(c.data));
        EXPECT_TRUE(document.IsLoaded());
        EXPECT_EQ(document.Text(S("Prompt"), S("FileNotExist")), S("文件不存在！"));
    }
}

TEST(LanguageDocument, UnknownEntitiesStayAsText)
{
    LanguageDocument document;
    // An undefined entity is kept as literal text instead of failing the load.
    ASSERT_TRUE(document.LoadFromData("<Language><A><B>x&bogus;y</B></A></Language>"));
    EXPECT_EQ(document.Text(S("A"), S("B")), S("x&bogus;y"));
}

TEST(LanguageDocument, LoadFromFile)
{
    TempDataDir dir;
    dir.WriteFile(S("Language/Sample.xml"), SampleXml);
    dir.WriteFile(S("Language/Broken.xml"), "<Language><Prompt>");
    LanguageDocument document;
    // A missing file fails and leaves nothing loaded. The broken file and the folder fail later
    // but leave the sample in place, as the last lookup checks.
    EXPECT_FALSE(document.Load(dir.filePath(S("Language/Missing.xml"))));
    EXPECT_FALSE(document.IsLoaded());
    ASSERT_TRUE(document.Load(dir.filePath(S("Language/Sample.xml"))));
    EXPECT_FALSE(document.Load(dir.filePath(S("Language/Broken.xml"))));
    EXPECT_FALSE(document.Load(dir.path()));  // a folder, not a file
    EXPECT_EQ(document.Text(S("MyBottomView/ProgramDlg"), S("PlayMode")), S("播放方式"));
}

TEST(LanguageDocument, AcceptsUtf16WithByteOrderMark)
{
    const QString xml = S("<Language><Prompt><Prompt>提示</Prompt></Prompt></Language>");
    // FF FE is the UTF-16 little-endian byte order mark. The characters follow it as raw 16-bit
    // units, two bytes each.
    QByteArray data("\xff\xfe", 2);
    data.append(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(data));
    EXPECT_EQ(document.Text(S("Prompt"), S("Prompt")), S("提示"));
}

TEST(LanguageDocument, RefusesOversizedData)
{
    QByteArray data("<Language><A>");
    // The filler alone is MaxFileSizeBytes long, so the whole data exceeds the limit even though
    // the XML is well formed.
    data.append(QByteArray(LanguageDocument::MaxFileSizeBytes, 'x'));
    data.append("</A></Language>");
    LanguageDocument document;
    EXPECT_FALSE(document.LoadFromData(data));
    EXPECT_FALSE(document.IsLoaded());
}

TEST(LanguageDocument, DeepNestingNeitherCrashesNorRecurses)
{
    // The test builds 200000 nested S elements with one K at the bottom.
    const int depth = 200000;
    QByteArray data("<Language>");
    // Each level adds "<S>" and "</S>", 7 bytes, so 8 per level plus 64 for the fixed tags is
    // enough room to build the data without reallocating.
    data.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i)
        data.append("<S>");
    data.append("<K>deep</K>");
    for (int i = 0; i < depth; ++i)
        data.append("</S>");
    data.append("</Language>");
    LanguageDocument document;
    ASSERT_TRUE(document.LoadFromData(data));
    // Two levels down, K is not a direct child of the section, so the lookup gives empty text.
    EXPECT_EQ(document.Text(QStringList{S("S"), S("S")}, S("K")), QString());
    QStringList path;
    for (int i = 0; i < depth; ++i)
        path.append(S("S"));
    // Only the path through every level reaches K.
    EXPECT_EQ(document.Text(path, S("K")), S("deep"));
    // Replacing the deep document frees it without walking it recursively.
    ASSERT_TRUE(document.LoadFromData(SampleXml));
    EXPECT_EQ(document.Text(S("Prompt"), S("Prompt")), S("提示"));
}
