#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"

namespace Skarvik
{
using K2KPolygonColliderList = scripting::List<scripting::Ref<QuarnEngine::PolygonCollider2D>>;
using K2KEdgeColliderList = scripting::List<scripting::Ref<QuarnEngine::EdgeCollider2D>>;

// One block of a K2KPolygonCollider: one polygon collider with a path per outline.
class PolygonCell final : public scripting::ScriptObject
{
public:
    scripting::Ref<QuarnEngine::PolygonCollider2D> Collider;
    // Paths written in the current build.
    int32_t pathCount = 0;

    // The collider (when alive) goes to the spare list.
    void Clear(const scripting::Ref<K2KPolygonColliderList>& spare);
    // Writes the points as the next path, taking a collider from the spare list (or adding one to the
    // child) when the cell has none.
    void AddPath(const scripting::Ref<K2KPolygonColliderList>& spare, const scripting::Ref<QuarnEngine::GameObject>& child,
                 const scripting::Ref<QuarnEngine::Vector2Array>& points);
    // Drops the collider's paths beyond those written in this build.
    void TrimPaths();
    void UpdateColliderSettings(bool isTrigger, const scripting::Ref<QuarnEngine::PhysicsMaterial2D>& material);
};

// One block of a K2KEdgeCollider: an edge collider per outline.
class EdgeCell final : public scripting::ScriptObject
{
public:
    scripting::Ref<K2KEdgeColliderList> Colliders = K2KEdgeColliderList::New();

    void Clear(const scripting::Ref<K2KEdgeColliderList>& spare);
    void AddEdge(const scripting::Ref<K2KEdgeColliderList>& spare, const scripting::Ref<QuarnEngine::GameObject>& child,
                 const scripting::Ref<QuarnEngine::Vector2Array>& points);
    void UpdateColliderSettings(bool isTrigger, const scripting::Ref<QuarnEngine::PhysicsMaterial2D>& material);
};

// Turns one block of alpha bytes into outlines: a padded copy of the block, marching squares at
// alpha 128 with the crossings placed by linear interpolation, the crossings linked into outlines,
// each outline thinned and handed to a polygon collider as a path or to an edge collider of its own.
// Points are in alpha pixels: pixel (x, y) covers [x, x + 1] × [y, y + 1].
//
// A build is one grid call followed by one output call for the same block. The work state is static
// and reused, so the builder allocates little besides the point arrays; it is not reentrant. Main
// thread only.
class K2KColliderBuilder final
{
public:
    K2KColliderBuilder() = delete;

    // The work state's records, reused from build to build: a cell of the grid and a crossing of the
    // outline with a cell side.
    struct Cell;
    struct Crossing;

    // The block [minX, maxX) × [minY, maxY) inside a transparent frame: its outlines close.
    static void BuildPolygonGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t minX, int32_t maxX, int32_t minY,
                                 int32_t maxY);
    // The block with the first column and row of the next blocks, framed only where it meets the
    // image's edge: the chains of neighbouring blocks meet.
    static void BuildEdgeGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t minX, int32_t maxX,
                              int32_t minY, int32_t maxY);
    // detail below 1 removes corners whose turn is shallower than it (the cosine of the turn).
    static void BuildPolygonPaths(PolygonCell& cell, const scripting::Ref<K2KPolygonColliderList>& spare,
                                  const scripting::Ref<QuarnEngine::GameObject>& child, float detail);
    static void BuildEdgeColliders(EdgeCell& cell, const scripting::Ref<K2KEdgeColliderList>& spare,
                                   const scripting::Ref<QuarnEngine::GameObject>& child, float detail);
};
} // namespace Skarvik
