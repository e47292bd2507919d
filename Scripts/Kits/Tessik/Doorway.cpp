/*
 * Holds the state of a tile's openings and of the doors placed in them. A Doorway refers to its
 * tile, its partner doorway, the dungeon and its door instance; a PlacedDoor copies both sides of
 * a connection onto the door object and reports changes of its open state through the dungeon's
 * receiver. A doorway must be connected before AttachDoorComponent is called for it, because the
 * second side is read through ConnectedDoorway.
 */
#include "Scripts/Kits/Tessik/Doorway.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/Tile.h"

namespace Tessik
{
namespace
{
// A missing list is allowed, and entries that fail IsAlive are skipped, so a list may still name
// objects that have been destroyed.
void SetActiveAll(const scripting::Ref<GameObjectList>& objects, bool active)
{
    if (!objects)
        return;
    for (const scripting::Ref<QuarnEngine::GameObject>& object : *objects)
        if (IsAlive(object))
            object->SetActive(active);
}
} // namespace

OptionalInt32::~OptionalInt32() = default;

std::optional<int32_t> Doorway::get_OptionalId() const
{
    // Absence takes two forms, a null record and a record with HasValue false. Both read as
    // nullopt, which keeps a stored 0 distinct from no value.
    if (!OptionalId || !OptionalId->HasValue)
        return std::nullopt;
    return OptionalId->Value;
}

void Doorway::set_OptionalId(std::optional<int32_t> value)
{
    // Clearing drops the whole record instead of resetting its flag. Setting makes a new record,
    // so one fetched earlier keeps its old value.
    OptionalId = value ? scripting::MakeRef<OptionalInt32>(*value) : nullptr;
}

const QuarnEngine::Color Doorway::kArrowColour(0.39f, 0.58f, 0.93f, 1.0f);
const QuarnEngine::Color Doorway::kOutlineColour(0.0f, 1.0f, 0.0f, 1.0f);

Doorway::Doorway() = default;
Doorway::~Doorway() = default;

void Doorway::set_Tile(scripting::Ref<Tessik::Tile> value)
{
    Tile = std::move(value);
}

void Doorway::set_Dungeon(scripting::Ref<GeneratedDungeon> value)
{
    Dungeon = std::move(value);
}

bool Doorway::HasDoorPrefabInstance() const
{
    // Tests for a living instance, not just a set reference, because the reference can stay set
    // after the door object was destroyed elsewhere.
    return IsAlive(UsedDoorPrefab);
}

// Both lists get the same state: hiding turns InUseObjects and NotInUseObjects off together, and
// showing turns both on. Whether the doorway is connected plays no part here.
void Doorway::SetHideConditionalObjects(bool hide)
{
    HideConditionalObjects = hide;
    SetActiveAll(InUseObjects, !hide);
    SetActiveAll(NotInUseObjects, !hide);
}

void Doorway::RemoveUsedPrefab()
{
    if (IsAlive(UsedDoorPrefab))
        TessikUtil::DestroyObject(UsedDoorPrefab);
    UsedDoorPrefab = nullptr;
}

void Doorway::OnDrawGizmos()
{
    if (PlacedByGenerator)
        return;
    const scripting::Ref<QuarnEngine::Transform> t = get_transform();
    const QuarnEngine::Vector3 p = t->get_position();
    const QuarnEngine::Vector3 r = t->get_right();
    const QuarnEngine::Vector3 u = t->get_up();
    const QuarnEngine::Vector3 f = t->get_forward();
    // The transform sits at the middle of the opening's bottom edge: the width spreads half to
    // each side along right, and the full height runs along up. With the default size of 1 by 2
    // the corners lie 0.5 to either side at heights 0 and 2, and the arrow starts at height 1 with
    // length min(1, 2) = 1.
    const float w = Size.x;
    const float h = Size.y;
    QuarnEngine::Gizmos::set_color(kArrowColour);
    const QuarnEngine::Vector3 arrowStart = p + u * (h / 2.0f);
    QuarnEngine::Gizmos::DrawLine(arrowStart, arrowStart + f * std::min(w, h));
    QuarnEngine::Gizmos::set_color(kOutlineColour);
    const QuarnEngine::Vector3 bottomLeft = p - r * (w / 2.0f);
    const QuarnEngine::Vector3 topLeft = bottomLeft + u * h;
    const QuarnEngine::Vector3 topRight = p + r * (w / 2.0f) + u * h;
    const QuarnEngine::Vector3 bottomRight = p + r * (w / 2.0f);
    QuarnEngine::Gizmos::DrawLine(topLeft, topRight);
    QuarnEngine::Gizmos::DrawLine(topRight, bottomRight);
    QuarnEngine::Gizmos::DrawLine(bottomRight, bottomLeft);
    QuarnEngine::Gizmos::DrawLine(bottomLeft, topLeft);
}

void Doorway::OnDestroy()
{
    // Doorways, tiles and dungeons refer to each other; a destroyed doorway lets go of its side.
    Tile = nullptr;
    ConnectedDoorway = nullptr;
    Dungeon = nullptr;
}

PlacedDoor::PlacedDoor() = default;
PlacedDoor::~PlacedDoor() = default;

// The flag is stored before the call, so a receiver that reads IsOpen from the door sees the new
// state. The receiver is told on each call, even when the value stays the same; writing the IsOpen
// field directly tells nobody.
void PlacedDoor::set_IsOpen(bool open)
{
    IsOpen = open;
    if (IsAlive(Dungeon) && Dungeon->DoorStateReceiver)
        Dungeon->DoorStateReceiver->OnDoorStateChanged(scripting::Ref<PlacedDoor>(this), IsOpen);
}

void PlacedDoor::OnDestroy()
{
    Dungeon = nullptr;
    DoorwayA = nullptr;
    DoorwayB = nullptr;
    TileA = nullptr;
    TileB = nullptr;
}

scripting::Ref<PlacedDoor> PlacedDoor::AttachDoorComponent(const scripting::Ref<GeneratedDungeon>& dungeon,
                                                           const scripting::Ref<QuarnEngine::GameObject>& doorObject,
                                                           const scripting::Ref<Doorway>& doorway)
{
    // A component already on the door object is reused, and its IsOpen is left as it was. Side A
    // is the doorway passed in and side B its partner.
    scripting::Ref<PlacedDoor> door = doorObject->GetComponent<PlacedDoor>();
    if (!IsAlive(door))
        door = doorObject->AddComponent<PlacedDoor>();
    door->Dungeon = dungeon;
    door->DoorwayA = doorway;
    door->DoorwayB = doorway->ConnectedDoorway;
    door->TileA = doorway->Tile;
    door->TileB = doorway->ConnectedDoorway->Tile;
    return door;
}

DoorwayConnection::~DoorwayConnection() = default;
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::OptionalInt32, Tessik::kTessikLibrary, "OptionalInt32", TESSIK_OPTIONAL_INT32_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Constructor<int32_t>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::Doorway, Tessik::kTessikLibrary, "Doorway", TESSIK_DOORWAY_FIELDS)
{
    using Tessik::Doorway;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Doorway::kComponentMenuPath);
    c.Method<&Doorway::HasOptionalId>("HasOptionalId");
    c.Method<&Doorway::HasDoorPrefabInstance>("HasDoorPrefabInstance");
    c.Method<&Doorway::SetHideConditionalObjects>("SetHideConditionalObjects");
    c.Method<&Doorway::RemoveUsedPrefab>("RemoveUsedPrefab");
    c.Method<&Doorway::AreCompatible>("AreCompatible");
    c.Method<&Doorway::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&Doorway::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::PlacedDoor, Tessik::kTessikLibrary, "PlacedDoor", TESSIK_PLACED_DOOR_FIELDS)
{
    using Tessik::PlacedDoor;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlacedDoor::OnDestroy>("OnDestroy");
}

// This class declares its fields without a field list macro, so each one is registered by name
// here, and a new field needs its own line.
SCRIPT_REGISTER_CLASS(Tessik::DoorwayConnection, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "DoorwayConnection")
{
    using Tessik::DoorwayConnection;
    c.Field("A", &DoorwayConnection::A);
    c.Field("B", &DoorwayConnection::B);
}
