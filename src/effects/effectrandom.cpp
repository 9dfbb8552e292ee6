/*
 * Advances a linear congruential state and returns its bits 16–30, so 0 … 32767.
 */
#include "effects/effectrandom.h"

int EffectRandom::Next()
{
    m_state = m_state * 1103515245u + 12345u;
    return int((m_state >> 16) & 0x7fffu);
}

int EffectRandom::Below(int bound)
{
    if (bound <= 0)
        return 0;
    return Next() % bound;
}
