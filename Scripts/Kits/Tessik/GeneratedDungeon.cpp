/*
 * Holds the tiles, doors and connections of one layout and keeps them consistent while it is
 * built, undone and cleared. Joining two doorways moves them between their placements' lists,
 * points each at the other and may put a door between them; removing the last connection reverses
 * those steps, so a layout can be taken back one joint at a time. The tile graph is built
 * afterwards from the finished dungeon. Outside readers get read-only views that follow the lists
 * unless a setter has replaced them.
 */
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
namespace
{
// Removal then append, or the reverse, between a placement's two doorway lists.
void MoveDoorway(const scripting::Ref<Doorway>& doorway, bool connect)
{
    // The doorway must already have its tile, and the tile its placement. A doorway that is
    // disconnected goes to the end of the unconnected list, not back to its former position, which
    // matters to code that takes the first one.
    const scripting::Ref<TilePlacement>& placement = doorway->Tile->Placement;
    if (connect)
    {
        placement->UnconnectedDoorways->Remove(doorway);
        placement->ConnectedDoorways->Add(doorway);
    }
    else
    {
        placement->UnconnectedDoorways->Add(doorway);
        placement->ConnectedDoorways->Remove(doorway);
    }
}

// A view that follows its list until a setter replaced it.
template<class T>
const scripting::Ref<ReadOnlyListView<T>>& Follow(GeneratedDungeon::View<T>& slot, const scripting::Ref<scripting::List<T>>& list)
{
    // The view is rebuilt when the field has been given another list object; changes inside the
    // same list need no new view. A replaced slot is left alone, even if the setter stored null.
    if (!slot.replaced && (!slot.view || slot.view->Source().Get() != list.Get()))
        slot.view = scripting::MakeRef<ReadOnlyListView<T>>(list);
    return slot.view;
}

template<class T>
void Replace(GeneratedDungeon::View<T>& slot, scripting::Ref<ReadOnlyListView<T>> value)
{
    slot.view = std::move(value);
    slot.replaced = true;
}

QuarnEngine::Color Blend(const QuarnEngine::Color& from, const QuarnEngine::Color& to, float t)
{
    // Without the clamp, a depth outside 0 to 1 would push the colour beyond its two ends. At t =
    // 0.5, red to green gives (0.5, 0.5, 0).
    t = std::clamp(t, 0.0f, 1.0f);
    return QuarnEngine::Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                              from.a + (to.a - from.a) * t);
}
} // namespace

DoorStateReceiver::~DoorStateReceiver() = default;

// The getters are called for their side effect of filling the view slots.
GeneratedDungeon::GeneratedDungeon()
{
    // The views over the lists the constructor made.
    get_AllTiles();
    get_MainPathTiles();
    get_BranchPathTiles();
    get_Doors();
    get_Connections();
}

GeneratedDungeon::~GeneratedDungeon() = default;

const scripting::Ref<TileListView>& GeneratedDungeon::get_AllTiles() const { return Follow(m_AllTilesView, AllTiles); }
void GeneratedDungeon::set_AllTiles(scripting::Ref<TileListView> value) { Replace(m_AllTilesView, std::move(value)); }
const scripting::Ref<TileListView>& GeneratedDungeon::get_MainPathTiles() const { return Follow(m_MainPathTilesView, MainPathTiles); }
void GeneratedDungeon::set_MainPathTiles(scripting::Ref<TileListView> value) { Replace(m_MainPathTilesView, std::move(value)); }
const scripting::Ref<TileListView>& GeneratedDungeon::get_BranchPathTiles() const { return Follow(m_BranchPathTilesView, BranchPathTiles); }
void GeneratedDungeon::set_BranchPathTiles(scripting::Ref<TileListView> value) { Replace(m_BranchPathTilesView, std::move(value)); }
const scripting::Ref<GameObjectListView>& GeneratedDungeon::get_Doors() const { return Follow(m_DoorsView, Doors); }
void GeneratedDungeon::set_Doors(scripting::Ref<GameObjectListView> value) { Replace(m_DoorsView, std::move(value)); }
const scripting::Ref<DoorwayConnectionListView>& GeneratedDungeon::get_Connections() const { return Follow(m_ConnectionsView, Connections); }
void GeneratedDungeon::set_Connections(scripting::Ref<DoorwayConnectionListView> value) { Replace(m_ConnectionsView, std::move(value)); }

// PostProcess calls this after coincident doorways are joined and before locks and keys are
// placed, so those joints exist when the graph is built.
void GeneratedDungeon::PostGenerateDungeon(DungeonGenerator* /*generator*/)
{
    ConnectionGraph = scripting::MakeRef<TileGraph>(scripting::Ref<GeneratedDungeon>(this));
}

// The placement's IsOnMainPath must be settled before the call, as it picks the second list the
// tile goes into.
void GeneratedDungeon::AddTile(const scripting::Ref<Tile>& tile)
{
    AllTiles->Add(tile);
    if (tile->Placement->IsOnMainPath)
        MainPathTiles->Add(tile);
    else
        BranchPathTiles->Add(tile);
}

// Reads the same flag as AddTile, so it must not have changed in between, or the tile would stay
// in the other path list. The tile's object and its connections are left untouched.
void GeneratedDungeon::RemoveTile(const scripting::Ref<Tile>& tile)
{
    AllTiles->Remove(tile);
    if (tile->Placement->IsOnMainPath)
        MainPathTiles->Remove(tile);
    else
        BranchPathTiles->Remove(tile);
}

// Links the doorways first and deals with the door second, so each early return below leaves a
// complete connection that has no new door.
void GeneratedDungeon::MakeConnection(const scripting::Ref<Doorway>& a, const scripting::Ref<Doorway>& b, System::Random& random)
{
    MoveDoorway(a, true);
    MoveDoorway(b, true);
    a->ConnectedDoorway = b;
    b->ConnectedDoorway = a;
    // A joint between two dungeons, as AttachDungeon makes, gets no record here. The doorways
    // still point at each other, but RemoveLastConnection and GetConnectedDoorway do not see that
    // joint.
    if (QuarnEngine::Object::OperatorEqual(a->Dungeon, b->Dungeon))
        Connections->Add(scripting::MakeRef<DoorwayConnection>(a, b));

    // The first doorway's prefabs take precedence; the second's are used only when the first has
    // none. The order of the arguments can therefore change which door appears.
    const scripting::Ref<GameObjectList>& prefabs = a->DoorPrefabs->Count() > 0 ? a->DoorPrefabs : b->DoorPrefabs;
    if (prefabs->Count() == 0)
        return;
    if (a->HasDoorPrefabInstance() || b->HasDoorPrefabInstance())
        return;
    // The upper bound is exclusive: three prefabs give an index from 0 to 2. The number is drawn
    // before the prefab is checked, so a missing prefab still uses up a draw and shifts later
    // results from the same random source.
    const scripting::Ref<QuarnEngine::GameObject> prefab = prefabs->Get(random.Next(0, prefabs->Count()));
    if (!IsAlive(prefab))
        return;
    const scripting::Ref<QuarnEngine::GameObject> door = QuarnEngine::Object::Instantiate(prefab);
    const scripting::Ref<QuarnEngine::Transform> doorTransform = door->get_transform();
    // The parent is set before position, rotation and scale, so the values written last are the
    // ones the door keeps. Being a child of the dungeon also lets Clear find the door.
    doorTransform->set_parent(get_gameObject()->get_transform());
    const scripting::Ref<QuarnEngine::Transform> at = a->get_transform();
    doorTransform->set_position(at->get_position());
    doorTransform->set_rotation(at->get_rotation());
    doorTransform->set_localScale(at->get_localScale());
    Doors->Add(door);
    // Both sides share the one door object, so either doorway can answer whether a door already
    // stands there.
    a->UsedDoorPrefab = door;
    b->UsedDoorPrefab = door;
    PlacedDoor::AttachDoorComponent(scripting::Ref<GeneratedDungeon>(this), door, a);
}

// Undoes the newest recorded connection, and throws when there is none, so a caller must know that
// one exists.
void GeneratedDungeon::RemoveLastConnection()
{
    if (Connections->Count() == 0)
        throw System::InvalidOperationException("Sequence contains no elements: the dungeon has no connection to remove.");
    const scripting::Ref<DoorwayConnection> last = Connections->Get(Connections->Count() - 1);
    const scripting::Ref<Doorway> a = last->A;
    const scripting::Ref<Doorway> b = last->B;
    MoveDoorway(a, false);
    MoveDoorway(b, false);
    a->ConnectedDoorway = nullptr;
    b->ConnectedDoorway = nullptr;
    for (const scripting::Ref<Doorway>& doorway : {a, b})
    {
        // Asked for each doorway in turn because both were given the same door. The door is taken
        // out of Doors first, while the doorway's reference to it can still be read.
        if (doorway->HasDoorPrefabInstance())
        {
            Doors->Remove(doorway->UsedDoorPrefab);
            doorway->RemoveUsedPrefab();
        }
    }
    Connections->Remove(last);
}

// Searches the records from the oldest and returns the opposite end of the first match, whichever
// side the doorway is on. The result is null when no record names it.
scripting::Ref<Doorway> GeneratedDungeon::GetConnectedDoorway(const scripting::Ref<Doorway>& doorway) const
{
    for (const scripting::Ref<DoorwayConnection>& connection : *Connections)
    {
        if (QuarnEngine::Object::OperatorEqual(connection->A, doorway))
            return connection->B;
        if (QuarnEngine::Object::OperatorEqual(connection->B, doorway))
            return connection->A;
    }
    return nullptr;
}

void GeneratedDungeon::Clear()
{
    for (const scripting::Ref<Tile>& tile : *AllTiles)
        TessikUtil::DestroyObject(tile->get_gameObject());
    // The children are gathered first: destroyed at once (outside play), each would shift the ones
    // after it down an index, and a walk by index would pass every other child over.
    const scripting::Ref<QuarnEngine::Transform> root = get_transform();
    std::vector<scripting::Ref<QuarnEngine::GameObject>> children;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        children.push_back(root->GetChild(i)->get_gameObject());
    for (const scripting::Ref<QuarnEngine::GameObject>& child : children)
        TessikUtil::DestroyObject(child);
    // Emptied last, since the first loop above still needs AllTiles. The list objects themselves
    // stay, so views over them remain attached and simply show nothing.
    AllTiles->Clear();
    MainPathTiles->Clear();
    BranchPathTiles->Clear();
    Doors->Clear();
    Connections->Clear();
}

// Main path tiles run from red at the start to green at the end, branch tiles from blue to purple.
// On a main path of five tiles, depth 2 is normalized to 2 / 4 = 0.5, halfway between red and
// green.
QuarnEngine::Color GeneratedDungeon::TileGizmoColour(const TilePlacement& placement)
{
    if (placement.IsOnMainPath)
        return Blend(QuarnEngine::Color(1.0f, 0.0f, 0.0f, 1.0f), QuarnEngine::Color(0.0f, 1.0f, 0.0f, 1.0f), placement.NormalizedPathDepth);
    return Blend(QuarnEngine::Color(0.0f, 0.0f, 1.0f, 1.0f), QuarnEngine::Color(0.5f, 0.0f, 0.5f, 1.0f), placement.NormalizedBranchDepth);
}

void GeneratedDungeon::OnDrawGizmos()
{
    if (!DebugRender)
        return;
    for (const scripting::Ref<Tile>& tile : *AllTiles)
    {
        const TilePlacement& placement = *tile->Placement;
        QuarnEngine::Color colour = TileGizmoColour(placement);
        // Set after the blend, whose end colours are both opaque, to make the cube translucent.
        colour.a = 0.75f;
        QuarnEngine::Gizmos::set_color(colour);
        // Drawn one percent larger than the bounds, so a side of 10 becomes 10.1 and the cube's
        // faces do not coincide with those of the bounds.
        QuarnEngine::Gizmos::DrawCube(placement.Bounds.get_center(), placement.Bounds.get_size() * 1.01f);
    }
}

// Unlike Clear, this destroys no game objects and only drops references, including the graph and
// the receiver.
void GeneratedDungeon::OnDestroy()
{
    // Tiles, doorways and doors refer back to their dungeon; a destroyed dungeon lets go of them.
    AllTiles->Clear();
    MainPathTiles->Clear();
    BranchPathTiles->Clear();
    Doors->Clear();
    Connections->Clear();
    ConnectionGraph = nullptr;
    DoorStateReceiver = nullptr;
}
} // namespace Tessik

// Registered without members. PostProcess casts the post-processor's result to this type before
// storing it in the dungeon.
SCRIPT_REGISTER_CLASS(Tessik::DoorStateReceiver, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "DoorStateReceiver")
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::GeneratedDungeon, Tessik::kTessikLibrary, "GeneratedDungeon", TESSIK_GENERATED_DUNGEON_FIELDS)
{
    using Tessik::GeneratedDungeon;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GeneratedDungeon::Clear>("Clear");
    c.Method<&GeneratedDungeon::RemoveLastConnection>("RemoveLastConnection");
    c.Method<&GeneratedDungeon::GetConnectedDoorway>("GetConnectedDoorway");
    c.Method<&GeneratedDungeon::AddTile>("AddTile");
    c.Method<&GeneratedDungeon::RemoveTile>("RemoveTile");
    c.Method<&GeneratedDungeon::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&GeneratedDungeon::OnDestroy>("OnDestroy");
}
