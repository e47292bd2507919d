/*
 * Measures tile prefabs for placement and records the tiles that get placed. A TileTemplate
 * measures its prefab into a separate shell object with a box collider and doorway markers; moving
 * the shell tries a pose, and GetShellWorldBounds answers for wherever it stands. A TilePlacement
 * instantiates the prefab and takes its first bounds from that shell, so the shell has to be posed
 * beforehand. Both gather doorways through DoorwaysOf, and the random picks return an index into
 * the full doorway list, not into the filtered one they drew from.
 */
#include "Scripts/Kits/Tessik/TilePlacement.h"

#include <algorithm>
#include <vector>

#include <limits>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGeometry.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/Tile.h"

namespace Tessik
{
namespace
{
std::vector<scripting::Ref<Doorway>> DoorwaysOf(const scripting::Ref<QuarnEngine::GameObject>& object)
{
    const scripting::Ref<QuarnEngine::ComponentArray<Doorway>> found = object->GetComponentsInDescendants<Doorway>(true);
    return std::vector<scripting::Ref<Doorway>>(found->begin(), found->end());
}
// The box around the points of one extra-bounds component, in the prefab root's space turned
// into world space as the root transform maps it.
QuarnEngine::Bounds TessikExtraBoxOf(const scripting::Ref<QuarnEngine::Component>& component, const scripting::ScriptField* field,
                                     const scripting::Ref<QuarnEngine::Transform>& root)
{
    const scripting::Value value = field != nullptr ? field->GetValue(scripting::Value(component)) : scripting::Value();
    auto* points = dynamic_cast<scripting::Array<QuarnEngine::Vector3>*>(value.GetObject());
    // Any value other than a Vector3 array ends here, a null object included, because the loop
    // below dereferences points unchecked.
    if (points == nullptr)
        scripting::detail::ThrowInvalidCast(value, scripting::ClassOf<scripting::Array<QuarnEngine::Vector3>>());
    // The corners start inverted so that the first point replaces both. The low start is the
    // negated maximum for high because numeric_limits<float>::min() is the smallest positive
    // float, not the lowest one.
    constexpr float kLarge = std::numeric_limits<float>::max();
    QuarnEngine::Vector3 low(kLarge, kLarge, kLarge);
    QuarnEngine::Vector3 high(-kLarge, -kLarge, -kLarge);
    for (const QuarnEngine::Vector3& point : *points)
    {
        low = QuarnEngine::Vector3::Min(low, point);
        high = QuarnEngine::Vector3::Max(high, point);
    }
    // With an unrotated, unscaled root at the origin, corners (0,0,0) and (2,4,6) give the size
    // (2,4,6) and the centre (1,2,3).
    const QuarnEngine::Vector3 size = root->TransformDirection(high - low);
    return QuarnEngine::Bounds(root->TransformPoint(low) + size / 2.0f, size);
}
} // namespace

// The result is static, so one successful search serves all templates. Bounds calculated before
// the type was found lack the extra boxes until RecalculateBounds runs again.
void TileTemplate::FindExtraBoundsType()
{
    if (ExtraBoundsType != nullptr)
        return;
    for (const scripting::Assembly* assembly : scripting::ScriptRegistry::Get().GetAssemblies())
    {
        if (assembly == nullptr || assembly->GetName().find(kExtraBoundsAssemblyText) == std::string::npos)
            continue;
        // A matching assembly without the class leaves the pointer null, and the search goes on
        // with the next assembly.
        ExtraBoundsType = assembly->GetClass(kExtraBoundsNamespace, kExtraBoundsTypeName);
        if (ExtraBoundsType != nullptr)
            return;
    }
}

// The order of steps matters: the prefab is put at the origin, its doorways are scanned, the
// markers copy their poses, and the bounds come last because they need both Doorways and
// CollisionShell. The parameter has been moved from, so the body reads the member Prefab.
TileTemplate::TileTemplate(scripting::Ref<QuarnEngine::GameObject> prefab, bool excludeSpriteBounds)
    : DoorwayMarkers(GameObjectList::New()), Doorways(DoorwayList::New()), Prefab(std::move(prefab))
{
    // Such a template keeps a null CollisionShell. ChooseDoorway still answers false on it, but
    // RecalculateBounds and GetShellWorldBounds dereference the shell and need a prefab.
    if (!QuarnEngine::Object::OperatorBool(Prefab))
        return;
    CollisionShell = QuarnEngine::GameObject::New(Prefab->get_name() + kShellSuffix);
    const scripting::Ref<QuarnEngine::Transform> root = Prefab->get_transform();
    // This moves the prefab object itself and does not put it back. At the origin and unrotated,
    // the world poses read below can serve as shell-space poses.
    root->set_position(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    root->set_rotation(QuarnEngine::Quaternion::get_identity());
    ScanDoorways();
    const scripting::Ref<QuarnEngine::Transform> shell = CollisionShell->get_transform();
    // Markers are added in the order of Doorways, so an index from ChooseDoorway selects the
    // matching marker too.
    for (const scripting::Ref<Doorway>& doorway : *Doorways)
    {
        scripting::Ref<QuarnEngine::GameObject> marker = QuarnEngine::GameObject::New(kMarkerName);
        const scripting::Ref<QuarnEngine::Transform> markerTransform = marker->get_transform();
        const scripting::Ref<QuarnEngine::Transform> doorwayTransform = doorway->get_transform();
        markerTransform->set_position(doorwayTransform->get_position());
        markerTransform->set_rotation(doorwayTransform->get_rotation());
        markerTransform->SetParent(shell, true);
        DoorwayMarkers->Add(marker);
    }
    RecalculateBounds(excludeSpriteBounds);
}

TileTemplate::~TileTemplate() = default;

// Clearing first keeps a repeated scan from doubling the entries. Sockets 1, 1 and 2 give three
// Doorways but only {1, 2} in Sockets. The markers are not rebuilt, so they follow the doorways
// found at construction.
void TileTemplate::ScanDoorways()
{
    Sockets.clear();
    Doorways->Clear();
    for (const scripting::Ref<Doorway>& doorway : DoorwaysOf(Prefab))
    {
        Doorways->Add(doorway);
        Sockets.insert(doorway->Socket);
    }
}

void TileTemplate::RecalculateBounds(bool excludeSpriteBounds)
{
    QuarnEngine::Bounds bounds = DungeonGeometry::CalculateObjectBounds(Prefab, true, excludeSpriteBounds);
    if (const scripting::ScriptClass* extraType = ExtraBoundsType)
    {
        const scripting::ScriptField* field = extraType->GetField(kExtraBoundsFieldName);
        const scripting::Ref<QuarnEngine::Transform> root = Prefab->get_transform();
        // Passing false leaves inactive extra volumes out, whereas DoorwaysOf passes true and
        // takes inactive doorways.
        const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>> extras = Prefab->GetComponentsInDescendants(extraType, false);
        for (const scripting::Ref<QuarnEngine::Component>& extra : *extras)
            bounds.GrowToInclude(TessikExtraBoxOf(extra, field, root));
    }
    bounds = DungeonGeometry::CondenseBounds(bounds, Doorways->Items());
    // Tiles that merely touch should not count as overlapping. A side of 10 becomes 9.9, which
    // pulls each face in by 0.05, so two such tiles set face to face keep a gap of 0.1.
    bounds.set_size(bounds.get_size() * 0.99f);
    ShellBounds = bounds;
    HasShellBounds = true;
    // A second recalculation resizes the shell's box instead of adding one more. Added again, the boxes
    // would stack, and IsCollidingWithAnyTile, which reads the shell's first box collider, would keep
    // testing the first, stale bounds: tiles would be placed into one another, or refused where they
    // fit.
    scripting::Ref<QuarnEngine::BoxCollider> box = CollisionShell->GetComponent<QuarnEngine::BoxCollider>();
    if (!QuarnEngine::Object::OperatorBool(box))
        box = CollisionShell->AddComponent<QuarnEngine::BoxCollider>();
    box->set_center(bounds.center);
    box->set_size(bounds.get_size());
}

// The result is the axis-aligned box around the transformed corners, so a turned shell can get a
// larger box than its own: a 2 by 2 footprint turned by 45 degrees measures about 2.83 each way.
QuarnEngine::Bounds TileTemplate::GetShellWorldBounds() const
{
    const scripting::Ref<QuarnEngine::Transform> shell = CollisionShell->get_transform();
    // The shell's box collider is the shape tested; a template without one answers its kept box.
    QuarnEngine::Bounds local = ShellBounds;
    const scripting::Ref<QuarnEngine::BoxCollider> box = CollisionShell->GetComponent<QuarnEngine::BoxCollider>();
    if (QuarnEngine::Object::OperatorBool(box))
        local = QuarnEngine::Bounds(box->get_center(), box->get_size());
    const QuarnEngine::Vector3 low = local.get_min();
    const QuarnEngine::Vector3 high = local.get_max();
    QuarnEngine::Bounds world;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each bit of corner selects low or high on one axis: corner 5, binary 101, takes high x,
        // low y and high z. This local is a single point and hides the box of the same name, whose
        // extremes were read before the loop.
        const QuarnEngine::Vector3 local((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                                         (corner & 4) != 0 ? high.z : low.z);
        const QuarnEngine::Vector3 point = shell->TransformPoint(local);
        // Starting from the first corner keeps the contents of a default box out of the result.
        if (corner == 0)
            world = QuarnEngine::Bounds(point, QuarnEngine::Vector3());
        else
            world.GrowToInclude(point);
    }
    return world;
}

bool TileTemplate::ChooseDoorway(System::Random& random, std::optional<int32_t> socket, std::optional<QuarnEngine::Vector3> facing,
                                 int32_t& index, scripting::Ref<Doorway>& doorway) const
{
    // Both outputs are reset first, so a false return never leaves the caller's earlier values in
    // place.
    index = -1;
    doorway = nullptr;
    std::vector<scripting::Ref<Doorway>> candidates;
    for (const scripting::Ref<Doorway>& candidate : *Doorways)
    {
        if (socket && candidate->Socket != *socket)
            continue;
        // The prefab was left unrotated by the constructor, so facing is compared in the prefab's
        // own space.
        if (facing && !(candidate->get_transform()->get_forward() == *facing))
            continue;
        candidates.push_back(candidate);
    }
    // Leaving before the draw means that a failed choice does not advance the random sequence.
    if (candidates.empty())
        return false;
    // The upper bound of Next is exclusive. With sockets 1, 2, 2 and socket 2 asked for, a draw of
    // 1 takes the second candidate, and index becomes 2, its place in Doorways.
    doorway = candidates[static_cast<size_t>(random.Next(0, static_cast<int32_t>(candidates.size())))];
    index = Doorways->IndexOf(doorway);
    return true;
}

TilePlacement::TilePlacement(const scripting::Ref<TileTemplate>& tileTemplate, bool isOnMainPath, scripting::Ref<PathArchetype> archetype,
                             scripting::Ref<TileSet> tileSet, scripting::Ref<GeneratedDungeon> dungeon)
    : ConnectedDoorways(DoorwayList::New()), UnconnectedDoorways(DoorwayList::New()), AllDoorways(DoorwayList::New())
{
    Root = QuarnEngine::Object::Instantiate(tileTemplate->Prefab);
    // This is the shell's pose at this moment; moving the shell later does not change the stored
    // bounds.
    Bounds = tileTemplate->GetShellWorldBounds();
    IsOnMainPath = isOnMainPath;
    Tile = Root->GetComponent<Tessik::Tile>();
    if (!QuarnEngine::Object::OperatorBool(Tile))
        Tile = Root->AddComponent<Tessik::Tile>();
    Tile->Archetype = std::move(archetype);
    Tile->TileSet = std::move(tileSet);
    // Copied rather than moved, because the loop below still hands dungeon to each doorway.
    Tile->Dungeon = dungeon;
    for (const scripting::Ref<Doorway>& doorway : DoorwaysOf(Root))
    {
        doorway->Dungeon = dungeon;
        doorway->Tile = Tile;
        AllDoorways->Add(doorway);
        UnconnectedDoorways->Add(doorway);
    }
    Root->SetActive(false);
    // Last, once nothing can throw: the tile's reference keeps this record alive, and taken before a
    // failure further up it would point at the record that the failed construction frees.
    Tile->Placement = scripting::Ref<TilePlacement>(this);
}

TilePlacement::~TilePlacement() = default;

scripting::Ref<Doorway> TilePlacement::PickExitDoorway(System::Random& random, bool unconnectedOnly,
                                                       const scripting::Ref<PathArchetype>& archetype) const
{
    const float chance = archetype ? archetype->StraightenChance : 0.0f;
    const double r = random.NextDouble();
    // NextDouble lies in [0, 1), so a chance of 0, which a null archetype also gives, never
    // straightens, and a chance of 1 always passes this test.
    if (IsOnMainPath && r < chance && ConnectedDoorways->Count() == 1)
    {
        // If the connected doorway faces (0,0,-1), the exit sought faces (0,0,1), straight across
        // the tile.
        const QuarnEngine::Vector3 opposite = -ConnectedDoorways->Get(0)->get_transform()->get_forward();
        // Without a doorway facing that way, control falls through to the random pick below.
        for (const scripting::Ref<Doorway>& doorway : *UnconnectedDoorways)
            if (doorway->get_transform()->get_forward() == opposite)
                return doorway;
    }
    const int32_t index = PickRandomDoorwayIndex(random, unconnectedOnly);
    return index == -1 ? nullptr : AllDoorways->Get(index);
}

int32_t TilePlacement::PickRandomDoorwayIndex(System::Random& random, bool unconnectedOnly) const
{
    const scripting::Ref<DoorwayList>& list = unconnectedOnly ? UnconnectedDoorways : AllDoorways;
    if (list->Count() == 0)
        return -1;
    // The draw is mapped back to AllDoorways, so the index means the same in both modes: with A,
    // B, C in all and B, C unconnected, drawing 0 picks B and returns 1.
    return AllDoorways->IndexOf(list->Get(random.Next(0, list->Count())));
}

// Measures the instance itself and replaces the box taken from the shell; extra-bounds components
// are not added here.
void TilePlacement::RecalculateBounds(bool excludeSpriteBounds)
{
    Bounds = DungeonGeometry::CondenseBounds(DungeonGeometry::CalculateObjectBounds(Root, true, excludeSpriteBounds), AllDoorways->Items());
}
} // namespace Tessik

// Sockets, ShellBounds and HasShellBounds are not registered, so they stay on the C++ side.
SCRIPT_REGISTER_CLASS(Tessik::TileTemplate, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TileTemplate")
{
    using Tessik::TileTemplate;
    c.Field("DoorwayMarkers", &TileTemplate::DoorwayMarkers);
    c.Field("Doorways", &TileTemplate::Doorways);
    c.Field("Prefab", &TileTemplate::Prefab);
    c.Field("CollisionShell", &TileTemplate::CollisionShell);
}

SCRIPT_REGISTER_CLASS(Tessik::TilePlacement, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TilePlacement")
{
    using Tessik::TilePlacement;
    c.Field("ConnectedDoorways", &TilePlacement::ConnectedDoorways);
    c.Field("UnconnectedDoorways", &TilePlacement::UnconnectedDoorways);
    c.Field("AllDoorways", &TilePlacement::AllDoorways);
    c.Field("PathDepth", &TilePlacement::PathDepth);
    c.Field("NormalizedPathDepth", &TilePlacement::NormalizedPathDepth);
    c.Field("BranchDepth", &TilePlacement::BranchDepth);
    c.Field("NormalizedBranchDepth", &TilePlacement::NormalizedBranchDepth);
    c.Field("IsOnMainPath", &TilePlacement::IsOnMainPath);
    c.Field("Bounds", &TilePlacement::Bounds);
    c.Field("Root", &TilePlacement::Root);
    c.Field("Tile", &TilePlacement::Tile);
}
