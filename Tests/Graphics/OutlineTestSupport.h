#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/Graphics/OutlinePath.h"

// RGBA pixels from rows of text: '#' opaque, anything else transparent. Row r is y = r.
struct OutlineImage
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

inline OutlineImage MakeOutlineImage(const std::vector<const char*>& rows)
{
    OutlineImage image;
    image.height = static_cast<int>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<int>(std::strlen(rows[0]));
    for (const char* row : rows)
        for (int x = 0; x < image.width; ++x)
            image.pixels.insert(image.pixels.end(), {10, 20, 30, static_cast<uint8_t>(row[x] == '#' ? 255 : 0)});
    return image;
}

inline OutlinePoint Pt(float x, float y)
{
    OutlinePoint p = {};
    p.x = x;
    p.y = y;
    return p;
}

// Shoelace area; positive for counter-clockwise points with y up.
inline double SignedArea(const std::vector<OutlinePoint>& points)
{
    double twice = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& a = points[i];
        const OutlinePoint& b = points[(i + 1) % points.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return twice / 2.0;
}

// The points as (x, y) pairs, rotated so the smallest pair comes first: compares closed loops
// without depending on where they start.
inline std::vector<std::pair<float, float>> LoopFrom(const std::vector<OutlinePoint>& points)
{
    std::vector<std::pair<float, float>> loop;
    for (const OutlinePoint& p : points)
        loop.emplace_back(p.x, p.y);
    if (!loop.empty())
    {
        size_t smallest = 0;
        for (size_t i = 1; i < loop.size(); ++i)
            if (loop[i] < loop[smallest])
                smallest = i;
        std::rotate(loop.begin(), loop.begin() + static_cast<long>(smallest), loop.end());
    }
    return loop;
}

inline std::vector<std::pair<float, float>> Loop(std::initializer_list<std::pair<float, float>> points)
{
    std::vector<OutlinePoint> list;
    for (const auto& p : points)
        list.push_back(Pt(p.first, p.second));
    return LoopFrom(list);
}
