#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QSize>

#include <optional>

class Item;
class ProjectDocument;
struct Area;

// Fits a date, timing or lunar area to its item's content after every panel change
// and every move or resize in the LED screen window. All rectangles are window
// coordinates in display units; `contentDots` is the selected item's content size in
// LED dots. `client` is the LED screen window's client rectangle, and
// `borderThicknessDots` the current program's border thickness when it shows its
// border (0 otherwise), which reduces the client at top and bottom.
//
// The area keeps its left and top edges when the content fits to the right and
// below; otherwise it keeps its right edge when it fits to the left; otherwise it
// keeps left and top and is cut at the client's right and bottom edges.
Rect FitAreaToContent(const Rect &area, QSize contentDots, int zoom, const Rect &client, int borderThicknessDots);

// Whether areas of `kind` take the size of their content: date and time, timing and
// lunar calendar areas.
constexpr bool IsFittedKind(int kind) { return kind == KindDate || kind == KindTiming || kind == KindLunar; }

// The content size, in dots, that a date, timing or lunar item computed in its last
// Render; nothing for the other kinds.
std::optional<QSize> FittedContentSize(const Item &item);

// The pre-send test of a date, timing or lunar item: it needs more room than its
// area gives it, wider than the area or, for date and timing items, higher.
bool ItemExceedsArea(const Item &item, const Area &area, int zoom);

// Renders the selected item of the date, timing or lunar area `areaNode` and, through
// the document, gives the area its content's size (FitAreaToContent in the LED
// screen window of the area's screen, out of the program's border bands); its items
// follow the new size. Does nothing for other kinds. Returns true when the area's
// rectangle changed.
bool RefitAreaToContent(ProjectDocument &document, NodeId areaNode);
