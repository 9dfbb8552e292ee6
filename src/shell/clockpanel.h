#pragma once

#include "shell/areapanel.h"

class QHBoxLayout;

// The common part of the property panels of the clock-like areas: dial (6), date and
// time (7), timing (9) and lunar calendar (10). Follows the selection to the area
// of its kind, shows the area's position and border (AreaPanel), and lets the panel
// change the area's selected item through the document: every change renders the
// item and, for date, timing and lunar areas when asked, fits the area to the
// content. The property pane owns the panel; it does not own the document or the
// messenger.
class ClockPanel : public AreaPanel
{
    Q_OBJECT
public:
    ClockPanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Re-reads the area and its selected item.
    void Refresh() override;

protected:
    // The row the derived panel puts its controls into, after position and border.
    QHBoxLayout *body() const { return m_body; }

    // Applies `edit` to the selected item (of class ItemKind) through the document and
    // renders it; with `fit` the area then takes the content's size. Shows the
    // records again afterwards.
    template <typename ItemKind, typename Edit>
    void ChangeItem(Edit edit, bool fit)
    {
        ChangeSelected<ItemKind>(edit, true, fit);
    }

    // Shows `item` (null: none) in the panel's own controls.
    virtual void ReadItem(const Item *item) = 0;

private:
    QHBoxLayout *m_body;
};
