#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A rectangle: (x, y) is the minimum corner; width and height may be negative and are never
// corrected.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    constexpr Rect(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}
    static Rect FromMinMax(float xMin, float yMin, float xMax, float yMax);

    float get_x() const { return x; }
    void set_x(float value) { x = value; }
    float get_y() const { return y; }
    void set_y(float value) { y = value; }
    float get_width() const { return width; }
    void set_width(float value) { width = value; }
    float get_height() const { return height; }
    void set_height(float value) { height = value; }

    float get_xMin() const { return x; }
    float get_yMin() const { return y; }
    float get_xMax() const { return x + width; }
    float get_yMax() const { return y + height; }
    // Moving a minimum edge keeps the maximum edge where it is.
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value) { width = value - x; }
    void set_yMax(float value) { height = value - y; }

    Vector2 get_position() const { return Vector2(x, y); }
    Vector2 get_min() const { return Vector2(x, y); }
    Vector2 get_max() const { return Vector2(x + width, y + height); }
    Vector2 get_size() const { return Vector2(width, height); }
    Vector2 get_center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    void set_min(const Vector2& value);
    void set_max(const Vector2& value);

    // Minimum edges inside, maximum edges outside; z is ignored.
    bool Contains(const Vector2& point) const;
    bool Contains(const Vector3& point) const;

    // Exact on all four fields (NaN never equal).
    static bool OperatorEqual(const Rect& a, const Rect& b);
    static bool OperatorNotEqual(const Rect& a, const Rect& b) { return !OperatorEqual(a, b); }
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
};

inline bool operator==(const Rect& a, const Rect& b) { return Rect::OperatorEqual(a, b); }
inline bool operator!=(const Rect& a, const Rect& b) { return Rect::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
