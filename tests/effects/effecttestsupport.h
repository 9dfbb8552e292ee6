#pragma once

#include "effects/effectengine.h"

#include "asciiimage.h"

#include <deque>
#include <string>
#include <vector>

// n copies of one row.
inline std::vector<std::string> Rows(int n, const std::string &row)
{
    return std::vector<std::string>(size_t(n), row);
}

// A random source that hands out scripted numbers in order (each must be below the
// bound asked for) and then zeros.
struct ScriptedRandom
{
    std::deque<int> values;
    std::vector<int> bounds; // every bound asked for, in order

    int operator()(int bound)
    {
        bounds.push_back(bound);
        if (values.empty())
            return 0;
        const int v = values.front();
        values.pop_front();
        return v;
    }
};
