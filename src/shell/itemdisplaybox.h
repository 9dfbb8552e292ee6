#pragma once

#include "model/nodekind.h"

#include <QGroupBox>
#include <QPointer>

class CInfo;
class Messenger;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The "显示" group of the item panels: the selected item's display effect, speed and
// hold time, and the area's border, border colour and border movement. The border
// settings are written through the document (EditArea); a chosen effect, speed or
// hold time is signalled to the panel, which writes it to its selected item. Owned
// by its panel; does not own the document.
class ItemDisplayBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ItemDisplayBox(ProjectDocument *document, QWidget *parent = nullptr);

    // Shows the border settings of the area of `areaNode` (NoNode: none) with the
    // colours its screen offers, and the display settings of `item` (null: the
    // item's fields are disabled).
    void Show(NodeId areaNode, const CInfo *item);
    // Labels and lists from the language file (section MyBottomView/Common).
    void Retitle(const Messenger &messenger);

    QComboBox *effectList() const { return m_effect; }
    QComboBox *speedList() const { return m_speed; }
    QSpinBox *holdTimeField() const { return m_holdTime; }
    QCheckBox *borderBox() const { return m_border; }
    QComboBox *borderColourList() const { return m_borderColour; }
    QComboBox *borderMoveList() const { return m_borderMove; }

signals:
    void effectChosen(int effectCode);
    void speedChosen(int speed);
    // Already corrected to 0-255.
    void holdTimeChosen(int seconds);

private:
    QPointer<ProjectDocument> m_document;
    NodeId m_areaNode = NoNode;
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
