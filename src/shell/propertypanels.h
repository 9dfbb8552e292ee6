#pragma once

#include <QWidget>

#include <functional>

class Messenger;
class ProjectDocument;

// The property pane's panels, one per node kind (0 screen, 1 program, 2-10 the
// area kinds). A panel is a QWidget built with the document and the messenger;
// the pane creates it the first time a node of its kind is selected and keeps it.
//
// What a panel does on its own: it reads the selected node's record
// (document->selectedNode(), CurrentProgram(), area(...)) when it is created and
// whenever the document emits selectionChanged or the change signals it cares
// about; it writes through the document (EditProgram, EditArea, EditItem, ...);
// it retitles its labels on Messenger::languageChanged. The pane additionally
// calls a slot or invokable `Refresh()` of the panel, when it has one, each time
// it is shown.
//
// To add a panel for a kind, add one line to BuiltInPanelFactory in
// propertypanels.cpp, e.g.
//     case KindSubtitle: return Make<SubtitlePanel>;
// or call RegisterPropertyPanel at start-up (tests use it too).
using PropertyPanelFactory = std::function<QWidget *(ProjectDocument *document, Messenger *messenger, QWidget *parent)>;

// Makes `factory` build the panel of `kind`, replacing any earlier registration.
void RegisterPropertyPanel(int kind, PropertyPanelFactory factory);
// The factory of `kind`: a registered one, else the built-in one, else none
// (the pane then shows an empty page).
PropertyPanelFactory PropertyPanelFactoryFor(int kind);

// The factory of a panel class constructed as Panel(document, messenger, parent).
template <typename Panel>
QWidget *MakePanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
{
    return new Panel(document, messenger, parent);
}
