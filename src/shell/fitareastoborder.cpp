/*
 * Clamps each area of a shown program into the client rectangle, minus a band of the program's
 * border height at the top and bottom. It resizes the clamped area's items to the new size divided
 * by the zoom, and returns how many areas changed.
 */
#include "shell/fitareastoborder.h"

#include "model/projectdocument.h"

#include <algorithm>

int FitAreasToBorder(ProjectDocument &document, NodeId programNode, const Rect &client)
{
    const CProgramInfo *program = document.program(programNode);
    if (!program || !program->Show)
        return 0;
    // The zoom counts as at least 1. For example, a border Height of 2 at zoom 3 trims 6 dots at
    // the top and bottom, and item sizes are divided back by 3.
    const int z = qMax(1, document.zoom());
    Rect limit = client;
    limit.top += program->Height * z;
    limit.bottom -= program->Height * z;
    int changed = 0;
    for (CArea *area : document.AreasOf(programNode)) {
        Rect r = area->rect;
        r.left = std::max(r.left, limit.left);
        r.top = std::max(r.top, limit.top);
        r.right = std::min(r.right, limit.right);
        r.bottom = std::min(r.bottom, limit.bottom);
        if (r == area->rect)
            continue;
        ++changed;
        document.EditArea(area, [&](CArea &a) {
            a.rect = r;
            for (const auto &item : a.Infos)
                item->SetItemSize(r.width() / z, r.height() / z);
        });
    }
    return changed;
}
