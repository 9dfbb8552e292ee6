/*
 * Runs the owner's refill callback, if one is set, before the list opens.
 */
#include "shell/boardcountlist.h"

void BoardCountList::showPopup()
{
    if (m_refill)
        m_refill();
    QComboBox::showPopup();
}
