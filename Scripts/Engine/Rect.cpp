/*
 * Builds rectangles from edges, moves edges, tests points, and compares, hashes and prints
 * rectangles, then registers the type for scripts. The only state is a corner and a size, so a
 * maximum edge is a sum worked out on demand, and each edge setter turns its argument into a new
 * width or height. Any direct write to x or y therefore shifts the far edge too, while the
 * minimum-edge setters compensate for it.
 */
#include "Scripts/Engine/Rect.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"

namespace QuarnEngine
{
Rect Rect::FromMinMax(float xMin, float yMin, float xMax, float yMax)
{
    return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

void Rect::set_xMin(float value)
{
    // The old x is needed to find the right edge, so the width is settled before x changes. With x
    // 2 and width 10, a value of 5 gives width 7 and x 5, and the edge stays at 12.
    width = (x + width) - value;
    x = value;
}

void Rect::set_yMin(float value)
{
    height = (y + height) - value;
    y = value;
}

void Rect::set_min(const Vector2& value)
{
    set_xMin(value.x);
    set_yMin(value.y);
}

void Rect::set_max(const Vector2& value)
{
    // Only the size changes, measured from the present corner. A value below the corner gives a
    // negative size.
    width = value.x - x;
    height = value.y - y;
}

bool Rect::Contains(const Vector2& point) const
{
    // A negative width or height leaves nothing inside: x 5 with width -3 would need a point at
    // least 5 and below 2.
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

bool Rect::Contains(const Vector3& point) const
{
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

bool Rect::OperatorEqual(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Rect::EqualsObject(const scripting::Value& other) const
{
    const Rect* r = detail::UnboxedAs<Rect>(other);
    // The null test must come first, because the field comparisons read through the pointer.
    return r != nullptr && detail::FloatEquals(x, r->x) && detail::FloatEquals(y, r->y) && detail::FloatEquals(width, r->width) &&
           detail::FloatEquals(height, r->height);
}

int32_t Rect::GetHashCode() const
{
    // The shifts differ per field so that equal values do not cancel. A plain XOR would give zero
    // for every rectangle whose x equals its width and whose y equals its height.
    return detail::FloatBits(x) ^ (detail::FloatBits(width) << 2) ^ (detail::FloatBits(y) >> 2) ^ (detail::FloatBits(height) >> 1);
}

std::string Rect::ToString() const
{
    return EngineString::Format("(x {0}, y {1}, w {2}, h {3})", {x, y, width, height});
}
} // namespace QuarnEngine

using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Rect, "QuarnEngine.dll", "QuarnEngine", "Rect")
{
    c.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
    c.Constructor<float, float, float, float>().Constructor<const Rect&>();
    c.Method<&Rect::FromMinMax>("FromMinMax");
    c.Method<&Rect::get_x>("get_x").Method<&Rect::set_x>("set_x").Method<&Rect::get_y>("get_y").Method<&Rect::set_y>("set_y");
    c.Method<&Rect::get_width>("get_width").Method<&Rect::set_width>("set_width");
    c.Method<&Rect::get_height>("get_height").Method<&Rect::set_height>("set_height");
    c.Property<&Rect::get_xMin, &Rect::set_xMin>("xMin").Property<&Rect::get_yMin, &Rect::set_yMin>("yMin");
    c.Property<&Rect::get_xMax, &Rect::set_xMax>("xMax").Property<&Rect::get_yMax, &Rect::set_yMax>("yMax");
    // Position, size and center are registered without a setter, so these properties are read-only
    // to scripts.
    c.Property<&Rect::get_position>("position").Property<&Rect::get_min, &Rect::set_min>("min");
    c.Property<&Rect::get_max, &Rect::set_max>("max").Property<&Rect::get_size>("size").Property<&Rect::get_center>("center");
    // The casts choose between the two overloads, which share one script name.
    c.Method<static_cast<bool (Rect::*)(const Vector2&) const>(&Rect::Contains)>("Contains");
    c.Method<static_cast<bool (Rect::*)(const Vector3&) const>(&Rect::Contains)>("Contains");
    c.Method<&Rect::OperatorEqual>("OperatorEqual").Method<&Rect::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Rect::EqualsObject>("EqualsObject").Method<&Rect::GetHashCode>("GetHashCode").Method<&Rect::ToString>("ToString");
}
