/*
 * Sizes date, timing and lunar areas to what their item last rendered. RefitAreaToContent renders
 * the selected item through the document and reads its content size with FittedContentSize. It
 * passes that size, the client rectangle and the border band to FitAreaToContent, then applies the
 * result through LayoutEditing.
 */
#include "items/areafit.h"

#include "items/datetimeitem.h"
#include "items/lunaritem.h"
#include "items/timingitem.h"
#include "model/area.h"
#include "model/layoutediting.h"
#include "model/projectdocument.h"

#include <algorithm>

Rect FitAreaToContent(const Rect &area, QSize contentDots, int zoom, const Rect &client, int borderThicknessDots)
{
    Rect c = client;
    // The border band takes zoom × thickness display units off both the top and the bottom.
    c.top += zoom * borderThicknessDots;
    c.bottom -= zoom * borderThicknessDots;
    const int w = zoom * contentDots.width();
    const int h = zoom * contentDots.height();
    const int l = area.left, t = area.top, r = area.right;

    if (l + w <= c.right && t + h <= c.bottom)
        return {l, t, l + w, t + h};
    if (r - w >= c.left && t + h <= c.bottom)
        return {r - w, t, r, t + h};
    // Example: with zoom 2, content 64×32, an area at left 10, top 20, right 100 and a client
    // 0..120 wide, neither anchored fit works, so the result is 10, 20, 120, min(84, client
    // bottom).
    return {l, t, l + w > c.right ? c.right : l + w, std::min(t + h, c.bottom)};
}

std::optional<QSize> FittedContentSize(const Item &item)
{
    if (const auto *date = dynamic_cast<const DateTimeItem *>(&item))
        return date->contentSize;
    if (const auto *timing = dynamic_cast<const TimingItem *>(&item))
        return timing->contentSize;
    if (const auto *lunar = dynamic_cast<const LunarItem *>(&item))
        return lunar->contentSize;
    return std::nullopt;
}

bool ItemExceedsArea(const Item &item, const Area &area, int zoom)
{
    const std::optional<QSize> content = FittedContentSize(item);
    if (!content)
        return false;
    // Clamped to 1 so that a zero zoom cannot divide by zero; the area's size in dots is floored.
    const int z = std::max(1, zoom);
    if (content->width() > area.rect.width() / z)
        return true;
    return item.type != KindLunar && content->height() > area.rect.height() / z;
}

bool RefitAreaToContent(ProjectDocument &document, NodeId areaNode)
{
    const Area *area = document.area(areaNode);
    if (!area || !IsFittedKind(area->Type))
        return false;
    const Item *item = area->SelectedInfo();
    if (!item)
        return false;
    // Rendering first refreshes the content size that is read below.
    document.EditItem(item, [](Item &i) { i.Render(); });
    const std::optional<QSize> content = FittedContentSize(*item);
    if (!content || content->isEmpty())
        return false;
    const Program *program = document.program(document.parentOf(areaNode));
    const int border = program && program->Show ? program->Height : 0;
    const Rect fitted = FitAreaToContent(area->rect, *content, std::max(1, document.zoom()),
                                         LayoutEditing::ClientRectOf(document, areaNode), border);
    if (fitted == area->rect)
        return false;
    LayoutEditing::ApplyAreaRect(document, areaNode, fitted, true);
    return true;
}
