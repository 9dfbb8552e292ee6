#pragma once

// The four edges of an area frame or a program border. Each edge has its own strip:
// the top and bottom strips run left to right, the left and right strips top to bottom.
enum class BorderSide { Top = 0, Bottom = 1, Left = 2, Right = 3 };

constexpr BorderSide AllBorderSides[4] = {BorderSide::Top, BorderSide::Bottom, BorderSide::Left, BorderSide::Right};

constexpr bool IsHorizontal(BorderSide side)
{
    return side == BorderSide::Top || side == BorderSide::Bottom;
}

// Where each edge's visible part starts along its strip, in LED dots.
struct StripOffsets
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    constexpr bool operator==(const StripOffsets &) const = default;
};
