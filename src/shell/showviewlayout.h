#pragma once

#include <QPoint>
#include <QSize>

// Where the preview pane puts the LED screen window: the scrollable size of the
// pane and the window's top-left corner in it.
struct ShowViewLayout
{
    QSize scrollSize;
    QPoint windowTopLeft;
};

// The pane's rule for a screen of `screenDisplayUnits` in a pane of `paneSize`
// pixels: centred when it fits both ways, at the edge along a direction where it
// does not fit (the pane then scrolls in that direction).
ShowViewLayout LayOutShowView(QSize screenDisplayUnits, QSize paneSize);

// The largest layout zoom from 1 to `maxZoom` at which a screen of `screenDots`
// fits a pane of `paneSize` pixels both ways; 1 when none does.
int FittingZoom(QSize screenDots, QSize paneSize, int maxZoom);
