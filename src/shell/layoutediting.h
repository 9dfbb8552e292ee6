#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QPoint>
#include <QString>

class CInfo;
class ProjectDocument;

// The rules of area layout editing that need no window: which area a click hits,
// how the position fields clamp and round, and the page label. Display units are
// LED dots x zoom; the fields show LED dots.
namespace LayoutEditing {

// The area node of the current program under `point`: the last one in area list
// order (the one drawn on top) whose rectangle contains it; NoNode when none does.
NodeId HitTestArea(const ProjectDocument &document, NodeId programNode, QPoint point);

// Leaving the X or width field: the nearest multiple of 8, halves rounded up
// (13 -> 16, 11 -> 8, 12 -> 16; negative values round the same way).
int RoundToStep(int dots);

// X typed as `xDots`: the left edge in display units the area moves to, keeping its
// width inside the window (the largest x that fits, never below 0).
int ClampedLeft(int xDots, int zoom, int areaWidth, int windowWidth);
// Y typed as `yDots`, with `limit` the client rectangle less the border bands.
int ClampedTop(int yDots, int zoom, int areaHeight, const Rect &limit);

// The page label of the zoom bar: "%d/%d" of page + 1 and the page count of
// `item`, "0/0" without an item or pages.
QString PageLabel(const CInfo *item);

// "下一屏" (+1) and "上一屏" (-1) on `item`: nothing past the last or before the
// first page, otherwise ShowPage of the new page. True when the page changed.
bool StepPage(CInfo &item, int delta);

// The zoom the bar's buttons give from `zoom`: in +1 up to 6, out -1 down to 1.
int ZoomedIn(int zoom);
int ZoomedOut(int zoom);

enum class Alignment { Left, Right, Top, Bottom };

// The rectangle the area `areaNode` of `programNode` gets from an alignment button:
// it keeps its size and moves until it touches the nearest other area of the
// program lying wholly beyond it in that direction (whatever their extents across
// the movement), or to the window's limit: 0, the client right, `borderBand` (the
// border thickness x zoom, 0 without border) and client bottom - borderBand. With
// more than 8 areas in the program, or no such area, the rectangle stays.
Rect AlignedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Alignment alignment,
                 const Rect &clientRect, int borderBand);

} // namespace LayoutEditing
