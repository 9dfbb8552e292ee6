#pragma once

#include "model/item.h"

#include <QGroupBox>
#include <QPointer>

class Messenger;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
struct Area;

// The "显示" group of an area panel: the selected item's effect, speed and hold time
// (only where the kind has them) and the area's border, border colour (the indexes
// the screen's colour count offers) and border movement. Shows what SetTarget hands
// it; every change goes through the document (EditItem, with a new effect rendering
// the item again; EditArea). Owned by its panel; does not own the document.
class ItemDisplayBox : public QGroupBox
{
    Q_OBJECT
public:
    // withEffect: the effect, speed and hold time rows are shown.
    ItemDisplayBox(ProjectDocument *document, bool withEffect, QWidget *parent = nullptr);

    // Shows `item` of `area` (either may be null: the rows are then disabled), with
    // the border colours of the screen `context` describes; a new effect renders the item.
    void SetTarget(const Area *area, const Item *item, const RenderContext &context);
    // Labels and lists from section MyBottomView/Common of the language file.
    void Retitle(const Messenger &messenger);

    QComboBox *effectList() const { return m_effect; }
    QComboBox *speedList() const { return m_speed; }
    QSpinBox *holdTimeField() const { return m_holdTime; }
    QCheckBox *borderBox() const { return m_border; }
    QComboBox *borderColourList() const { return m_borderColour; }
    QComboBox *borderMoveList() const { return m_borderMove; }

private:
    template <typename Edit>
    void ChangeItem(Edit edit, bool render);
    template <typename Edit>
    void ChangeArea(Edit edit);

    QPointer<ProjectDocument> m_document;
    const Area *m_area = nullptr;
    const Item *m_item = nullptr;
    bool m_reading = false;

    QLabel *m_effectLabel = nullptr;
    QComboBox *m_effect = nullptr;
    QLabel *m_speedLabel = nullptr;
    QComboBox *m_speed = nullptr;
    QLabel *m_holdTimeLabel = nullptr;
    QSpinBox *m_holdTime = nullptr;
    QCheckBox *m_border = nullptr;
    QLabel *m_borderColourLabel = nullptr;
    QComboBox *m_borderColour = nullptr;
    QLabel *m_borderMoveLabel = nullptr;
    QComboBox *m_borderMove = nullptr;
};
