/*
 * Maps node kinds to panel factories. Entries added with RegisterPropertyPanel come first;
 * otherwise a fixed switch gives the built-in panels. Subtitle, text, picture, table and animation
 * panels are built with MakeFollowingPanel, which calls FollowSelection right after construction;
 * the other built-in kinds use MakePanel. A kind with neither gives an empty function.
 */
#include "shell/propertypanels.h"

#include "model/nodekind.h"
#include "model/projectdocument.h"
#include "shell/animationpanel.h"
#include "shell/subtitleeditor.h"
#include "shell/subtitlepanel.h"
#include "shell/datepanel.h"
#include "shell/dialpanel.h"
#include "shell/picturepanel.h"
#include "shell/lunarpanel.h"
#include "shell/programpanel.h"
#include "shell/screeninfopanel.h"
#include "shell/textpanel.h"
#include "shell/timingpanel.h"

#include <map>

namespace {

std::map<int, PropertyPanelFactory> &Registered()
{
    // A function-local static exists on first use, so registering at start-up does not depend on
    // the order in which statics are initialised.
    static std::map<int, PropertyPanelFactory> factories;
    return factories;
}

// An area panel (of `Kind`) that starts on the selected area of its kind; it follows
// the selection itself from then on.
template <typename Panel, int Kind, typename... Arguments>
QWidget *MakeFollowingPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
{
    // `Arguments{Kind}...` puts one extra leading argument per listed type: PicturePanel gets
    // int{KindPicture} or int{KindTable} before the document, which lets one class serve both
    // kinds. With no types listed it adds nothing.
    auto *panel = new Panel(Arguments{Kind}..., document, messenger, parent);
    panel->FollowSelection();
    return panel;
}

// The panels that come with the editor, by node kind.
PropertyPanelFactory BuiltInPanelFactory(int kind)
{
    switch (kind) {
    case KindScreen: return MakePanel<ScreenInfoPanel>;
    case KindProgram: return MakePanel<ProgramPanel>;
    case KindSubtitle: return MakeFollowingPanel<SubtitlePanel, KindSubtitle>;
    case KindText: return MakeFollowingPanel<TextPanel, KindText>;
    case KindPicture: return MakeFollowingPanel<PicturePanel, KindPicture, int>;
    case KindTable: return MakeFollowingPanel<PicturePanel, KindTable, int>;
    case KindAnimation: return MakeFollowingPanel<AnimationPanel, KindAnimation>;
    case KindDial: return MakePanel<DialPanel>;
    case KindDate: return MakePanel<DatePanel>;
    case KindTiming: return MakePanel<TimingPanel>;
    case KindLunar: return MakePanel<LunarPanel>;
    // An empty function makes the pane show its empty page.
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
    // A registered but empty factory falls back to the built-in one.
    if (found != Registered().end() && found->second)
        return found->second;
    return BuiltInPanelFactory(kind);
}
