/*
 * Works on an area's item list (Infos) by node id, and changes it only through EditArea and
 * EditItem so every view is told. The per-item selected flag marks the current row. Select and
 * Remove leave the flag on exactly one item and render that item with its screen's colours and
 * pixels.
 */
#include "shell/areaitemlist.h"

#include "model/area.h"
#include "model/projectdocument.h"

#include <utility>

namespace AreaItemList {

RenderContext ScreenContextOf(const ProjectDocument &document, NodeId areaNode)
{
    // With no screen found, the default context is returned.
    RenderContext context;
    if (const CScreenInfo *record = document.screen(document.ScreenOf(areaNode))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

int SelectedRow(const CArea *area)
{
    if (!area)
        return -1;
    for (size_t i = 0; i < area->Infos.size(); ++i)
        if (area->Infos[i]->selected)
            return int(i);
    // When no item carries the flag, row 0 counts as selected.
    return area->Infos.empty() ? -1 : 0;
}

void Select(ProjectDocument &document, NodeId areaNode, int row)
{
    CArea *area = document.area(areaNode);
    if (!area || row < 0 || row >= int(area->Infos.size()))
        return;
    // The context and the item are taken before the edit, and the chosen item is rendered after
    // the flags are set.
    const RenderContext context = ScreenContextOf(document, areaNode);
    CInfo *chosen = area->Infos[size_t(row)].get();
    document.EditArea(area, [row](CArea &r) {
        for (size_t i = 0; i < r.Infos.size(); ++i)
            r.Infos[i]->selected = int(i) == row ? 1 : 0;
    });
    document.EditItem(chosen, [&context](CInfo &item) {
        item.renderContext = context;
        item.Render();
    });
}

void Remove(ProjectDocument &document, NodeId areaNode, int row)
{
    CArea *area = document.area(areaNode);
    if (!area || row < 0 || row >= int(area->Infos.size()))
        return;
    // After the erase, the first remaining item carries the flag.
    document.EditArea(area, [row](CArea &r) {
        r.Infos.erase(r.Infos.begin() + row);
        for (size_t i = 0; i < r.Infos.size(); ++i)
            r.Infos[i]->selected = i == 0 ? 1 : 0;
    });
    // When items remain, the first one is rendered for its screen through Select.
    if (!area->Infos.empty())
        Select(document, areaNode, 0);
}

bool Move(ProjectDocument &document, NodeId areaNode, int row, int places)
{
    CArea *area = document.area(areaNode);
    const int target = row + places;
    // For example, row 0 with places -1 gives target -1, and row 2 with +1 in a three-item list
    // gives target 3; both return false with nothing changed.
    if (!area || row < 0 || target < 0 || row >= int(area->Infos.size()) || target >= int(area->Infos.size()))
        return false;
    document.EditArea(area, [row, target](CArea &r) { std::swap(r.Infos[size_t(row)], r.Infos[size_t(target)]); });
    return true;
}

} // namespace AreaItemList
