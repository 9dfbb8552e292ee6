#pragma once

class AreaPositionFields;

// What every area panel (kinds 2-10) offers the LED screen window besides being a
// property panel: its position fields, which the arrow keys go through, and its
// content editor, which a double click on the area opens. A panel class derives
// from QWidget and from this; the window finds it through the property pane.
class AreaPanel
{
public:
    virtual ~AreaPanel() = default;

    // The X, Y, width and height fields of the panel's area; never null.
    virtual AreaPositionFields *positionFields() const = 0;
    // Opens the editor of the area's content as the panel's own control would
    // (the subtitle panel: the editor of the selected subtitle). Kinds without a
    // content editor keep this default, which does nothing.
    virtual void OpenContentEditor() {}
};
