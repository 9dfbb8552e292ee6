#include "model/area.h"

namespace {

template <typename Area>
auto SelectedOf(Area &area) -> decltype(area.Infos.front().get())
{
    for (auto &info : area.Infos)
        if (info->selected)
            return info.get();
    return area.Infos.empty() ? nullptr : area.Infos.front().get();
}

} // namespace

const CInfo *CArea::SelectedInfo() const
{
    return SelectedOf(*this);
}

CInfo *CArea::SelectedInfo()
{
    return SelectedOf(*this);
}
