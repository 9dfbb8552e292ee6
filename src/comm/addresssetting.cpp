/*
 * Turns a configured address text into a host address, and refuses text that holds control
 * characters.
 */
#include "comm/addresssetting.h"

#include <algorithm>

QHostAddress AddressSetting(const QString &text)
{
    const bool control = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return control ? QHostAddress() : QHostAddress(text);
}
