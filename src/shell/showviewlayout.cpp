/*
 * Pure geometry for the preview pane, with no state: LayOutShowView places the screen window, and
 * FittingZoom picks the largest whole zoom that fits.
 */
#include "shell/showviewlayout.h"

ShowViewLayout LayOutShowView(QSize screenDisplayUnits, QSize paneSize)
{
    const int a = screenDisplayUnits.width(), b = screenDisplayUnits.height();
    const int vw = paneSize.width(), vh = paneSize.height();
    const bool widthFits = a <= vw, heightFits = b <= vh;
    // For example, a 100 × 50 screen in a 300 × 200 pane scrolls over 300 × 200 and sits at (100,
    // 75).
    if (widthFits && heightFits)
        return {QSize(vw, vh), QPoint(vw / 2 - a / 2, vh / 2 - b / 2)};
    if (heightFits)
        return {QSize(a, vh), QPoint(0, (vh - b) / 2)};
    if (widthFits)
        return {QSize(vw, b), QPoint((vw - a) / 2, 0)};
    return {QSize(a, b), QPoint(0, 0)};
}

int FittingZoom(QSize screenDots, QSize paneSize, int maxZoom)
{
    if (screenDots.isEmpty())
        return 1;
    // Integer division rounds down, so a 64-dot screen in a 200-pixel pane gives 3. qBound then
    // holds the result between 1 and maxZoom, even when the pane is smaller than the screen.
    const int byWidth = paneSize.width() / screenDots.width();
    const int byHeight = paneSize.height() / screenDots.height();
    return qBound(1, qMin(byWidth, byHeight), maxZoom);
}
