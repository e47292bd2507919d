#pragma once
#include <optional>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace System
{
class Random;
}

namespace Tessik
{
#define TESSIK_OPTIONAL_INT32_FIELDS(FIELD) \
    FIELD(public, bool, HasValue, false)    \
    FIELD(public, int32_t, Value, 0)

// A stored int32 that may be absent: the presence flag and the value, stored together inline. A
// field whose record is missing from stored data reads as a null record, which holds no value.
class OptionalInt32 final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(OptionalInt32, TESSIK_OPTIONAL_INT32_FIELDS);
    OptionalInt32() = default;
    explicit OptionalInt32(int32_t value) : HasValue(true), Value(value) {}
    ~OptionalInt32() override;
};

#define TESSIK_DOORWAY_FIELDS(FIELD)                                                           \
    FIELD(public, int32_t, Socket, 0)                                                          \
    FIELD(public, scripting::Ref<GameObjectList>, DoorPrefabs, GameObjectList::New())          \
    FIELD(public, scripting::Ref<GameObjectList>, BlockerPrefabs, GameObjectList::New())       \
    FIELD(public, scripting::Ref<GameObjectList>, InUseObjects, GameObjectList::New())         \
    FIELD(public, scripting::Ref<GameObjectList>, NotInUseObjects, GameObjectList::New())      \
    FIELD(public, QuarnEngine::Vector2, Size, (QuarnEngine::Vector2(1.0f, 2.0f)))              \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, UsedDoorPrefab, )                \
    FIELD(public, scripting::Ref<Tessik::Tile>, Tile, )                                        \
    FIELD(public, scripting::Ref<Doorway>, ConnectedDoorway, )                                 \
    FIELD(public, bool, HideConditionalObjects, false)                                         \
    FIELD(public, bool, PlacedByGenerator, false)                                              \
    FIELD(public, scripting::Ref<GeneratedDungeon>, Dungeon, )                                 \
    FIELD(public, scripting::Ref<OptionalInt32>, OptionalId, )

// An opening of a tile where another tile may be joined. Its transform gives the opening's
// position and facing; only doorways of compatible sockets are joined. Menu: "Tessik/Doorway".
class Doorway : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(Doorway, TESSIK_DOORWAY_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Doorway";
    // The gizmo's facing arrow and outline colours.
    static const QuarnEngine::Color kArrowColour;
    static const QuarnEngine::Color kOutlineColour;

    Doorway();
    ~Doorway() override;

    // Whether two socket numbers may be joined: they are equal.
    static bool AreCompatible(int32_t a, int32_t b) { return a == b; }

    // An identifier authoring data may set (the stored OptionalId record); it does not change generation.
    std::optional<int32_t> get_OptionalId() const;
    void set_OptionalId(std::optional<int32_t> value);
    bool HasOptionalId() const { return get_OptionalId().has_value(); }

    const scripting::Ref<Tessik::Tile>& get_Tile() const { return Tile; }
    void set_Tile(scripting::Ref<Tessik::Tile> value);
    const scripting::Ref<QuarnEngine::GameObject>& get_UsedDoorPrefab() const { return UsedDoorPrefab; }
    void set_UsedDoorPrefab(scripting::Ref<QuarnEngine::GameObject> value) { UsedDoorPrefab = std::move(value); }
    const scripting::Ref<Doorway>& get_ConnectedDoorway() const { return ConnectedDoorway; }
    void set_ConnectedDoorway(scripting::Ref<Doorway> value) { ConnectedDoorway = std::move(value); }
    const scripting::Ref<GeneratedDungeon>& get_Dungeon() const { return Dungeon; }
    void set_Dungeon(scripting::Ref<GeneratedDungeon> value);

    // A placed door instance that is still alive.
    bool HasDoorPrefabInstance() const;
    bool get_HideConditionalObjects() const { return HideConditionalObjects; }
    // Stores the flag and deactivates (true) or activates (false) both conditional lists' objects.
    void SetHideConditionalObjects(bool hide);
    // Destroys the door instance when it is alive, and forgets it in every case.
    void RemoveUsedPrefab();

    // The editor gizmo: the facing arrow and the outline of the opening, unless the generator placed it.
    void OnDrawGizmos();
    // Engine message: lets go of the tile, the connected doorway and the dungeon, which refer back.
    void OnDestroy();
};

#define TESSIK_PLACED_DOOR_FIELDS(FIELD)                               \
    FIELD(public, scripting::Ref<GeneratedDungeon>, Dungeon, )         \
    FIELD(public, scripting::Ref<Doorway>, DoorwayA, )                 \
    FIELD(public, scripting::Ref<Doorway>, DoorwayB, )                 \
    FIELD(public, scripting::Ref<Tessik::Tile>, TileA, )                     \
    FIELD(public, scripting::Ref<Tessik::Tile>, TileB, )                     \
    FIELD(public, bool, IsOpen, false)

// The component on every door instance: the two doorways and tiles it stands between.
class PlacedDoor : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlacedDoor, TESSIK_PLACED_DOOR_FIELDS);
    PlacedDoor();
    ~PlacedDoor() override;

    virtual bool get_IsOpen() const { return IsOpen; }
    // Stores the flag and tells the dungeon's door-state receiver, when there is one.
    virtual void set_IsOpen(bool open);

    // Fills the door component of a new door instance joined at a connected doorway, adding the
    // component when the object has none.
    static scripting::Ref<PlacedDoor> AttachDoorComponent(const scripting::Ref<GeneratedDungeon>& dungeon,
                                                          const scripting::Ref<QuarnEngine::GameObject>& doorObject,
                                                          const scripting::Ref<Doorway>& doorway);
    // Engine message: lets go of the dungeon, doorways and tiles.
    void OnDestroy();
};

// The two doorways of one connection.
class DoorwayConnection final : public scripting::ScriptObject
{
public:
    DoorwayConnection() = default;
    DoorwayConnection(scripting::Ref<Doorway> a, scripting::Ref<Doorway> b) : A(std::move(a)), B(std::move(b)) {}
    ~DoorwayConnection() override;
    const scripting::Ref<Doorway>& get_A() const { return A; }
    void set_A(scripting::Ref<Doorway> value) { A = std::move(value); }
    const scripting::Ref<Doorway>& get_B() const { return B; }
    void set_B(scripting::Ref<Doorway> value) { B = std::move(value); }

    scripting::Ref<Doorway> A;
    scripting::Ref<Doorway> B;
};

using DoorwayConnectionList = scripting::List<scripting::Ref<DoorwayConnection>>;
} // namespace Tessik
