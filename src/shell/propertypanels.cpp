#include "shell/propertypanels.h"

#include "model/nodekind.h"
#include "model/projectdocument.h"
#include "shell/captioneditor.h"
#include "shell/animationpanel.h"
#include "shell/captionpanel.h"
#include "shell/datepanel.h"
#include "shell/dialpanel.h"
#include "shell/imagepanel.h"
#include "shell/lunarpanel.h"
#include "shell/programpanel.h"
#include "shell/screeninfopanel.h"
#include "shell/timingpanel.h"

#include <map>

namespace {

std::map<int, PropertyPanelFactory> &Registered()
{
    static std::map<int, PropertyPanelFactory> factories;
    return factories;
}

// A panel of one area kind that shows whichever area of its kind is selected.
template <typename Panel, int Kind, typename... Arguments>
QWidget *MakeFollowingPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
{
    auto *panel = new Panel(Arguments{Kind}..., document, messenger, parent);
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
    case KindSubtitle: return MakeFollowingPanel<CaptionPanel, KindSubtitle>;
    case KindPicture: return MakeFollowingPanel<ImagePanel, KindPicture, int>;
    case KindTable: return MakeFollowingPanel<ImagePanel, KindTable, int>;
    case KindAnimation: return MakeFollowingPanel<AnimationPanel, KindAnimation>;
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
