/*
 * Shows the document's current program in a widget that works in two modes. Outside preview, each
 * paint builds a fresh image through LedScreenPainter, using the border animator and a cache of
 * frame drawers keyed by area pointer. Document signals drop entries from that cache and schedule
 * repaints. In preview, StartPreview paints a lasting image once, and Qt timers, mapped from
 * preview timer ids, then advance the border, the area frames and each area's player on that
 * image, which paintEvent copies. Mouse, context menu and arrow keys select, drag, expand and
 * nudge areas through the tracker, LayoutEditing and the area panels.
 */
#include "shell/ledscreenwindow.h"

#include "items/areafit.h"
#include "model/projectdocument.h"
#include "shell/ledscreenpainter.h"
#include "shell/settingtext.h"

#include "model/program.h"

#include "shell/areapanel.h"
#include "shell/areapositionfields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

LedScreenWindow::LedScreenWindow(ProjectDocument *document, QWidget *parent)
    : QWidget(parent)
{
    // paintEvent always covers every pixel with an image at least the widget's size, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // setDocument connects zoomChanged, which keeps the tracker's zoom in step later; the first
    // zoom is set here because no signal carries it.
    setDocument(document);
    if (document)
        m_tracker.SetZoom(document->zoom());
}

void LedScreenWindow::setDocument(ProjectDocument *document)
{
    // Drops every connection from the previous document to this window, so its signals no longer
    // reach handlers that read m_document.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    // Cached drawers belong to the previous document's areas, so they are dropped even when the
    // new document is null.
    ForgetDrawers();
    if (!document)
        return;
    const auto repaint = [this] { update(); };
    connect(document, &ProjectDocument::currentProgramChanged, this, [this](NodeId) {
        PrepareBorder();
        update();
    });
    connect(document, &ProjectDocument::programChanged, this, &LedScreenWindow::OnProgramChanged);
    connect(document, &ProjectDocument::areaChanged, this, &LedScreenWindow::OnAreaChanged);
    connect(document, &ProjectDocument::areaOrderChanged, this, repaint);
    connect(document, &ProjectDocument::selectionChanged, this, repaint);
    connect(document, &ProjectDocument::itemAdded, this, repaint);
    connect(document, &ProjectDocument::itemChanged, this, repaint);
    connect(document, &ProjectDocument::zoomChanged, this, [this](int zoom) {
        // Minimum size and handles follow the zoom.
        m_tracker.SetZoom(zoom);
        ForgetDrawers();
        PrepareBorder();
        update();
    });
    // Runs before the removal, while area() and childrenOf() still answer for these nodes. An
    // explicit stack walks the whole subtree; for example, removing a program erases the drawers
    // of all its areas.
    connect(document, &ProjectDocument::nodeAboutToBeRemoved, this, [this](NodeId id) {
        // The area records of the node and its descendants go away with it.
        std::vector<NodeId> pending{id};
        while (!pending.empty()) {
            const NodeId next = pending.back();
            pending.pop_back();
            if (const Area *area = m_document->area(next))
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

QSize LedScreenWindow::sizeDots() const
{
    // Zoom is clamped to at least 1 so a zero zoom cannot divide by zero. For example, a 640×320
    // window at zoom 2 is 320×160 dots; a partial dot is dropped.
    const int zoom = m_document ? qMax(1, m_document->zoom()) : 1;
    return QSize(width() / zoom, height() / zoom);
}

// Records program, size and zoom only on success; RenderImage compares them to decide whether to
// prepare again. After a failure the old record stays, so a later paint retries.
bool LedScreenWindow::PrepareBorder()
{
    if (!m_document)
        return false;
    const Program *program = m_document->program(m_document->currentProgramNode());
    // A window without a size cannot take the border yet; RenderImage catches up once it has one.
    if (!program || !program->Show || width() <= 0 || height() <= 0)
        return false;
    const int zoom = qMax(1, m_document->zoom());
    if (!m_border.Prepare(program, size(), zoom))
        return false;
    m_borderProgram = program;
    m_borderSize = size();
    m_borderZoom = zoom;
    return true;
}

void LedScreenWindow::OnProgramChanged(NodeId programNode)
{
    if (m_document && programNode == m_document->currentProgramNode()) {
        PrepareBorder();
        update();
    }
}

void LedScreenWindow::OnAreaChanged(const Area *area)
{
    // A frame that is on, or whose settings changed, is drawn from fresh strips.
    m_frameDrawers.erase(area);
    update();
}

void LedScreenWindow::ForgetDrawers()
{
    m_frameDrawers.clear();
}

// Creates an area's drawer on first request and caches it. An area without Border gets null and no
// entry. A failed Prepare caches nothing, so the next call tries again. The pointer stays valid
// until the entry is erased by a document signal, StopPreview or ForgetDrawers.
AreaFrameDrawer *LedScreenWindow::DrawerFor(const Area *area)
{
    if (!area->Border)
        return nullptr;
    auto found = m_frameDrawers.find(area);
    if (found == m_frameDrawers.end()) {
        AreaFrameDrawer drawer;
        if (!drawer.Prepare(*area, qMax(1, m_document->zoom())))
            return nullptr;
        found = m_frameDrawers.emplace(area, std::move(drawer)).first;
    }
    return &found->second;
}

QImage LedScreenWindow::RenderImage()
{
    // At least 1×1, so a window without size still yields a valid image.
    QImage image(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    if (!m_document) {
        image.fill(Qt::black);
        return image;
    }
    // A program that became current while the window had no size yet gets its
    // border now.
    const Program *program = m_document->program(m_document->currentProgramNode());
    // Prepares the border again when the program, the size or the zoom differs from the last
    // successful preparation. For example, a zoom change from 1 to 2 triggers it here if the zoom
    // signal's own preparation failed.
    if (program && program->Show
        && (program != m_borderProgram || size() != m_borderSize || m_document->zoom() != m_borderZoom))
        PrepareBorder();
    // The lookup creates drawers only for the areas the painter actually asks about.
    LedScreenPainter::Paint(image, *m_document, m_document->currentProgramNode(), m_border,
                            [this](const Area *area) { return DrawerFor(area); });
    // The outline and handles follow the tracker's rectangle, which differs from the area's stored
    // one until the release applies it.
    if (m_trackedArea && m_tracker.dragging()) {
        LedScreenPainter::PaintDragOutline(image, m_tracker.rect);
        LedScreenPainter::PaintTracker(image, m_tracker.rect, m_tracker.handleSizePixels());
    }
    return image;
}

void LedScreenWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // In preview the lasting image is shown as it is; a null one falls back to static rendering.
    if (m_previewing && !m_previewImage.isNull())
        painter.drawImage(0, 0, m_previewImage);
    else
        painter.drawImage(0, 0, RenderImage());
}

void LedScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PrepareBorder();
    // The preview image is not rendered again: its old content is copied to the top left of a
    // black image of the new size, so growing adds a black margin and shrinking crops.
    if (m_previewing) {
        QImage resized(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
        resized.fill(Qt::black);
        QPainter(&resized).drawImage(0, 0, m_previewImage);
        m_previewImage = resized;
    }
    update();
}

const Program *LedScreenWindow::CurrentProgramInfo() const
{
    return m_document ? m_document->program(m_document->currentProgramNode()) : nullptr;
}

void LedScreenWindow::SetPreviewing(bool previewing)
{
    // Returns early when the state is unchanged, so running timers are not restarted.
    if (previewing == m_previewing)
        return;
    if (previewing)
        StartPreview();
    else
        StopPreview();
}

void LedScreenWindow::StartPreview()
{
    if (m_previewing || !m_document)
        return;
    const Program *program = CurrentProgramInfo();
    const int zoom = qMax(1, m_document->zoom());
    // Starts black; areas, frames and border are painted on it below, and every tick then draws
    // onto it.
    m_previewImage = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    m_previewImage.fill(Qt::black);
    // The border timer runs only when the border could be prepared; its interval comes from the
    // program.
    if (program && program->Show && PrepareBorder())
        StartPreviewTimer(PreviewPlayer::BorderTimerId, PreviewPlayer::BorderIntervalMs(*program));
    const ProjectDocument *document = m_document;
    // The player receives each item through the document's CopyItem.
    m_player.Start(m_document->AreasOf(m_document->currentProgramNode()),
                   [document](const Item &item) { return document->CopyItem(item); });
    for (int i = 0; i < m_player.areaCount(); ++i) {
        const PreviewPlayer::AreaState &state = m_player.areaState(i);
        // A timer id of 0 means the area has no timer: it is painted once and then stays.
        if (state.timerId != 0)
            StartPreviewTimer(state.timerId, state.intervalMs);
        // Passing false draws the area's frame without moving it.
        PaintPreviewArea(i, false);
    }
    if (m_player.anyAreaFrameOn()) {
        StartPreviewTimer(PreviewPlayer::AreaFrameTimerId, PreviewPlayer::AreaFrameIntervalMs);
        m_areaFramesAnimated = true;
    }
    // The border is painted after the areas so it lies over them.
    if (program && program->Show && m_border.isPrepared())
        m_border.Paint(m_previewImage, zoom, rect());
    m_previewing = true;
    update();
}

void LedScreenWindow::StopPreview()
{
    if (!m_previewing)
        return;
    const Program *program = CurrentProgramInfo();
    // StopPreviewTimer ignores ids that are not running, so the border timer is stopped without
    // checking.
    StopPreviewTimer(PreviewPlayer::BorderTimerId);
    if (program && program->Show)
        m_border.Stop();
    for (int i = 0; i < m_player.areaCount(); ++i) {
        const PreviewPlayer::AreaState &state = m_player.areaState(i);
        StopPreviewTimer(state.timerId);
        // The frame starts again from its first offsets; its strips are prepared afresh.
        m_frameDrawers.erase(state.area);
    }
    // The player stops only after the loop, which still reads its area states.
    m_player.Stop();
    if (m_areaFramesAnimated) {
        StopPreviewTimer(PreviewPlayer::AreaFrameTimerId);
        m_areaFramesAnimated = false;
    }
    // Timers that belonged to a program no longer shown go too.
    while (!m_qtTimers.empty())
        StopPreviewTimer(m_qtTimers.begin()->first);
    m_previewing = false;
    // A null image marks the end of preview for PreviewImage() and paintEvent.
    m_previewImage = QImage();
    update();
}

int LedScreenWindow::TimerIntervalMs(int previewTimerId) const
{
    const auto found = m_timerIntervals.find(previewTimerId);
    return found == m_timerIntervals.end() ? 0 : found->second;
}

void LedScreenWindow::StartPreviewTimer(int previewTimerId, int intervalMs)
{
    // Kills any Qt timer already running for this preview id, so one id never maps to two Qt
    // timers.
    StopPreviewTimer(previewTimerId);
    // A precise timer keeps its interval; a tick that comes late is still one tick.
    const int qtId = startTimer(qMax(1, intervalMs), Qt::PreciseTimer);
    // startTimer returns 0 when it fails; nothing is recorded then, so TimerIntervalMs reports 0.
    if (qtId == 0)
        return;
    m_qtTimers[previewTimerId] = qtId;
    m_timerIntervals[previewTimerId] = intervalMs;
}

void LedScreenWindow::StopPreviewTimer(int previewTimerId)
{
    const auto found = m_qtTimers.find(previewTimerId);
    if (found == m_qtTimers.end())
        return;
    killTimer(found->second);
    m_qtTimers.erase(found);
    m_timerIntervals.erase(previewTimerId);
}

void LedScreenWindow::timerEvent(QTimerEvent *event)
{
    // Looks the Qt id up in the map by value; 0 stands for no match, and such events go to the
    // base class.
    int previewTimerId = 0;
    for (const auto &[id, qtId] : m_qtTimers)
        if (qtId == event->timerId())
            previewTimerId = id;
    if (previewTimerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    if (previewTimerId == PreviewPlayer::BorderTimerId)
        BorderTick();
    else if (previewTimerId == PreviewPlayer::AreaFrameTimerId)
        AreaFramesTick();
    else
        AreaTick(m_player.IndexOfTimer(previewTimerId));
}

void LedScreenWindow::BorderTick()
{
    const Program *program = CurrentProgramInfo();
    // Guarded because the tick can also be called directly, outside preview or without a prepared
    // border.
    if (!m_previewing || !program || !program->Show || !m_border.isPrepared())
        return;
    m_border.Draw(m_previewImage, qMax(1, m_document->zoom()), true, rect());
    update();
}

void LedScreenWindow::AreaFramesTick()
{
    if (!m_previewing)
        return;
    const int zoom = qMax(1, m_document->zoom());
    // The frame limit is computed once per tick and shared by all areas.
    const Rect limit = AreaFrameDrawer::FrameLimit(clientRect(), CurrentProgramInfo(), zoom);
    for (int i = 0; i < m_player.areaCount(); ++i) {
        const Area &area = *m_player.areaState(i).area;
        if (!area.Border)
            continue;
        if (AreaFrameDrawer *drawer = DrawerFor(&area))
            drawer->Draw(m_previewImage, area, zoom, limit, true);
    }
    update();
}

void LedScreenWindow::AreaTick(int index)
{
    if (!m_previewing || index < 0 || index >= m_player.areaCount())
        return;
    // On ItemChanged the area has moved to another item: its timer restarts with the new interval
    // and nothing is painted on this tick.
    const PreviewPlayer::TickResult result = m_player.AreaTick(index);
    if (result == PreviewPlayer::TickResult::ItemChanged) {
        const PreviewPlayer::AreaState &state = m_player.areaState(index);
        StartPreviewTimer(state.timerId, state.intervalMs);
        return;
    }
    // Any other result leaves the image untouched.
    if (result != PreviewPlayer::TickResult::Drawn)
        return;
    PaintPreviewArea(index, true);
    const Program *program = CurrentProgramInfo();
    // The border is drawn again after the area, because the area's bitmap may have covered the
    // border band.
    if (program && program->Show && m_border.isPrepared())
        m_border.Draw(m_previewImage, qMax(1, m_document->zoom()), true, rect());
    update();
}

void LedScreenWindow::PaintPreviewArea(int index, bool moveFrame)
{
    const Area &area = *m_player.areaState(index).area;
    const Item *item = m_player.currentItem(index);
    // drawImage with a rectangle stretches the frame bitmap to the area. When the player shows no
    // frame, the area keeps what earlier ticks drew.
    if (item && !item->frameBitmap.isNull() && m_player.ShowsFrame(index)) {
        QPainter painter(&m_previewImage);
        painter.drawImage(area.rect.toQRect(), item->frameBitmap);
    }
    if (area.Border) {
        const int zoom = qMax(1, m_document->zoom());
        const Rect limit = AreaFrameDrawer::FrameLimit(clientRect(), CurrentProgramInfo(), zoom);
        if (AreaFrameDrawer *drawer = DrawerFor(&area))
            drawer->Draw(m_previewImage, area, zoom, limit, moveFrame);
    }
}

Rect LedScreenWindow::AreaLimit() const
{
    Rect limit = clientRect();
    const Program *program = CurrentProgramInfo();
    if (program && program->Show) {
        const int band = program->Height * qMax(1, m_document->zoom());
        limit.top += band;
        limit.bottom -= band;
    }
    return limit;
}

void LedScreenWindow::mousePressEvent(QMouseEvent *event)
{
    // Preview blocks editing; other buttons go to the base class.
    if (m_previewing || !m_document || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const NodeId programNode = m_document->currentProgramNode();
    const QPoint point = event->position().toPoint();
    const NodeId winner = LayoutEditing::HitTestArea(*m_document, programNode, point);
    // A click outside every area selects the program itself.
    if (winner == NoNode) {
        if (programNode != NoNode)
            m_document->SelectNode(programNode);
        return;
    }
    m_document->SelectNode(winner);
    const Area *area = m_document->area(winner);
    // The right button only selects; its menu comes on release.
    if (!area || event->button() != Qt::LeftButton)
        return;
    // The tracker is reloaded from the area and its step accumulator reset on each press, so
    // nothing is left over from an earlier drag.
    m_tracker.SetZoom(m_document->zoom());
    m_tracker.rect = area->rect;
    m_tracker.stepAccumulator = 0;
    // The hit handle, the area kind and the area limit decide how the drag may move or size the
    // rectangle.
    const int handle = m_tracker.HitTest(point);
    m_tracker.BeginDrag(handle, area->Type, AreaLimit(), point);
    m_trackedArea = area;
    // The rectangle before the drag is kept so AfterDrag can tell a move from a resize or from
    // nothing.
    m_rectBeforeDrag = area->rect;
}

void LedScreenWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_trackedArea || !m_tracker.dragging())
        return;
    // Repaints only when DragTo reports that the rectangle changed.
    if (m_tracker.DragTo(event->position().toPoint()))
        update();
}

void LedScreenWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Handled before the drag check: a drag only starts on a left press.
    if (event->button() == Qt::RightButton && m_document) {
        // The menu comes up whether or not the preview runs.
        ShowContextMenu(event->position().toPoint(), event->globalPosition().toPoint());
        return;
    }
    if (!m_trackedArea || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Area *area = m_trackedArea;
    // Cleared before AfterDrag, so repaints that the document triggers there draw no drag outline.
    m_trackedArea = nullptr;
    m_tracker.EndDrag();
    const Rect before = m_rectBeforeDrag;
    const Rect after = m_tracker.rect;
    // The drag has ended: the area takes the tracked rectangle and the after-drag
    // processing follows at once (there is no modal loop to return from first).
    AfterDrag(area, before, after);
    update();
}

void LedScreenWindow::AfterDrag(const Area *area, const Rect &before, const Rect &after)
{
    m_tracker.stepAccumulator = 0;
    const NodeId node = m_document ? m_document->nodeOfArea(area) : NoNode;
    // Nothing is applied when the rectangle did not change (a click without moving) or the area is
    // no longer in the document.
    if (node == NoNode || after == before)
        return;
    // A move keeps both width and height; for example, 10..50 dragged to 20..60 is not a resize.
    const bool resized = after.width() != before.width() || after.height() != before.height();
    const Program *program = m_document->program(m_document->parentOf(node));
    // Date, timing and lunar items draw their text for the area's size and place;
    // the border clips every item afresh.
    const bool rerender = resized || (program && program->Show) || area->Type == KindDate
                          || area->Type == KindTiming || area->Type == KindLunar;
    // The area's panel follows through areaChanged.
    LayoutEditing::ApplyAreaRect(*m_document, node, after, rerender);
    // Date, timing and lunar areas keep the size of their content.
    RefitAreaToContent(*m_document, node);
}

void LedScreenWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_previewing || !m_document || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const NodeId winner =
        LayoutEditing::HitTestArea(*m_document, m_document->currentProgramNode(), event->position().toPoint());
    // Without a panel lookup or a hit area the double click does nothing.
    if (winner == NoNode || !m_panelLookup)
        return;
    // The panel edits the selected node's area; the press before the double click
    // selected the winner already.
    if (m_document->selectedNode() != winner)
        return;
    if (AreaPanel *panel = m_panelLookup(m_document->kind(winner)))
        panel->OpenContentEditor();
}

bool LedScreenWindow::FillExpansionMenu(QMenu &menu, int kind, const Messenger *messenger)
{
    menu.clear();
    // The menu is cleared first, so a false result always leaves it empty.
    if (kind == KindTiming || kind == KindLunar || !IsAreaKind(kind))
        return false;
    const QString section = QStringLiteral("LedScreenDlg");
    menu.setTitle(LanguageTextOr(messenger, section, "Expand", "扩大复制"));
    const auto add = [&](int id, const char *key, const char *builtInText) {
        QAction *entry = menu.addAction(LanguageTextOr(messenger, section, key, builtInText));
        entry->setData(id);
        // A date and time area keeps its width.
        const bool sideways =
            id == ExpandLeft || id == ExpandRight || id == ExpandLeftRight || id == ExpandAllSides;
        // A date area gets its four sideways entries disabled; up, down and up-down stay enabled.
        entry->setEnabled(!(kind == KindDate && sideways));
    };
    add(ExpandUp, "ExpandUp", "上扩大");
    add(ExpandDown, "ExpandDown", "下扩大");
    add(ExpandLeft, "ExpandLeft", "左扩大");
    add(ExpandRight, "ExpandRight", "右扩大");
    menu.addSeparator();
    add(ExpandUpDown, "ExpandUpDown", "上下扩大");
    add(ExpandLeftRight, "ExpandLeftRight", "左右扩大");
    add(ExpandAllSides, "ExpandAllSides", "四周扩大");
    return true;
}

void LedScreenWindow::ShowContextMenu(QPoint point, QPoint globalPos)
{
    const NodeId winner = LayoutEditing::HitTestArea(*m_document, m_document->currentProgramNode(), point);
    if (winner == NoNode)
        return;
    QMenu menu(this);
    if (!FillExpansionMenu(menu, m_document->kind(winner), m_messenger))
        return;
    // A runner set by SetMenuRunner replaces the modal exec.
    QAction *chosen = m_menuRunner ? m_menuRunner(menu, globalPos) : menu.exec(globalPos);
    // A disabled entry is ignored even when the runner returns it.
    if (chosen && chosen->isEnabled())
        Expand(chosen->data().toInt());
}

void LedScreenWindow::Expand(int commandId)
{
    // The preview's effect engines draw from the items' bitmaps: the layout stays
    // as it is until the preview stops.
    if (!m_document || m_previewing || commandId < ExpandUp || commandId > ExpandAllSides)
        return;
    const NodeId node = m_document->selectedNode();
    if (!IsAreaKind(m_document->kind(node)) || !m_document->area(node))
        return;
    const NodeId programNode = m_document->parentOf(node);
    const Rect client = clientRect();
    const int band = LayoutEditing::BorderBandOf(*m_document, programNode);
    // For example, ExpandLeftRight (32808) becomes command 5.
    const auto command = LayoutEditing::ExpansionCommand(commandId - ExpandUp);
    // Every single expansion renders the area again, also one that finds no room;
    // only "左扩大" with more than 8 areas does nothing at all. The command undoes at once.
    const ProjectDocument::Change change(*m_document);
    const bool crowded = m_document->AreasOf(programNode).size() > 8;
    for (LayoutEditing::Expansion expansion : LayoutEditing::ExpansionsOf(command)) {
        if (crowded && expansion == LayoutEditing::Expansion::Left)
            continue;
        // Each step is computed after the previous step has been applied to the area, so "四周扩大"
        // grows from the already grown rectangle.
        const Rect grown = LayoutEditing::ExpandedRect(*m_document, programNode, node, expansion, client, band);
        LayoutEditing::ApplyAreaRect(*m_document, node, grown, true);
    }
}

AreaPanel *LedScreenWindow::SelectedAreaPanel() const
{
    if (!m_document || !m_panelLookup)
        return nullptr;
    const NodeId node = m_document->selectedNode();
    const Area *area = m_document->area(node);
    // Areas of programs other than the current one have no panel here.
    if (!area || m_document->parentOf(node) != m_document->currentProgramNode())
        return nullptr;
    return m_panelLookup(area->Type);
}

void LedScreenWindow::keyPressEvent(QKeyEvent *event)
{
    if (!m_document) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepted here, so these keys do not reach the parent widget.
        return;   // swallowed
    case Qt::Key_Delete: {
        if (m_previewing)
            return;   // the preview plays the areas it started with
        const NodeId node = m_document->selectedNode();
        const Area *area = m_document->area(node);
        // The area must be marked Selected and belong to the current program before deletion is
        // asked for.
        if (area && area->Selected && m_document->parentOf(node) == m_document->currentProgramNode())
            emit deleteRequested();
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (m_previewing)
            return;
        AreaPanel *panel = SelectedAreaPanel();
        if (!panel)
            return;
        const int key = event->key();
        // A horizontal step is HorizontalStepDots dots; a vertical step is one dot.
        const int dx = key == Qt::Key_Left ? -AreaPositionFields::HorizontalStepDots
                       : key == Qt::Key_Right ? AreaPositionFields::HorizontalStepDots
                                              : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        // A step onto another area is refused at once, not found at sending.
        const NodeId node = m_document->selectedNode();
        const int zoom = m_document->zoom();
        if (const Area *area = m_document->area(node)) {
            const Rect r = area->rect;
            // Dots become display units through the zoom: for example, Down at zoom 2 moves the
            // rectangle 2 units down.
            const Rect moved{r.left + dx * zoom, r.top + dy * zoom, r.right + dx * zoom, r.bottom + dy * zoom};
            if (LayoutEditing::MoveAddsOverlap(*m_document, node, moved)) {
                QApplication::beep();
                return;
            }
        }
        // The move itself goes through the panel's position fields in dots, so fields and area
        // change together.
        panel->positionFields()->Nudge(dx, dy);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}
