#pragma once
#include <optional>
#include <set>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace System
{
class Random;
}

namespace scripting
{
class ScriptClass;
}

namespace Tessik
{
// One tile prefab during a generation: a light collision shell with one marker child per doorway
// and the prefab's shrunk bounds, so candidate positions are tested without instantiating the
// prefab. The box is kept as ShellBounds, in the shell's own space; GetShellWorldBounds gives it at
// the shell's current pose.
class TileTemplate final : public scripting::ScriptObject
{
public:
    static constexpr const char* kShellSuffix = " (Collision Shell)";
    static constexpr const char* kMarkerName = "Doorway Marker";

    // A template without prefab has no shell and no doorways.
    TileTemplate(scripting::Ref<QuarnEngine::GameObject> prefab, bool excludeSpriteBounds);
    ~TileTemplate() override;

    // The prefab's doorways (inactive ones included, child order) and their distinct sockets.
    void ScanDoorways();
    // The prefab's bounds condensed to its doorways, shrunk to 99 %, as the shell's box.
    void RecalculateBounds(bool excludeSpriteBounds);
    // A random doorway among those with the socket and facing asked for; false (index -1) when none.
    bool ChooseDoorway(System::Random& random, std::optional<int32_t> socket, std::optional<QuarnEngine::Vector3> facing, int32_t& index,
                       scripting::Ref<Doorway>& doorway) const;
    // The shell's box in world space at the shell's current position, rotation and scale.
    QuarnEngine::Bounds GetShellWorldBounds() const;

    const scripting::Ref<QuarnEngine::GameObject>& get_Prefab() const { return Prefab; }
    void set_Prefab(scripting::Ref<QuarnEngine::GameObject> value) { Prefab = std::move(value); }
    const scripting::Ref<QuarnEngine::GameObject>& get_CollisionShell() const { return CollisionShell; }
    void set_CollisionShell(scripting::Ref<QuarnEngine::GameObject> value) { CollisionShell = std::move(value); }

    // A component type whose instances add the box around their points to a tile's bounds: the
    // class kExtraBoundsNamespace.kExtraBoundsTypeName of the first loaded assembly whose name
    // contains kExtraBoundsAssemblyText, its points in the Vector3[] field kExtraBoundsFieldName.
    // No type of this program matches; a game or tool supplies one.
    static constexpr const char* kExtraBoundsAssemblyText = "Tessik.Bounds";
    static constexpr const char* kExtraBoundsNamespace = "Tessik.Bounds";
    static constexpr const char* kExtraBoundsTypeName = "TileBoundsVolume";
    static constexpr const char* kExtraBoundsFieldName = "Points";
    static const scripting::ScriptClass* get_ExtraBoundsType() { return ExtraBoundsType; }
    static void set_ExtraBoundsType(const scripting::ScriptClass* type) { ExtraBoundsType = type; }
    // Looks the type up while it is still unknown; a found type is kept.
    static void FindExtraBoundsType();

    // None until FindExtraBoundsType finds the type; shared by every template.
    static inline const scripting::ScriptClass* ExtraBoundsType = nullptr;

    scripting::Ref<GameObjectList> DoorwayMarkers;
    std::set<int32_t> Sockets;
    scripting::Ref<DoorwayList> Doorways;
    scripting::Ref<QuarnEngine::GameObject> Prefab;
    scripting::Ref<QuarnEngine::GameObject> CollisionShell;
    // The shell's box in the shell's space (the prefab's space, as the prefab sits at the origin).
    QuarnEngine::Bounds ShellBounds;
    bool HasShellBounds = false;
};

// The record of one placed tile: its instance, its doorways split into connected and unconnected,
// its depths and its bounds.
class TilePlacement final : public scripting::ScriptObject
{
public:
    // Instantiates the template's prefab (left inactive), gives it a Tile component pointing back
    // here and ties its doorways to the tile and the dungeon.
    TilePlacement(const scripting::Ref<TileTemplate>& tileTemplate, bool isOnMainPath, scripting::Ref<PathArchetype> archetype,
                  scripting::Ref<TileSet> tileSet, scripting::Ref<GeneratedDungeon> dungeon);
    ~TilePlacement() override;

    int32_t get_Depth() const { return IsOnMainPath ? PathDepth : BranchDepth; }
    float get_NormalizedDepth() const { return IsOnMainPath ? NormalizedPathDepth : NormalizedBranchDepth; }

    // The doorway to leave by: with the archetype's straighten chance, the one opposite the single
    // connected doorway on the main path; otherwise a random one. Always draws one double first.
    scripting::Ref<Doorway> PickExitDoorway(System::Random& random, bool unconnectedOnly, const scripting::Ref<PathArchetype>& archetype) const;
    // Index into AllDoorways of a random (unconnected) doorway; -1 when there is none.
    int32_t PickRandomDoorwayIndex(System::Random& random, bool unconnectedOnly) const;
    // World bounds of the instance condensed to its doorways (not shrunk).
    void RecalculateBounds(bool excludeSpriteBounds);
    // Doors, blockers and conditional objects of the finished tile; defined with the post-processing.
    void DressDoorways(System::Random& random);

    scripting::Ref<DoorwayList> ConnectedDoorways;
    scripting::Ref<DoorwayList> UnconnectedDoorways;
    scripting::Ref<DoorwayList> AllDoorways;
    int32_t PathDepth = 0;
    float NormalizedPathDepth = 0.0f;
    int32_t BranchDepth = 0;
    float NormalizedBranchDepth = 0.0f;
    bool IsOnMainPath = false;
    QuarnEngine::Bounds Bounds;
    scripting::Ref<QuarnEngine::GameObject> Root;
    scripting::Ref<Tessik::Tile> Tile;
};
} // namespace Tessik
