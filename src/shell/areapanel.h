#pragma once

#include "model/item.h"
#include "model/message.h"
#include "model/nodekind.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AreaPositionFields;
class ItemDisplayBox;
class Messenger;
class ProjectDocument;
struct Area;

// The base of the property panels of the areas (kinds 2-10): the area's position
// fields, which the arrow keys of the LED screen window go through; the "显示" group
// (the selected item's effect, speed and hold time where the kind has them, and the
// area border); and the content editor a double click on the area opens. A panel
// shows the area of its kind that SetArea names, re-reads the records whenever the
// document reports a change (Refresh) and writes only through the document. The
// property pane owns the panel; it does not own the document or the messenger.
class AreaPanel : public QWidget
{
    Q_OBJECT
public:
    int kind() const { return m_kind; }
    // Shows the area of `areaNode` (NoNode or an area of another kind: an empty
    // panel); an editor open for another area is closed.
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    // Shows the selected node when it is an area of the panel's kind (else re-reads
    // the area shown). Runs on every selection change.
    void FollowSelection();
    // Re-reads the area and its items.
    virtual void Refresh() = 0;
    // Labels and lists from the language file; without one the built-in Chinese
    // texts stay.
    void Retitle();

    // The X, Y, width and height fields of the panel's area; never null.
    AreaPositionFields *positionFields() const { return m_position; }
    ItemDisplayBox *displayBox() const { return m_display; }
    // Opens the editor of the area's content as the panel's own control would (the
    // subtitle panel: the editor of the selected subtitle). Kinds without a content
    // editor keep this default, which does nothing.
    virtual void OpenContentEditor() {}
    // Whether OpenContentEditor opens a window of this editor; false where it does
    // nothing or only asks for a file.
    virtual bool hasEditorWindow() const { return false; }

protected:
    // withEffect: the display group shows the effect, speed and hold time rows.
    AreaPanel(int kind, ProjectDocument *document, Messenger *messenger, bool withEffect, QWidget *parent);

    // Lays the panel out in a row: the position fields, `content` (stretched), the
    // display group.
    void SetUpLayout(QWidget *content);
    // The part of Refresh every panel shares: the position fields and the display
    // group for the area and `item` (null: the item rows are disabled).
    void ShowArea(const Item *item);
    // Retitles the panel's own controls; called with a loaded language only.
    virtual void RetitleControls(const Messenger &messenger) = 0;
    // Closes the panel's editor window, if any (the area shown changes).
    virtual void CloseEditor() {}

    // The panel's area when it is of the panel's kind, else null.
    const Area *area() const;
    // The area's selected item (the first when none is marked), or null.
    const Item *SelectedItem() const;
    // Colors and Pixels of the area's screen, for drawing its items.
    RenderContext ScreenContext() const;
    // Applies `edit` to the selected item (of class ItemKind) through the document; with
    // `render` the item is drawn again, with `fit` the area then takes the content's
    // size (date, timing and lunar areas: RefitAreaToContent); the two undo as one
    // step. Shows the records again afterwards.
    template <typename ItemKind = Item, typename Edit>
    void ChangeSelected(Edit edit, bool render, bool fit = false)
    {
        const auto *item = dynamic_cast<const ItemKind *>(SelectedItem());
        if (m_reading || !item)
            return;
        ApplyChange(item, [&edit](Item &changed) { edit(static_cast<ItemKind &>(changed)); }, render, fit);
    }
    void ApplyChange(const Item *item, const std::function<void(Item &)> &edit, bool render, bool fit = false);
    // Shows the Prompt message of `key` (nothing without a messenger).
    void ShowMessage(const QString &key, MessageStyle style = InformationBox) const;
    // Called at the end of every change ApplyChange made, with the item as the
    // document hands it over for changing: the Prompt key of what the operator is
    // told once the change is done (the timing panel's moved target), or an empty text.
    virtual QString TakePrompt(Item &) { return QString(); }

    ProjectDocument *const m_document;
    QPointer<Messenger> m_messenger;
    // True while the panel shows the records (control signals are no changes then).
    bool m_reading = false;

private:
    const int m_kind;
    NodeId m_areaNode = NoNode;
    AreaPositionFields *m_position;
    ItemDisplayBox *m_display;
};
