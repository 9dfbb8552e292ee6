#pragma once

#include "model/info.h"
#include "model/nodekind.h"

class ProjectDocument;
struct CArea;

// The item list of an area panel (the subtitles or the texts of an area): which
// item is selected, and selecting, removing and moving items, always through the
// document so that every view hears of it.
namespace AreaItemList {

// Colors and Pixels of the screen the area of `areaNode` belongs to.
RenderContext ScreenContextOf(const ProjectDocument &document, NodeId areaNode);
// The row of the area's selected item: the first with the selected flag, else 0;
// -1 for no area or no items.
int SelectedRow(const CArea *area);
// Makes `row` the selected item of the area and renders it for its screen.
void Select(ProjectDocument &document, NodeId areaNode, int row);
// Removes the item at `row`; the first remaining item becomes the selected one and
// is rendered.
void Remove(ProjectDocument &document, NodeId areaNode, int row);
// Moves the item at `row` by `places` (-1 up, +1 down); false when either end is
// outside the list.
bool Move(ProjectDocument &document, NodeId areaNode, int row, int places);

} // namespace AreaItemList
