#pragma once

#include <QRgb>

// One flake of the snow effects; positions are frame dots. Owned by the EffectEngine.
struct Snowflake
{
    int x = 0;
    int y = 0;
    int homeX = 0;
    int size = 0;      // radius in dots, 0–2; also the fall per frame
    int sway = 0;      // how far x may wander from homeX, 0–20
    int direction = 1; // +1 or −1
    QRgb colour = 0xffff0000;
};
