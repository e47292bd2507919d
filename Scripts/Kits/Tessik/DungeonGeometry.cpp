/*
 * Measures objects in world space and lines doorways up, in static functions that keep no state
 * between calls. A box is gathered from an object's renderers and colliders, and condensing then
 * shifts its faces to the planes of the given doorways, using the cardinal axis of each doorway's
 * facing as a component mask. Alignment turns an object before it moves it, and attaching two
 * dungeons aligns the first before linking their doorways.
 */
#include "Scripts/Kits/Tessik/DungeonGeometry.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"

namespace Tessik
{
using QuarnEngine::Bounds;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

Bounds DungeonGeometry::CalculateObjectBounds(const scripting::Ref<QuarnEngine::GameObject>& object, bool includeInactive, bool excludeSpriteBounds)
{
    Bounds bounds;
    // Tells an untouched default box from one that already holds a part, since the default must
    // not be grown: its own region would end up in the result.
    bool taken = false;
    const auto take = [&bounds, &taken](const Bounds& part) {
        if (!taken)
            bounds = part;
        else
            bounds.GrowToInclude(part);
        taken = true;
    };
    const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Renderer>> renderers =
        object->GetComponentsInDescendants<QuarnEngine::Renderer>(includeInactive);
    for (const scripting::Ref<QuarnEngine::Renderer>& renderer : *renderers)
    {
        const bool mesh = scripting::RefCast<QuarnEngine::MeshRenderer>(renderer) != nullptr;
        const bool sprite = scripting::RefCast<QuarnEngine::SpriteRenderer>(renderer) != nullptr;
        // Renderers that are neither mesh nor sprite add nothing to the box.
        if (mesh || (sprite && !excludeSpriteBounds))
            take(renderer->get_bounds());
    }
    const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Collider>> colliders =
        object->GetComponentsInDescendants<QuarnEngine::Collider>(includeInactive);
    for (const scripting::Ref<QuarnEngine::Collider>& collider : *colliders)
        take(collider->get_bounds());
    return bounds;
}

Bounds DungeonGeometry::CondenseBounds(const Bounds& bounds, const std::vector<scripting::Ref<Doorway>>& doorways)
{
    // Works on the two corners, because moving one face of a centre-and-extents box would change
    // both values. With a centre of 0 and extents of 5 on z, a doorway at z = 4 facing +z sets
    // high.z to 4; low.z stays -5, so the size is 9 and the new centre -0.5.
    Vector3 low = bounds.center - bounds.extents;
    Vector3 high = bounds.center + bounds.extents;
    for (const scripting::Ref<Doorway>& doorway : doorways)
    {
        const scripting::Ref<QuarnEngine::Transform> t = doorway->get_transform();
        float sign = 0.0f;
        const Vector3 axis = CardinalDirection(t->get_forward(), sign);
        const Vector3 position = t->get_position();
        // A negative sign picks the low corner, so a doorway facing -x moves the low x face. When
        // two doorways face the same way, the later one in the list decides the face.
        SetMaskedComponents(sign < 0.0f ? low : high, position, axis);
    }
    const Vector3 size = high - low;
    return Bounds(low + size / 2.0f, size);
}

Vector3 DungeonGeometry::CardinalDirection(const Vector3& direction, float& sign)
{
    const float ax = std::fabs(direction.x);
    const float ay = std::fabs(direction.y);
    const float az = std::fabs(direction.z);
    // Strict comparisons make ties fall through to x: (1, 1, 0) gives +x. For (0.1, 0, -0.9) z
    // wins, with sign -1 and the axis (0, 0, -1).
    if (ay > ax && ay > az)
    {
        sign = direction.y / ay;
        return Vector3(0.0f, sign, 0.0f);
    }
    if (az > ax && az > ay)
    {
        sign = direction.z / az;
        return Vector3(0.0f, 0.0f, sign);
    }
    // x is the largest, or no component is strictly largest. A zero x would divide zero by zero:
    // such a direction faces no axis, and gets +x rather than a meaningless axis.
    sign = ax > 0.0f ? direction.x / ax : 1.0f;
    return Vector3(sign, 0.0f, 0.0f);
}

Vector3 DungeonGeometry::AbsoluteVector(const Vector3& vector)
{
    return Vector3(std::fabs(vector.x), std::fabs(vector.y), std::fabs(vector.z));
}

void DungeonGeometry::SetMaskedComponents(Vector3& target, const Vector3& source, const Vector3& mask)
{
    // Only zero or non-zero matters, not the mask's sign, so an axis of -1 selects the same
    // component as +1.
    if (mask.x != 0.0f)
        target.x = source.x;
    if (mask.y != 0.0f)
        target.y = source.y;
    if (mask.z != 0.0f)
        target.z = source.z;
}

void DungeonGeometry::AlignByDoorway(const scripting::Ref<QuarnEngine::Transform>& object, const scripting::Ref<QuarnEngine::Transform>& ownDoorway,
                                     const scripting::Ref<QuarnEngine::Transform>& targetDoorway)
{
    // The forward axis is negated so that the two doorways look at each other once aligned, while
    // up stays the target's.
    const Quaternion targetRotation = Quaternion::LookRotation(-targetDoorway->get_forward(), targetDoorway->get_up());
    // The doorway's rotation as seen from the object. Multiplying the target rotation by its
    // inverse gives the object rotation under which the doorway itself ends at targetRotation.
    const Quaternion relative = Quaternion::Inverse(object->get_rotation()) * ownDoorway->get_rotation();
    object->set_rotation(targetRotation * Quaternion::Inverse(relative));
    // Measured after the turn, because turning the object swings its doorway to a new place. If
    // the doorway then stands 3 along x from the object and the target is at x = 10, the object
    // goes to x = 7.
    const Vector3 offset = ownDoorway->get_position() - object->get_position();
    object->set_position(targetDoorway->get_position() - offset);
}

void DungeonGeometry::AttachDungeon(const scripting::Ref<GeneratedDungeon>& a, const scripting::Ref<GeneratedDungeon>& b, System::Random& random)
{
    const scripting::Ref<TileList>& aPath = a->MainPathTiles;
    const scripting::Ref<TileList>& bPath = b->MainPathTiles;
    // Both doorways are taken before they are linked, since MakeConnection removes them from the
    // unconnected lists. The last tile of A's path and the first of B's must each have an
    // unconnected doorway, and the first one listed is used.
    const scripting::Ref<Doorway> doorwayA = aPath->Get(aPath->Count() - 1)->Placement->UnconnectedDoorways->Get(0);
    const scripting::Ref<Doorway> doorwayB = bPath->Get(0)->Placement->UnconnectedDoorways->Get(0);
    AlignByDoorway(a->get_gameObject()->get_transform(), doorwayA->get_transform(), doorwayB->get_transform());
    b->MakeConnection(doorwayA, doorwayB, random);
    for (const scripting::Ref<Doorway>& doorway : {doorwayA, doorwayB})
        for (const scripting::Ref<QuarnEngine::GameObject>& object : *doorway->NotInUseObjects)
            TessikUtil::DestroyObject(object);
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::DungeonGeometry, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "DungeonGeometry")
{
    using Tessik::DungeonGeometry;
    c.Method<&DungeonGeometry::AbsoluteVector>("AbsoluteVector");
    c.Method<&DungeonGeometry::AlignByDoorway>("AlignByDoorway");
}
