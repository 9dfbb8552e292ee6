#pragma once

#include "model/info.h"
#include "model/nodekind.h"
#include "shell/areapanel.h"

#include <QPointer>
#include <QWidget>

class AreaBorderBox;
class AreaPositionFields;
class Messenger;
class ProjectDocument;
class QHBoxLayout;
struct CArea;

// The common part of the property panels of the clock-like areas: dial (6), date and
// time (7), timing (9) and lunar calendar (10). Follows the selection to the area
// of its kind, shows the area's position and border, and lets the panel change the
// area's selected item through the document: every change renders the item and,
// for date, timing and lunar areas when asked, fits the area to the content. The
// property pane owns the panel; it does not own the document or the messenger.
class ClockPanel : public QWidget, public AreaPanel
{
    Q_OBJECT
public:
    ClockPanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    // Shows the area of `areaNode` (NoNode or another kind: an empty, disabled panel).
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }

    AreaPositionFields *positionFields() const override { return m_position; }
    AreaBorderBox *borderBox() const { return m_border; }

public slots:
    // Re-reads the area and its selected item.
    void Refresh();
    // Labels and lists from the language file.
    void Retitle();

protected:
    CArea *area() const;
    // The area's selected item, or null.
    CInfo *selectedItem() const;
    // Colors and Pixels of the area's screen.
    RenderContext ScreenContext() const;
    ProjectDocument *document() const { return m_document; }
    Messenger *messenger() const;
    // True while the panel shows the records (control signals are not changes then).
    bool reading() const { return m_reading; }
    // The row the derived panel puts its controls into, after position and border.
    QHBoxLayout *body() const { return m_body; }

    // Applies `edit` to the selected item (of class Item) through the document and
    // renders it; with `fit` the area then takes the content's size. Shows the
    // records again afterwards.
    template <typename Item, typename Edit>
    void ChangeItem(Edit edit, bool fit)
    {
        auto *item = dynamic_cast<Item *>(selectedItem());
        if (m_reading || !item)
            return;
        ApplyChange(item, [&edit](CInfo &i) { edit(static_cast<Item &>(i)); }, fit);
    }

    // Shows the selected area when it is of the panel's kind. The derived panel's
    // constructor calls it once its controls exist; then every selection change.
    void FollowSelection();

    // Shows `item` (null: none) in the panel's own controls.
    virtual void ReadItem(const CInfo *item) = 0;
    // Retitles the panel's own controls; called with a loaded language only.
    virtual void RetitleControls(const Messenger &messenger) = 0;
    // Called after every rendering change of the panel (the timing panel reports a
    // moved target here).
    virtual void AfterChange(CInfo &) {}

private:
    void ApplyChange(CInfo *item, const std::function<void(CInfo &)> &edit, bool fit);

    const int m_kind;
    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    AreaPositionFields *m_position;
    AreaBorderBox *m_border;
    QHBoxLayout *m_body;
};
