/*
 * Clamps each area of a program to the client rectangle shrunk by the border bands, then resizes
 * and re-clips the items of every area that moved or whose visible part no longer matches, all
 * through the document's EditArea.
 */
#include "model/fitareastoborder.h"

#include "model/projectdocument.h"
#include "model/layoutediting.h"

#include <algorithm>

int FitAreasToBorder(ProjectDocument &document, NodeId programNode, const Rect &client)
{
    const Program *program = document.program(programNode);
    if (!program || !program->Show)
        return 0;
    const int z = qMax(1, document.zoom());
    // The band is in display units: Height 2 at zoom 3 gives 6, so a client 0 to 192 high leaves
    // areas the rows 6 to 186.
    const int band = program->Height * z;
    Rect limit = client;
    limit.top += band;
    limit.bottom -= band;
    int changed = 0;
    for (const Area *area : document.AreasOf(programNode)) {
        Rect r = area->rect;
        r.left = std::max(r.left, limit.left);
        r.top = std::max(r.top, limit.top);
        r.right = std::min(r.right, limit.right);
        r.bottom = std::min(r.bottom, limit.bottom);
        // The border also clips the visible part of areas that stay where they are.
        const bool moved = r != area->rect;
        const Rect visible = LayoutEditing::VisibleItemRect(r, z, client, band);
        const bool clipped = std::any_of(area->Infos.begin(), area->Infos.end(),
                                         [&](const auto &item) { return item->visibleRect != visible; });
        if (!moved && !clipped)
            continue;
        // An area edited only because its clipping changed is not counted in the result.
        if (moved)
            ++changed;
        document.EditArea(area, [&](Area &a) {
            a.rect = r;
            LayoutEditing::SyncItemRects(a, z, client, band);
            if (Item *selected = a.SelectedInfo())
                selected->Render();
        });
    }
    return changed;
}
