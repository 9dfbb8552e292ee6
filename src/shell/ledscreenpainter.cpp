/*
 * Renders one program of the document into an image. It paints a black background, then each of
 * the program's areas in area list order with its shown item's bitmap and frame, then the
 * selection handles of the selected area, and finally the program border on top. The caller
 * supplies the prepared BorderAnimator and a lookup that returns a frame drawer per area, or null.
 */
#include "shell/ledscreenpainter.h"

#include "model/projectdocument.h"
#include "effects/areaframedrawer.h"
#include "effects/borderanimator.h"
#include "shell/recttracker.h"

#include <QPainter>

namespace {

// The shown item is the first one flagged selected; an area with none is painted black.
const Item *ShownItem(const Area &area)
{
    for (const auto &item : area.Infos)
        if (item->selected)
            return item.get();
    return nullptr;
}

} // namespace

void LedScreenPainter::Paint(QImage &target, const ProjectDocument &document, NodeId programNode,
                             const BorderAnimator &border, const FrameDrawerLookup &frameDrawer)
{
    target.fill(Qt::black);
    const Program *program = document.program(programNode);
    if (!program)
        return;
    const int zoom = qMax(1, document.zoom());
    const Rect client{0, 0, target.width(), target.height()};
    // The frame limit is computed once from the client rectangle, program and zoom, and shared by
    // all areas.
    const Rect limit = AreaFrameDrawer::FrameLimit(client, program, zoom);
    const Area *selected = nullptr;
    // Area list order is drawing order: the selected area was moved to the end.
    for (const AreaEntry &entry : document.areaList()) {
        // Areas of other programs are skipped; later areas paint over earlier ones.
        if (document.parentOf(entry.hItem) != programNode)
            continue;
        const Area &area = *entry.pArea;
        PaintArea(target, area, zoom, limit, frameDrawer ? frameDrawer(&area) : nullptr);
        // If several areas carry Selected, the last one in list order gets the handles.
        if (area.Selected)
            selected = &area;
    }
    // Handles are drawn after all areas so that no area covers them.
    if (selected)
        PaintTracker(target, selected->rect, RectTracker::HandleDots * zoom);
    // The border is painted last, and only when the program shows it and the animator was
    // prepared.
    if (program->Show && border.isPrepared())
        border.Paint(target, zoom, client.toQRect());
}

void LedScreenPainter::PaintArea(QImage &target, const Area &area, int zoom, const Rect &frameLimit,
                                 const AreaFrameDrawer *frameDrawer)
{
    const QRect rect = area.rect.toQRect();
    {
        QPainter painter(&target);
        const Item *item = ShownItem(area);
        // drawImage with a target rectangle scales the bitmap to the area's size.
        if (item && !item->frameBitmap.isNull())
            painter.drawImage(rect, item->frameBitmap);
        else
            painter.fillRect(rect, Qt::black);
    }
    if (frameDrawer) {
        frameDrawer->Paint(target, area, zoom, frameLimit);
    } else if (!area.Border) {
        AreaFrameDrawer outline;   // the white dotted outline of an area without frame
        outline.Paint(target, area, zoom, frameLimit);
    }
}

void LedScreenPainter::PaintTracker(QImage &target, const Rect &r, int handleSizePixels)
{
    const int s = handleSizePixels;
    if (r.width() <= 0 || r.height() <= 0 || s <= 0)
        return;
    QPainter painter(&target);
    // The same squares the tracker's hit test reports: corners, and the middles of
    // the sides.
    const int xs[] = {r.left, r.left + (r.width() - s) / 2, r.right - s};
    const int ys[] = {r.top, r.top + (r.height() - s) / 2, r.bottom - s};
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1)
                continue;
            painter.fillRect(QRect(xs[xi], ys[yi], s, s), QColor(255, 255, 255));
        }
    }
}

void LedScreenPainter::PaintDragOutline(QImage &target, const Rect &r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPainter painter(&target);
    painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen on a rectangle one smaller in each dimension keeps the outline inside r, with
    // the last column and row at right - 1 and bottom - 1.
    painter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}
