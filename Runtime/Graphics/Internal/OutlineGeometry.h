#pragma once
#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/OutlinePath.h"

// The eight neighbour directions of the outline code, by number: 0 (-1, 0), 1 (-1, -1), 2 (0, -1),
// 3 (1, -1), 4 (1, 0), 5 (1, 1), 6 (0, 1), 7 (-1, 1).
inline constexpr int kOutlineDirectionX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr int kOutlineDirectionY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The number of the direction given by the signs of (dx, dy); -1 when both are 0.
inline int OutlineDirectionNumber(float dx, float dy)
{
    const int sx = (dx > 0.0f) - (dx < 0.0f);
    const int sy = (dy > 0.0f) - (dy < 0.0f);
    // Indexed by (sy + 1) * 3 + (sx + 1).
    static constexpr int kBySigns[9] = {1, 2, 3, 0, -1, 4, 7, 6, 5};
    return kBySigns[(sy + 1) * 3 + (sx + 1)];
}

// Distance from p to the segment a-b, the projection clamped to the ends.
inline float DistanceToOutlineSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float lengthSq = abx * abx + aby * aby;
    float t = 0.0f;
    if (lengthSq > 0.0f)
        t = std::clamp((apx * abx + apy * aby) / lengthSq, 0.0f, 1.0f);
    const float dx = apx - abx * t, dy = apy - aby * t;
    return std::sqrt(dx * dx + dy * dy);
}
