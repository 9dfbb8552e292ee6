#include "model/area.h"

CInfo *CArea::SelectedInfo() const
{
    for (const auto &info : Infos)
        if (info->selected)
            return info.get();
    return Infos.empty() ? nullptr : Infos.front().get();
}
