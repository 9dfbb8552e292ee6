/*
 * Tests ProjectFile, which writes a ProjectDocument tree of screens, programs, areas and items to
 * XML in a fixed element order and reads it back into a document. MakeDocument builds documents
 * whose items are StringsInfo objects, so an item's properties are just the strings passed through
 * ExchangeProperties, and tests can check what loading stored and how often it drew.
 * MakeSampleProject fills one screen for the ordering, round-trip and save-as tests.
 * ProjectFileTest points the data directory at a temporary folder, where relative media paths and
 * the default project file land.
 */
#include "persistence/projectfile.h"

#include "model/projectdocument.h"
#include "model/area.h"
#include "model/projectvalidation.h"
#include "persistence/datadirectory.h"
#include "persistence/textcodec.h"

#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QString Q(const char *text) { return QString::fromUtf8(text); }

// An item whose properties are a plain list of strings.
class StringsInfo : public Item
{
public:
    // type is the base Item's field. The factory passes in the type it was asked for, so items
    // made during loading keep the type read from the file.
    explicit StringsInfo(int itemType) { type = quint8(itemType); }
    // Counts draws and remembers visibleRect at draw time, so tests can tell whether loading
    // clipped the item before drawing it.
    void Draw() override
    {
        ++renders;
        renderedVisibleRect = visibleRect;
    }
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    // With store true the strings are copied out for writing. With store false the list read from
    // the file is taken over.
    void ExchangeProperties(QStringList &properties, bool store) override
    {
        if (store)
            properties = strings;
        else
            strings = properties;
    }
    QStringList strings;
    int renders = 0;
    Rect renderedVisibleRect;   // the visible part when last drawn
};

std::unique_ptr<ProjectDocument> MakeDocument()
{
    ModelHost host;
    // Every item in the document comes from this factory, both through AddInfo and through
    // loading, which is why the tests can cast items to StringsInfo.
    host.createItem = [](int type) { return std::make_unique<StringsInfo>(type); };
    return std::make_unique<ProjectDocument>(std::move(host));
}

// One screen, one program in timed play with a border, a picture area and a
// subtitle area, at zoom 1.
std::unique_ptr<ProjectDocument> MakeSampleProject()
{
    auto document = MakeDocument();
    auto screen = std::make_unique<Screen>();
    screen->Name = Q("门口");
    screen->CommMode = CommNetwork;
    screen->NetworkKind = 1;
    screen->Colors = 2;
    const NodeId screenNode = document->AppendScreen(std::move(screen));
    auto program = std::make_unique<Program>(QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)));
    program->Name = Q("早班 & <通知>");
    program->Type = PlayTimed;
    // The start and end are written together in one Play string: 20240310070509, then
    // 20251231235959, then the seven weekday flags.
    program->EndDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    program->StartTime = QDateTime(QDate(2024, 3, 10), QTime(7, 5, 9));
    program->Weekdays = {1, 1, 1, 1, 1, 0, 0};
    program->Show = 1;
    program->SetBorder(19);
    program->Speed = 4;
    program->Steps = 2;
    program->Style = BorderCounterClockwise;
    const NodeId programNode = document->AppendProgram(screenNode, std::move(program));
    auto picture = std::make_unique<Area>(KindPicture);
    picture->Name = Q("图片1");
    picture->rect = {0, 0, 64, 32};
    picture->Border = 1;
    picture->Color = 3;
    picture->MoveWay = FrameCounterClockwise;
    const Area *pictureArea = picture.get();
    document->AppendArea(programNode, std::move(picture));
    document->EditItem(document->AddInfo(pictureArea, KindPicture), [](Item &item) {
        // The first string is a media path relative to the data directory. The save-as test
        // replaces it to check how copies are named.
        static_cast<StringsInfo &>(item).strings = QStringList{Q("Project/a.bmp"), Q("19"), Q("3"), Q("3"), Q("0"), Q("0")};
    });
    auto subtitle = std::make_unique<Area>(KindSubtitle);
    subtitle->Name = Q("字幕1");
    subtitle->rect = {64, 0, 320, 64};
    const Area *subtitleArea = subtitle.get();
    document->AppendArea(programNode, std::move(subtitle));
    document->EditItem(document->AddInfo(subtitleArea, KindSubtitle), [](Item &item) {
        static_cast<StringsInfo &>(item).strings = QStringList{Q("欢迎光临"), Q("19"), Q("")};
    });
    return document;
}

class ProjectFileTest : public ::testing::Test
{
protected:
    // Relative media paths and a project saved with an empty path both resolve against this
    // folder.
    void SetUp() override { SetDataDirectory(m_dir.path()); }
    void TearDown() override { SetDataDirectory(QDir::currentPath()); }
    TempDataDir m_dir;
};

} // namespace

TEST_F(ProjectFileTest, WritesTheElementsInOrder)
{
    const auto document = MakeSampleProject();
    bool ok = false;
    // NoNode writes every screen. ok tells whether the text could be built.
    const QByteArray text = ProjectFile::ProjectText(*document, NoNode, false, &ok);
    ASSERT_TRUE(ok);
    // The declaration ends with CRLF, and the Main root follows it directly.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Main>"));
    // The elements must appear in this order, each after the previous match, without pinning down
    // whitespace or nesting. Several names recur, such as Type and Name, and later entries match
    // later occurrences.
    const char *const order[] = {
        "<Verison>1.0.0.1</Verison>", "<AutoUpdate>1</AutoUpdate>", "<LEDDisplay>", "<Name>门口</Name>",
        "<Controller>0</Controller>", "<CommMode>", "<Mode>2</Mode>", "<para1>1</para1>", "<para2>9600</para2>",
        "<Width>320</Width>", "<Height>64</Height>", "<Colors>2</Colors>", "<OE>1</OE>",
        "<ScannFrequency>8</ScannFrequency>", "<DataPolarity>0</DataPolarity>", "<DataFlow>1</DataFlow>",
        "<RowOrder>1</RowOrder>", "<ScanMode>1</ScanMode>", "<Pixels>0</Pixels>", "<Timing>", "<Type>0</Type>",
        "<Value>+|1:10</Value>", "<Switch>", "<Type>1</Type>", "<Value>0|00:00|00:00,0|00:00|00:00</Value>",
        "<Brightness>", "<Value>16</Value>", "<ScanFrequency>4</ScanFrequency>", "<GPRSDevice>",
        "<GPRS1>1,2,3</GPRS1>", "<GPRS2>4,5,6</GPRS2>", "<Program>", "<Name>早班 &amp; &lt;通知&gt;</Name>",
        "<Type>1</Type>", "<Play>20240310070509202512312359591111100</Play>", "<HasBorder>", "<Show>1</Show>",
        "<Border>19</Border>", "<Height>7</Height>", "<Speed>4</Speed>", "<Steps>2</Steps>", "<Style>2</Style>",
        "<Background>", "<FilePath>D:\\LED.bmp</FilePath>", "<ColorNegate>0</ColorNegate>", "<Dither>0</Dither>",
        "<Area>", "<Name>图片1</Name>", "<Type>4</Type>", "<Rect>0,0,64,32</Rect>", "<Border>1</Border>",
        "<Color>3</Color>", "<MoveWay>2</MoveWay>", "<Info>", "<Type>4</Type>", "<Style>", "<Area>",
        "<Name>字幕1</Name>", "<Rect>64,0,320,64</Rect>",
    };
    qsizetype at = 0;
    for (const char *element : order) {
        SCOPED_TRACE(element);
        const qsizetype found = text.indexOf(QByteArray(element), at);
        ASSERT_GE(found, 0);
        // Searching on from found + 1 lets a repeated tag such as Type be matched in turn.
        at = found + 1;
    }
}

TEST_F(ProjectFileTest, SaveLoadSaveGivesTheSameFile)
{
    const auto document = MakeSampleProject();
    const QString first = m_dir.filePath(QStringLiteral("first.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, first, false), ProjectFileError::None);

    auto loaded = MakeDocument();
    QSignalSpy selections(loaded.get(), &ProjectDocument::selectionChanged);
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, first), ProjectFileError::None);
    // However many nodes the file holds, the last one read is selected once.
    EXPECT_EQ(selections.count(), 1);
    const QString second = m_dir.filePath(QStringLiteral("second.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, second, false), ProjectFileError::None);
    // Byte equality shows that the reader and writer agree on every field the sample sets.
    EXPECT_EQ(m_dir.ReadFile(QStringLiteral("first.qzled")), m_dir.ReadFile(QStringLiteral("second.qzled")));

    const Area *subtitle = loaded->areaList().back().pArea.get();
    const auto *item = static_cast<const StringsInfo *>(subtitle->Infos.front().get());
    EXPECT_EQ(item->strings, (QStringList{Q("欢迎光临"), Q("19"), Q("")}));
    // Loading draws each item once.
    EXPECT_EQ(item->renders, 1);
    const Program *program = loaded->program(loaded->currentProgramNode());
    ASSERT_NE(program, nullptr);
    // StartDate keeps only the day, with its time zeroed, while StartTime keeps the whole time.
    // Both come from the one Play string.
    EXPECT_EQ(program->StartDate, QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    EXPECT_EQ(program->StartTime, QDateTime(QDate(2024, 3, 10), QTime(7, 5, 9)));
    EXPECT_EQ(program->Height, 7);
    EXPECT_EQ(program->PatternWidth, 16);
    // The subtitle, the last area read, ends up as the selected node.
    EXPECT_EQ(loaded->selectedNode(), loaded->areaList().back().hItem);
}

TEST_F(ProjectFileTest, SavingDividesByTheZoomAndLoadingStoresDots)
{
    auto document = MakeDocument();
    // At zoom 3 the new screen holds 960 by 192 dots. Saving divides by 3, giving 320 by 64 in the
    // file.
    document->Rescale(3, 1);
    document->CreateScreen({});
    ASSERT_EQ(document->screen(document->screenNodes().front())->Width, 960);
    document->AddArea(KindText, {0, 0, 960, 192});
    // Integer division by 3 turns 3,5,301,192 into 1,1,100,64, because 5/3 and 301/3 are
    // truncated.
    document->EditArea(document->areaList().front().pArea.get(), [](Area &area) { area.rect = {3, 5, 301, 192}; });
    const QString path = m_dir.filePath(QStringLiteral("z.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, path, false), ProjectFileError::None);
    const QByteArray text = m_dir.ReadFile(QStringLiteral("z.qzled"));
    EXPECT_TRUE(text.contains("<Width>320</Width>"));
    EXPECT_TRUE(text.contains("<Height>64</Height>"));
    EXPECT_TRUE(text.contains("<Rect>1,1,100,64</Rect>"));

    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, path), ProjectFileError::None);
    // The file holds 320 by 64. Rescaling the loaded document to zoom 3 gives back 960 by 192.
    loaded->Rescale(3, 1);
    EXPECT_EQ(loaded->screen(loaded->screenNodes().front())->Width, 960);
    EXPECT_EQ(loaded->screen(loaded->screenNodes().front())->Height, 192);
}

TEST_F(ProjectFileTest, PlayAndSettingTexts)
{
    struct Case { int type; quint16 fixed; const char *play; };
    // In-order play writes a dash, while fixed-length play writes the FixedLength value.
    const Case cases[] = {{PlayInOrder, 300, "<Play>-</Play>"}, {PlayFixedLength, 300, "<Play>300</Play>"}};
    for (const Case &c : cases) {
        auto document = MakeDocument();
        const NodeId screenNode = document->CreateScreen({});
        // Even with Switch cleared, the writer emits a Switch group with Type 0 and an all-zero
        // value.
        document->EditScreen(screenNode, [](Screen &s) { s.Switch.clear(); });
        auto program = std::make_unique<Program>();
        program->Type = quint8(c.type);
        program->FixedLength = c.fixed;
        document->AppendProgram(screenNode, std::move(program));
        bool ok = false;
        const QByteArray text = ProjectFile::ProjectText(*document, NoNode, false, &ok);
        EXPECT_TRUE(text.contains(c.play));
        EXPECT_TRUE(text.contains("<Switch>\n\t\t\t<Type>0</Type>\n\t\t\t<Value>0|00:00|00:00,0|00:00|00:00</Value>"));

        const QString path = m_dir.filePath(QStringLiteral("p.qzled"));
        ASSERT_EQ(ProjectFile::SaveProject(*document, path, false), ProjectFileError::None);
        auto loaded = MakeDocument();
        ASSERT_EQ(ProjectFile::LoadProject(*loaded, path), ProjectFileError::None);
        // Read back, Switch holds the group's Type and Value joined by '*'.
        EXPECT_EQ(loaded->screen(loaded->screenNodes().front())->Switch, Q("0*0|00:00|00:00,0|00:00|00:00"));
    }
}

// With the save-as flag set, each media file is copied under a name with '_' added before the
// extension. P_.jpg is already taken, so the copy becomes P__.jpg and the older file keeps its
// contents. The document in memory keeps its original path, and only the written file refers to
// the copy.
TEST_F(ProjectFileTest, SaveAsCopiesMediaFilesToNewNames)
{
    m_dir.WriteFile(QStringLiteral("Project/P.jpg"), "jpeg");
    m_dir.WriteFile(QStringLiteral("Project/P_.jpg"), "older copy");
    auto document = MakeSampleProject();
    const auto *picture = static_cast<const StringsInfo *>(document->areaList().front().pArea->Infos.front().get());
    document->EditItem(picture, [](Item &item) { static_cast<StringsInfo &>(item).strings[0] = Q("Project\\P.jpg"); });

    const QString path = m_dir.filePath(QStringLiteral("copy.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, path, true), ProjectFileError::None);
    EXPECT_EQ(m_dir.ReadFile(QStringLiteral("Project/P__.jpg")), "jpeg");
    EXPECT_EQ(m_dir.ReadFile(QStringLiteral("Project/P_.jpg")), "older copy");
    EXPECT_EQ(picture->strings[0], Q("Project\\P.jpg"));

    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, path), ProjectFileError::None);
    const auto *copy = static_cast<const StringsInfo *>(loaded->areaList().front().pArea->Infos.front().get());
    EXPECT_EQ(copy->strings[0], Q("Project\\P__.jpg"));

    // A name without an extension gets its "_" at the start of the file name.
    document->EditItem(picture, [](Item &item) { static_cast<StringsInfo &>(item).strings[0] = Q("./Project/plain"); });
    m_dir.WriteFile(QStringLiteral("Project/plain"), "x");
    ASSERT_EQ(ProjectFile::SaveProject(*document, path, true), ProjectFileError::None);
    // "./Project/plain" is accepted as a relative path, and its copy is placed beside it.
    EXPECT_EQ(m_dir.ReadFile(QStringLiteral("Project/_plain")), "x");
}

TEST_F(ProjectFileTest, ReaderTakesTheElementFoundLast)
{
    // Height stands before Width: the reader finds Width, then no Height after it.
    m_dir.WriteFile(QStringLiteral("odd.qzled"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Main><LEDDisplay><Name>S</Name>"
                    "<Height>48</Height><Width>128</Width><Colors>1</Colors>"
                    "<ScanFrequency>x7</ScanFrequency></LEDDisplay></Main>");
    auto document = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*document, m_dir.filePath(QStringLiteral("odd.qzled"))),
              ProjectFileError::None);
    // Width and Colors are read, so the screen still loads. What the reader missed shows in the
    // values checked below.
    const Screen *screen = document->screen(document->screenNodes().front());
    EXPECT_EQ(screen->Width, 128);
    EXPECT_EQ(screen->Height, 128);
    EXPECT_EQ(screen->CommMode, CommUsb);  // no CommMode: defaults stay
    EXPECT_EQ(screen->Timing, Q("*"));     // a missing group reads as "*"
    EXPECT_EQ(screen->ScanFrequency, 0);   // not a number
    EXPECT_EQ(screen->RowOrder, 1);        // Colors was found last
}

// Each case also records how many screens, programs and areas remain after loading. Loading stops
// at the first bad element but keeps the nodes it had already appended, so a program that fails
// still leaves its screen.
TEST_F(ProjectFileTest, LoadFailures)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Main><LEDDisplay><Name>S</Name>";
    const QByteArray border = "<HasBorder><Show>0</Show><Border>0</Border></HasBorder>";
    struct Case
    {
        const char *name;
        QByteArray text;
        ProjectFileError expected;
        size_t screens, programs, areas;
    };
    const Case cases[] = {
        {"not xml", "this is not <xml", ProjectFileError::NotXml, 0, 0, 0},
        {"no Main", "<?xml version=\"1.0\"?><Other/>", ProjectFileError::NotXml, 0, 0, 0},
        {"empty Main", "<Main></Main>", ProjectFileError::None, 0, 0, 0},
        {"program without name", head + "<Program><Type>0</Type></Program></LEDDisplay></Main>",
         ProjectFileError::MissingElement, 1, 0, 0},
        {"program without border", head + "<Program><Name>P</Name><Type>0</Type></Program></LEDDisplay></Main>",
         ProjectFileError::MissingElement, 1, 0, 0},
        {"area without name",
         head + "<Program><Name>P</Name>" + border + "<Area><Type>2</Type></Area></Program></LEDDisplay></Main>",
         ProjectFileError::MissingElement, 1, 1, 0},
        {"info without style",
         head + "<Program><Name>P</Name>" + border
             + "<Area><Name>A</Name><Type>2</Type><Info><Type>2</Type></Info></Area></Program></LEDDisplay></Main>",
         ProjectFileError::MissingElement, 1, 1, 1},
        {"info of no kind",
         head + "<Program><Name>P</Name>" + border
             + "<Area><Name>A</Name><Type>2</Type><Info><Type>11</Type><Style></Style></Info></Area></Program>"
               "</LEDDisplay></Main>",
         ProjectFileError::BadItemType, 1, 1, 1},
        {"style that is no encoding",
         head + "<Program><Name>P</Name>" + border
             + "<Area><Name>A</Name><Type>2</Type><Info><Type>2</Type><Style>QQA[</Style></Info>"
               "<Info><Type>2</Type><Style>not base64!</Style></Info></Area></Program></LEDDisplay></Main>",
         ProjectFileError::BadStyle, 1, 1, 1},
        {"timed play month 13",
         head + "<Program><Name>P</Name><Type>1</Type><Play>20241310000000202512310000001111111</Play>" + border
             + "</Program></LEDDisplay></Main>",
         ProjectFileError::BadPlayTime, 1, 0, 0},
        {"timed play too short",
         head + "<Program><Name>P</Name><Type>1</Type><Play>2024</Play>" + border + "</Program></LEDDisplay></Main>",
         ProjectFileError::BadPlayTime, 1, 0, 0},
        {"timed play before 1970",
         head + "<Program><Name>P</Name><Type>1</Type><Play>19600101000000202512310000001111111</Play>" + border
             + "</Program></LEDDisplay></Main>",
         ProjectFileError::BadPlayTime, 1, 0, 0},
    };
    // A fresh document for each case, so counts from one file never mix with those from another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dir.WriteFile(QStringLiteral("f.qzled"), c.text);
        auto document = MakeDocument();
        EXPECT_EQ(ProjectFile::LoadProject(*document, m_dir.filePath(QStringLiteral("f.qzled"))), c.expected);
        EXPECT_EQ(document->screenNodes().size(), c.screens);
        size_t programs = 0;
        for (NodeId s : document->screenNodes())
            programs += document->childrenOf(s).size();
        EXPECT_EQ(programs, c.programs);
        EXPECT_EQ(document->areaList().size(), c.areas);
    }
    // The item whose properties cannot be decoded is named.
    m_dir.WriteFile(QStringLiteral("f.qzled"), cases[8].text);
    auto named = MakeDocument();
    const ProjectFileError error = ProjectFile::LoadProject(*named, m_dir.filePath(QStringLiteral("f.qzled")));
    EXPECT_EQ(ProjectFile::LoadErrorText(*named, error),
              QStringLiteral("an item's properties cannot be decoded: area \"A\" of program \"P\" of screen \"S\", item 2"));

    auto document = MakeDocument();
    // A path with no file behind it is reported as FileNotFound, not as NotXml.
    EXPECT_EQ(ProjectFile::LoadProject(*document, m_dir.filePath(QStringLiteral("absent.qzled"))),
              ProjectFileError::FileNotFound);
}

TEST_F(ProjectFileTest, TimedPlayDayCarriesIntoTheNextMonth)
{
    // Day 31 is not refused but carries forward. February 2023 has 28 days, so 31 February is 3
    // March. In 2024 February has 29 days, so 31 February is 2 March.
    const QByteArray text = "<Main><LEDDisplay><Name>S</Name><Program><Name>P</Name><Type>1</Type>"
                            "<Play>20230231080000202402310900000101010</Play>"
                            "<HasBorder><Show>0</Show></HasBorder></Program></LEDDisplay></Main>";
    m_dir.WriteFile(QStringLiteral("t.qzled"), text);
    auto document = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*document, m_dir.filePath(QStringLiteral("t.qzled"))), ProjectFileError::None);
    const Program *program = document->program(document->currentProgramNode());
    EXPECT_EQ(program->StartDate.date(), QDate(2023, 3, 3));
    EXPECT_EQ(program->EndDate.date(), QDate(2024, 3, 2));
    EXPECT_EQ(program->EndTime.time(), QTime(9, 0, 0));
    // The flags 0101010 are taken one per weekday slot, in the order they are written.
    EXPECT_EQ(program->Weekdays, (std::array<qint32, 7>{0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(ProjectFileTest, WorkingCopyAndSaveScreen)
{
    const auto document = MakeSampleProject();
    // An empty path saves the project as LEDProject.qzled in the data directory.
    ASSERT_EQ(ProjectFile::SaveProject(*document, QString(), false), ProjectFileError::None);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("LEDProject.qzled"))));
    // SaveScreen given an empty path fails with WriteFailed, as does SaveProject into folders that
    // do not exist.
    EXPECT_EQ(ProjectFile::SaveScreen(*document, QString(), document->screenNodes().front()),
              ProjectFileError::WriteFailed);
    EXPECT_EQ(ProjectFile::SaveProject(*document, m_dir.filePath(QStringLiteral("no/such/dir/x.qzled")), false),
              ProjectFileError::WriteFailed);
}

// Loading sizes the items to their areas and clips them to what the program border
// leaves visible, as editing the areas does, before it draws them: an item under a
// border 4 dots thick starts at dot 4, not at 0.
TEST_F(ProjectFileTest, LoadingClipsItemsToTheProgramBorder)
{
    auto document = MakeDocument();
    auto screen = std::make_unique<Screen>();
    screen->Width = 128;
    screen->Height = 32;
    const NodeId screenNode = document->AppendScreen(std::move(screen));
    // Two programs follow, the first with a border and the second without. Each holds two areas 64
    // dots wide, side by side, so the loaded items come in that order.
    for (const bool border : {true, false}) {
        auto program = std::make_unique<Program>(QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15)));
        program->Show = border ? 1 : 0;
        program->SetBorder(12);   // 4 dots thick
        const NodeId programNode = document->AppendProgram(screenNode, std::move(program));
        for (const Rect rect : {Rect{0, 4, 64, 28}, Rect{64, 4, 128, 28}}) {
            auto area = std::make_unique<Area>(KindSubtitle);
            area->rect = rect;
            Area *added = area.get();
            document->AppendArea(programNode, std::move(area));
            document->AddInfo(added, KindSubtitle);
        }
    }
    const QString path = m_dir.filePath(QStringLiteral("border.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, path, false), ProjectFileError::None);

    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, path), ProjectFileError::None);
    struct Case
    {
        Rect itemRect;
        Rect visibleRect;
    };
    // itemRect is the area's 64 by 24 size placed at the origin. visibleRect loses 4 dots only on
    // the edge that meets the screen's left or right side. The areas span rows 4 to 28 of a 32-row
    // screen, so the top and bottom of the border never reach them.
    const Case cases[] = {
        {{0, 0, 64, 24}, {4, 0, 64, 24}},   // border: the left 4 dots are the border's
        {{0, 0, 64, 24}, {0, 0, 60, 24}},   // border: so are the right 4 dots of the screen
        {{0, 0, 64, 24}, {0, 0, 64, 24}},   // no border
        {{0, 0, 64, 24}, {0, 0, 64, 24}},
    };
    std::vector<const Item *> items;
    for (NodeId programNode : loaded->childrenOf(loaded->screenNodes().front()))
        for (NodeId areaNode : loaded->childrenOf(programNode))
            items.push_back(loaded->area(areaNode)->Infos.front().get());
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->itemRect, cases[i].itemRect);
        EXPECT_EQ(items[i]->visibleRect, cases[i].visibleRect);
        const auto *drawn = static_cast<const StringsInfo *>(items[i]);
        // Each item is drawn once, with the clipped rectangle already in place.
        EXPECT_EQ(drawn->renders, 1);
        EXPECT_EQ(drawn->renderedVisibleRect, cases[i].visibleRect);
    }
}

// Corners far outside any screen neither overflow the area's size nor pass: the
// area is refused as lying outside its screen.
TEST_F(ProjectFileTest, ExtremeAreaCornersAreBoundedAndRefused)
{
    // The corners sit at the limits of a 32-bit int, on a 64 by 16 screen.
    m_dir.WriteFile(QStringLiteral("f.qzled"),
                    "<Main><LEDDisplay><Name>S</Name><Controller>0</Controller><Width>64</Width><Height>16</Height>"
                    "<Colors>0</Colors><Program><Name>P</Name>"
                    "<HasBorder><Show>0</Show><Border>0</Border></HasBorder><Area><Name>A</Name><Type>2</Type>"
                    "<Rect>-2147483648,-2147483648,2147483647,2147483647</Rect></Area></Program></LEDDisplay></Main>");
    auto document = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*document, m_dir.filePath(QStringLiteral("f.qzled"))), ProjectFileError::None);
    const Area *area = document->areaList().front().pArea.get();
    ASSERT_NE(area, nullptr);
    // Loading succeeds, and the stored width is 2 * 0xFFFF. FindProjectProblem then reports the
    // area as lying outside its screen.
    EXPECT_EQ(area->rect.width(), 2 * 0xFFFF);
    const std::optional<ProjectProblem> problem = FindProjectProblem(*document);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, ProjectProblemKind::AreaOutsideScreen);
}
