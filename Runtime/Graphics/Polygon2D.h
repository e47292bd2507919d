#pragma once
#include <cstddef>
#include <vector>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Utilities/dynamic_array.h"

class GameObject;
class Sprite;

// The closed 2D outlines ("paths") a polygon collider holds, each a list of points in order around
// the outline. The collider rebuilds its shapes after changing them. Main thread.
class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D();

    // The list becomes one path holding a copy of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // Added paths are empty; paths past n are dropped. A negative count empties the list.
    void SetPathCount(int n);
    // Replaces the points of one path. Index 0 on an empty list makes the first path; any other index
    // out of range is reported and changes nothing.
    void SetPath(int index, const Path& path);
    // The sprite's outline paths (alpha tolerance, hole detection, detail), moved by the offset.
    void CreateFromSprite(Sprite& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail);

    void Clear() { m_Paths.clear(); }
    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[static_cast<size_t>(index)]; }
    // Points over all paths.
    size_t GetTotalPointCount() const;

private:
    std::vector<Path> m_Paths;
};

// The sprite a game object shows, for code below the renderers (a polygon collider fits its paths to
// it). The sprite renderer class installs the lookup when it starts and removes it at clean-up; without
// it no game object has a sprite.
using SpriteOfGameObjectLookup = Sprite* (*)(GameObject& gameObject);
void SetSpriteOfGameObjectLookup(SpriteOfGameObjectLookup lookup);
SpriteOfGameObjectLookup GetSpriteOfGameObjectLookup();
// The sprite of the game object's sprite renderer when its reference resolves; null otherwise.
Sprite* FindSpriteOfGameObject(GameObject& gameObject);
