/*
 * Mirrors the document's screens, programs and areas as a tree widget and keeps a NodeId-to-item
 * map in step through the document's add, remove, rename, selection and clear signals. Every
 * change the mirroring makes runs under a SyncGuard with m_syncing set, so the widget's own
 * currentItemChanged and itemChanged handlers ignore it. Only operator actions (picking an item,
 * editing a label, the Delete key, the context menu) go back to the document as SelectNode,
 * Rename, AddProgram, AddArea or DeleteSelected. Refusals are shown through the messenger. Rebuild
 * refills everything from the document and is also the answer to projectCleared.
 */
#include "shell/projecttree.h"

#include "items/areafit.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/modelerrorprompt.h"
#include "shell/shellicons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

// Restores m_syncing when a mirrored change is done.
class SyncGuard
{
public:
    // Saves the old value and sets the flag; the destructor puts back the saved value rather than
    // false, so guards nested inside Rebuild (OnNodeAdded, OnSelectionChanged) leave it set until
    // the outermost one ends.
    explicit SyncGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SyncGuard() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

ProjectTree::ProjectTree(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QTreeWidget(parent)
    , m_document(document)
    , m_messenger(messenger)
    , m_contextMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("projectTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);

    // These built-in texts stay until Retitle finds texts in the language file.
    m_deleteAction = m_contextMenu->addAction(QString::fromUtf8("删除"), this, [this] { DeleteSelected(); });
    m_renameAction = m_contextMenu->addAction(QString::fromUtf8("重命名"), this, [this] { StartRename(); });

    connect(document, &ProjectDocument::nodeAdded, this, &ProjectTree::OnNodeAdded);
    connect(document, &ProjectDocument::nodeAboutToBeRemoved, this, &ProjectTree::OnNodeAboutToBeRemoved);
    connect(document, &ProjectDocument::nodeRenamed, this, &ProjectTree::OnNodeRenamed);
    connect(document, &ProjectDocument::selectionChanged, this, &ProjectTree::OnSelectionChanged);
    connect(document, &ProjectDocument::projectCleared, this, &ProjectTree::Rebuild);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { OnCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { OnItemEdited(item); });
    // Fills the tree with whatever the document already holds.
    Rebuild();
}

QTreeWidgetItem *ProjectTree::itemOf(NodeId id) const
{
    const auto found = m_items.find(id);
    // nullptr for an id with no item; OnNodeAdded relies on this to place nodes whose parent has
    // no item at the top level.
    return found == m_items.end() ? nullptr : found->second;
}

NodeId ProjectTree::nodeOf(const QTreeWidgetItem *item) const
{
    return item ? NodeId(item->data(0, NodeIdRole).toUInt()) : NoNode;
}

void ProjectTree::Retitle()
{
    if (!m_messenger)
        return;
    const QString deleteText = m_messenger->Text(QStringLiteral("MyTreeView"), QStringLiteral("Delete"));
    const QString renameText = m_messenger->Text(QStringLiteral("MyTreeView"), QStringLiteral("Rename"));
    // An empty text from the messenger keeps the built-in text.
    m_deleteAction->setText(deleteText.isEmpty() ? QString::fromUtf8("删除") : deleteText);
    m_renameAction->setText(renameText.isEmpty() ? QString::fromUtf8("重命名") : renameText);
}

void ProjectTree::Rebuild()
{
    SyncGuard guard(m_syncing);
    clear();
    m_items.clear();
    if (!m_document)
        return;
    // The loop uses an index because push_back extends `pending` while it runs. The walk is
    // breadth-first, so a parent's item always exists before its children are added: screens S1,
    // S2, with P1 under S1, are added as S1, S2, P1.
    std::vector<NodeId> pending(m_document->screenNodes().begin(), m_document->screenNodes().end());
    for (size_t i = 0; i < pending.size(); ++i) {
        OnNodeAdded(pending[i]);
        for (NodeId child : m_document->childrenOf(pending[i]))
            pending.push_back(child);
    }
    // Clearing dropped the current item, so the document's selection is shown again.
    OnSelectionChanged(m_document->selectedNode());
}

void ProjectTree::OnNodeAdded(NodeId id)
{
    // A node that already has an item is skipped, so a node is never mirrored twice.
    if (m_items.count(id))
        return;
    SyncGuard guard(m_syncing);
    QTreeWidgetItem *parentItem = itemOf(m_document->parentOf(id));
    auto *item = new QTreeWidgetItem;
    item->setText(0, m_document->label(id));
    const int nodeKind = m_document->kind(id);
    auto icon = m_kindIcons.find(nodeKind);
    if (icon == m_kindIcons.end())
        icon = m_kindIcons.emplace(nodeKind, ShellIcons::KindIcon(nodeKind)).first;
    item->setIcon(0, icon->second);
    item->setData(0, NodeIdRole, quint32(id));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A node put back by undo takes its old place among its siblings.
    const NodeId parent = m_document->parentOf(id);
    const std::vector<NodeId> &siblings = parent == NoNode ? m_document->screenNodes() : m_document->childrenOf(parent);
    // The position is the index among the document's siblings, or the sibling count when the node
    // is absent. The insert clamps it to the items present: with siblings A, B, C and items A and
    // C, B gets index 1 and goes between them.
    const int index = int(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
    if (parentItem) {
        parentItem->insertChild(qMin(index, parentItem->childCount()), item);
        // Expanded so the new child is visible.
        parentItem->setExpanded(true);
    } else {
        insertTopLevelItem(qMin(index, topLevelItemCount()), item);
    }
    m_items[id] = item;
}

void ProjectTree::OnNodeAboutToBeRemoved(NodeId id)
{
    QTreeWidgetItem *item = itemOf(id);
    if (!item)
        return;
    SyncGuard guard(m_syncing);
    // The item and all its descendants leave the map before `delete item` destroys them together;
    // otherwise the map would keep pointers to deleted items.
    std::vector<QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem *next = pending.back();
        pending.pop_back();
        m_items.erase(nodeOf(next));
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    delete item;
}

void ProjectTree::OnNodeRenamed(NodeId id)
{
    if (QTreeWidgetItem *item = itemOf(id)) {
        SyncGuard guard(m_syncing);
        item->setText(0, m_document->label(id));
    }
}

void ProjectTree::OnSelectionChanged(NodeId id)
{
    SyncGuard guard(m_syncing);
    QTreeWidgetItem *item = itemOf(id);
    // Under the guard, setCurrentItem does not select back into the document. An id without an
    // item clears the current item.
    if (item != currentItem())
        setCurrentItem(item);
    if (item)
        scrollToItem(item);
}

void ProjectTree::OnCurrentItemChanged(QTreeWidgetItem *current)
{
    // A null current, as when the tree is emptied, changes nothing.
    if (m_syncing || !m_document || !current)
        return;
    const NodeId id = nodeOf(current);
    if (id != m_document->selectedNode())
        m_document->SelectNode(id);
}

void ProjectTree::OnItemEdited(QTreeWidgetItem *item)
{
    if (m_syncing || !m_document)
        return;
    const NodeId id = nodeOf(item);
    const QString typed = item->text(0);
    // Unchanged text, such as an edit that was opened and closed, renames nothing.
    if (typed == m_document->label(id))
        return;
    // An empty text, or a screen name another screen has, keeps the old label.
    const ModelError refusal = typed.isEmpty() ? ModelError::EmptyName : m_document->Rename(id, typed);
    if (refusal != ModelError::None) {
        ShowModelError(m_messenger, refusal);
        SyncGuard guard(m_syncing);
        // The old label goes back under the guard, so this setText does not come back here as a
        // new edit.
        item->setText(0, m_document->label(id));
    }
}

NodeId ProjectTree::AddProgram()
{
    if (!m_document || m_document->selectedNode() == NoNode)
        return NoNode;
    const Result<NodeId, ModelError> added = m_document->AddProgram();
    // The error is handed to ShowModelError and the value is returned whatever the outcome.
    ShowModelError(m_messenger, added.error);
    return added.value;
}

bool ProjectTree::AddArea(int kind)
{
    if (!m_document)
        return false;
    // Without a provider the area is built against an empty Rect.
    const Rect windowRect = m_windowRect ? m_windowRect() : Rect{};
    Result<NodeId, ModelError> added;
    {
        // The new area and the size it takes undo as one step.
        const ProjectDocument::Change change(*m_document);
        // The braces end `change` before the error is shown or areaAdded is emitted.
        added = m_document->AddArea(kind, windowRect);
        // A new date, timing or lunar area takes the size of its content.
        if (added.ok())
            RefitAreaToContent(*m_document, added.value);
    }
    if (!added.ok()) {
        ShowModelError(m_messenger, added.error);
        return false;
    }
    emit areaAdded(added.value, kind);
    return true;
}

bool ProjectTree::DeleteSelected()
{
    if (!m_document)
        return false;
    const int kind = m_document->kind(m_document->selectedNode());
    // A negative kind stops before any question is asked.
    if (kind < 0)
        return false;
    // Anything but OK (also a question without a text) keeps the node.
    if (!m_messenger || !IsAccepted(m_messenger->Message(DeleteQuestionFor(kind), QuestionOkCancel)))
        return false;
    const ModelError refusal = m_document->DeleteSelected();
    ShowModelError(m_messenger, refusal);
    return refusal == ModelError::None;
}

void ProjectTree::StartRename()
{
    if (QTreeWidgetItem *item = currentItem())
        editItem(item, 0);
}

void ProjectTree::keyPressEvent(QKeyEvent *event)
{
    // While a label is being edited, Delete goes to the editor and edits the text instead of
    // deleting the node.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        DeleteSelected();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ProjectTree::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->pos());
    if (!item)
        return;
    // A right-click first makes the item current, which selects its node in the document, so the
    // menu acts on it. A click on empty space shows no menu.
    setCurrentItem(item);
    m_contextMenu->popup(event->globalPos());
}
