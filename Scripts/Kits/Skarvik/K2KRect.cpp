/*
 * Does the arithmetic of half-open integer rectangles and registers the type with the script
 * runtime. The constructor and CreateFromMinSize go through Set, which takes four edges together
 * or zeroes them all. Clamp and Add write the edges directly and treat each axis on its own, so
 * their result can be empty on one axis and not on the other.
 */
#include "Scripts/Kits/Skarvik/K2KRect.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KRect::K2KRect(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    Set(minX, maxX, minY, maxY);
}

void K2KRect::Set(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    if (minX < maxX && minY < maxY)
    {
        MinX = minX;
        MaxX = maxX;
        MinY = minY;
        MaxY = maxY;
    }
    else
        Clear();
}

K2KRect K2KRect::CreateFromMinSize(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return K2KRect();
    // Position (2, 3) with width 4 and height 1 gives x 2 to 6 and y 3 to 4, the upper edges
    // excluded.
    return K2KRect(x, x + width, y, y + height);
}

K2KRect K2KRect::Clamp(const K2KRect& bounds, const K2KRect& rect)
{
    // Edges are clamped one by one, so a rectangle beside the bounds comes out empty on that axis
    // rather than all zero.
    // The engine's integer clamp: the lower bound is tested first, also for bounds given inverted.
    using QuarnEngine::Mathf;
    // Filled edge by edge, not through the constructor, which would zero the other axis as well
    // when one comes out empty. With bounds 0 to 10, a rect from 12 to 15 ends as 10 to 10 on that
    // axis.
    K2KRect result;
    result.MinX = Mathf::Clamp(rect.MinX, bounds.MinX, bounds.MaxX);
    result.MaxX = Mathf::Clamp(rect.MaxX, bounds.MinX, bounds.MaxX);
    result.MinY = Mathf::Clamp(rect.MinY, bounds.MinY, bounds.MaxY);
    result.MaxY = Mathf::Clamp(rect.MaxY, bounds.MinY, bounds.MaxY);
    return result;
}

void K2KRect::Add(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    // Equal edges mark an empty axis. Without this case the first pixel at x = 5 would widen 0 to
    // 0 into 0 to 6 instead of giving 5 to 6.
    if (MinX == MaxX)
    {
        MinX = minX;
        MaxX = maxX;
    }
    else
    {
        if (minX < MinX)
            MinX = minX;
        if (MaxX < maxX)
            MaxX = maxX;
    }
    if (MinY == MaxY)
    {
        MinY = minY;
        MaxY = maxY;
    }
    else
    {
        if (minY < MinY)
            MinY = minY;
        if (MaxY < maxY)
            MaxY = maxY;
    }
}

void K2KRect::Expand(int32_t amount)
{
    // Growing the zero rectangle by 1 would make it -1 to 1 on both axes and so count as set.
    if (!get_IsSet())
        return;
    MinX -= amount;
    MaxX += amount;
    MinY -= amount;
    MaxY += amount;
}

std::string K2KRect::ToString() const
{
    return "(MinX: " + std::to_string(MinX) + ", MaxX: " + std::to_string(MaxX) + ", MinY: " + std::to_string(MinY) +
           ", MaxY: " + std::to_string(MaxY) + ")";
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KRect, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KRect")
{
    using Skarvik::K2KRect;
    c.Field("MinX", &K2KRect::MinX).Field("MaxX", &K2KRect::MaxX).Field("MinY", &K2KRect::MinY).Field("MaxY", &K2KRect::MaxY);
    c.Constructor<int32_t, int32_t, int32_t, int32_t>();
    c.Method<&K2KRect::Set>("Set");
    c.Property<&K2KRect::get_IsSet>("IsSet").Property<&K2KRect::get_SizeX>("SizeX").Property<&K2KRect::get_SizeY>("SizeY");
    c.Property<&K2KRect::get_Area>("Area");
    c.Method<&K2KRect::CreateFromMinSize>("CreateFromMinSize").Method<&K2KRect::Clamp>("Clamp");
    // Add has three overloads, so a cast to the exact signature has to pick the one meant.
    c.Method<static_cast<void (K2KRect::*)(int32_t, int32_t)>(&K2KRect::Add)>("Add");
    c.Method<static_cast<void (K2KRect::*)(const K2KRect&)>(&K2KRect::Add)>("Add");
    c.Method<static_cast<void (K2KRect::*)(int32_t, int32_t, int32_t, int32_t)>(&K2KRect::Add)>("Add");
    c.Method<&K2KRect::Clear>("Clear").Method<&K2KRect::Expand>("Expand");
    c.Method<&K2KRect::ToString>("ToString");
}
