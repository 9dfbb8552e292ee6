#pragma once

#include "model/info.h"
#include "model/nodekind.h"

#include <functional>

class AreaPositionFields;
class ProjectDocument;
class QWidget;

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
    // Whether OpenContentEditor opens a window of this editor; false where it does
    // nothing or only asks for a file.
    virtual bool hasEditorWindow() const { return false; }
};

// Colors and Pixels of the screen of `node`, for drawing the items of its areas.
RenderContext ScreenContextOf(const ProjectDocument &document, NodeId node);

// Wires an area panel to the document: `refresh` runs on every change of an item, an
// area, a screen or the zoom; `leave` when the shown area (`areaNode()`), its program
// or its screen is about to go, and when the project is cleared.
void FollowDocument(QWidget *panel, ProjectDocument *document, const std::function<void()> &refresh,
                    const std::function<NodeId()> &areaNode, const std::function<void()> &leave);
