#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace QuarnEngine
{
class Collider;
} // namespace QuarnEngine

namespace Tessik
{
class TilePlacement;

#define TESSIK_TILE_FIELDS(FIELD)                                               \
    FIELD(public, bool, RotationAllowed, true)                                  \
    FIELD(public, bool, RepeatsAllowed, false)                                  \
    FIELD(public, scripting::Ref<TilePlacement>, Placement, )                   \
    FIELD(public, bool, Visible, true)                                          \
    FIELD(public, scripting::Ref<PathArchetype>, Archetype, )                   \
    FIELD(public, scripting::Ref<Tessik::TileSet>, TileSet, )                   \
    FIELD(public, scripting::Ref<FlowNodeReference>, NodeReference, )                 \
    FIELD(public, scripting::Ref<FlowLineReference>, LineReference, )                 \
    FIELD(public, scripting::Ref<GeneratedDungeon>, Dungeon, )

// The component on the root of every tile. Designers set whether the tile may be rotated and
// repeated; the generator fills in where it sits in the dungeon. Menu: "Tessik/Tile".
class Tile : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(Tile, TESSIK_TILE_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Tile";

    Tile();
    ~Tile() override;

    bool get_Visible() const { return Visible; }
    // None without a reference.
    scripting::Ref<FlowNode> get_Node() const;
    // A reference over the node's owning flow; none clears it.
    void set_Node(const scripting::Ref<FlowNode>& value);
    scripting::Ref<FlowLine> get_Line() const;
    void set_Line(const scripting::Ref<FlowLine>& value);

    // A trigger box over the placement's bounds on the tile's own object, in the tile's space.
    void AddTriggerVolume();
    // Engine message: a character walking in is told it now stands in this tile.
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other);
    // The tiles behind the connected doorways, in order; a new list on every call.
    scripting::Ref<TileList> GetAdjacentTiles() const;
    bool IsAdjacentTo(const scripting::Ref<Tile>& other) const;
    void Show();
    void Hide();
    // Enables or disables every renderer of the tile's active objects, when the state changes.
    void SetVisible(bool value);
    // The placement bounds as a red wire cube.
    void OnDrawGizmos();
    // Engine message: lets go of the placement, flow references and dungeon. They refer back to the
    // tile through counted references, so the cycle would otherwise keep all of them in memory for
    // as long as the script runtime runs, after the tile and its dungeon are gone.
    void OnDestroy();
};
} // namespace Tessik
