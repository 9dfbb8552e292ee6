#pragma once

#include "model/area.h"
#include "model/nodekind.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include <QStringList>
#include <QUndoCommand>

#include <memory>
#include <optional>
#include <vector>

// One step of the document's history. The change itself is made by the document
// operation that records the step, so the first redo (QUndoStack::push) does
// nothing; later undos and redos apply the step and then select the node that was
// selected before or after the change, so every view shows it. Owned by the undo
// stack, or dropped at once when the document keeps no history.
class DocumentStep : public QUndoCommand
{
public:
    explicit DocumentStep(ProjectDocument &document);

    void undo() final;
    void redo() final;
    // Takes the selection that followed the change (the document calls it on recording).
    void Recorded() { m_selectedAfter = m_document.m_selected; }

protected:
    // Puts the change in (forward) or takes it out again.
    virtual void Apply(bool forward) = 0;
    // The change is in (it was made, or redone after an undo).
    bool applied() const { return m_applied; }

    ProjectDocument &m_document;

private:
    void Select(NodeId node);

    NodeId m_selectedBefore;
    NodeId m_selectedAfter = NoNode;
    bool m_applied = true;   // the operation has made the change already
};

// A node added (forward puts it in) or removed (forward takes it out), with its
// descendants. While it keeps the records of a removal with media files, those
// files stay; they go with the step.
class NodeStep : public DocumentStep
{
public:
    // Made before the change: the addition of `node`, or its removal (with its
    // media files when `deleteFiles`); a removal then keeps what was taken out.
    NodeStep(ProjectDocument &document, NodeId node, bool addition, bool deleteFiles = false);
    ~NodeStep() override;
    void Keep(ProjectDocument::DetachedNode removed) { m_kept = std::move(removed); }

protected:
    void Apply(bool forward) override;

private:
    NodeId m_node;
    bool m_addition;
    bool m_deleteFiles;
    std::optional<ProjectDocument::DetachedNode> m_kept;
};

// An item added to its area (forward puts it in) or removed (forward takes it out),
// with the selected flags of the area's items before and after. A removal with
// `deleteFiles` deletes the item's media file when the step goes while it keeps
// the item.
class ItemStep : public DocumentStep
{
public:
    ItemStep(ProjectDocument &document, NodeId areaNode, size_t index, bool addition,
             std::vector<int> selectedBefore, std::unique_ptr<Item> removed = nullptr, bool deleteFiles = false);
    ~ItemStep() override;

protected:
    void Apply(bool forward) override;

private:
    NodeId m_areaNode;
    size_t m_index;
    bool m_addition;
    std::vector<int> m_selectedBefore;
    std::vector<int> m_selectedAfter;
    std::unique_ptr<Item> m_kept;
    bool m_deleteFiles;
};

// Two items of an area swapped.
class ItemMoveStep : public DocumentStep
{
public:
    ItemMoveStep(ProjectDocument &document, NodeId areaNode, size_t from, size_t to);

protected:
    void Apply(bool forward) override;

private:
    NodeId m_areaNode;
    size_t m_from;
    size_t m_to;
};

// A screen record before and after an EditScreen; its size is in display units at
// the zoom of the time.
class ScreenEditStep : public DocumentStep
{
public:
    ScreenEditStep(ProjectDocument &document, NodeId screenNode, Screen before, Screen after);

protected:
    void Apply(bool forward) override;

private:
    NodeId m_screenNode;
    int m_zoom;
    Screen m_before;
    Screen m_after;
};

// A program record before and after an EditProgram.
class ProgramEditStep : public DocumentStep
{
public:
    ProgramEditStep(ProjectDocument &document, NodeId programNode, Program before, Program after);

protected:
    void Apply(bool forward) override;

private:
    NodeId m_programNode;
    Program m_before;
    Program m_after;
};

// What an EditArea can change: the area's own fields and, with its rectangle,
// its items' extents. The rectangle is in display units at `zoom`.
struct AreaFields
{
    Rect rect;
    int zoom = 1;
    QString Name;
    qint32 Border = 0;
    quint8 Color = 0;
    quint8 MoveWay = 0;
    std::vector<Rect> itemRects;
    std::vector<Rect> visibleRects;

    static AreaFields Of(const Area &area, int zoom);
    bool operator==(const AreaFields &) const = default;
};

class AreaEditStep : public DocumentStep
{
public:
    AreaEditStep(ProjectDocument &document, NodeId areaNode, AreaFields before, AreaFields after);

protected:
    void Apply(bool forward) override;

private:
    NodeId m_areaNode;
    AreaFields m_before;
    AreaFields m_after;
};

// An item's property strings before and after an EditItem; the item reads its media
// file again and draws itself when they are put back. Consecutive edits of the same
// properties of one item (typing a text) are one step. A change that replaced the
// item's media file keeps the item as it was, whose file goes when the step goes
// while its change is in.
class ItemEditStep : public DocumentStep
{
public:
    ItemEditStep(ProjectDocument &document, const Item *item, QStringList before, QStringList after,
                 std::unique_ptr<Item> replaced = nullptr);
    ~ItemEditStep() override;

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void Apply(bool forward) override;

private:
    // The positions of the strings that differ between before and after.
    std::vector<int> ChangedPositions() const;

    const Item *m_item;
    QStringList m_before;
    QStringList m_after;
    std::unique_ptr<Item> m_replaced;
};

// A node's label (and its record's name) before and after.
class RenameStep : public DocumentStep
{
public:
    RenameStep(ProjectDocument &document, NodeId node, QString before, QString after);

protected:
    void Apply(bool forward) override;

private:
    NodeId m_node;
    QString m_before;
    QString m_after;
};
