/*
 * Supplies one obstacle's outline to the scene's map and keeps its collider in the chosen shape.
 * Enabling registers the obstacle with the current map and disabling removes it, while the outline
 * is built from the collider on request. In play with change tracking on, each update compares the
 * transform with the last remembered one and flags the map for regeneration; otherwise the update
 * checks the collider kind. The collider reference is cached and looked up again once it is no
 * longer alive.
 */
#include "Scripts/Kits/Tirrow/TirrowObstacle.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/Kits/Tirrow/TirrowAlive.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
using QuarnEngine::Vector2;
using scripting::Ref;

namespace
{

// Compares the exact class, so a collider derived from T does not match, and neither does a null
// or destroyed one. The static casts in GetLocalPoints rely on this check coming first.
template<class T>
bool IsExactly(QuarnEngine::Collider2D* collider)
{
    return IsAlive(collider) && collider->GetClass() == scripting::ClassOf<T>();
}
} // namespace

TirrowObstacle::TirrowObstacle() = default;
TirrowObstacle::~TirrowObstacle() = default;

Ref<QuarnEngine::Collider2D> TirrowObstacle::get_obstacleCollider()
{
    // A destroyed collider also fails this test, so a stale cache is replaced by a fresh lookup.
    // The result can still be null when the object has no collider.
    if (!IsAlive(colliderCache.Get()))
        colliderCache = get_gameObject()->GetComponent<QuarnEngine::Collider2D>();
    return colliderCache;
}

std::optional<PointList> TirrowObstacle::GetLocalPoints()
{
    Ref<QuarnEngine::Collider2D> collider = get_obstacleCollider();
    if (IsExactly<QuarnEngine::BoxCollider2D>(collider.Get()))
    {
        auto* box = static_cast<QuarnEngine::BoxCollider2D*>(collider.Get());
        const Vector2 o = box->get_offset();
        // Half the size is added to the offset on each axis: offset (1, 0) and size (4, 2) give
        // (-1, 1), (3, 1), (3, -1), (-1, -1). reverseWinding has no effect on a box.
        const Vector2 s = box->get_size();
        // Clockwise from the top left.
        return PointList{o + Vector2(-s.x, s.y) / 2.0f, o + Vector2(s.x, s.y) / 2.0f, o + Vector2(s.x, -s.y) / 2.0f,
                         o + Vector2(-s.x, -s.y) / 2.0f};
    }
    if (IsExactly<QuarnEngine::PolygonCollider2D>(collider.Get()))
    {
        Ref<QuarnEngine::Vector2Array> stored = static_cast<QuarnEngine::PolygonCollider2D*>(collider.Get())->get_points();
        PointList points;
        // A polygon collider without a point array yields an empty list, not nullopt, which is
        // kept for unsupported collider kinds.
        if (stored)
            points.assign(stored->begin(), stored->end());
        // Works on the copied list, so the collider's own points keep their order.
        if (reverseWinding)
            std::reverse(points.begin(), points.end());
        return points;
    }
    return std::nullopt;
}

void TirrowObstacle::Reset()
{
    Ref<QuarnEngine::GameObject> owner = get_gameObject();
    Ref<QuarnEngine::Collider2D> collider = get_obstacleCollider();
    if (!IsAlive(collider.Get()))
    {
        collider = owner->AddComponent<QuarnEngine::PolygonCollider2D>();
        colliderCache = collider;
    }
    // The shape follows the collider already present, so that KeepColliderShape does not replace
    // it on a later update. For another collider kind, shape stays as it was.
    if (IsExactly<QuarnEngine::PolygonCollider2D>(collider.Get()))
        shape = ObstacleShape::Polygon;
    else if (IsExactly<QuarnEngine::BoxCollider2D>(collider.Get()))
        shape = ObstacleShape::Box;
    if (IsAlive(collider.Get()))
        collider->set_isTrigger(true);
    // Sprite outlines run counter-clockwise; the map wants obstacles clockwise.
    if (IsAlive(owner->GetComponent<QuarnEngine::SpriteRenderer>().Get()))
        reverseWinding = true;
}

void TirrowObstacle::RememberTransform(QuarnEngine::Transform& transform)
{
    lastPosition = transform.get_position();
    lastRotation = transform.get_rotation();
    lastScale = transform.get_localScale();
}

void TirrowObstacle::OnEnable()
{
    if (Ref<Tirrow2D> map = Tirrow2D::get_current())
        map->AddObstacle(Ref<TirrowObstacle>(this));
    transformCache = get_transform();
    // Sets the baseline for Update; without it the first comparison would be against values from
    // before the obstacle was enabled.
    RememberTransform(*transformCache);
}

void TirrowObstacle::OnDisable()
{
    if (Ref<Tirrow2D> map = Tirrow2D::get_current())
        map->RemoveObstacle(Ref<TirrowObstacle>(this));
}

void TirrowObstacle::Update()
{
    if (QuarnEngine::Application::get_isPlaying())
    {
        Ref<Tirrow2D> map = Tirrow2D::get_current();
        if (map && map->trackObstacleChanges)
        {
            if (!transformCache)
                transformCache = get_transform();
            QuarnEngine::Transform& transform = *transformCache;
            // An exact comparison with the previous update. It only raises a request flag on the
            // map, so several obstacles moving in one frame set the same flag.
            if (transform.get_position() != lastPosition || transform.get_rotation() != lastRotation ||
                transform.get_localScale() != lastScale)
                map->set_regenerateRequested(true);
            RememberTransform(transform);
            // Leaves before the collider check: while changes are tracked in play, the collider
            // kind is not corrected.
            return;
        }
    }
    KeepColliderShape();
}

// Replaces the collider when its kind differs from shape. A missing collider, or one that is
// neither box nor polygon, counts as a mismatch too.
void TirrowObstacle::KeepColliderShape()
{
    Ref<QuarnEngine::Collider2D> collider = get_obstacleCollider();
    const bool wantPolygon = shape == ObstacleShape::Polygon;
    const bool fits = wantPolygon ? IsExactly<QuarnEngine::PolygonCollider2D>(collider.Get()) : IsExactly<QuarnEngine::BoxCollider2D>(collider.Get());
    if (fits)
        return;
    // The old collider goes before the new one is added, and the cache is then pointed at the new
    // one so that later calls do not see the destroyed one.
    if (IsAlive(collider.Get()))
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(collider.Get()), false);
    Ref<QuarnEngine::GameObject> owner = get_gameObject();
    if (wantPolygon)
        colliderCache = owner->AddComponent<QuarnEngine::PolygonCollider2D>();
    else
        colliderCache = owner->AddComponent<QuarnEngine::BoxCollider2D>();
}
} // namespace Tirrow

SCRIPT_REGISTER_CLASS(Tirrow::ObstacleShape, FsmStoredNames::kNavigation2DKit.assembly, FsmStoredNames::kNavigation2DKit.nameSpace, "ObstacleShape")
{
    using Tirrow::ObstacleShape;
    c.Item("Polygon", ObstacleShape::Polygon).Item("Box", ObstacleShape::Box);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tirrow::TirrowObstacle, FsmStoredNames::kNavigation2DKit, "TirrowObstacle", TIRROW_OBSTACLE_FIELDS)
{
    using Tirrow::TirrowObstacle;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(TirrowObstacle::kMenuPath);
    // Its per-frame step keeps the collider of the chosen shape while the scene is edited.
    c.ClassAttr<QuarnEngine::EditorScriptAttribute>();
    c.Property<&TirrowObstacle::get_obstacleCollider>("obstacleCollider");
    c.Method<&TirrowObstacle::Reset>("Reset");
    c.Method<&TirrowObstacle::OnEnable>("OnEnable");
    c.Method<&TirrowObstacle::OnDisable>("OnDisable");
    c.Method<&TirrowObstacle::Update>("Update");
}
