/*
 * Finds an area's selected item, or else its first, through one template that serves both
 * SelectedInfo overloads with matching constness.
 */
#include "model/area.h"

namespace {

template <typename AreaType>
auto SelectedOf(AreaType &area) -> decltype(area.Infos.front().get())
{
    for (auto &info : area.Infos)
        if (info->selected)
            return info.get();
    return area.Infos.empty() ? nullptr : area.Infos.front().get();
}

} // namespace

const Item *Area::SelectedInfo() const
{
    return SelectedOf(*this);
}

Item *Area::SelectedInfo()
{
    return SelectedOf(*this);
}
