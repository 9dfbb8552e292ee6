#pragma once

#include "model/rect.h"

#include <QSize>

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
