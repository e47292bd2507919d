/*
 * Looks up a game object's renderer and gets its bounds through an installed access table, in
 * world space or in the object's local space. A missing renderer, table or function, or bounds
 * with zero extent, give false and zero bounds.
 */
#include "Runtime/BaseClasses/RendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
const RendererBoundsAccess* g_RendererBoundsAccess = nullptr;
}

void SetRendererBoundsAccess(const RendererBoundsAccess* access) { g_RendererBoundsAccess = access; }

bool GetRendererWorldBounds(GameObject& gameObject, AABB& out)
{
    // Cleared first, so the overload that returns the bounds by value can ignore the answer and
    // still hand back zero bounds.
    out = AABBZero;
    Component* renderer = gameObject.FindComponentOfClass(ClassIDs::Renderer);
    if (renderer == nullptr || g_RendererBoundsAccess == nullptr || g_RendererBoundsAccess->getWorldBounds == nullptr)
        return false;
    AABB world;
    g_RendererBoundsAccess->getWorldBounds(*renderer, world);
    if (world.extent == Vector3f(0.0f, 0.0f, 0.0f))
        return false;
    out = world;
    return true;
}

AABB GetRendererWorldBounds(GameObject& gameObject)
{
    AABB bounds;
    GetRendererWorldBounds(gameObject, bounds);
    return bounds;
}

bool GetRendererBoundsInLocalSpace(GameObject& gameObject, AABB& out)
{
    out = AABBZero;
    Component* renderer = gameObject.FindComponentOfClass(ClassIDs::Renderer);
    Transform* transform = QueryTransform(gameObject);
    if (renderer == nullptr || transform == nullptr || g_RendererBoundsAccess == nullptr ||
        g_RendererBoundsAccess->getLocalBounds == nullptr)
        return false;
    AABB local;
    Matrix4x4f rendererToWorld;
    g_RendererBoundsAccess->getLocalBounds(*renderer, local, rendererToWorld);
    if (local.extent == Vector3f(0.0f, 0.0f, 0.0f))
        return false;
    // The product applies right to left: the renderer's space to world, then world to this
    // object's local space. The two spaces may differ, so the renderer's bounds can't be handed
    // out as they are.
    TransformAABB(local, transform->GetWorldToLocalMatrix() * rendererToWorld, out);
    return true;
}
