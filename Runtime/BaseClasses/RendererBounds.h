#pragma once

struct AABB;
class Component;
class GameObject;
class Matrix4x4f;

// What the bounds helpers ask of a renderer component. The renderer classes install it with their
// code; without it no renderer can be asked, and the helpers answer as for a game object without one.
struct RendererBoundsAccess
{
    // The renderer's bounds in its own space and its world matrix, its stale transform data
    // refreshed first.
    void (*getLocalBounds)(Component& renderer, AABB& localBounds, Matrix4x4f& localToWorld) = nullptr;
    // The renderer's bounds in world space, its stale transform data refreshed first.
    void (*getWorldBounds)(Component& renderer, AABB& worldBounds) = nullptr;
};
void SetRendererBoundsAccess(const RendererBoundsAccess* access);

// The world bounds of the game object's first renderer. False, with the zero box, when there is no
// renderer or its extents are exactly zero. The second form answers the box alone.
bool GetRendererWorldBounds(GameObject& gameObject, AABB& out);
AABB GetRendererWorldBounds(GameObject& gameObject);

// The bounds of the game object's first renderer in the game object's own local space. False, with
// the zero box, when there is no renderer or its extents are exactly zero.
bool GetRendererBoundsInLocalSpace(GameObject& gameObject, AABB& out);
