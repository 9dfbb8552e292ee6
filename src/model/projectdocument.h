#pragma once

#include "model/area.h"
#include "model/modelerror.h"
#include "model/nodekind.h"
#include "model/program.h"
#include "model/rect.h"
#include "model/screen.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class DocumentStep;
class QUndoStack;

// What the document needs from the world around it. The editor wires these to
// the language file and the item kinds; tests record them.
struct ModelHost
{
    // The tree label of a node kind (language section MyTreeView).
    std::function<QString(int kind)> kindLabel;
    // Constructs the item class of `type`; null for a type without one.
    std::function<std::unique_ptr<Item>(int type)> createItem;
    // Deletes the media file copies an item owns (text, picture and table items);
    // false when a file stays.
    std::function<bool(const Item &item)> deleteMediaFiles;
    // Which items keep their bitmaps between uses. All: every item, from loading
    // on. ScreenOnShow (the editor): the items of the current screen; selecting
    // another screen draws its items and releases the rest. None (no window): an
    // item is drawn when it is built and released again. Loading draws every item
    // once to learn its size, and the builder draws released items one at a time.
    enum class KeepBitmaps { All, ScreenOnShow, None };
    KeepBitmaps keepBitmaps = KeepBitmaps::All;
};

// The open project: a forest of screen, program and area nodes, the records that
// belong to them, the single area list in drawing order, the selected node and
// the layout zoom. Its accessors give read-only records; every change goes
// through its operations and Edit functions, so every view hears about every
// change, and, once the document keeps a history, every change can be undone.
// Refusals come back as ModelError values: the windows decide what the operator
// is told. The main window owns it from start-up to exit.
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

    // --- Nodes and records (read-only; change them through the operations below) ---
    const std::vector<NodeId> &screenNodes() const { return m_roots; }
    const Node *node(NodeId id) const;
    int kind(NodeId id) const;             // -1 for no node
    NodeId parentOf(NodeId id) const;
    const std::vector<NodeId> &childrenOf(NodeId id) const;
    int ChildCount(NodeId id) const;
    QString label(NodeId id) const;

    const Screen *screen(NodeId screenNode) const;
    const Program *program(NodeId programNode) const;
    const Area *area(NodeId areaNode) const;
    NodeId nodeOfArea(const Area *area) const;
    // The area node whose area holds `item`; NoNode for an item of no area here.
    NodeId nodeOfItem(const Item *item) const;
    // The area list in drawing order (last drawn on top).
    const std::vector<AreaEntry> &areaList() const { return m_areas; }
    // The areas of a program in tree order.
    std::vector<const Area *> AreasOf(NodeId programNode) const;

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
    Result<NodeId, ModelError> AddScreen(std::unique_ptr<Screen> screen);
    // A program under the current screen, automatically named, and selected.
    Result<NodeId, ModelError> AddProgram();
    // An area of `kind` in the target program of the selection, built inside
    // `windowRect` (the LED screen window's client rectangle, display units), and selected.
    Result<NodeId, ModelError> AddArea(int kind, const Rect &windowRect);
    // Constructs an item of `type` in `area`, sized to the area, and makes it the
    // area's selected item; null for a type without class or an area not here.
    const Item *AddInfo(const Area *area, int type);
    // AddInfo of the area's kind within the per-area item limit.
    Result<const Item *, ModelError> AddItem(const Area *area);
    // Removes an item from its area; the first item left becomes the selected one.
    // With `deleteFiles` the item's media file goes once the removal can no longer
    // be undone (at once without a history).
    ModelError DeleteItem(const Item *item, bool deleteFiles = false);
    // Moves an item `places` positions up (negative) or down its area's list.
    ModelError MoveItem(const Item *item, int places);
    // Makes `item` the one item of its area with the selected flag (the panels edit it).
    void SelectItem(const Item *item);
    ModelError DeleteArea(NodeId areaNode, bool deleteFiles);
    ModelError DeleteProgram(NodeId programNode, bool deleteFiles);
    // Deletes a screen with its programs and their media files; refused for the only screen.
    ModelError DeleteScreen(NodeId screenNode);
    // Deletes the selected node with its descendants and their media files; the
    // windows ask the operator first.
    ModelError DeleteSelected();
    void Clear(bool deleteFiles);
    // Renames a node; a screen may not take another screen's name.
    ModelError Rename(NodeId id, const QString &name);

    // --- For the project file reader: appended without limits or naming ---
    NodeId AppendScreen(std::unique_ptr<Screen> screen);
    NodeId AppendProgram(NodeId screenNode, std::unique_ptr<Program> program);
    NodeId AppendArea(NodeId programNode, std::unique_ptr<Area> area);
    // An item of `type` read from its stored property strings with the media file
    // they name (an unreadable file leaves it without content), sized to the area
    // and clipped to the program border, made the selected one and rendered; null
    // for a type without class.
    const Item *AppendInfo(const Area *area, int type, QStringList properties);
    // A ready-made item, sized to the area and clipped to the program border,
    // drawing for its screen's colours and made the selected one; null (and the
    // item dropped) for an area not here.
    const Item *AppendItem(const Area *area, std::unique_ptr<Item> item);

    // A copy of `item` for a window that draws on its own (the preview): the item's
    // Clone, or, for a kind without one, a new item of its type with its
    // properties, size, visible part, screen colours and pictures as they stand
    // (what its kind keeps beyond those comes back with Render). Null when the type
    // has no class. The document keeps nothing of it.
    std::unique_ptr<Item> CopyItem(const Item &item) const;
    // Hands `use` an item of this document with its bitmaps: one that holds them as
    // it is, a released one drawn for the call and released again afterwards, so
    // that a build holds the pictures of one item at a time.
    void WithBitmaps(const Item &item, const std::function<void(const Item &)> &use) const;

    // --- Changes of records through the document, so the views hear of them ---
    // `edit` gets the record to change; nothing happens for a record not here. A
    // change becomes a step of the history when it changed what the record stores.
    void EditItem(const Item *item, const std::function<void(Item &)> &edit);
    // EditItem for a change that makes an item of a text, picture or table area name
    // a new media file in place of its old one: the old file goes (the host's
    // deleteMediaFiles of the item as it was) once the change can no longer be
    // undone, at once without a history, and never while an item of the project
    // still names it. Such a change is a step of its own (never merged).
    void ReplaceItemMedia(const Item *item, const std::function<void(Item &)> &edit);
    // Changes the area's own fields (its items change through the item operations).
    void EditArea(const Area *area, const std::function<void(Area &)> &edit);
    void EditProgram(NodeId programNode, const std::function<void(Program &)> &edit);
    void EditScreen(NodeId screenNode, const std::function<void(Screen &)> &edit);

    // "%s%d" with n = 1, 2, ... until no child of `parent` (or no screen) has that label.
    QString AutomaticName(NodeId parent, int kind) const;

    // --- History of the operator's changes ---
    // From now on every change (adding, deleting, renaming, moving items, every Edit
    // that changes a record) goes onto an undo stack the document owns, of at most
    // `undoLimit` steps. Without a history (the command-line tool, the loader's
    // tests) changes are final at once. Selecting, zooming, loading (Append...),
    // CreateScreen and Clear are not steps.
    void KeepHistory(int undoLimit = 100);
    // The undo stack, null without a history. Undo and redo select the node the
    // step changed, so the views show it.
    QUndoStack *history() const { return m_history; }
    // The changes made until the matching EndChange undo as one step (nothing is
    // recorded when nothing changed); pairs may nest.
    void BeginChange();
    void EndChange();
    // BeginChange for the life of a scope.
    class Change
    {
    public:
        explicit Change(ProjectDocument &document) : m_document(document) { m_document.BeginChange(); }
        ~Change() { m_document.EndChange(); }
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;

    private:
        ProjectDocument &m_document;
    };
    // Forgets every step; removals kept for undoing become final (their media files
    // go). The project counts as unmodified afterwards.
    void ClearHistory();
    // A change was made since the last MarkSaved or ClearHistory and not undone.
    bool modified() const;
    void MarkSaved();

    // A record taken out of the document with its node and descendants, kept by a
    // step that can put it back where it was.
    struct DetachedNode
    {
        NodeId id = NoNode;
        Node node;
        size_t siblingIndex = 0;
        size_t areaListIndex = 0;   // where an area stood in the area list
        int zoom = 1;               // of the display units its sizes and rectangles are in
        std::unique_ptr<Screen> screen;
        std::unique_ptr<Program> program;
        std::unique_ptr<Area> area;
        std::vector<DetachedNode> children;
    };

signals:
    void nodeAdded(NodeId id);
    void nodeAboutToBeRemoved(NodeId id);
    void nodeRenamed(NodeId id);
    void selectionChanged(NodeId id);
    void currentProgramChanged(NodeId programNode);
    void screenChanged(NodeId screenNode);
    void programChanged(NodeId programNode);
    void areaChanged(const Area *area);
    void areaOrderChanged();
    // The project became different from its file, or the same again.
    void modifiedChanged(bool modified);
    void itemAdded(const Area *area, const Item *item);
    void itemChanged(const Item *item);
    void zoomChanged(int zoom);
    void projectCleared();
    // The media file `path` (as the item held it) could not be deleted.
    void mediaFileKept(const QString &path);

private:
    friend class DocumentStep;
    friend class NodeStep;
    friend class ItemStep;
    friend class ItemMoveStep;
    friend class ScreenEditStep;
    friend class ProgramEditStep;
    friend class AreaEditStep;
    friend class ItemEditStep;
    friend class RenameStep;

    // A step of the history: kept when the document has one, else dropped at once
    // (which makes a removal final). Called after the change, with the selection
    // that follows it.
    void Record(std::unique_ptr<DocumentStep> step);
    // Takes a node with its descendants out (nodeAboutToBeRemoved first) and puts
    // it back where it stood (nodeAdded for it and each descendant, parents first).
    DetachedNode Detach(NodeId id);
    void Attach(DetachedNode detached);
    // The media files of the items of a detached subtree's text, picture and table areas.
    void DeleteMediaFiles(const DetachedNode &detached);
    // The media file of an item that has left the project, unless an item of the
    // project still names it (a later copy of the same name).
    void DeleteMediaFileOf(const Item &item);
    void EditItemRecord(Item &record, const std::function<void(Item &)> &edit, std::unique_ptr<Item> replaced);
    Screen *MutableScreen(NodeId screenNode);
    Program *MutableProgram(NodeId programNode);
    Area *AreaRecord(NodeId areaNode);
    Area *MutableArea(const Area *area);
    Item *MutableItem(const Item *item);
    // Sets a node's label and its record's name.
    void SetName(NodeId id, const QString &name);
    // True when `id` is `ancestor` or lies below it.
    bool IsWithin(NodeId id, NodeId ancestor) const;
    // Items draw for their screen's colours: keeps every item's render context in step.
    void UpdateRenderContexts(NodeId screenNode);
    Item *InsertItem(Area &area, std::unique_ptr<Item> item);
    NodeId NewNode(int kind, NodeId parent, const QString &label);
    void RemoveNode(NodeId id);
    ModelError Delete(NodeId id, bool deleteFiles);
    void DetachInto(NodeId id, const std::unordered_map<NodeId, size_t> &areaIndexes, DetachedNode &out);
    void AttachInto(DetachedNode detached, bool top, std::vector<std::pair<size_t, AreaEntry>> &areaEntries,
                    std::vector<NodeId> &added);
    size_t IndexAmongSiblings(NodeId id) const;
    // After `removed` has gone: selects its next sibling, else the previous one,
    // else its parent (nothing for a removed screen without siblings).
    void SelectNeighbour(NodeId parent, size_t removedIndex);
    // Draws the items of `screenNode` that were released and, with `releaseOthers`,
    // releases every other item.
    void KeepBitmapsOfScreen(NodeId screenNode, bool releaseOthers);
    void SetCurrentProgram(NodeId programNode);
    void DeselectAreas(NodeId programNode);
    Result<NodeId, ModelError> TargetProgramForArea();
    Result<NodeId, ModelError> AddAreaToTarget(int kind, const Rect &windowRect);
    Rect NewAreaRect(int kind, const Rect &windowRect, NodeId programNode) const;

    ModelHost m_host;
    std::unordered_map<NodeId, Node> m_nodes;
    std::vector<NodeId> m_roots;
    std::unordered_map<NodeId, std::unique_ptr<Screen>> m_screens;
    std::unordered_map<NodeId, std::unique_ptr<Program>> m_programs;
    std::vector<AreaEntry> m_areas;
    // Indexes of the area list, so that large projects stay fast.
    std::unordered_map<NodeId, Area *> m_areaByNode;
    std::unordered_map<const Area *, NodeId> m_nodeByArea;
    NodeId m_nextId = 1;
    NodeId m_selected = NoNode;
    NodeId m_currentProgram = NoNode;
    int m_zoom = 1;
    QUndoStack *m_history = nullptr;   // a child of the document
    int m_changeDepth = 0;
    bool m_changeOpen = false;   // the undo stack's macro of the outermost change is open
};
