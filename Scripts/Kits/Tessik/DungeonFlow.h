#pragma once
#include <string>

#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"
#include "Scripts/Kits/Tessik/TileSet.h"

namespace Tessik
{
enum class NodeType : int32_t
{
    Normal = 0,
    Start = 1,
    Goal = 2,
};

// Where a flow node's lock goes: bits over the room's entrance and exit doorways.
enum class NodeLockPlacement : int32_t
{
    None = 0,
    Entrance = 1,
    Exit = 2,
};

#define TESSIK_FLOW_NODE_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<DungeonFlow>, Flow, )                                    \
    FIELD(public, scripting::Ref<TileSetList>, TileSets, TileSetList::New())              \
    FIELD(public, Tessik::NodeType, NodeType, Tessik::NodeType::Normal)                   \
    FIELD(public, float, Position, 0.0f)                                                  \
    FIELD(public, std::string, Label, )                                                   \
    FIELD(public, scripting::Ref<KeyCountRuleList>, Keys, KeyCountRuleList::New())        \
    FIELD(public, scripting::Ref<KeyCountRuleList>, Locks, KeyCountRuleList::New())       \
    FIELD(public, int32_t, LockPlacement, 0)

// A fixed room of the main path at a normalised position.
class FlowNode final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FlowNode, TESSIK_FLOW_NODE_FIELDS);
    FlowNode() = default;
    explicit FlowNode(scripting::Ref<DungeonFlow> flow);
    ~FlowNode() override;
};

#define TESSIK_FLOW_LINE_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<DungeonFlow>, Flow, )                                    \
    FIELD(public, scripting::Ref<ArchetypeList>, Archetypes, ArchetypeList::New())        \
    FIELD(public, float, Position, 0.0f)                                                  \
    FIELD(public, float, Length, 0.0f)                                                    \
    FIELD(public, scripting::Ref<KeyCountRuleList>, Keys, KeyCountRuleList::New())        \
    FIELD(public, scripting::Ref<KeyCountRuleList>, Locks, KeyCountRuleList::New())

// A stretch of the main path, covering [Position, Position + Length).
class FlowLine final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FlowLine, TESSIK_FLOW_LINE_FIELDS);
    FlowLine() = default;
    explicit FlowLine(scripting::Ref<DungeonFlow> flow);
    ~FlowLine() override;
};

using FlowNodeList = scripting::List<scripting::Ref<FlowNode>>;
using FlowLineList = scripting::List<scripting::Ref<FlowLine>>;

#define TESSIK_PATH_ARCHETYPE_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<TileSetList>, TileSets, TileSetList::New())                       \
    FIELD(public, scripting::Ref<TileSetList>, BranchCapTileSets, TileSetList::New())              \
    FIELD(public, bool, BranchCapsAlongsideTileSets, true)                                         \
    FIELD(public, scripting::Ref<IntSpan>, BranchingDepth, scripting::MakeRef<IntSpan>(2, 4))      \
    FIELD(public, scripting::Ref<IntSpan>, BranchCount, scripting::MakeRef<IntSpan>(0, 2))         \
    FIELD(public, float, StraightenChance, 0.0f)

// What fills a stretch of the main path and the branches grown from it. A data asset.
class PathArchetype final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(PathArchetype, TESSIK_PATH_ARCHETYPE_FIELDS);
    PathArchetype() = default;
    ~PathArchetype() override;
    static scripting::Ref<PathArchetype> Create();

    // Whether some branch-cap tile set has at least one tile.
    bool HasUsableBranchCaps() const;
};

using PathArchetypeArray = scripting::Array<scripting::Ref<PathArchetype>>;
using TileSetArray = scripting::Array<scripting::Ref<TileSet>>;

#define TESSIK_DUNGEON_FLOW_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<IntSpan>, Length, scripting::MakeRef<IntSpan>(5, 10))                       \
    FIELD(public, scripting::Ref<IntList>, GlobalPropGroupIds, IntList::New())                               \
    FIELD(public, scripting::Ref<IntSpanList>, GlobalPropRanges, IntSpanList::New())                         \
    FIELD(public, scripting::Ref<Tessik::KeyCatalog>, KeyCatalog, )                                          \
    FIELD(public, float, DoorwayConnectionChance, 0.0f)                                                      \
    FIELD(public, scripting::Ref<TileInjectionRuleList>, TileInjectionRules, TileInjectionRuleList::New())   \
    FIELD(public, scripting::Ref<FlowNodeList>, Nodes, FlowNodeList::New())                                  \
    FIELD(public, scripting::Ref<FlowLineList>, Lines, FlowLineList::New())

// What the generator builds: the main path's length, its fixed rooms and stretches, keys, global
// prop limits, injected tiles and how eagerly coincident doorways are joined. A data asset.
class DungeonFlow final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(DungeonFlow, TESSIK_DUNGEON_FLOW_FIELDS);
    DungeonFlow() = default;
    ~DungeonFlow() override;
    static scripting::Ref<DungeonFlow> Create();

    static constexpr const char* kStartLabel = "Start";
    static constexpr const char* kGoalLabel = "Goal";

    // A start node at 0, a goal node at 1 and one line over the whole path.
    void ResetToDefaultGraph();
    // The line covering the clamped position; none (after a logged error) in a gap.
    scripting::Ref<FlowLine> GetLineAtPercentage(float percentage) const;
    scripting::Ref<PathArchetypeArray> GetUsedArchetypes() const;
    scripting::Ref<TileSetArray> GetUsedTileSets() const;
    // Engine message: its nodes and lines let go of this flow, so that the two free each other.
    void OnDestroy();
};

#define TESSIK_FLOW_OBJECT_REFERENCE_FIELDS(FIELD) FIELD(public, scripting::Ref<DungeonFlow>, flow, )

// A flow remembered by a placed tile.
class FlowObjectReference : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FlowObjectReference, TESSIK_FLOW_OBJECT_REFERENCE_FIELDS);
    FlowObjectReference() = default;
    ~FlowObjectReference() override;
    const scripting::Ref<DungeonFlow>& get_Flow() const { return flow; }
};

#define TESSIK_FLOW_INDEX_REFERENCE_FIELDS(FIELD) FIELD(public, int32_t, index, 0)

// A node of a flow, held as the flow and the node's index in its node list.
class FlowNodeReference final : public FlowObjectReference
{
    SCRIPT_DECLARE_FIELDS(FlowNodeReference, TESSIK_FLOW_INDEX_REFERENCE_FIELDS);
    FlowNodeReference() = default;
    FlowNodeReference(scripting::Ref<DungeonFlow> owner, const scripting::Ref<FlowNode>& node);
    ~FlowNodeReference() override;
    scripting::Ref<FlowNode> get_Node() const;
    // -1 when the node is not in the flow's list.
    void set_Node(const scripting::Ref<FlowNode>& node);
    int32_t get_Index() const { return index; }
};

// A line of a flow, held as the flow and the line's index in its line list.
class FlowLineReference final : public FlowObjectReference
{
    SCRIPT_DECLARE_FIELDS(FlowLineReference, TESSIK_FLOW_INDEX_REFERENCE_FIELDS);
    FlowLineReference() = default;
    FlowLineReference(scripting::Ref<DungeonFlow> owner, const scripting::Ref<FlowLine>& line);
    ~FlowLineReference() override;
    scripting::Ref<FlowLine> get_Line() const;
    void set_Line(const scripting::Ref<FlowLine>& line);
    int32_t get_Index() const { return index; }
};
} // namespace Tessik
