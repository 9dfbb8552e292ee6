/*
 * Implements the undo steps that change a project document: adding and removing nodes and items,
 * moving items, replacing screen, program, area and item fields, and renaming. DocumentStep skips
 * its first redo, since each step is pushed after its operation has already made the change. After
 * that, redo and undo call the subclass's Apply with the direction and restore the selection.
 * NodeStep and ItemStep hold a detached record in m_kept while it is out of the document, and
 * their destructors delete its media files only if it is still out when the step is discarded.
 */
#include "model/documentstep.h"

#include <algorithm>
#include <utility>

namespace {

// One flag per item, in item order.
std::vector<int> SelectedFlags(const Area &area)
{
    std::vector<int> flags;
    for (const auto &info : area.Infos)
        flags.push_back(info->selected);
    return flags;
}

void SetSelectedFlags(Area &area, const std::vector<int> &flags)
{
    // Stops at the shorter of the two, so items beyond the saved flags keep their own.
    for (size_t i = 0; i < area.Infos.size() && i < flags.size(); ++i)
        area.Infos[i]->selected = flags[i];
}

} // namespace

DocumentStep::DocumentStep(ProjectDocument &document)
    : m_document(document)
    , m_selectedBefore(document.selectedNode())
{
}

void DocumentStep::redo()
{
    if (m_applied)
        return;   // pushed right after the operation made the change
    Apply(true);
    m_applied = true;
    Select(m_selectedAfter);
}

void DocumentStep::undo()
{
    Apply(false);
    m_applied = false;
    Select(m_selectedBefore);
}

void DocumentStep::Select(NodeId node)
{
    // The node may be gone by now, so it is selected only if it still exists.
    if (m_document.node(node))
        m_document.SelectNode(node);
}

// --- NodeStep ---

NodeStep::NodeStep(ProjectDocument &document, NodeId node, bool addition, bool deleteFiles)
    : DocumentStep(document)
    , m_node(node)
    , m_addition(addition)
    , m_deleteFiles(deleteFiles)
{
}

NodeStep::~NodeStep()
{
    // A removal that stays removed is final now: the files its records owned go too.
    if (m_kept && m_deleteFiles)
        m_document.DeleteMediaFiles(*m_kept);
}

void NodeStep::Apply(bool forward)
{
    // The record goes in when redoing an addition or undoing a removal. A removal undone has
    // forward false, equal to m_addition, so putIn is true.
    const bool putIn = forward == m_addition;
    if (putIn && m_kept) {
        m_document.Attach(std::move(*m_kept));
        m_kept.reset();
    } else if (!putIn && !m_kept && m_document.node(m_node)) {
        // Detaches only when nothing is held and the node exists, so a repeated Apply in the same
        // direction does nothing.
        m_kept = m_document.Detach(m_node);
    }
}

// --- ItemStep ---

ItemStep::ItemStep(ProjectDocument &document, NodeId areaNode, size_t index, bool addition,
                   std::vector<int> selectedBefore, std::unique_ptr<Item> removed, bool deleteFiles)
    : DocumentStep(document)
    , m_areaNode(areaNode)
    , m_index(index)
    , m_addition(addition)
    , m_selectedBefore(std::move(selectedBefore))
    , m_kept(std::move(removed))
    , m_deleteFiles(deleteFiles)
{
    if (const Area *area = document.area(areaNode))
        m_selectedAfter = SelectedFlags(*area);
}

ItemStep::~ItemStep()
{
    // A removal that stays removed is final now: its file goes too.
    if (m_kept && !m_addition && m_deleteFiles)
        m_document.DeleteMediaFileOf(*m_kept);
}

void ItemStep::Apply(bool forward)
{
    Area *area = m_document.AreaRecord(m_areaNode);
    if (!area)
        return;
    const bool putIn = forward == m_addition;
    if (putIn && m_kept) {
        // The index is clamped, so an index past the current end appends.
        area->Infos.insert(area->Infos.begin() + qint64(std::min(m_index, area->Infos.size())), std::move(m_kept));
    } else if (!putIn && !m_kept && m_index < area->Infos.size()) {
        // get_underlying reaches the unique_ptr inside propagate_const, so ownership can move out
        // of the area.
        m_kept = std::move(std::experimental::get_underlying(area->Infos[m_index]));
        area->Infos.erase(area->Infos.begin() + qint64(m_index));
    }
    // The saved flags are restored in both directions, even when no item moved.
    SetSelectedFlags(*area, forward ? m_selectedAfter : m_selectedBefore);
    emit m_document.areaChanged(area);
}

// --- ItemMoveStep ---

ItemMoveStep::ItemMoveStep(ProjectDocument &document, NodeId areaNode, size_t from, size_t to)
    : DocumentStep(document)
    , m_areaNode(areaNode)
    , m_from(from)
    , m_to(to)
{
}

void ItemMoveStep::Apply(bool)
{
    Area *area = m_document.AreaRecord(m_areaNode);
    if (!area || m_from >= area->Infos.size() || m_to >= area->Infos.size())
        return;
    // A swap is its own inverse, so the direction is ignored.
    std::swap(area->Infos[m_from], area->Infos[m_to]);
    emit m_document.areaChanged(area);
}

// --- ScreenEditStep, ProgramEditStep ---

ScreenEditStep::ScreenEditStep(ProjectDocument &document, NodeId screenNode, Screen before, Screen after)
    : DocumentStep(document)
    , m_screenNode(screenNode)
    , m_zoom(qMax(1, document.zoom()))
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void ScreenEditStep::Apply(bool forward)
{
    if (Screen *record = m_document.MutableScreen(m_screenNode)) {
        *record = forward ? m_after : m_before;
        const int zoom = qMax(1, m_document.zoom());
        // The records were captured at m_zoom. Rescaling between that zoom and the current one
        // makes the size follow any zoom change made since, as AreaEditStep does for the
        // rectangle.
        record->Width = quint16(Rescaled(record->Width, zoom, m_zoom));
        record->Height = quint16(Rescaled(record->Height, zoom, m_zoom));
        m_document.UpdateRenderContexts(m_screenNode);
        emit m_document.screenChanged(m_screenNode);
    }
}

ProgramEditStep::ProgramEditStep(ProjectDocument &document, NodeId programNode, Program before,
                                 Program after)
    : DocumentStep(document)
    , m_programNode(programNode)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void ProgramEditStep::Apply(bool forward)
{
    if (Program *record = m_document.MutableProgram(m_programNode)) {
        *record = forward ? m_after : m_before;
        emit m_document.programChanged(m_programNode);
    }
}

// --- AreaEditStep ---

AreaFields AreaFields::Of(const Area &area, int zoom)
{
    // The zoom is saved with the fields so the rectangle can be rescaled later.
    AreaFields fields{area.rect, zoom, area.Name, area.Border, area.Color, area.MoveWay, {}, {}};
    for (const auto &info : area.Infos) {
        fields.itemRects.push_back(info->itemRect);
        fields.visibleRects.push_back(info->visibleRect);
    }
    return fields;
}

AreaEditStep::AreaEditStep(ProjectDocument &document, NodeId areaNode, AreaFields before, AreaFields after)
    : DocumentStep(document)
    , m_areaNode(areaNode)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void AreaEditStep::Apply(bool forward)
{
    Area *area = m_document.AreaRecord(m_areaNode);
    if (!area)
        return;
    const AreaFields &fields = forward ? m_after : m_before;
    // The zoom may have changed since: the rectangle follows it as every area did.
    area->rect = RescaledRect(fields.rect, qMax(1, m_document.zoom()), fields.zoom);
    area->Name = fields.Name;
    area->Border = fields.Border;
    area->Color = fields.Color;
    area->MoveWay = fields.MoveWay;
    bool resized = false;
    // Bounded by both counts, since the number of items may have changed.
    for (size_t i = 0; i < area->Infos.size() && i < fields.itemRects.size(); ++i) {
        Item &item = *area->Infos[i];
        if (item.itemRect != fields.itemRects[i]) {
            // Only the width and height of the saved rectangle are applied, through SetItemSize,
            // and only when they differ.
            item.SetItemSize(fields.itemRects[i].width(), fields.itemRects[i].height());
            resized = true;
        }
        // A changed visible rectangle also counts as a resize.
        resized = resized || item.visibleRect != fields.visibleRects[i];
        item.visibleRect = fields.visibleRects[i];
    }
    // Only the selected item is rendered again.
    if (resized)
        if (Item *selected = area->SelectedInfo())
            selected->Render();
    emit m_document.areaChanged(area);
}

// --- ItemEditStep ---

ItemEditStep::ItemEditStep(ProjectDocument &document, const Item *item, QStringList before, QStringList after,
                           std::unique_ptr<Item> replaced)
    : DocumentStep(document)
    , m_item(item)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_replaced(std::move(replaced))
{
}

ItemEditStep::~ItemEditStep()
{
    // The replaced file can no longer come back.
    if (m_replaced && applied())
        m_document.DeleteMediaFileOf(*m_replaced);
}

int ItemEditStep::id() const
{
    // A constant id lets the undo stack offer consecutive item edits to mergeWith, which relies on
    // it for its static_cast.
    return 1;
}

std::vector<int> ItemEditStep::ChangedPositions() const
{
    std::vector<int> positions;
    // Counts entries that differ or are new in m_after; entries found only in m_before are not
    // counted.
    for (int i = 0; i < m_after.size(); ++i)
        if (i >= m_before.size() || m_before[i] != m_after[i])
            positions.push_back(i);
    return positions;
}

bool ItemEditStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const ItemEditStep *>(other);
    // Merges only edits of the same item that change the same positions and replace no file, such
    // as typing into one field. The first step keeps its before and takes the newest after.
    if (m_replaced || next->m_replaced || next->m_item != m_item || next->ChangedPositions() != ChangedPositions())
        return false;
    m_after = next->m_after;
    return true;
}

void ItemEditStep::Apply(bool forward)
{
    Item *item = m_document.MutableItem(m_item);
    // If the properties cannot be loaded, the item is neither redrawn nor announced.
    if (!item || !item->LoadProperties(forward ? m_after : m_before))
        return;
    // Without a readable file the item has nothing to draw, as after loading.
    item->LoadMedia();
    item->Render();
    emit m_document.itemChanged(item);
}

// --- RenameStep ---

RenameStep::RenameStep(ProjectDocument &document, NodeId node, QString before, QString after)
    : DocumentStep(document)
    , m_node(node)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void RenameStep::Apply(bool forward)
{
    m_document.SetName(m_node, forward ? m_after : m_before);
}
