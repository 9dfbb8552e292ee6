#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <unordered_map>

class Messenger;
class ProjectDocument;
class QMenu;

// The project tree: screens, their programs and the programs' areas, mirrored
// from the document through its signals (each item's data is its NodeId, its icon
// the picture of its kind). It adds, renames, deletes and selects nodes through the
// document. Does not own the document or the messenger.
// Formerly CMyTreeView.
class ProjectTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int NodeIdRole = Qt::UserRole;

    ProjectTree(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Where new areas are built: the LED screen window's client rectangle.
    void SetWindowRectProvider(std::function<Rect()> provider) { m_windowRect = std::move(provider); }

    NodeId AddProgram();
    // Adds an area of `kind` to the program the selection points at; false when refused.
    bool AddArea(int kind);
    // Asks, then deletes the selected node with its descendants and media files.
    bool DeleteSelected();
    // Starts in-place editing of the selected node's label.
    void StartRename();

    QTreeWidgetItem *itemOf(NodeId id) const;
    NodeId nodeOf(const QTreeWidgetItem *item) const;
    QMenu *contextMenu() const { return m_contextMenu; }

    // Context menu texts from the language file.
    void Retitle();

signals:
    // A new area node was added and selected (the main window opens its editor).
    void areaAdded(NodeId areaNode, int kind);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void OnNodeAdded(NodeId id);
    void OnNodeAboutToBeRemoved(NodeId id);
    void OnNodeRenamed(NodeId id);
    void OnSelectionChanged(NodeId id);
    void OnCurrentItemChanged(QTreeWidgetItem *current);
    void OnItemEdited(QTreeWidgetItem *item);
    void Rebuild();

    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    std::function<Rect()> m_windowRect;
    std::unordered_map<NodeId, QTreeWidgetItem *> m_items;
    // One icon per node kind, drawn once and shared by every item of that kind.
    std::unordered_map<int, QIcon> m_kindIcons;
    QMenu *m_contextMenu;
    QAction *m_deleteAction;
    QAction *m_renameAction;
    bool m_syncing = false;
};
