#pragma once

#include <QImage>

#include <functional>
#include <vector>

class Item;

// The vertical stretch and offset that text items apply at the end of Render. The
// content is taken as a stack of bands of `bandHeightDots` rows (the pages, or the
// whole content when it is one band); each band is treated alike, so that no page
// bleeds into the next.

// Redraws each band stretched to its height plus `stretchDots`, centred (its top at
// minus half the stretch), nearest-neighbour so dots stay on or off. A negative
// stretch shrinks the band and leaves black bands at its top and bottom. A stretch
// counts as at most eight band heights and at least minus one.
void ApplyVerticalStretch(QImage &content, int stretchDots, int bandHeightDots);
// Moves each band's drawing down by `offsetDots` (negative: up) and clears the rows
// it leaves to black.
void ApplyVerticalOffset(QImage &content, int offsetDots, int bandHeightDots);
// Stretch, then offset, of the item's content bitmap with the item's own values.
void ApplyVerticalStretchAndOffset(Item &item, int bandHeightDots);
// Which row of the unadjusted content each of the rows [firstRow, firstRow + rowCount)
// shows after ApplyVerticalStretch and then ApplyVerticalOffset with these values on
// a content `contentHeightDots` high: the row's index, or -1 where it is black. Lets
// a band of the adjusted content be made from a band of the unadjusted one.
std::vector<int> AdjustedRowSources(int contentHeightDots, int bandHeightDots, int stretchDots, int offsetDots,
                                    int firstRow, int rowCount);
// Rows [top, top + band.height()) of a content `contentHeightDots` high as stretching
// and then offsetting it leaves them, into `band` (black, as wide as the content):
// `drawUnadjusted(image, firstRow)` draws the unadjusted content's rows from firstRow
// on into `image` (black, as wide), once, for the rows the band shows.
void DrawAdjustedRows(QImage &band, int top, int contentHeightDots, int bandHeightDots, int stretchDots,
                      int offsetDots, const std::function<void(QImage &, int)> &drawUnadjusted);
