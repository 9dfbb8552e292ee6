#pragma once

#include "model/nodekind.h"

#include <QGroupBox>
#include <QPointer>

class Messenger;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QLabel;

// The area border settings of an area panel: "边框" on or off, its colour (the
// indexes the screen's colour count offers) and its movement. Reads the area when
// shown and writes through ProjectDocument::EditArea. Owned by its panel; does not
// own the document.
class AreaBorderBox : public QGroupBox
{
    Q_OBJECT
public:
    AreaBorderBox(ProjectDocument *document, QWidget *parent = nullptr);

    // Shows the area of `areaNode` (NoNode: disabled).
    void SetArea(NodeId areaNode);
    void Refresh();
    void Retitle(const Messenger &messenger);

    QCheckBox *borderBox() const { return m_border; }
    QComboBox *colourList() const { return m_colour; }
    QComboBox *moveList() const { return m_move; }

private:
    QPointer<ProjectDocument> m_document;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    QCheckBox *m_border;
    QLabel *m_colourLabel;
    QComboBox *m_colour;
    QLabel *m_moveLabel;
    QComboBox *m_move;
};

// Refills `list` with the colour swatches the screen's `colors` offers (Colors 0: red
// only; 1: red, green, yellow; 2: all seven) and selects `index` (clamped).
void FillColourList(QComboBox *list, int colors, int index);
