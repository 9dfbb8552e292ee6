#pragma once

#include "items/packplanes.h"
#include "model/area.h"
#include "model/info.h"
#include "model/programinfo.h"
#include "model/projectdocument.h"
#include "model/screeninfo.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// An item whose content is set by the test. Its data block is the content packed
// with colour planes, as the bitmap kinds encode theirs, or a block the test gives.
class FakeItem : public CInfo
{
public:
    FakeItem(int itemType, int widthDots, int heightDots) : CInfo(itemType) { SetItemSize(widthDots, heightDots); }

    void Render() override {}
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
    std::map<NodeId, CScreenInfo *> screens;
    std::map<NodeId, CProgramInfo *> programs;
    std::map<NodeId, CArea *> areas;

    NodeId AddScreen(int widthDots, int heightDots, int colors = 0)
    {
        auto screen = std::make_unique<CScreenInfo>();
        screen->Width = quint16(widthDots);
        screen->Height = quint16(heightDots);
        screen->Colors = quint8(colors);
        screen->Name = QStringLiteral("屏");
        CScreenInfo *record = screen.get();
        const NodeId node = document->AppendScreen(std::move(screen));
        screens[node] = record;
        return node;
    }
    NodeId AddProgram(NodeId screenNode, const QString &name = QStringLiteral("节目1"))
    {
        auto program = std::make_unique<CProgramInfo>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        program->Name = name;
        program->Type = PlayInOrder;
        CProgramInfo *record = program.get();
        const NodeId node = document->AppendProgram(screenNode, std::move(program));
        programs[node] = record;
        return node;
    }
    NodeId AddArea(NodeId programNode, int kind, Rect rectDots, const QString &name = QStringLiteral("字幕1"))
    {
        auto area = std::make_unique<CArea>(kind);
        area->rect = rectDots;
        area->Name = name;
        area->Border = 0;
        CArea *record = area.get();
        const NodeId node = document->AppendArea(programNode, std::move(area));
        areas[node] = record;
        return node;
    }
    // Appends an item of the area's kind and size, with a content bitmap of
    // contentWidth x contentHeight dots.
    FakeItem &AddItem(NodeId areaNode, int contentWidthDots, int contentHeightDots)
    {
        const CArea *area = document->area(areaNode);
        auto item = std::make_unique<FakeItem>(area->Type, area->rect.width(), area->rect.height());
        item->WithContent(contentWidthDots, contentHeightDots);
        FakeItem &added = *item;
        document->AppendItem(area, std::move(item));
        return added;
    }
    CScreenInfo &screen(NodeId node) { return *screens.at(node); }
    CProgramInfo &program(NodeId node) { return *programs.at(node); }
    CArea &area(NodeId node) { return *areas.at(node); }
};

// The fixed build time of the tests: 13 December, 15:04:05.678.
inline QDateTime FixedBuildTime() { return QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5, 678)); }
