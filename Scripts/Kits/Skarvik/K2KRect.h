#pragma once
#include <cstdint>
#include <string>

namespace Skarvik
{
// An integer rectangle over a pixel grid: x in [MinX, MaxX), y in [MinY, MaxY). All zero is the empty
// rectangle; a rectangle counts as set only when it is empty on neither axis. Coordinates may be
// negative or beyond an image (trimming works with a one-pixel margin).
struct K2KRect
{
    int32_t MinX = 0;
    int32_t MaxX = 0;
    int32_t MinY = 0;
    int32_t MaxY = 0;

    K2KRect() = default;
    // Keeps the values only when minX < maxX and minY < maxY; otherwise all zero.
    K2KRect(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
    void Set(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);

    bool get_IsSet() const { return MinX != MaxX && MinY != MaxY; }
    int32_t get_SizeX() const { return MaxX - MinX; }
    int32_t get_SizeY() const { return MaxY - MinY; }
    int32_t get_Area() const { return get_SizeX() * get_SizeY(); }

    // (x, x + width, y, y + height); empty for a width or height of 0 or less.
    static K2KRect CreateFromMinSize(int32_t x, int32_t y, int32_t width, int32_t height);
    // Each edge of rect clamped into bounds on its axis; empty on an axis where rect lies outside.
    static K2KRect Clamp(const K2KRect& bounds, const K2KRect& rect);

    // Grows to include the pixel.
    void Add(int32_t x, int32_t y) { Add(x, x + 1, y, y + 1); }
    void Add(const K2KRect& other) { Add(other.MinX, other.MaxX, other.MinY, other.MaxY); }
    // Each axis on its own: an axis that is empty takes the given range as it is (even an empty or
    // inverted one); otherwise its range widens to cover the given one.
    void Add(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
    void Clear() { MinX = MaxX = MinY = MaxY = 0; }
    // Grows a set rectangle by the amount on every side; an empty one stays as it is.
    void Expand(int32_t amount);

    std::string ToString() const;
};
} // namespace Skarvik
