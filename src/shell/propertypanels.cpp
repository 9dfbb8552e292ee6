#include "shell/propertypanels.h"

#include "model/nodekind.h"
#include "model/projectdocument.h"
#include "shell/captioneditor.h"
#include "shell/captionpanel.h"
#include "shell/datepanel.h"
#include "shell/dialpanel.h"
#include "shell/lunarpanel.h"
#include "shell/programpanel.h"
#include "shell/screeninfopanel.h"
#include "shell/textpanel.h"
#include "shell/timingpanel.h"

#include <map>

namespace {

std::map<int, PropertyPanelFactory> &Registered()
{
    static std::map<int, PropertyPanelFactory> factories;
    return factories;
}

// An area panel shows whichever area of its kind is selected.
template <typename Panel, int Kind>
QWidget *MakeAreaPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
{
    auto *panel = new Panel(document, messenger, parent);
    const auto follow = [panel, document] {
        if (document->kind(document->selectedNode()) == Kind)
            panel->SetArea(document->selectedNode());
    };
    QObject::connect(document, &ProjectDocument::selectionChanged, panel, follow);
    follow();
    return panel;
}

// The panels that come with the editor, by node kind.
PropertyPanelFactory BuiltInPanelFactory(int kind)
{
    switch (kind) {
    case KindScreen: return MakePanel<ScreenInfoPanel>;
    case KindProgram: return MakePanel<ProgramPanel>;
    case KindSubtitle: return MakeAreaPanel<CaptionPanel, KindSubtitle>;
    case KindText: return MakeAreaPanel<TextPanel, KindText>;
    case KindDial: return MakePanel<DialPanel>;
    case KindDate: return MakePanel<DatePanel>;
    case KindTiming: return MakePanel<TimingPanel>;
    case KindLunar: return MakePanel<LunarPanel>;
    default: return {};
    }
}

} // namespace

void RegisterPropertyPanel(int kind, PropertyPanelFactory factory)
{
    Registered()[kind] = std::move(factory);
}

PropertyPanelFactory PropertyPanelFactoryFor(int kind)
{
    const auto found = Registered().find(kind);
    if (found != Registered().end() && found->second)
        return found->second;
    return BuiltInPanelFactory(kind);
}
