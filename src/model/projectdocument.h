#pragma once

#include "model/area.h"
#include "model/message.h"
#include "model/nodekind.h"
#include "model/programinfo.h"
#include "model/rect.h"
#include "model/screeninfo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// What the document needs from the world around it. The editor wires these to
// the language file, the message box and the item kinds; tests record them.
struct ModelHost
{
    // Shows the Prompt message `promptKey`; returns the button pressed.
    std::function<MessageAnswer(const QString &promptKey, MessageStyle style)> message;
    // The tree label of a node kind (language section MyTreeView).
    std::function<QString(int kind)> kindLabel;
    // Constructs the item class of `type`; null for a type without one.
    std::function<std::unique_ptr<CInfo>(int type)> createItem;
    // Deletes the media file copies an item owns (text, picture and table items).
    std::function<void(CInfo &item)> deleteMediaFiles;
};

// The open project: a forest of screen, program and area nodes, the records that
// belong to them, the single area list in drawing order, the selected node and
// the layout zoom. It is the one way to change them, so every view hears about
// every change. The main window owns it from start-up to exit.
class ProjectDocument : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxScreens = 1000;
    static constexpr int MaxProgramsPerScreen = 255;
    static constexpr int MaxAreasPerProgram = 8;

    struct Node
    {
        int kind = KindScreen;
        NodeId parent = NoNode;
        std::vector<NodeId> children;
        QString label;
    };

    explicit ProjectDocument(ModelHost host = {}, QObject *parent = nullptr);
    ~ProjectDocument() override;

    // --- Nodes and records (read freely; change through the operations below) ---
    const std::vector<NodeId> &screenNodes() const { return m_roots; }
    const Node *node(NodeId id) const;
    int kind(NodeId id) const;             // -1 for no node
    NodeId parentOf(NodeId id) const;
    const std::vector<NodeId> &childrenOf(NodeId id) const;
    int ChildCount(NodeId id) const;
    QString label(NodeId id) const;

    CScreenInfo *screen(NodeId screenNode) const;
    CProgramInfo *program(NodeId programNode) const;
    CArea *area(NodeId areaNode) const;
    NodeId nodeOfArea(const CArea *area) const;
    // The area list in drawing order (last drawn on top).
    const std::vector<CItemArea> &areaList() const { return m_areas; }
    // The areas of a program in tree order.
    std::vector<CArea *> AreasOf(NodeId programNode) const;

    // The screen of a node: itself, its parent or its grandparent.
    NodeId ScreenOf(NodeId id) const;
    // The program of a node: a screen's first program, a program itself, an area's parent.
    NodeId ProgramOf(NodeId id) const;
    NodeId ScreenByName(const QString &name) const;

    // --- Selection ---
    NodeId selectedNode() const { return m_selected; }
    NodeId CurrentScreen() const { return ScreenOf(m_selected); }
    NodeId CurrentProgram() const { return ProgramOf(m_selected); }
    // The program the LED screen window shows: follows the selection.
    NodeId currentProgramNode() const { return m_currentProgram; }
    void SelectNode(NodeId id);

    // --- Zoom: screen sizes and area rectangles are in display units ---
    int zoom() const { return m_zoom; }
    // Every screen size and area coordinate v becomes newZoom * (v / oldZoom).
    void Rescale(int newZoom, int oldZoom);

    // --- Operations ---
    // A screen with `defaults`, its size multiplied by the zoom, named with the
    // Screen label and "1"; appended, and selected.
    NodeId CreateScreen(const ScreenDefaults &defaults);
    // A screen the screen parameter dialog made; refused beyond MaxScreens.
    NodeId AddScreen(std::unique_ptr<CScreenInfo> screen);
    // A program under the current screen, automatically named; NoNode when refused.
    NodeId AddProgram();
    // An area of `kind` in the target program of the selection, built inside
    // `windowRect` (the LED screen window's client rectangle, display units).
    NodeId AddArea(int kind, const Rect &windowRect);
    // Constructs an item of `type` in `area` and selects it; null for a type without class.
    CInfo *AddInfo(CArea *area, int type);
    // AddInfo with the per-area item limit and its message.
    CInfo *AddItem(CArea *area);
    void DeleteArea(NodeId areaNode, bool deleteFiles);
    void DeleteProgram(NodeId programNode, bool deleteFiles);
    // Refused (with its message) for the only screen.
    bool DeleteScreen(NodeId screenNode);
    // Asks the question of the node's kind, then deletes it with its media files.
    bool DeleteSelected();
    void Clear(bool deleteFiles);
    // Renames a node; a screen may not take another screen's name.
    bool Rename(NodeId id, const QString &name);

    // --- For the project file reader: appended without limits or naming ---
    NodeId AppendScreen(std::unique_ptr<CScreenInfo> screen);
    NodeId AppendProgram(NodeId screenNode, std::unique_ptr<CProgramInfo> program);
    NodeId AppendArea(NodeId programNode, std::unique_ptr<CArea> area);

    // Changes an item through the document, so the views hear of it.
    template <typename Edit>
    void EditItem(CInfo *item, Edit edit)
    {
        edit(*item);
        emit itemChanged(item);
    }
    template <typename Edit>
    void EditArea(CArea *area, Edit edit)
    {
        edit(*area);
        emit areaChanged(area);
    }
    template <typename Edit>
    void EditProgram(NodeId programNode, Edit edit)
    {
        if (CProgramInfo *record = program(programNode)) {
            edit(*record);
            emit programChanged(programNode);
        }
    }
    template <typename Edit>
    void EditScreen(NodeId screenNode, Edit edit)
    {
        if (CScreenInfo *record = screen(screenNode)) {
            edit(*record);
            UpdateRenderContexts(screenNode);
            emit screenChanged(screenNode);
        }
    }

    // The message operation of the host (NotShown without a host).
    MessageAnswer Message(const QString &promptKey, MessageStyle style = InformationBox) const;
    // "%s%d" with n = 1, 2, ... until no child of `parent` (or no screen) has that label.
    QString AutomaticName(NodeId parent, int kind) const;

signals:
    void nodeAdded(NodeId id);
    void nodeAboutToBeRemoved(NodeId id);
    void nodeRenamed(NodeId id);
    void selectionChanged(NodeId id);
    void currentProgramChanged(NodeId programNode);
    void screenChanged(NodeId screenNode);
    void programChanged(NodeId programNode);
    void areaChanged(CArea *area);
    void areaOrderChanged();
    void itemAdded(CArea *area, CInfo *item);
    void itemChanged(CInfo *item);
    void zoomChanged(int zoom);
    void projectCleared();

private:
    // Items draw for their screen's colours: keeps every item's render context in step.
    void UpdateRenderContexts(NodeId screenNode);
    NodeId NewNode(int kind, NodeId parent, const QString &label);
    void RemoveNode(NodeId id);
    void DeleteAreaRecord(NodeId areaNode, bool deleteFiles);
    void SetCurrentProgram(NodeId programNode);
    void DeselectAreas(NodeId programNode);
    NodeId TargetProgramForArea();
    Rect NewAreaRect(int kind, const Rect &windowRect, const CProgramInfo &program) const;

    ModelHost m_host;
    std::unordered_map<NodeId, Node> m_nodes;
    std::vector<NodeId> m_roots;
    std::unordered_map<NodeId, std::unique_ptr<CScreenInfo>> m_screens;
    std::unordered_map<NodeId, std::unique_ptr<CProgramInfo>> m_programs;
    std::vector<CItemArea> m_areas;
    // Indexes of the area list, so that large projects stay fast.
    std::unordered_map<NodeId, CArea *> m_areaByNode;
    std::unordered_map<const CArea *, NodeId> m_nodeByArea;
    NodeId m_nextId = 1;
    NodeId m_selected = NoNode;
    NodeId m_currentProgram = NoNode;
    int m_zoom = 1;
};
