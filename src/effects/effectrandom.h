#pragma once

#include <QtGlobal>

// A small seeded pseudo-random generator (the classic C library recurrence), so that
// effects that scatter dots repeat exactly for the same seed. Owned by whoever draws.
class EffectRandom
{
public:
    explicit EffectRandom(quint32 seed = 1) : m_state(seed) {}

    void Seed(quint32 seed) { m_state = seed; }
    // A number 0 … 32767.
    int Next();
    // A number 0 … bound − 1; 0 when bound is not positive.
    int Below(int bound);

private:
    quint32 m_state;
};
