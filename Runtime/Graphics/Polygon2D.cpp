/*
 * Keeps the list of outline paths and fills it from point arrays, single paths or a sprite's
 * generated outline. SetPoints and CreateFromSprite replace the whole list, while SetPathCount and
 * SetPath edit it, so a path after the first needs SetPathCount before SetPath. The sprite lookup
 * is one global function pointer that lets this code find a sprite without knowing the renderer.
 */
#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Sprite.h"

namespace
{
SpriteOfGameObjectLookup g_SpriteOfGameObjectLookup = nullptr;
}

void SetSpriteOfGameObjectLookup(SpriteOfGameObjectLookup lookup) { g_SpriteOfGameObjectLookup = lookup; }

SpriteOfGameObjectLookup GetSpriteOfGameObjectLookup() { return g_SpriteOfGameObjectLookup; }

Sprite* FindSpriteOfGameObject(GameObject& gameObject)
{
    return g_SpriteOfGameObjectLookup != nullptr ? g_SpriteOfGameObjectLookup(gameObject) : nullptr;
}

Polygon2D::Polygon2D()
{
    const Vector2f square[] = {Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f)};
    SetPoints(square, 4);
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    m_Paths.clear();
    m_Paths.emplace_back();
    // With a count of 0 the list still holds one path, an empty one, and the pointer is not read.
    if (count != 0)
        m_Paths.back().assign(points, points + count);
}

// A negative count empties the list: taken as a size it would ask for billions of paths and exhaust
// memory.
void Polygon2D::SetPathCount(int n) { m_Paths.resize(n > 0 ? static_cast<size_t>(n) : 0); }

void Polygon2D::SetPath(int index, const Path& path)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    Path& target = m_Paths[static_cast<size_t>(index)];
    // Assigning a path to itself would read from the storage being overwritten.
    if (&target != &path)
        target.assign(path.begin(), path.end());
}

void Polygon2D::CreateFromSprite(Sprite& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail)
{
    // Cleared first, so a sprite without an outline leaves no paths.
    m_Paths.clear();
    std::vector<std::vector<Vector2f>> outline;
    sprite.GenerateOutline(alphaTolerance, (holeDetection & 1) != 0, outline, -1, detail);
    const bool moved = offset.x != 0.0f || offset.y != 0.0f;
    for (std::vector<Vector2f>& points : outline)
    {
        Path& path = m_Paths.emplace_back();
        path.assign(points.begin(), points.end());
        if (moved)
            for (Vector2f& point : path)
                point = Vector2f(point.x + offset.x, point.y + offset.y);
    }
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}
