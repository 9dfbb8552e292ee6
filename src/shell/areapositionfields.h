#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QGroupBox>
#include <QPointer>

class Messenger;
class ProjectDocument;
class QLabel;
class QSpinBox;

// The position fields of an area panel: X, Y, width and height of the panel's area
// in LED dots, each with a spin button. A change moves or sizes the area through
// the document, kept inside the LED screen window and out of the program's border
// bands; widths below 16 and heights below 8 are ignored. X and width step by 8,
// Y and height by 1, and leaving X or width rounds it to the nearest multiple of 8.
// The fields follow the area whenever it changes elsewhere (drag, expansion,
// alignment). Owned by its panel; does not own the document.
class AreaPositionFields : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr int MinWidthDots = 16;
    static constexpr int MinHeightDots = 8;
    static constexpr int HorizontalStepDots = 8;

    AreaPositionFields(ProjectDocument *document, QWidget *parent = nullptr);

    // Shows the area of `areaNode` (NoNode: empty and disabled fields).
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    // Shows the area's rectangle divided by the zoom.
    void Refresh();
    // Labels from the language file (section MyBottomView/Common).
    void Retitle(const Messenger &messenger);

    // The arrow keys of the LED screen window: X changes by `dxDots`, Y by `dyDots`,
    // through the fields, so the rules above apply.
    void Nudge(int dxDots, int dyDots);

    QSpinBox *xField() const { return m_x; }
    QSpinBox *yField() const { return m_y; }
    QSpinBox *widthField() const { return m_width; }
    QSpinBox *heightField() const { return m_height; }

private:
    void ChangeX(int xDots);
    void ChangeY(int yDots);
    void ChangeWidth(int widthDots);
    void ChangeHeight(int heightDots);
    void ChangeSize(QSpinBox *field, int dots, int minimumDots, bool horizontal);
    void RoundField(QSpinBox *field);
    // Shows `dots` in `field` without treating it as an operator's change.
    void Show(QSpinBox *field, int dots);
    void Apply(const Rect &rect, bool rerender);
    bool BorderShown() const;

    QPointer<ProjectDocument> m_document;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    QLabel *m_xLabel;
    QLabel *m_yLabel;
    QLabel *m_widthLabel;
    QLabel *m_heightLabel;
    QSpinBox *m_x;
    QSpinBox *m_y;
    QSpinBox *m_width;
    QSpinBox *m_height;
};
