#include "model/fitareastoborder.h"

#include "model/projectdocument.h"
#include "model/layoutediting.h"

#include <algorithm>

int FitAreasToBorder(ProjectDocument &document, NodeId programNode, const Rect &client)
{
    const CProgramInfo *program = document.program(programNode);
    if (!program || !program->Show)
        return 0;
    const int z = qMax(1, document.zoom());
    const int band = program->Height * z;
    Rect limit = client;
    limit.top += band;
    limit.bottom -= band;
    int changed = 0;
    for (CArea *area : document.AreasOf(programNode)) {
        Rect r = area->rect;
        r.left = std::max(r.left, limit.left);
        r.top = std::max(r.top, limit.top);
        r.right = std::min(r.right, limit.right);
        r.bottom = std::min(r.bottom, limit.bottom);
        // The border also clips the visible part of areas that stay where they are.
        std::vector<Rect> visibleBefore;
        for (const auto &item : area->Infos)
            visibleBefore.push_back(item->visibleRect);
        const bool moved = r != area->rect;
        area->rect = r;
        LayoutEditing::SyncItemRects(*area, z, client, band);
        bool clipped = false;
        for (size_t i = 0; i < area->Infos.size(); ++i)
            clipped = clipped || area->Infos[i]->visibleRect != visibleBefore[i];
        if (!moved && !clipped)
            continue;
        if (moved)
            ++changed;
        document.EditArea(area, [](CArea &a) {
            if (CInfo *selected = a.SelectedInfo())
                selected->Render();
        });
    }
    return changed;
}
