#pragma once
#include <vector>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace System
{
class Random;
}

namespace Tessik
{
// The geometry behind tile placement: object bounds, bounds condensed onto doorway planes, the axis
// of a doorway's facing, aligning an object by one of its doorways, and joining two dungeons.
class DungeonGeometry final : public scripting::ScriptObject
{
public:
    // World bounds of the mesh and sprite renderers (sprites unless excluded) of the object and its
    // descendants; the empty bounds when it has none. Colliders take no part: the engine's colliders
    // report no world bounds yet.
    static QuarnEngine::Bounds CalculateObjectBounds(const scripting::Ref<QuarnEngine::GameObject>& object, bool includeInactive,
                                                     bool excludeSpriteBounds);
    // Every face that has an outward-facing doorway on it moved onto the doorway's plane.
    static QuarnEngine::Bounds CondenseBounds(const QuarnEngine::Bounds& bounds, const std::vector<scripting::Ref<Doorway>>& doorways);
    // The unit axis of the largest absolute component (x when none is strictly largest), signed.
    static QuarnEngine::Vector3 CardinalDirection(const QuarnEngine::Vector3& direction, float& sign);
    static QuarnEngine::Vector3 AbsoluteVector(const QuarnEngine::Vector3& vector);
    // Copies the source's components where the mask's are non-zero.
    static void SetMaskedComponents(QuarnEngine::Vector3& target, const QuarnEngine::Vector3& source, const QuarnEngine::Vector3& mask);
    // Moves and turns the object so that its doorway sits on the target doorway, facing it.
    static void AlignByDoorway(const scripting::Ref<QuarnEngine::Transform>& object, const scripting::Ref<QuarnEngine::Transform>& ownDoorway,
                               const scripting::Ref<QuarnEngine::Transform>& targetDoorway);
    // Moves dungeon A so that the end of its main path meets the start of B's, and joins the two.
    static void AttachDungeon(const scripting::Ref<GeneratedDungeon>& a, const scripting::Ref<GeneratedDungeon>& b, System::Random& random);
};
} // namespace Tessik
