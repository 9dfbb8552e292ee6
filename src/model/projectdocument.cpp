#include "model/projectdocument.h"

#include <algorithm>
#include <utility>

namespace {

// Built-in labels, used when the host gives none.
QString BuiltInKindLabel(int kind)
{
    static const char *const labels[] = {"显示屏", "节目", "字幕", "文本", "图片", "表格",
                                         "表盘", "时间", "动画", "计时", "农历"};
    return kind >= 0 && kind <= LastAreaKind ? QString::fromUtf8(labels[kind]) : QString();
}

const std::vector<NodeId> NoChildren;

// Default width of a new area in LED dots.
int DefaultAreaWidthDots(int kind)
{
    if (kind == KindDial)
        return 64;
    if (kind >= KindDate)
        return 40;
    return 144;
}

bool IsOneLineArea(int kind)
{
    return kind == KindDate || kind == KindTiming || kind == KindLunar;
}

int Rescaled(int value, int newZoom, int oldZoom)
{
    return newZoom * (value / oldZoom);
}

} // namespace

ProjectDocument::ProjectDocument(ModelHost host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
{
}

ProjectDocument::~ProjectDocument() = default;

const ProjectDocument::Node *ProjectDocument::node(NodeId id) const
{
    const auto found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : &found->second;
}

int ProjectDocument::kind(NodeId id) const
{
    const Node *n = node(id);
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

CScreenInfo *ProjectDocument::screen(NodeId screenNode) const
{
    const auto found = m_screens.find(screenNode);
    return found == m_screens.end() ? nullptr : found->second.get();
}

CProgramInfo *ProjectDocument::program(NodeId programNode) const
{
    const auto found = m_programs.find(programNode);
    return found == m_programs.end() ? nullptr : found->second.get();
}

CArea *ProjectDocument::area(NodeId areaNode) const
{
    const auto found = m_areaByNode.find(areaNode);
    return found == m_areaByNode.end() ? nullptr : found->second;
}

NodeId ProjectDocument::nodeOfArea(const CArea *target) const
{
    const auto found = m_nodeByArea.find(target);
    return found == m_nodeByArea.end() ? NoNode : found->second;
}

std::vector<CArea *> ProjectDocument::AreasOf(NodeId programNode) const
{
    std::vector<CArea *> areas;
    for (NodeId child : childrenOf(programNode))
        if (CArea *a = area(child))
            areas.push_back(a);
    return areas;
}

NodeId ProjectDocument::ScreenOf(NodeId id) const
{
    switch (kind(id)) {
    case KindScreen: return id;
    case KindProgram: return parentOf(id);
    case -1: return NoNode;
    default: return parentOf(parentOf(id));
    }
}

NodeId ProjectDocument::ProgramOf(NodeId id) const
{
    switch (kind(id)) {
    case KindScreen: {
        const auto &programs = childrenOf(id);
        return programs.empty() ? NoNode : programs.front();
    }
    case KindProgram: return id;
    case -1: return NoNode;
    default: return parentOf(id);
    }
}

NodeId ProjectDocument::ScreenByName(const QString &name) const
{
    for (NodeId id : m_roots)
        if (label(id) == name)
            return id;
    return NoNode;
}

void ProjectDocument::SelectNode(NodeId id)
{
    if (id != NoNode && !node(id))
        return;
    m_selected = id;
    switch (kind(id)) {
    case KindScreen:
        SetCurrentProgram(ProgramOf(id));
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
        if (programNode != m_currentProgram) {
            DeselectAreas(m_currentProgram);
            SetCurrentProgram(programNode);
        }
        for (CArea *a : AreasOf(programNode)) {
            const qint32 selected = nodeOfArea(a) == id ? 1 : 0;
            if (a->Selected != selected) {
                a->Selected = selected;
                emit areaChanged(a);
            }
        }
        // The selected area is drawn on top: its entry moves to the end of the list.
        if (!m_areas.empty() && m_areas.back().hItem == id)
            break;
        const auto entry = std::find_if(m_areas.begin(), m_areas.end(),
                                        [id](const CItemArea &e) { return e.hItem == id; });
        if (entry != m_areas.end()) {
            std::rotate(entry, entry + 1, m_areas.end());
            emit areaOrderChanged();
        }
        break;
    }
    }
    emit selectionChanged(id);
}

void ProjectDocument::SetCurrentProgram(NodeId programNode)
{
    if (programNode == m_currentProgram)
        return;
    m_currentProgram = programNode;
    emit currentProgramChanged(programNode);
}

void ProjectDocument::DeselectAreas(NodeId programNode)
{
    for (CArea *a : AreasOf(programNode)) {
        if (a->Selected) {
            a->Selected = 0;
            emit areaChanged(a);
        }
    }
}

void ProjectDocument::Rescale(int newZoom, int oldZoom)
{
    if (newZoom < 1 || oldZoom < 1)
        return;
    for (auto &[id, record] : m_screens) {
        record->Width = quint16(Rescaled(record->Width, newZoom, oldZoom));
        record->Height = quint16(Rescaled(record->Height, newZoom, oldZoom));
    }
    for (CItemArea &entry : m_areas) {
        Rect &r = entry.pArea->rect;
        r = {Rescaled(r.left, newZoom, oldZoom), Rescaled(r.top, newZoom, oldZoom),
             Rescaled(r.right, newZoom, oldZoom), Rescaled(r.bottom, newZoom, oldZoom)};
    }
    m_zoom = newZoom;
    emit zoomChanged(newZoom);
}

NodeId ProjectDocument::NewNode(int nodeKind, NodeId parent, const QString &nodeLabel)
{
    const NodeId id = m_nextId++;
    m_nodes[id] = Node{nodeKind, parent, {}, nodeLabel};
    if (parent == NoNode)
        m_roots.push_back(id);
    else
        m_nodes[parent].children.push_back(id);
    return id;
}

void ProjectDocument::RemoveNode(NodeId id)
{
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
    const QString base = m_host.kindLabel ? m_host.kindLabel(nodeKind) : BuiltInKindLabel(nodeKind);
    const std::vector<NodeId> &siblings = parent == NoNode ? m_roots : childrenOf(parent);
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        const bool taken = std::any_of(siblings.begin(), siblings.end(),
                                       [&](NodeId s) { return label(s) == candidate; });
        if (!taken)
            return candidate;
    }
}

MessageAnswer ProjectDocument::Message(const QString &promptKey, MessageStyle style) const
{
    return m_host.message ? m_host.message(promptKey, style) : MessageAnswer::NotShown;
}

NodeId ProjectDocument::CreateScreen(const ScreenDefaults &defaults)
{
    auto record = std::make_unique<CScreenInfo>(defaults);
    record->Width = quint16(record->Width * m_zoom);
    record->Height = quint16(record->Height * m_zoom);
    record->Name = (m_host.kindLabel ? m_host.kindLabel(KindScreen) : BuiltInKindLabel(KindScreen))
                   + QStringLiteral("1");
    const NodeId id = AppendScreen(std::move(record));
    SelectNode(id);
    return id;
}

NodeId ProjectDocument::AddScreen(std::unique_ptr<CScreenInfo> record)
{
    if (int(m_roots.size()) > MaxScreens - 1) {
        Message(QStringLiteral("HasReachedTheMaximumNumberOfScreensUnableToAdd"));
        return NoNode;
    }
    return AppendScreen(std::move(record));
}

NodeId ProjectDocument::AppendScreen(std::unique_ptr<CScreenInfo> record)
{
    const NodeId id = NewNode(KindScreen, NoNode, record->Name);
    m_screens[id] = std::move(record);
    emit nodeAdded(id);
    return id;
}

NodeId ProjectDocument::AppendProgram(NodeId screenNode, std::unique_ptr<CProgramInfo> record)
{
    if (kind(screenNode) != KindScreen)
        return NoNode;
    const NodeId id = NewNode(KindProgram, screenNode, record->Name);
    m_programs[id] = std::move(record);
    emit nodeAdded(id);
    return id;
}

NodeId ProjectDocument::AppendArea(NodeId programNode, std::unique_ptr<CArea> record)
{
    if (kind(programNode) != KindProgram || !IsAreaKind(record->Type))
        return NoNode;
    const NodeId id = NewNode(record->Type, programNode, record->Name);
    m_areaByNode[id] = record.get();
    m_nodeByArea[record.get()] = id;
    m_areas.push_back(CItemArea{id, std::move(record)});
    emit nodeAdded(id);
    return id;
}

NodeId ProjectDocument::AddProgram()
{
    const NodeId screenNode = CurrentScreen();
    if (screenNode == NoNode)
        return NoNode;
    if (ChildCount(screenNode) >= MaxProgramsPerScreen) {
        Message(QStringLiteral("TheQuantityOfProgramsCanNotExceed255"));
        return NoNode;
    }
    auto record = std::make_unique<CProgramInfo>();
    record->Name = AutomaticName(screenNode, KindProgram);
    const NodeId id = AppendProgram(screenNode, std::move(record));
    SelectNode(id);
    return id;
}

NodeId ProjectDocument::TargetProgramForArea()
{
    switch (kind(m_selected)) {
    case KindScreen:
        switch (ChildCount(m_selected)) {
        case 0: return AddProgram();
        case 1: return childrenOf(m_selected).front();
        default:
            Message(QStringLiteral("PleaseChooseTheNodeYouWantToAddAreaFirst"));
            return NoNode;
        }
    case KindProgram: return m_selected;
    case -1: return NoNode;
    default: return parentOf(m_selected);
    }
}

Rect ProjectDocument::NewAreaRect(int areaKind, const Rect &windowRect, const CProgramInfo &record) const
{
    const int z = m_zoom;
    Rect r = windowRect;
    if (record.Show) {
        r.top += record.Height * z;
        r.bottom -= record.Height * z;
    }
    const int widthDots = DefaultAreaWidthDots(areaKind);
    Rect result;
    result.right = r.right;
    result.left = widthDots < r.width() / z ? r.right - z * widthDots : r.left;
    result.top = r.top;
    result.bottom = IsOneLineArea(areaKind) ? r.top + z * 16 : r.bottom;
    return result;
}

NodeId ProjectDocument::AddArea(int areaKind, const Rect &windowRect)
{
    if (!IsAreaKind(areaKind))
        return NoNode;
    const NodeId programNode = TargetProgramForArea();
    CProgramInfo *record = program(programNode);
    if (!record)
        return NoNode;
    const std::vector<CArea *> existing = AreasOf(programNode);
    if (int(existing.size()) > MaxAreasPerProgram - 1) {
        Message(QStringLiteral("OneProgramCanOnlySupportNoMoreThan8Areas"));
        return NoNode;
    }
    const auto hasKind = [&](int k) {
        return std::any_of(existing.begin(), existing.end(), [k](const CArea *a) { return a->Type == k; });
    };
    if (areaKind == KindDial && hasKind(KindDial)) {
        Message(QStringLiteral("AProgramOnlySupportADialArea"));
        return NoNode;
    }
    if (areaKind == KindTiming && hasKind(KindTiming)) {
        Message(QStringLiteral("AProgramOnlySupportATimerArea"));
        return NoNode;
    }

    auto newArea = std::make_unique<CArea>(areaKind);
    newArea->Name = AutomaticName(programNode, areaKind);
    newArea->rect = NewAreaRect(areaKind, windowRect, *record);
    CArea *added = newArea.get();
    const NodeId id = AppendArea(programNode, std::move(newArea));
    if (areaKind == KindDial || areaKind == KindDate || areaKind == KindTiming || areaKind == KindLunar) {
        if (CInfo *item = AddInfo(added, areaKind))
            item->Render();
    }
    SelectNode(id);
    return id;
}

CInfo *ProjectDocument::AddInfo(CArea *target, int type)
{
    if (!target || !IsAreaKind(type) || !m_host.createItem)
        return nullptr;
    std::unique_ptr<CInfo> item = m_host.createItem(type);
    if (!item)
        return nullptr;
    CInfo *added = item.get();
    if (const CScreenInfo *owner = screen(ScreenOf(nodeOfArea(target))))
        added->renderContext = {owner->Colors, owner->Pixels};
    target->Infos.push_back(std::move(item));
    const int z = qMax(1, m_zoom);
    for (const auto &info : target->Infos) {
        info->SetItemSize(target->rect.width() / z, target->rect.height() / z);
        info->selected = 0;
    }
    added->selected = 1;
    emit itemAdded(target, added);
    return added;
}

CInfo *ProjectDocument::AddItem(CArea *target)
{
    if (!target)
        return nullptr;
    if (int(target->Infos.size()) >= CArea::MaxItems) {
        Message(QStringLiteral("TheAmountOfInfoCanNotExceed255InAArea"));
        return nullptr;
    }
    return AddInfo(target, target->Type);
}

void ProjectDocument::DeleteAreaRecord(NodeId areaNode, bool deleteFiles)
{
    const auto entry = std::find_if(m_areas.begin(), m_areas.end(),
                                    [areaNode](const CItemArea &e) { return e.hItem == areaNode; });
    if (entry == m_areas.end())
        return;
    const int areaKind = entry->pArea->Type;
    if (deleteFiles && m_host.deleteMediaFiles
        && (areaKind == KindText || areaKind == KindPicture || areaKind == KindTable)) {
        for (const auto &info : entry->pArea->Infos)
            m_host.deleteMediaFiles(*info);
    }
    m_areaByNode.erase(areaNode);
    m_nodeByArea.erase(entry->pArea.get());
    m_areas.erase(entry);
}

void ProjectDocument::DeleteArea(NodeId areaNode, bool deleteFiles)
{
    if (!IsAreaKind(kind(areaNode)))
        return;
    emit nodeAboutToBeRemoved(areaNode);
    DeleteAreaRecord(areaNode, deleteFiles);
    RemoveNode(areaNode);
}

void ProjectDocument::DeleteProgram(NodeId programNode, bool deleteFiles)
{
    if (kind(programNode) != KindProgram)
        return;
    emit nodeAboutToBeRemoved(programNode);
    for (NodeId child : std::vector<NodeId>(childrenOf(programNode))) {
        DeleteAreaRecord(child, deleteFiles);
        RemoveNode(child);
    }
    m_programs.erase(programNode);
    RemoveNode(programNode);
    SetCurrentProgram(NoNode);
}

bool ProjectDocument::DeleteScreen(NodeId screenNode)
{
    if (kind(screenNode) != KindScreen)
        return false;
    if (m_roots.size() <= 1) {
        Message(QStringLiteral("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList"));
        return false;
    }
    emit nodeAboutToBeRemoved(screenNode);
    for (NodeId programNode : std::vector<NodeId>(childrenOf(screenNode)))
        DeleteProgram(programNode, true);
    m_screens.erase(screenNode);
    RemoveNode(screenNode);
    return true;
}

bool ProjectDocument::DeleteSelected()
{
    const NodeId id = m_selected;
    const int nodeKind = kind(id);
    if (nodeKind < 0)
        return false;
    const QString question = nodeKind == KindScreen    ? QStringLiteral("AreYouSureYouWantToDeleteTheScreen")
                             : nodeKind == KindProgram ? QStringLiteral("AreYouSureYouWantToDeleteTheProgram")
                                                       : QStringLiteral("AreYouSureYouWantToDeleteTheArea");
    if (!IsAccepted(Message(question, QuestionOkCancel)))
        return false;
    if (nodeKind == KindScreen)
        return DeleteScreen(id);
    if (nodeKind == KindProgram)
        DeleteProgram(id, true);
    else
        DeleteArea(id, true);
    return true;
}

void ProjectDocument::Clear(bool deleteFiles)
{
    for (NodeId screenNode : std::vector<NodeId>(m_roots)) {
        for (NodeId programNode : std::vector<NodeId>(childrenOf(screenNode)))
            for (NodeId areaNode : std::vector<NodeId>(childrenOf(programNode)))
                DeleteAreaRecord(areaNode, deleteFiles);
    }
    m_areas.clear();
    m_areaByNode.clear();
    m_nodeByArea.clear();
    m_programs.clear();
    m_screens.clear();
    m_nodes.clear();
    m_roots.clear();
    m_selected = NoNode;
    m_currentProgram = NoNode;
    emit projectCleared();
}

void ProjectDocument::UpdateRenderContexts(NodeId screenNode)
{
    const CScreenInfo *record = screen(screenNode);
    if (!record)
        return;
    const RenderContext context{record->Colors, record->Pixels};
    for (NodeId programNode : childrenOf(screenNode))
        for (CArea *a : AreasOf(programNode))
            for (const auto &info : a->Infos)
                info->renderContext = context;
}

bool ProjectDocument::Rename(NodeId id, const QString &name)
{
    if (name.isEmpty() || !node(id))
        return false;
    switch (kind(id)) {
    case KindScreen: {
        const NodeId other = ScreenByName(name);
        if (other != NoNode && other != id) {
            Message(QStringLiteral("TheScreenNameIsNotAllowedToRepeat"));
            return false;
        }
        screen(id)->Name = name;
        break;
    }
    case KindProgram:
        program(id)->Name = name;
        break;
    default:
        if (CArea *a = area(id))
            a->Name = name;
        break;
    }
    m_nodes[id].label = name;
    emit nodeRenamed(id);
    return true;
}
