#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QPoint>
#include <QString>

#include <vector>

class Item;
class ProjectDocument;
struct Area;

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
QString PageLabel(const Item *item);

// "下一屏" (+1) and "上一屏" (-1) on `item`: nothing past the last or before the
// first page, otherwise ShowPage of the new page. True when the page changed.
bool StepPage(Item &item, int delta);

// The layout zooms run from 1 to MaxZoom.
constexpr int MaxZoom = 6;

// The zoom the bar's buttons give from `zoom`: in +1 up to 6, out -1 down to 1.
int ZoomedIn(int zoom);
int ZoomedOut(int zoom);

enum class Alignment { Left, Right, Top, Bottom };

// Whether the area of `areaNode` at `rect` would overlap an area of its program
// that it does not overlap where it is now.
bool MoveAddsOverlap(const ProjectDocument &document, NodeId areaNode, const Rect &rect);

// The rectangle the area `areaNode` of `programNode` gets from an alignment button:
// it keeps its size and moves until it touches the nearest other area of the
// program lying wholly beyond it in that direction (whatever their extents across
// the movement), or to the window's limit: 0, the client right, `borderBand` (the
// border thickness x zoom, 0 without border) and client bottom - borderBand. With
// more than 8 areas in the program, or no such area, the rectangle stays.
Rect AlignedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Alignment alignment,
                 const Rect &clientRect, int borderBand);

enum class Expansion { Up, Down, Left, Right };

// The rectangle the area `areaNode` gets from one "扩大复制" command: the side grows
// up to the nearest other area of the program that lies on that side and overlaps
// the strip the growth sweeps (RectsOverlap), or to the window's limit (0, the
// client right, `borderBand` and client bottom - borderBand) when there is none or
// the area is the only one. "左扩大" leaves the rectangle alone with more than 8 areas.
Rect ExpandedRect(const ProjectDocument &document, NodeId programNode, NodeId areaNode, Expansion expansion,
                  const Rect &clientRect, int borderBand);

// The single expansions a menu command runs, in order: 上扩大, 下扩大, 左扩大 and
// 右扩大 one each; 上下扩大 up then down; 左右扩大 left then right; 四周扩大 all four.
enum class ExpansionCommand { Up, Down, Left, Right, UpDown, LeftRight, AllSides };
std::vector<Expansion> ExpansionsOf(ExpansionCommand command);

// Puts the area's items in step with its rectangle: every item becomes the whole
// area in LED dots, and its visible part is the area clipped on the left and the
// right to the client rectangle inset by `borderBand` (display units, 0 without
// border), relative to the area and divided by the zoom.
void SyncItemRects(Area &area, int zoom, const Rect &clientRect, int borderBand);
// The visible part SyncItemRects gives the items of an area at `areaRect`, in
// the items' LED dots (the whole item without a border).
Rect VisibleItemRect(const Rect &areaRect, int zoom, const Rect &clientRect, int borderBand);

// The LED screen window's client rectangle for the screen of `node`: the screen's
// size in display units at (0, 0); empty without a screen.
Rect ClientRectOf(const ProjectDocument &document, NodeId node);
// The border thickness x zoom when `programNode` shows its border, else 0.
int BorderBandOf(const ProjectDocument &document, NodeId programNode);
// The client rectangle of `node`'s screen less the border bands at the top and the
// bottom of its program: where its areas may go.
Rect AreaLimitOf(const ProjectDocument &document, NodeId node);

// Gives the area of `areaNode` the rectangle `rect` through the document: its items
// follow (SyncItemRects) and, with `rerender`, its selected item is rendered again.
void ApplyAreaRect(ProjectDocument &document, NodeId areaNode, const Rect &rect, bool rerender);

} // namespace LayoutEditing
