#pragma once

#include "items/packplanes.h"
#include "model/area.h"
#include "model/item.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "screendata/screendatabuilder.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// An item whose content is set by the test. Its data block is the content packed
// with colour planes, as the bitmap kinds encode theirs, or a block the test gives.
class FakeItem : public Item
{
public:
    FakeItem(int itemType, int widthDots, int heightDots) : Item(itemType) { SetItemSize(widthDots, heightDots); }

    void Draw() override {}
    int EncodeData(std::vector<quint8> &out) const override
    {
        ++encodings;
        if (block) {
            out.insert(out.end(), block->begin(), block->end());
            return int(block->size());
        }
        std::vector<quint8> packed;
        const int length = PackPlanes(contentBitmap, packed, true, PlanePacking::Of(*this));
        out.insert(out.end(), packed.begin(), packed.end());
        return length;
    }
    void ExchangeProperties(QStringList &, bool) override {}
    int frameIntervalMs() const override { return intervalMs; }

    // A black content bitmap of the given size.
    FakeItem &WithContent(int widthDots, int heightDots)
    {
        contentBitmap = QImage(widthDots, heightDots, QImage::Format_RGB32);
        contentBitmap.fill(Qt::black);
        return *this;
    }

    std::optional<std::vector<quint8>> block;
    int intervalMs = 0;
    mutable int encodings = 0;
};

// A project built in code at zoom 1: screens, programs and areas appended in order.
// The records are the fixture's input data: it keeps a way to set them up after
// they went into the document, which nothing observes.
struct SampleProject
{
    std::unique_ptr<ProjectDocument> document = std::make_unique<ProjectDocument>();
    std::map<NodeId, Screen *> screens;
    std::map<NodeId, Program *> programs;
    std::map<NodeId, Area *> areas;

    NodeId AddScreen(int widthDots, int heightDots, int colors = 0)
    {
        auto screen = std::make_unique<Screen>();
        screen->Width = quint16(widthDots);
        screen->Height = quint16(heightDots);
        screen->Colors = quint8(colors);
        screen->Name = QStringLiteral("屏");
        Screen *record = screen.get();
        const NodeId node = document->AppendScreen(std::move(screen));
        screens[node] = record;
        return node;
    }
    NodeId AddProgram(NodeId screenNode, const QString &name = QStringLiteral("节目1"))
    {
        auto program = std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        program->Name = name;
        program->Type = PlayInOrder;
        Program *record = program.get();
        const NodeId node = document->AppendProgram(screenNode, std::move(program));
        programs[node] = record;
        return node;
    }
    NodeId AddArea(NodeId programNode, int kind, Rect rectDots, const QString &name = QStringLiteral("字幕1"))
    {
        auto area = std::make_unique<Area>(kind);
        area->rect = rectDots;
        area->Name = name;
        area->Border = 0;
        Area *record = area.get();
        const NodeId node = document->AppendArea(programNode, std::move(area));
        areas[node] = record;
        return node;
    }
    // Appends an item of the area's kind and size, with a content bitmap of
    // contentWidth x contentHeight dots.
    FakeItem &AddItem(NodeId areaNode, int contentWidthDots, int contentHeightDots)
    {
        const Area *area = document->area(areaNode);
        auto item = std::make_unique<FakeItem>(area->Type, area->rect.width(), area->rect.height());
        item->WithContent(contentWidthDots, contentHeightDots);
        FakeItem &added = *item;
        document->AppendItem(area, std::move(item));
        return added;
    }
    Screen &screen(NodeId node) { return *screens.at(node); }
    Program &program(NodeId node) { return *programs.at(node); }
    Area &area(NodeId node) { return *areas.at(node); }
};

// The fixed build time of the tests: 13 December, 15:04:05.678.
inline QDateTime FixedBuildTime() { return QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5, 678)); }

// Two-colour 128 x 32 screen: program 1 timed with a border (pattern 5: two dots
// thick, repeat 8) and two areas; program 2 fixed-length with one animation area.
struct TwoProgramScreen
{
    SampleProject project;
    NodeId screen = project.AddScreen(128, 32, 1);
    NodeId first = project.AddProgram(screen, QStringLiteral("早班"));
    NodeId second = project.AddProgram(screen, QStringLiteral("晚班"));

    TwoProgramScreen()
    {
        Program &timed = project.program(first);
        timed.Type = PlayTimed;
        timed.Weekdays = {1, 0, 1, 0, 1, 0, 0};
        timed.StartDate = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        timed.EndDate = QDateTime(QDate(2027, 4, 30), QTime(0, 0));
        timed.StartTime = QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0));
        timed.EndTime = QDateTime(QDate(2026, 5, 1), QTime(18, 30, 0));
        timed.Show = 1;
        timed.SetBorder(5);
        const NodeId text = project.AddArea(first, KindText, {0, 2, 64, 30});
        project.AddItem(text, 64, 56).effect = 3;
        project.AddItem(text, 200, 28).effect = MoveLeftEffect;
        const NodeId framedNode = project.AddArea(first, KindSubtitle, {64, 2, 128, 30});
        Area &framed = project.area(framedNode);
        framed.Border = 1;
        framed.Color = 2;
        // Effect 40 on 64 x 28 dots: 17 frames of two planes of 224 bytes.
        FakeItem &framedItem = project.AddItem(framedNode, 64, 28);
        framedItem.effect = 40;
        framedItem.block = std::vector<quint8>(17 * 2 * 224, 0x3C);

        Program &fixed = project.program(second);
        fixed.Type = PlayFixedLength;
        fixed.FixedLength = 90;
        const NodeId animation = project.AddArea(second, KindAnimation, {32, 16, 96, 32});
        FakeItem &frames = project.AddItem(animation, 64, 16);
        frames.effect = StaticEffect;
        frames.pageCount = 3;
        frames.intervalMs = 100;
        frames.block = std::vector<quint8>(3 * 2 * 128, 0x5A);
    }
};

// The image the builder makes of `screen` at the fixed build time; empty when the
// build fails.
inline std::vector<quint8> BuiltImage(const SampleProject &project, NodeId screen)
{
    std::vector<quint8> image;
    if (!ScreenDataBuilder(*project.document, FixedBuildTime).BuildScreenData(image, screen).ok())
        image.clear();
    return image;
}
