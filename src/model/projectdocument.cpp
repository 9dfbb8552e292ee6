/*
 * Keeps a project as a tree of screen, program and area nodes named by NodeId, with each node's
 * record in a map of its kind and every area also in m_areas, whose order is the drawing order and
 * which owns the areas. Most public operations check their input and return a ModelError or null
 * instead of changing anything; otherwise they change the records, emit a signal for the views and
 * hand a DocumentStep to Record. Record pushes steps onto an optional QUndoStack and joins those
 * made between BeginChange and EndChange into one macro. Deleting moves a whole subtree into a
 * DetachedNode that a step keeps, and Attach puts it back in place.
 */
#include "model/projectdocument.h"

#include "model/documentstep.h"
#include "model/layoutediting.h"

#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {

// Built-in labels, used when the host gives none.
QString BuiltInKindLabel(int kind)
{
    // One label per kind number from KindScreen (0) to KindLunar (10), indexed by the kind; any
    // other number gives an empty label.
    static const char *const labels[] = {"显示屏", "节目", "字幕", "文本", "图片", "表格",
                                         "表盘", "时间", "动画", "计时", "农历"};
    return kind >= 0 && kind <= LastAreaKind ? QString::fromUtf8(labels[kind]) : QString();
}

// Shared empty list that childrenOf returns by reference for an unknown id, so callers can loop
// over it without a check.
const std::vector<NodeId> NoChildren;

// Default width of a new area in LED dots.
int DefaultAreaWidthDots(int kind)
{
    // Dials get 64 dots; date, animation, timing and lunar areas (kinds from KindDate up) get 40;
    // subtitle, text, picture and table areas get 144.
    if (kind == KindDial)
        return 64;
    if (kind >= KindDate)
        return 40;
    return 144;
}

bool IsOneLineArea(int kind)
{
    // These kinds get a strip 16 dots tall at the top of the free space in NewAreaRect instead of
    // its whole height.
    return kind == KindDate || kind == KindTiming || kind == KindLunar;
}


} // namespace

// The host's callbacks (kind labels, item creation, media file deletion) and its bitmap policy are
// read from m_host by later calls.
ProjectDocument::ProjectDocument(ModelHost host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
{
}

ProjectDocument::~ProjectDocument()
{
    // The steps go while the records and the host are still here: removals they
    // kept become final.
    delete m_history;
    m_history = nullptr;
}

const ProjectDocument::Node *ProjectDocument::node(NodeId id) const
{
    // Null for an id that is not, or no longer, in the tree; the lookups below build on this and
    // give -1, NoNode or an empty value then.
    const auto found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : &found->second;
}

int ProjectDocument::kind(NodeId id) const
{
    const Node *n = node(id);
    // -1 is the "no such node" kind that the switches below treat as a case of its own.
    return n ? n->kind : -1;
}

NodeId ProjectDocument::parentOf(NodeId id) const
{
    const Node *n = node(id);
    return n ? n->parent : NoNode;
}

const std::vector<NodeId> &ProjectDocument::childrenOf(NodeId id) const
{
    const Node *n = node(id);
    // The reference points into the node; a caller that changes the tree while looping must copy
    // the list first, as DetachInto does.
    return n ? n->children : NoChildren;
}

int ProjectDocument::ChildCount(NodeId id) const
{
    return int(childrenOf(id).size());
}

QString ProjectDocument::label(NodeId id) const
{
    const Node *n = node(id);
    return n ? n->label : QString();
}

const Screen *ProjectDocument::screen(NodeId screenNode) const
{
    const auto found = m_screens.find(screenNode);
    return found == m_screens.end() ? nullptr : found->second.get();
}

const Program *ProjectDocument::program(NodeId programNode) const
{
    const auto found = m_programs.find(programNode);
    return found == m_programs.end() ? nullptr : found->second.get();
}

const Area *ProjectDocument::area(NodeId areaNode) const
{
    const auto found = m_areaByNode.find(areaNode);
    // m_areaByNode holds plain pointers; the areas themselves are owned by the entries of m_areas.
    return found == m_areaByNode.end() ? nullptr : found->second;
}

Screen *ProjectDocument::MutableScreen(NodeId screenNode)
{
    const auto found = m_screens.find(screenNode);
    return found == m_screens.end() ? nullptr : found->second.get();
}

Program *ProjectDocument::MutableProgram(NodeId programNode)
{
    const auto found = m_programs.find(programNode);
    return found == m_programs.end() ? nullptr : found->second.get();
}

Area *ProjectDocument::AreaRecord(NodeId areaNode)
{
    const auto found = m_areaByNode.find(areaNode);
    return found == m_areaByNode.end() ? nullptr : found->second;
}

Area *ProjectDocument::MutableArea(const Area *target)
{
    // Only an area the document holds comes back mutable: a foreign pointer has no node and yields
    // null.
    return AreaRecord(nodeOfArea(target));
}

Item *ProjectDocument::MutableItem(const Item *item)
{
    // A linear search through every item of every area; null when the pointer is not one of the
    // document's items.
    for (AreaEntry &entry : m_areas)
        for (auto &info : entry.pArea->Infos)
            if (info.get() == item)
                return info.get();
    return nullptr;
}

NodeId ProjectDocument::nodeOfArea(const Area *target) const
{
    const auto found = m_nodeByArea.find(target);
    return found == m_nodeByArea.end() ? NoNode : found->second;
}

NodeId ProjectDocument::nodeOfItem(const Item *item) const
{
    if (!item)
        return NoNode;
    // The same search, giving the node of the area that holds the item.
    for (const AreaEntry &entry : m_areas)
        for (const auto &info : entry.pArea->Infos)
            if (info.get() == item)
                return entry.hItem;
    return NoNode;
}

std::vector<const Area *> ProjectDocument::AreasOf(NodeId programNode) const
{
    std::vector<const Area *> areas;
    // In the program's child order, not the drawing order kept in m_areas.
    for (NodeId child : childrenOf(programNode))
        if (const Area *a = area(child))
            areas.push_back(a);
    return areas;
}

NodeId ProjectDocument::ScreenOf(NodeId id) const
{
    switch (kind(id)) {
    case KindScreen: return id;
    case KindProgram: return parentOf(id);
    case -1: return NoNode;
    // Area kinds sit two levels below their screen.
    default: return parentOf(parentOf(id));
    }
}

NodeId ProjectDocument::ProgramOf(NodeId id) const
{
    switch (kind(id)) {
    case KindScreen: {
        const auto &programs = childrenOf(id);
        // A screen stands for its first program; NoNode when it has none.
        return programs.empty() ? NoNode : programs.front();
    }
    case KindProgram: return id;
    case -1: return NoNode;
    default: return parentOf(id);
    }
}

NodeId ProjectDocument::ScreenByName(const QString &name) const
{
    // The first screen whose label matches; SetName keeps labels equal to record names.
    for (NodeId id : m_roots)
        if (label(id) == name)
            return id;
    return NoNode;
}

void ProjectDocument::SelectNode(NodeId id)
{
    // NoNode is accepted and clears the selection; an id not in the tree is ignored without any
    // signal.
    if (id != NoNode && !node(id))
        return;
    // screenBefore lets the bitmap step release other screens' items only when the current screen
    // changes; staying on a screen only renders what is missing.
    const NodeId screenBefore = CurrentScreen();
    m_selected = id;
    // Items that came to this screen released (pasted, moved, restored) are drawn
    // as well as those of a screen selected anew.
    if (m_host.keepBitmaps == ModelHost::KeepBitmaps::ScreenOnShow)
        KeepBitmapsOfScreen(CurrentScreen(), CurrentScreen() != screenBefore);
    switch (kind(id)) {
    case KindScreen:
        SetCurrentProgram(ProgramOf(id));
        // Selecting a screen or a program leaves no area selected in the program it makes current.
        DeselectAreas(m_currentProgram);
        break;
    case KindProgram:
        SetCurrentProgram(id);
        DeselectAreas(id);
        break;
    case -1:
        break;
    default: {
        const NodeId programNode = parentOf(id);
        // Moving to another program first clears the area selection of the one left.
        if (programNode != m_currentProgram) {
            DeselectAreas(m_currentProgram);
            SetCurrentProgram(programNode);
        }
        for (NodeId child : childrenOf(programNode)) {
            Area *a = AreaRecord(child);
            // Exactly the chosen area of its program ends up selected; areaChanged fires only for
            // areas whose flag flips.
            const qint32 selected = child == id ? 1 : 0;
            if (a && a->Selected != selected) {
                a->Selected = selected;
                emit areaChanged(a);
            }
        }
        // The selected area is drawn on top: its entry moves to the end of the list.
        if (!m_areas.empty() && m_areas.back().hItem == id)
            break;
        // Already last means nothing moves and areaOrderChanged stays silent. Otherwise, with
        // entries [A, B, C] and A selected, the rotation gives [B, C, A]: the others keep their
        // order.
        const auto entry = std::find_if(m_areas.begin(), m_areas.end(),
                                        [id](const AreaEntry &e) { return e.hItem == id; });
        if (entry != m_areas.end()) {
            std::rotate(entry, entry + 1, m_areas.end());
            emit areaOrderChanged();
        }
        break;
    }
    }
    // Sent for every accepted call, NoNode included, even when the id was selected already.
    emit selectionChanged(id);
}

void ProjectDocument::KeepBitmapsOfScreen(NodeId screenNode, bool releaseOthers)
{
    // Items of other screens release their bitmaps first, then every item of the given screen is
    // rendered where it lacks them. An unknown screen has no children, so with releaseOthers every
    // item is released.
    if (releaseOthers)
        for (AreaEntry &entry : m_areas)
            if (ScreenOf(entry.hItem) != screenNode)
                for (auto &info : entry.pArea->Infos)
                    info->ReleaseBitmaps();
    for (NodeId programNode : childrenOf(screenNode))
        for (NodeId areaNode : childrenOf(programNode))
            if (Area *a = AreaRecord(areaNode))
                for (auto &info : a->Infos)
                    info->EnsureRendered();
}

void ProjectDocument::WithBitmaps(const Item &item, const std::function<void(const Item &)> &use) const
{
    // An item holding its bitmaps is used as is; a released one is drawn, used and released again,
    // so it leaves in the state it came in.
    if (!item.bitmapsReleased()) {
        use(item);
        return;
    }
    // The bitmaps are drawn from the item's settings alone: drawing them changes
    // nothing the document's readers see but the pictures themselves.
    Item &drawn = const_cast<Item &>(item);
    drawn.EnsureRendered();
    use(drawn);
    drawn.ReleaseBitmaps();
}

void ProjectDocument::SetCurrentProgram(NodeId programNode)
{
    // currentProgramChanged fires only on a real change.
    if (programNode == m_currentProgram)
        return;
    m_currentProgram = programNode;
    emit currentProgramChanged(programNode);
}

void ProjectDocument::DeselectAreas(NodeId programNode)
{
    for (NodeId child : childrenOf(programNode)) {
        Area *a = AreaRecord(child);
        if (a && a->Selected) {
            a->Selected = 0;
            emit areaChanged(a);
        }
    }
}

void ProjectDocument::Rescale(int newZoom, int oldZoom)
{
    // Both zooms must be at least 1, or nothing changes, m_zoom included. Only nodes in the tree
    // are converted here; a detached subtree carries its own zoom and is converted when Attach
    // brings it back.
    if (newZoom < 1 || oldZoom < 1)
        return;
    for (auto &[id, record] : m_screens) {
        record->Width = quint16(Rescaled(record->Width, newZoom, oldZoom));
        record->Height = quint16(Rescaled(record->Height, newZoom, oldZoom));
    }
    for (AreaEntry &entry : m_areas)
        entry.pArea->rect = RescaledRect(entry.pArea->rect, newZoom, oldZoom);
    m_zoom = newZoom;
    emit zoomChanged(newZoom);
}

NodeId ProjectDocument::NewNode(int nodeKind, NodeId parent, const QString &nodeLabel)
{
    // Ids come from a counter that Clear does not reset.
    const NodeId id = m_nextId++;
    m_nodes[id] = Node{nodeKind, parent, {}, nodeLabel};
    // A node without a parent is a screen root; otherwise the parent must already be in the tree,
    // which callers ensure by checking its kind first.
    if (parent == NoNode)
        m_roots.push_back(id);
    else
        m_nodes[parent].children.push_back(id);
    return id;
}

void ProjectDocument::RemoveNode(NodeId id)
{
    // Unlinks this one node from its siblings and the tree; its record, its children and
    // m_currentProgram are left to the caller (DetachInto).
    const Node *n = node(id);
    if (!n)
        return;
    std::vector<NodeId> &siblings = n->parent == NoNode ? m_roots : m_nodes[n->parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    m_nodes.erase(id);
    if (m_selected == id)
        m_selected = NoNode;
}

QString ProjectDocument::AutomaticName(NodeId parent, int nodeKind) const
{
    // The base is the host's label for the kind, or the built-in one.
    const QString base = m_host.kindLabel ? m_host.kindLabel(nodeKind) : BuiltInKindLabel(nodeKind);
    const std::vector<NodeId> &siblings = parent == NoNode ? m_roots : childrenOf(parent);
    // The first number free among the siblings wins: with X1 and X3 taken the name is X2. Names
    // under other parents do not count.
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        const bool taken = std::any_of(siblings.begin(), siblings.end(),
                                       [&](NodeId s) { return label(s) == candidate; });
        if (!taken)
            return candidate;
    }
}

NodeId ProjectDocument::CreateScreen(const ScreenDefaults &defaults)
{
    auto record = std::make_unique<Screen>(defaults);
    // Defaults are in LED dots and stored sizes in display units, so they are multiplied by the
    // zoom: 128 dots at zoom 2 become 256.
    record->Width = quint16(record->Width * m_zoom);
    record->Height = quint16(record->Height * m_zoom);
    // The name is the screen label followed by 1. No step is recorded, so this screen cannot be
    // undone.
    record->Name = (m_host.kindLabel ? m_host.kindLabel(KindScreen) : BuiltInKindLabel(KindScreen))
                   + QStringLiteral("1");
    const NodeId id = AppendScreen(std::move(record));
    SelectNode(id);
    return id;
}

Result<NodeId, ModelError> ProjectDocument::AddScreen(std::unique_ptr<Screen> record)
{
    if (!record)
        return {NoNode, ModelError::NothingToChange};
    // Refused once the roots number MaxScreens. The record is stored as given: no zoom conversion
    // and no change of selection.
    if (int(m_roots.size()) > MaxScreens - 1)
        return {NoNode, ModelError::TooManyScreens};
    const NodeId id = AppendScreen(std::move(record));
    Record(std::make_unique<NodeStep>(*this, id, true));
    return {id, ModelError::None};
}

NodeId ProjectDocument::AppendScreen(std::unique_ptr<Screen> record)
{
    // The node label starts as the record's Name.
    const NodeId id = NewNode(KindScreen, NoNode, record->Name);
    m_screens[id] = std::move(record);
    emit nodeAdded(id);
    return id;
}

NodeId ProjectDocument::AppendProgram(NodeId screenNode, std::unique_ptr<Program> record)
{
    if (kind(screenNode) != KindScreen)
        return NoNode;
    const NodeId id = NewNode(KindProgram, screenNode, record->Name);
    m_programs[id] = std::move(record);
    emit nodeAdded(id);
    return id;
}

NodeId ProjectDocument::AppendArea(NodeId programNode, std::unique_ptr<Area> record)
{
    // Refuses a parent that is not a program and a record whose Type is not an area kind.
    if (kind(programNode) != KindProgram || !IsAreaKind(record->Type))
        return NoNode;
    const NodeId id = NewNode(record->Type, programNode, record->Name);
    // The area's items draw with the colors and pixel setting of the screen above the program.
    if (const Screen *owner = screen(parentOf(programNode)))
        for (auto &info : record->Infos)
            info->renderContext = {owner->Colors, owner->Pixels};
    // Both lookups take the pointer before the record moves into its entry, which puts the area
    // last, on top of the drawing order.
    m_areaByNode[id] = record.get();
    m_nodeByArea[record.get()] = id;
    m_areas.push_back(AreaEntry{id, std::move(record)});
    emit nodeAdded(id);
    return id;
}

Result<NodeId, ModelError> ProjectDocument::AddProgram()
{
    const NodeId screenNode = CurrentScreen();
    // Programs go into the screen of the selection; with nothing selected there is nothing to add
    // to.
    if (screenNode == NoNode)
        return {NoNode, ModelError::NothingToChange};
    if (ChildCount(screenNode) >= MaxProgramsPerScreen)
        return {NoNode, ModelError::TooManyPrograms};
    auto record = std::make_unique<Program>();
    record->Name = AutomaticName(screenNode, KindProgram);
    const NodeId id = AppendProgram(screenNode, std::move(record));
    // The step is made as soon as the node exists and recorded only after the selection has moved
    // to it.
    auto step = std::make_unique<NodeStep>(*this, id, true);
    SelectNode(id);
    Record(std::move(step));
    return {id, ModelError::None};
}

Result<NodeId, ModelError> ProjectDocument::TargetProgramForArea()
{
    // With a screen selected: no program makes one (its step joins AddArea's change), one program
    // is the target, several need the operator to choose. An area's target is its parent program.
    switch (kind(m_selected)) {
    case KindScreen:
        switch (ChildCount(m_selected)) {
        case 0: return AddProgram();
        case 1: return {childrenOf(m_selected).front(), ModelError::None};
        default: return {NoNode, ModelError::ProgramNotChosen};
        }
    case KindProgram: return {m_selected, ModelError::None};
    case -1: return {NoNode, ModelError::NothingToChange};
    default: return {parentOf(m_selected), ModelError::None};
    }
}

Rect ProjectDocument::NewAreaRect(int areaKind, const Rect &windowRect, NodeId programNode) const
{
    // The caller passes a program node; its record is read without a check.
    const Program &record = *program(programNode);
    const int z = m_zoom;
    Rect r = windowRect;
    // With the border shown, its thickness x zoom comes off the top and the bottom of the window.
    if (record.Show) {
        r.top += record.Height * z;
        r.bottom -= record.Height * z;
    }
    const int widthDots = DefaultAreaWidthDots(areaKind);
    Rect result;
    result.right = r.right;
    // r.width() / z is the free width in dots. At zoom 2 in 200 units (100 dots), a date area (40
    // dots) is right-aligned and 80 units wide, while a text area (144 dots, not under 100) spans
    // the whole width.
    result.left = widthDots < r.width() / z ? r.right - z * widthDots : r.left;
    result.top = r.top;
    // Date, timing and lunar areas are 16 dots tall from the top; the others take the whole free
    // height.
    result.bottom = IsOneLineArea(areaKind) ? r.top + z * 16 : r.bottom;

    // Where that hides an area of the program, the same size goes where it hides
    // none: the top-most such place, the right-most of those. Every such place
    // touches the window's or another area's edge, so those edges are the
    // candidates. Without one the area stays where the rule puts it.
    const std::vector<const Area *> existing = AreasOf(programNode);
    // Free means inside the border-reduced window and overlapping no existing area of the program.
    const auto isFree = [&](const Rect &c) {
        return c.left >= r.left && c.top >= r.top && c.right <= r.right && c.bottom <= r.bottom
               && std::none_of(existing.begin(), existing.end(), [&c](const Area *a) { return RectsOverlap(c, a->rect); });
    };
    if (isFree(result))
        return result;
    const int w = result.width(), h = result.height();
    // Candidate lefts: the preferred one, the window's left, and just left of or at the right of
    // each area. Candidate tops: the window's top, the bottom-aligned place, and just above or
    // just below each area.
    std::vector<int> xs{result.left, r.left}, ys{r.top, r.bottom - h};
    for (const Area *a : existing) {
        xs.insert(xs.end(), {a->rect.left - w, a->rect.right});
        ys.insert(ys.end(), {a->rect.top - h, a->rect.bottom});
    }
    // Tops ascend and lefts descend, so the first free candidate is the top-most place and, among
    // those, the right-most.
    std::sort(ys.begin(), ys.end());
    std::sort(xs.begin(), xs.end(), std::greater<int>());
    for (int y : ys)
        for (int x : xs)
            if (const Rect candidate{x, y, x + w, y + h}; isFree(candidate))
                return candidate;
    // With no free place the preferred rectangle is used, overlap and all.
    return result;
}

Result<NodeId, ModelError> ProjectDocument::AddArea(int areaKind, const Rect &windowRect)
{
    // Not an area kind: refused before any change opens.
    if (!IsAreaKind(areaKind))
        return {NoNode, ModelError::NothingToChange};
    // A program made for the area and the area undo together.
    BeginChange();
    const Result<NodeId, ModelError> added = AddAreaToTarget(areaKind, windowRect);
    EndChange();
    return added;
}

Result<NodeId, ModelError> ProjectDocument::AddAreaToTarget(int areaKind, const Rect &windowRect)
{
    // A failed target keeps its own error; a target that is not a program reports NothingToChange.
    const Result<NodeId, ModelError> target = TargetProgramForArea();
    const NodeId programNode = target.value;
    const Program *record = program(programNode);
    if (!record)
        return {NoNode, target.ok() ? ModelError::NothingToChange : target.error};
    const std::vector<const Area *> existing = AreasOf(programNode);
    const auto hasKind = [&](int k) {
        return std::any_of(existing.begin(), existing.end(), [k](const Area *a) { return a->Type == k; });
    };
    ModelError refusal = ModelError::None;
    // At most MaxAreasPerProgram areas, and at most one dial and one timing area in a program.
    if (int(existing.size()) > MaxAreasPerProgram - 1)
        refusal = ModelError::TooManyAreas;
    else if (areaKind == KindDial && hasKind(KindDial))
        refusal = ModelError::SecondDialArea;
    else if (areaKind == KindTiming && hasKind(KindTiming))
        refusal = ModelError::SecondTimingArea;
    // (A program made just now for this area has no areas, so it never refuses.)
    if (refusal != ModelError::None)
        return {NoNode, refusal};

    auto newArea = std::make_unique<Area>(areaKind);
    newArea->Name = AutomaticName(programNode, areaKind);
    newArea->rect = NewAreaRect(areaKind, windowRect, programNode);
    Area *added = newArea.get();
    const NodeId id = AppendArea(programNode, std::move(newArea));
    auto step = std::make_unique<NodeStep>(*this, id, true);
    // Dial, date, timing and lunar areas start with one item from the host, rendered at once;
    // other kinds start empty, as do these when the host gives no item.
    if (areaKind == KindDial || areaKind == KindDate || areaKind == KindTiming || areaKind == KindLunar) {
        std::unique_ptr<Item> item = m_host.createItem ? m_host.createItem(areaKind) : nullptr;
        if (item) {
            Item *inserted = InsertItem(*added, std::move(item));
            emit itemAdded(added, inserted);
            inserted->Render();
        }
    }
    // Selection comes before Record, so the area is selected and on top when its step is pushed.
    SelectNode(id);
    Record(std::move(step));
    return {id, ModelError::None};
}

Item *ProjectDocument::InsertItem(Area &target, std::unique_ptr<Item> item)
{
    Item *added = item.get();
    // The item draws with its screen's colors and pixels; an area outside the tree leaves the
    // item's context as it was.
    if (const Screen *owner = screen(ScreenOf(nodeOfArea(&target))))
        added->renderContext = {owner->Colors, owner->Pixels};
    // Appended before SyncItemRects so the new item is sized along with the others.
    target.Infos.push_back(std::move(item));
    // Sized to the area and, under a program border, clipped to what the border
    // leaves visible, as editing the area does.
    const NodeId areaNode = nodeOfArea(&target);
    LayoutEditing::SyncItemRects(target, m_zoom, LayoutEditing::ClientRectOf(*this, areaNode),
                                 LayoutEditing::BorderBandOf(*this, parentOf(areaNode)));
    // The new item is left as the area's only selected item.
    for (auto &info : target.Infos)
        info->selected = 0;
    added->selected = 1;
    return added;
}

const Item *ProjectDocument::AddInfo(const Area *area, int type)
{
    Area *target = MutableArea(area);
    if (!target || !IsAreaKind(type) || !m_host.createItem)
        return nullptr;
    std::unique_ptr<Item> item = m_host.createItem(type);
    if (!item)
        return nullptr;
    // The selection flags from before the insertion go into the step so undoing can restore them;
    // the new item's index is the last one.
    std::vector<int> selectedBefore;
    for (const auto &info : target->Infos)
        selectedBefore.push_back(info->selected);
    Item *added = InsertItem(*target, std::move(item));
    emit itemAdded(target, added);
    Record(std::make_unique<ItemStep>(*this, nodeOfArea(target), target->Infos.size() - 1, true,
                                      std::move(selectedBefore)));
    return added;
}

const Item *ProjectDocument::AppendInfo(const Area *area, int type, QStringList properties)
{
    Area *target = MutableArea(area);
    std::unique_ptr<Item> item = IsAreaKind(type) && m_host.createItem ? m_host.createItem(type) : nullptr;
    if (!target || !item)
        return nullptr;
    // Loading path: the item takes stored properties and its media, and no step is recorded.
    item->ExchangeProperties(properties, false);
    item->LoadMedia();
    Item *added = InsertItem(*target, std::move(item));
    const ModelHost::KeepBitmaps keep = m_host.keepBitmaps;
    // Release with policy None always, with ScreenOnShow only when the area's screen is not the
    // current one, otherwise never. ReleaseUndrawn is tried only when releasing: when it succeeds
    // nothing is drawn, when it fails the item is rendered and then released. Kept items are
    // simply rendered.
    const bool release = keep == ModelHost::KeepBitmaps::None
                         || (keep == ModelHost::KeepBitmaps::ScreenOnShow
                             && ScreenOf(nodeOfArea(target)) != CurrentScreen());
    // An item nobody shows is only measured where its kind can do that without
    // drawing; otherwise it is drawn once and let go.
    if (!release || !added->ReleaseUndrawn()) {
        added->Render();
        if (release)
            added->ReleaseBitmaps();
    }
    emit itemAdded(target, added);
    return added;
}

const Item *ProjectDocument::AppendItem(const Area *area, std::unique_ptr<Item> item)
{
    // Inserts a ready item with no step and no rendering.
    Area *target = MutableArea(area);
    if (!target || !item)
        return nullptr;
    Item *added = InsertItem(*target, std::move(item));
    emit itemAdded(target, added);
    return added;
}

Result<const Item *, ModelError> ProjectDocument::AddItem(const Area *area)
{
    // The area is read only after the document has confirmed it holds it.
    if (!MutableArea(area))
        return {nullptr, ModelError::NothingToChange};
    // Full at Area::MaxItems items.
    if (int(area->Infos.size()) >= Area::MaxItems)
        return {nullptr, ModelError::TooManyItems};
    const Item *added = AddInfo(area, area->Type);
    // The item type is the area's Type; null from AddInfo (no host factory or no item made) reads
    // as NoItemKind.
    return {added, added ? ModelError::None : ModelError::NoItemKind};
}

ModelError ProjectDocument::DeleteItem(const Item *item, bool deleteFiles)
{
    // An item the document does not hold has no area node and is refused.
    const NodeId areaNode = nodeOfItem(item);
    Area *owner = AreaRecord(areaNode);
    if (!owner)
        return ModelError::NothingToChange;
    std::vector<int> selectedBefore;
    size_t index = 0;
    for (size_t i = 0; i < owner->Infos.size(); ++i) {
        selectedBefore.push_back(owner->Infos[i]->selected);
        if (owner->Infos[i].get() == item)
            index = i;
    }
    // The item leaves the area alive and goes to the step, together with deleteFiles and the old
    // selection flags.
    std::unique_ptr<Item> removed = std::move(std::experimental::get_underlying(owner->Infos[index]));
    owner->Infos.erase(owner->Infos.begin() + qint64(index));
    // The first remaining item becomes the selected one; an emptied area has none.
    for (size_t i = 0; i < owner->Infos.size(); ++i)
        owner->Infos[i]->selected = i == 0 ? 1 : 0;
    emit areaChanged(owner);
    Record(std::make_unique<ItemStep>(*this, areaNode, index, false, std::move(selectedBefore), std::move(removed),
                                      deleteFiles));
    return ModelError::None;
}

ModelError ProjectDocument::MoveItem(const Item *item, int places)
{
    const NodeId areaNode = nodeOfItem(item);
    Area *owner = AreaRecord(areaNode);
    if (!owner)
        return ModelError::NothingToChange;
    const auto found = std::find_if(owner->Infos.begin(), owner->Infos.end(),
                                    [item](const auto &info) { return info.get() == item; });
    // The item is found, because nodeOfItem located it in this very area.
    const qint64 from = found - owner->Infos.begin();
    const qint64 to = from + places;
    // places counts positions; moving by 0 or past either end is refused.
    if (places == 0 || to < 0 || to >= qint64(owner->Infos.size()))
        return ModelError::NothingToChange;
    // The two items trade places: with [a, b, c], moving a by 2 gives [c, b, a], not [b, c, a].
    std::swap(owner->Infos[size_t(from)], owner->Infos[size_t(to)]);
    emit areaChanged(owner);
    Record(std::make_unique<ItemMoveStep>(*this, areaNode, size_t(from), size_t(to)));
    return ModelError::None;
}

void ProjectDocument::SelectItem(const Item *item)
{
    Area *owner = AreaRecord(nodeOfItem(item));
    if (!owner)
        return;
    // Item selection is not recorded in the history.
    for (auto &info : owner->Infos)
        info->selected = info.get() == item ? 1 : 0;
    emit areaChanged(owner);
}

std::unique_ptr<Item> ProjectDocument::CopyItem(const Item &item) const
{
    // A kind that can clone itself is cloned. Otherwise the host makes a fresh item of the same
    // type that takes the stored properties, size, visible part, render context and selection flag
    // and shares the bitmaps; null when the host cannot make one.
    if (std::unique_ptr<Item> clone = item.Clone())
        return clone;
    std::unique_ptr<Item> copy = m_host.createItem ? m_host.createItem(item.type) : nullptr;
    if (!copy)
        return nullptr;
    QStringList properties = item.StoredProperties();
    copy->ExchangeProperties(properties, false);
    copy->SetItemSize(item.widthDots(), item.heightDots());
    copy->visibleRect = item.visibleRect;
    copy->renderContext = item.renderContext;
    copy->selected = item.selected;
    copy->ShareBitmapsOf(item);
    return copy;
}

size_t ProjectDocument::IndexAmongSiblings(NodeId id) const
{
    const std::vector<NodeId> &siblings = parentOf(id) == NoNode ? m_roots : childrenOf(parentOf(id));
    // Equals the sibling count when id is not among them.
    return size_t(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
}

bool ProjectDocument::IsWithin(NodeId id, NodeId ancestor) const
{
    // A node counts as within itself; NoNode is within nothing.
    for (NodeId n = id; n != NoNode; n = parentOf(n))
        if (n == ancestor)
            return true;
    return false;
}

void ProjectDocument::SelectNeighbour(NodeId parent, size_t removedIndex)
{
    const std::vector<NodeId> &siblings = parent == NoNode ? m_roots : childrenOf(parent);
    // The removed node's index now holds the next sibling; past the end the last sibling is
    // chosen, and with none left the parent, which for a screen root is NoNode and clears the
    // selection.
    if (removedIndex < siblings.size())
        SelectNode(siblings[removedIndex]);
    else if (!siblings.empty())
        SelectNode(siblings.back());
    else
        SelectNode(parent);
}

ModelError ProjectDocument::Delete(NodeId id, bool deleteFiles)
{
    // Callers have checked the node's kind, so id exists. The step is built, and parent, index and
    // selection are read, while the node is still in the tree; Detach then hands the whole subtree
    // to the step through Keep.
    auto step = std::make_unique<NodeStep>(*this, id, false, deleteFiles);
    const bool selectionGoes = IsWithin(m_selected, id);
    const NodeId parent = parentOf(id);
    const size_t index = IndexAmongSiblings(id);
    step->Keep(Detach(id));
    // The views follow the selection: it moves to a neighbour rather than to nothing.
    if (selectionGoes)
        SelectNeighbour(parent, index);
    Record(std::move(step));
    return ModelError::None;
}

ModelError ProjectDocument::DeleteArea(NodeId areaNode, bool deleteFiles)
{
    if (!IsAreaKind(kind(areaNode)))
        return ModelError::NothingToChange;
    return Delete(areaNode, deleteFiles);
}

ModelError ProjectDocument::DeleteProgram(NodeId programNode, bool deleteFiles)
{
    if (kind(programNode) != KindProgram)
        return ModelError::NothingToChange;
    return Delete(programNode, deleteFiles);
}

ModelError ProjectDocument::DeleteScreen(NodeId screenNode)
{
    if (kind(screenNode) != KindScreen)
        return ModelError::NothingToChange;
    // The last screen stays; deleting a screen always passes deleteFiles.
    if (m_roots.size() <= 1)
        return ModelError::LastScreen;
    return Delete(screenNode, true);
}

ModelError ProjectDocument::DeleteSelected()
{
    // Deleting through the selection always passes deleteFiles.
    const NodeId id = m_selected;
    switch (kind(id)) {
    case -1: return ModelError::NothingToChange;
    case KindScreen: return DeleteScreen(id);
    case KindProgram: return DeleteProgram(id, true);
    default: return DeleteArea(id, true);
    }
}

void ProjectDocument::Clear(bool deleteFiles)
{
    // The history goes first, before the records its steps could refer to.
    ClearHistory();
    // Media files are deleted only on request, only when the host can delete them and only for
    // text, picture and table areas.
    if (deleteFiles && m_host.deleteMediaFiles)
        for (const AreaEntry &entry : m_areas)
            if (entry.pArea->Type == KindText || entry.pArea->Type == KindPicture || entry.pArea->Type == KindTable)
                for (const auto &info : entry.pArea->Infos)
                    m_host.deleteMediaFiles(*info);
    m_areas.clear();
    m_areaByNode.clear();
    m_nodeByArea.clear();
    m_programs.clear();
    m_screens.clear();
    m_nodes.clear();
    m_roots.clear();
    // The zoom and the id counter stay as they were.
    m_selected = NoNode;
    m_currentProgram = NoNode;
    emit projectCleared();
}

void ProjectDocument::UpdateRenderContexts(NodeId screenNode)
{
    const Screen *record = screen(screenNode);
    if (!record)
        return;
    // Every item of every area of the screen gets the screen's current colors and pixel setting.
    const RenderContext context{record->Colors, record->Pixels};
    for (NodeId programNode : childrenOf(screenNode))
        for (NodeId areaNode : childrenOf(programNode))
            if (Area *a = AreaRecord(areaNode))
                for (auto &info : a->Infos)
                    info->renderContext = context;
}

ModelError ProjectDocument::Rename(NodeId id, const QString &name)
{
    if (!node(id))
        return ModelError::NothingToChange;
    // Empty names are refused for every kind; uniqueness is checked only among screens, and a
    // screen may keep its own name.
    if (name.isEmpty())
        return ModelError::EmptyName;
    if (kind(id) == KindScreen) {
        const NodeId other = ScreenByName(name);
        if (other != NoNode && other != id)
            return ModelError::ScreenNameTaken;
    }
    const QString before = label(id);
    // The step is made from the old label; renaming to the same name still emits nodeRenamed but
    // records nothing.
    auto step = std::make_unique<RenameStep>(*this, id, before, name);
    SetName(id, name);
    if (before != name)
        Record(std::move(step));
    return ModelError::None;
}

void ProjectDocument::SetName(NodeId id, const QString &name)
{
    if (!node(id))
        return;
    // An id belongs to at most one record map; the node label is set in every case so label and
    // name stay equal.
    if (Screen *record = MutableScreen(id))
        record->Name = name;
    else if (Program *program = MutableProgram(id))
        program->Name = name;
    else if (Area *a = AreaRecord(id))
        a->Name = name;
    m_nodes[id].label = name;
    emit nodeRenamed(id);
}

// --- Changes of records ---

void ProjectDocument::EditItem(const Item *item, const std::function<void(Item &)> &edit)
{
    // No replaced copy is passed, so an edit made here never deletes a media file.
    if (Item *record = MutableItem(item))
        EditItemRecord(*record, edit, nullptr);
}

void ProjectDocument::ReplaceItemMedia(const Item *item, const std::function<void(Item &)> &edit)
{
    Item *record = MutableItem(item);
    if (!record)
        return;
    // Only text, picture and table items own files, and an item naming no file has nothing to
    // delete.
    const int areaKind = kind(nodeOfItem(record));
    const bool ownsFiles = areaKind == KindText || areaKind == KindPicture || areaKind == KindTable;
    // The item as it was: what the host's deleteMediaFiles needs to find the old file.
    std::unique_ptr<Item> before = ownsFiles && !record->text.isEmpty() ? CopyItem(*record) : nullptr;
    EditItemRecord(*record, edit, std::move(before));
}

void ProjectDocument::EditItemRecord(Item &record, const std::function<void(Item &)> &edit,
                                     std::unique_ptr<Item> replaced)
{
    // Without a history nothing needs the properties from before.
    const QStringList before = m_history ? record.StoredProperties() : QStringList();
    edit(record);
    // The old file is compared with what the item names now.
    if (replaced && replaced->text == record.text)
        replaced.reset();
    emit itemChanged(&record);
    // Without a history the old file goes at once; with one, a step is recorded only when the
    // stored properties differ, and the replaced copy travels with that step.
    if (!m_history) {
        if (replaced)
            DeleteMediaFileOf(*replaced);
        return;
    }
    QStringList after = record.StoredProperties();
    if (after != before)
        Record(std::make_unique<ItemEditStep>(*this, &record, before, std::move(after), std::move(replaced)));
}

void ProjectDocument::EditArea(const Area *area, const std::function<void(Area &)> &edit)
{
    Area *record = MutableArea(area);
    if (!record)
        return;
    const NodeId areaNode = nodeOfArea(record);
    // AreaFields are taken at the current zoom, at least 1, before and after the edit; a step is
    // recorded only when they differ, while areaChanged is emitted in any case.
    const int zoom = qMax(1, m_zoom);
    const AreaFields before = AreaFields::Of(*record, zoom);
    edit(*record);
    emit areaChanged(record);
    AreaFields after = AreaFields::Of(*record, zoom);
    if (after != before)
        Record(std::make_unique<AreaEditStep>(*this, areaNode, before, std::move(after)));
}

void ProjectDocument::EditProgram(NodeId programNode, const std::function<void(Program &)> &edit)
{
    Program *record = MutableProgram(programNode);
    if (!record)
        return;
    // The whole record is copied and compared with the defaulted operator==, so a change of any
    // field is recorded.
    const Program before = *record;
    edit(*record);
    emit programChanged(programNode);
    if (!(*record == before))
        Record(std::make_unique<ProgramEditStep>(*this, programNode, before, *record));
}

void ProjectDocument::EditScreen(NodeId screenNode, const std::function<void(Screen &)> &edit)
{
    Screen *record = MutableScreen(screenNode);
    if (!record)
        return;
    const Screen before = *record;
    edit(*record);
    // Render contexts follow the edit before screenChanged, so listeners see items already using
    // the new colors and pixels.
    UpdateRenderContexts(screenNode);
    emit screenChanged(screenNode);
    if (!(*record == before))
        Record(std::make_unique<ScreenEditStep>(*this, screenNode, before, *record));
}

// --- History ---

void ProjectDocument::KeepHistory(int undoLimit)
{
    // Only the first call creates the stack; later calls keep it and its limit.
    if (m_history)
        return;
    m_history = new QUndoStack(this);
    m_history->setUndoLimit(undoLimit);
    // modifiedChanged is the inverse of the stack's clean state.
    connect(m_history, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

void ProjectDocument::BeginChange()
{
    // Changes nest: only the outermost EndChange closes the macro, which Record opens at the
    // change's first step.
    ++m_changeDepth;
}

void ProjectDocument::EndChange()
{
    // An EndChange without a matching BeginChange is ignored.
    if (m_changeDepth == 0)
        return;
    if (--m_changeDepth == 0 && m_changeOpen) {
        m_changeOpen = false;
        m_history->endMacro();
    }
}

void ProjectDocument::Record(std::unique_ptr<DocumentStep> step)
{
    // Recorded runs for every step, even when no history keeps it.
    step->Recorded();
    if (!m_history)
        return;   // dropped: without a history a change is final at once
    // The first step of a change opens it: a change without steps leaves no trace.
    if (m_changeDepth > 0 && !m_changeOpen) {
        m_history->beginMacro(QString());
        m_changeOpen = true;
    }
    // QUndoStack::push calls the step's redo as it takes the step in, and the stack owns it from
    // then on.
    m_history->push(step.release());
}

void ProjectDocument::ClearHistory()
{
    if (!m_history)
        return;
    // An open macro is closed first; if a change is still under way, its next step opens a new
    // one.
    if (m_changeOpen) {
        m_changeOpen = false;
        m_history->endMacro();
    }
    m_history->clear();
}

bool ProjectDocument::modified() const
{
    // Without a history the document never reports itself modified.
    return m_history && !m_history->isClean();
}

void ProjectDocument::MarkSaved()
{
    if (m_history)
        m_history->setClean();
}

// --- Taking nodes out and putting them back ---

ProjectDocument::DetachedNode ProjectDocument::Detach(NodeId id)
{
    // Signalled before anything changes, so views can still read the subtree.
    emit nodeAboutToBeRemoved(id);
    // Where every area stood before any of them went: putting them back in that
    // order restores the drawing order.
    std::unordered_map<NodeId, size_t> areaIndexes;
    // Taken once for the whole subtree, because each area removed shifts the indexes of those
    // after it.
    for (size_t i = 0; i < m_areas.size(); ++i)
        areaIndexes[m_areas[i].hItem] = i;
    DetachedNode detached;
    DetachInto(id, areaIndexes, detached);
    return detached;
}

void ProjectDocument::DetachInto(NodeId id, const std::unordered_map<NodeId, size_t> &areaIndexes,
                                 DetachedNode &out)
{
    out.id = id;
    // The zoom at removal travels with the node so AttachInto can convert its sizes; it is at
    // least 1.
    out.zoom = qMax(1, m_zoom);
    out.node = m_nodes.at(id);
    // Children are kept in out.children; the copy's own list is emptied and refilled as AttachInto
    // puts them back.
    out.node.children.clear();
    out.siblingIndex = IndexAmongSiblings(id);
    // The list is copied because each recursive call removes its child from it; descendants leave
    // before their parent.
    for (NodeId child : std::vector<NodeId>(childrenOf(id))) {
        out.children.emplace_back();
        DetachInto(child, areaIndexes, out.children.back());
    }
    if (const auto found = m_screens.find(id); found != m_screens.end()) {
        out.screen = std::move(found->second);
        m_screens.erase(found);
    } else if (const auto program = m_programs.find(id); program != m_programs.end()) {
        out.program = std::move(program->second);
        m_programs.erase(program);
        // A program leaving the tree stops being current.
        if (m_currentProgram == id)
            SetCurrentProgram(NoNode);
    } else if (m_areaByNode.count(id)) {
        const auto entry = std::find_if(m_areas.begin(), m_areas.end(),
                                        [id](const AreaEntry &e) { return e.hItem == id; });
        out.areaListIndex = areaIndexes.at(id);
        m_nodeByArea.erase(entry->pArea.get());
        m_areaByNode.erase(id);
        out.area = std::move(std::experimental::get_underlying(entry->pArea));
        m_areas.erase(entry);
    }
    RemoveNode(id);
}

void ProjectDocument::Attach(DetachedNode detached)
{
    std::vector<std::pair<size_t, AreaEntry>> areaEntries;
    std::vector<NodeId> added;
    AttachInto(std::move(detached), true, areaEntries, added);
    // Area entries return in ascending saved index, each clamped to the list size: taking x and y
    // out of [a, x, b, y, c] at 1 and 3 and inserting them in that order gives back [a, x, b, y,
    // c].
    std::sort(areaEntries.begin(), areaEntries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[index, entry] : areaEntries)
        m_areas.insert(m_areas.begin() + qint64(std::min(index, m_areas.size())), std::move(entry));
    // nodeAdded comes only after every map and the area list are restored, parent before children.
    for (NodeId id : added)
        emit nodeAdded(id);
}

void ProjectDocument::AttachInto(DetachedNode detached, bool top,
                                 std::vector<std::pair<size_t, AreaEntry>> &areaEntries, std::vector<NodeId> &added)
{
    const NodeId id = detached.id;
    m_nodes[id] = detached.node;
    std::vector<NodeId> &siblings = detached.node.parent == NoNode ? m_roots : m_nodes[detached.node.parent].children;
    // Descendants come back in their order after their parent; the node taken out
    // goes back to its place among its siblings.
    const size_t index = top ? std::min(detached.siblingIndex, siblings.size()) : siblings.size();
    siblings.insert(siblings.begin() + qint64(index), id);
    // Sizes follow a zoom change made while the node was out, as they would have.
    const int zoom = qMax(1, m_zoom);
    if (detached.screen) {
        detached.screen->Width = quint16(Rescaled(detached.screen->Width, zoom, detached.zoom));
        detached.screen->Height = quint16(Rescaled(detached.screen->Height, zoom, detached.zoom));
        m_screens[id] = std::move(detached.screen);
    } else if (detached.program) {
        m_programs[id] = std::move(detached.program);
    } else if (detached.area) {
        detached.area->rect = RescaledRect(detached.area->rect, zoom, detached.zoom);
        m_areaByNode[id] = detached.area.get();
        m_nodeByArea[detached.area.get()] = id;
        areaEntries.emplace_back(detached.areaListIndex, AreaEntry{id, std::move(detached.area)});
    }
    added.push_back(id);
    for (DetachedNode &child : detached.children)
        AttachInto(std::move(child), false, areaEntries, added);
}

void ProjectDocument::DeleteMediaFiles(const DetachedNode &detached)
{
    // Walks the whole detached subtree; only items of text, picture and table areas own files.
    if (detached.area
        && (detached.area->Type == KindText || detached.area->Type == KindPicture || detached.area->Type == KindTable))
        for (const auto &info : detached.area->Infos)
            DeleteMediaFileOf(*info);
    for (const DetachedNode &child : detached.children)
        DeleteMediaFiles(child);
}

void ProjectDocument::DeleteMediaFileOf(const Item &item)
{
    if (!m_host.deleteMediaFiles)
        return;
    // A file still named by another item of a text, picture or table area in the document is kept;
    // an item with empty text skips this check.
    if (!item.text.isEmpty())
        for (const AreaEntry &entry : m_areas)
            if (const int areaKind = entry.pArea->Type;
                areaKind == KindText || areaKind == KindPicture || areaKind == KindTable)
                for (const auto &info : entry.pArea->Infos)
                    if (info->text == item.text && info.get() != &item)
                        return;
    // A host that could not delete the file is reported through mediaFileKept.
    if (!m_host.deleteMediaFiles(item))
        emit mediaFileKept(item.text);
}
