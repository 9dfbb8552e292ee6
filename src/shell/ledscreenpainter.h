#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QImage>

#include <functional>

class AreaFrameDrawer;
class BorderAnimator;
struct Area;
class ProjectDocument;

// Paints what the LED screen window shows of its current program while nothing
// plays: each area's selected item (its frame bitmap stretched onto the area), the
// area's frame, the selection tracker of the selected area, and the program
// border last. Reads nothing but its arguments; the window owns the animator and
// the frame drawers and decides when to repaint, so a preview can drive the same
// drawing.
class LedScreenPainter
{
public:
    // The frame drawer the window keeps for an area (null: the area has none yet).
    using FrameDrawerLookup = std::function<const AreaFrameDrawer *(const Area *)>;

    // Paints the whole window image (display units, black first). `programNode`
    // may be NoNode: the window then stays black.
    static void Paint(QImage &target, const ProjectDocument &document, NodeId programNode,
                      const BorderAnimator &border, const FrameDrawerLookup &frameDrawer);

    // One area: the selected item's frame stretched onto the area's rectangle, or
    // black when no item is selected; then its frame.
    static void PaintArea(QImage &target, const Area &area, int zoom, const Rect &frameLimit,
                          const AreaFrameDrawer *frameDrawer);

    // The tracker of a selected area: eight white square handles of
    // `handleSizePixels` inside the rectangle, where RectTracker::HitTest finds
    // them; no outline.
    static void PaintTracker(QImage &target, const Rect &rectDisplayUnits, int handleSizePixels);
    // The dashed outline of the rectangle being dragged.
    static void PaintDragOutline(QImage &target, const Rect &rectDisplayUnits);
};
