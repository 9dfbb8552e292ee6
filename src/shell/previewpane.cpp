/*
 * Scrolls a canvas that holds the LED screen window at the current screen's size. Refresh sets the
 * canvas size and the window's place from LayOutShowView whenever the document's selection,
 * screen, zoom, project or nodes change, and on every resize. fittingZoom works out the zoom that
 * fits the unzoomed screen into the viewport.
 */
#include "shell/previewpane.h"

#include "model/layoutediting.h"
#include "model/projectdocument.h"
#include "shell/ledscreenwindow.h"
#include "shell/showviewlayout.h"

#include <QResizeEvent>

PreviewPane::PreviewPane(ProjectDocument *document, QWidget *parent)
    : QScrollArea(parent)
    , m_document(document)
    , m_canvas(new QWidget)
    , m_ledScreen(new LedScreenWindow(document, m_canvas))
{
    setObjectName(QStringLiteral("previewPane"));
    setFrameShape(QFrame::NoFrame);
    // The canvas keeps the size Refresh gives it, and the scroll bars appear when that size
    // exceeds the viewport.
    setWidgetResizable(false);
    QPalette grey = palette();
    // The same grey on the pane, canvas and viewport makes the space around the screen window look
    // alike everywhere.
    grey.setColor(QPalette::Window, QColor::fromRgb(BackgroundColour));
    setPalette(grey);
    setBackgroundRole(QPalette::Window);
    m_canvas->setObjectName(QStringLiteral("previewCanvas"));
    m_canvas->setAutoFillBackground(true);
    m_canvas->setPalette(grey);
    m_ledScreen->setObjectName(QStringLiteral("ledScreen"));
    setWidget(m_canvas);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(grey);

    const auto refresh = [this] { Refresh(); };
    connect(document, &ProjectDocument::selectionChanged, this, refresh);
    connect(document, &ProjectDocument::screenChanged, this, refresh);
    connect(document, &ProjectDocument::zoomChanged, this, refresh);
    connect(document, &ProjectDocument::projectCleared, this, refresh);
    connect(document, &ProjectDocument::nodeAdded, this, refresh);
    Refresh();
}

void PreviewPane::Refresh()
{
    QSize screenSize(0, 0);
    // With no document or no current screen the size stays 0×0, and the screen window is hidden.
    if (m_document)
        if (const Screen *screen = m_document->screen(m_document->CurrentScreen()))
            screenSize = QSize(screen->Width, screen->Height);
    const ShowViewLayout layout = LayOutShowView(screenSize, maximumViewportSize());
    m_canvas->resize(layout.scrollSize);
    m_ledScreen->setGeometry(QRect(layout.windowTopLeft, screenSize));
    m_ledScreen->setVisible(!screenSize.isEmpty());
}

int PreviewPane::fittingZoom() const
{
    const Screen *screen = m_document ? m_document->screen(m_document->CurrentScreen()) : nullptr;
    if (!screen)
        return 1;
    // The document keeps the screen's size in pixels of the current zoom.
    const int zoom = qMax(1, m_document->zoom());
    return FittingZoom(QSize(screen->Width / zoom, screen->Height / zoom), maximumViewportSize(), LayoutEditing::MaxZoom);
}

void PreviewPane::resizeEvent(QResizeEvent *event)
{
    // The layout is recomputed for the new viewport size.
    QScrollArea::resizeEvent(event);
    Refresh();
}
