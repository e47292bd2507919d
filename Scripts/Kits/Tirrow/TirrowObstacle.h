#pragma once
#include <cstdint>
#include <optional>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tirrow/NavPolyMap.h"

namespace QuarnEngine
{
class Transform;
}

namespace Tirrow
{
// The collider kind an obstacle keeps.
enum class ObstacleShape : int32_t
{
    Polygon = 0,
    Box = 1,
};

#define TIRROW_OBSTACLE_FIELDS(FIELD)                                  \
    FIELD(public, bool, reverseWinding, false)                         \
    FIELD(public, ObstacleShape, shape, ObstacleShape::Polygon)        \
    FIELD(public, float, extraInflation, 0.0f)

// Marks its object's 2D collider as a hole in the scene's map. It registers with the map while enabled
// and, while the map tracks changes, asks for a regeneration when its transform moved, turned or
// scaled. Outside play (or untracked) it keeps a collider of the chosen shape instead.
class TirrowObstacle final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TirrowObstacle, TIRROW_OBSTACLE_FIELDS);
    static constexpr const char* kMenuPath = "Navigation/TirrowObstacle";

    TirrowObstacle();
    ~TirrowObstacle() override;

    scripting::Ref<QuarnEngine::Collider2D> get_obstacleCollider();
    // The polygon in collider-local space: the four corners of a box collider clockwise from the top
    // left, or a polygon collider's points (reversed with reverseWinding). None for other colliders.
    std::optional<PointList> GetLocalPoints();

    // Lifecycle.
    void Reset();
    void OnEnable();
    void OnDisable();
    void Update();

private:
    void RememberTransform(QuarnEngine::Transform& transform);
    void KeepColliderShape();

    QuarnEngine::Vector3 lastPosition;
    QuarnEngine::Quaternion lastRotation;
    QuarnEngine::Vector3 lastScale;
    scripting::Ref<QuarnEngine::Transform> transformCache;
    scripting::Ref<QuarnEngine::Collider2D> colliderCache;
};
} // namespace Tirrow
