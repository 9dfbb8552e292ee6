#include "shell/propertypanels.h"

#include "model/nodekind.h"
#include "shell/programpanel.h"
#include "shell/screeninfopanel.h"

#include <map>

namespace {

std::map<int, PropertyPanelFactory> &Registered()
{
    static std::map<int, PropertyPanelFactory> factories;
    return factories;
}

// The panels that come with the editor, by node kind.
PropertyPanelFactory BuiltInPanelFactory(int kind)
{
    switch (kind) {
    case KindScreen: return MakePanel<ScreenInfoPanel>;
    case KindProgram: return MakePanel<ProgramPanel>;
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
