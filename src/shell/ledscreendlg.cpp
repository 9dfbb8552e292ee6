/*
 * Implements the LED screen widget that paints the current program. setDocument wires document
 * signals to repaints and to two caches. One is the border animator, prepared for one program,
 * size and zoom. The other is the per-area frame drawers, built lazily by DrawerFor and dropped
 * when an area, the zoom or the project changes. Each paint renders a full image through
 * LedScreenPainter, first preparing the border again if the recorded program, size or zoom no
 * longer match.
 */
#include "shell/ledscreendlg.h"

#include "model/projectdocument.h"
#include "shell/ledscreenpainter.h"

#include <QPainter>
#include <QResizeEvent>

CLedScreenDlg::CLedScreenDlg(ProjectDocument *document, QWidget *parent)
    : QWidget(parent)
{
    // The widget draws every pixel from RenderImage, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setDocument(document);
}

void CLedScreenDlg::setDocument(ProjectDocument *document)
{
    // Old connections are removed before switching, so the old document no longer drives this
    // widget.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // Cached drawers are keyed by area pointers of the previous document, so they are cleared even
    // when the new document is null.
    ForgetDrawers();
    if (!document)
        return;
    const auto repaint = [this] { update(); };
    connect(document, &ProjectDocument::currentProgramChanged, this, [this](NodeId) {
        PrepareBorder();
        update();
    });
    connect(document, &ProjectDocument::programChanged, this, &CLedScreenDlg::OnProgramChanged);
    connect(document, &ProjectDocument::areaChanged, this, &CLedScreenDlg::OnAreaChanged);
    connect(document, &ProjectDocument::areaOrderChanged, this, repaint);
    connect(document, &ProjectDocument::selectionChanged, this, repaint);
    connect(document, &ProjectDocument::itemAdded, this, repaint);
    connect(document, &ProjectDocument::itemChanged, this, repaint);
    // Frame drawers are prepared for one zoom, so a zoom change drops all of them and prepares the
    // border again.
    connect(document, &ProjectDocument::zoomChanged, this, [this](int) {
        ForgetDrawers();
        PrepareBorder();
        update();
    });
    connect(document, &ProjectDocument::nodeAboutToBeRemoved, this, [this](NodeId id) {
        // The area records of the node and its descendants go away with it.
        std::vector<NodeId> pending{id};
        // Walks the node and all its descendants depth first while their area records still exist;
        // a node without one only adds its children. Erasing a pointer that has no drawer does
        // nothing.
        while (!pending.empty()) {
            const NodeId next = pending.back();
            pending.pop_back();
            if (const CArea *area = m_document->area(next))
                m_frameDrawers.erase(area);
            for (NodeId child : m_document->childrenOf(next))
                pending.push_back(child);
        }
        update();
    });
    connect(document, &ProjectDocument::projectCleared, this, [this] {
        ForgetDrawers();
        update();
    });
}

QSize CLedScreenDlg::sizeDots() const
{
    // Integer division: a 130-pixel width at zoom 4 gives 32 dots.
    const int zoom = m_document ? qMax(1, m_document->zoom()) : 1;
    return QSize(width() / zoom, height() / zoom);
}

bool CLedScreenDlg::PrepareBorder()
{
    if (!m_document)
        return false;
    const CProgramInfo *program = m_document->program(m_document->currentProgramNode());
    // Nothing is prepared for a hidden border or a window without size, and the recorded program,
    // size and zoom keep their old values.
    if (!program || !program->Show || width() <= 0 || height() <= 0)
        return false;
    const int zoom = qMax(1, m_document->zoom());
    if (!m_border.Prepare(program, size(), zoom))
        return false;
    // These are recorded only after a successful Prepare; RenderImage compares them to decide
    // whether to prepare again.
    m_borderProgram = program;
    m_borderSize = size();
    m_borderZoom = zoom;
    return true;
}

void CLedScreenDlg::OnProgramChanged(NodeId programNode)
{
    // Changes to programs other than the current one are ignored.
    if (m_document && programNode == m_document->currentProgramNode()) {
        PrepareBorder();
        update();
    }
}

void CLedScreenDlg::OnAreaChanged(CArea *area)
{
    // A frame that is on, or whose settings changed, is drawn from fresh strips.
    m_frameDrawers.erase(area);
    update();
}

void CLedScreenDlg::ForgetDrawers()
{
    m_frameDrawers.clear();
}

const AreaFrameDrawer *CLedScreenDlg::DrawerFor(const CArea *area)
{
    // Areas without Border get no drawer; the painter then draws their outline itself.
    if (!area->Border)
        return nullptr;
    auto found = m_frameDrawers.find(area);
    if (found == m_frameDrawers.end()) {
        AreaFrameDrawer drawer;
        // A failed Prepare is not cached, so it is tried again on the next paint.
        if (!drawer.Prepare(*area, qMax(1, m_document->zoom())))
            return nullptr;
        // The returned pointer stays valid across later insertions, but not after the area's entry
        // is erased.
        found = m_frameDrawers.emplace(area, std::move(drawer)).first;
    }
    return &found->second;
}

QImage CLedScreenDlg::RenderImage()
{
    // The image is at least 1x1, so a widget without size still yields a valid image.
    QImage image(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    if (!m_document) {
        image.fill(Qt::black);
        return image;
    }
    // A program that became current while the window had no size yet gets its
    // border now.
    const CProgramInfo *program = m_document->program(m_document->currentProgramNode());
    if (program && program->Show
        && (program != m_borderProgram || size() != m_borderSize || m_document->zoom() != m_borderZoom))
        PrepareBorder();
    // The drawer lookup fills the cache as areas are painted.
    LedScreenPainter::Paint(image, *m_document, m_document->currentProgramNode(), m_border,
                            [this](const CArea *area) { return DrawerFor(area); });
    return image;
}

void CLedScreenDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, RenderImage());
}

void CLedScreenDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The border is prepared for the window size, so every resize prepares it again.
    PrepareBorder();
    update();
}
