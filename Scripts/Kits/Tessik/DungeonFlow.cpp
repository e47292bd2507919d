/*
 * Describes a dungeon's main path as a graph over the range 0 to 1, with nodes at points and lines
 * over stretches, and answers which line covers a position and which archetypes and tile sets the
 * graph uses. Nodes and lines refer back to their flow, and OnDestroy undoes that. The reference
 * classes name a node or line by its index in the flow's lists, so they depend on the order of
 * those lists.
 */
#include "Scripts/Kits/Tessik/DungeonFlow.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"

namespace Tessik
{
FlowNode::FlowNode(scripting::Ref<DungeonFlow> flow) : Flow(std::move(flow)) {}
FlowNode::~FlowNode() = default;
FlowLine::FlowLine(scripting::Ref<DungeonFlow> flow) : Flow(std::move(flow)) {}
FlowLine::~FlowLine() = default;
PathArchetype::~PathArchetype() = default;
DungeonFlow::~DungeonFlow() = default;
FlowObjectReference::~FlowObjectReference() = default;
FlowNodeReference::~FlowNodeReference() = default;
FlowLineReference::~FlowLineReference() = default;

scripting::Ref<PathArchetype> PathArchetype::Create()
{
    return QuarnEngine::ScriptableObject::New<PathArchetype>();
}

// One cap tile set with at least one entry is enough; no sets, or only empty ones, give false.
// What the entries contain is not looked at. The sets in the list must not be null.
bool PathArchetype::HasUsableBranchCaps() const
{
    for (const scripting::Ref<TileSet>& tileSet : *BranchCapTileSets)
        if (tileSet->Tiles->Entries->Count() > 0)
            return true;
    return false;
}

scripting::Ref<DungeonFlow> DungeonFlow::Create()
{
    return QuarnEngine::ScriptableObject::New<DungeonFlow>();
}

// Discards the current graph, so an index kept by a FlowNodeReference or FlowLineReference from
// before now names whatever stands at that place in the new lists.
void DungeonFlow::ResetToDefaultGraph()
{
    Nodes->Clear();
    Lines->Clear();
    const scripting::Ref<DungeonFlow> self(this);
    scripting::Ref<FlowNode> start = scripting::MakeRef<FlowNode>(self);
    start->NodeType = Tessik::NodeType::Start;
    start->Position = 0.0f;
    start->Label = kStartLabel;
    scripting::Ref<FlowLine> line = scripting::MakeRef<FlowLine>(self);
    // One line from 0 to 1 covers the whole path, so GetLineAtPercentage finds a line at every
    // position.
    line->Position = 0.0f;
    line->Length = 1.0f;
    scripting::Ref<FlowNode> goal = scripting::MakeRef<FlowNode>(self);
    goal->NodeType = Tessik::NodeType::Goal;
    goal->Position = 1.0f;
    goal->Label = kGoalLabel;
    Nodes->Add(start);
    Nodes->Add(goal);
    Lines->Add(line);
}

// Out-of-range input is clamped first, so -0.2 reads as 0 and 1.5 as 1. The two ends take the
// first and last list entry without looking at positions, which relies on Lines being in path
// order and not empty.
scripting::Ref<FlowLine> DungeonFlow::GetLineAtPercentage(float percentage) const
{
    const float p = std::clamp(percentage, 0.0f, 1.0f);
    if (p == 0.0f)
        return Lines->Get(0);
    if (p == 1.0f)
        return Lines->Get(Lines->Count() - 1);
    for (const scripting::Ref<FlowLine>& line : *Lines)
        if (line->Position <= p && p < line->Position + line->Length)
            return line;
    // Only a position strictly between 0 and 1 gets here; callers must be ready for the null
    // result.
    QuarnEngine::Debug::LogError(scripting::Value("The dungeon flow has no line at position " + std::to_string(p) +
                                                  " of its main path; its lines must cover 0 to 1 without gaps"));
    return nullptr;
}

// Archetypes come in line order with duplicates kept: one used by two lines appears twice, so the
// length counts uses, not distinct archetypes.
scripting::Ref<PathArchetypeArray> DungeonFlow::GetUsedArchetypes() const
{
    std::vector<scripting::Ref<PathArchetype>> used;
    for (const scripting::Ref<FlowLine>& line : *Lines)
        for (const scripting::Ref<PathArchetype>& archetype : *line->Archetypes)
            used.push_back(archetype);
    scripting::Ref<PathArchetypeArray> array = PathArchetypeArray::New(static_cast<int32_t>(used.size()));
    std::copy(used.begin(), used.end(), array->begin());
    return array;
}

// The nodes' tile sets come first, then for each line every archetype's tile sets followed by its
// branch caps. Duplicates stay: two lines sharing an archetype with 3 tile sets and 1 cap add 8
// entries. Archetypes are dereferenced here, so a null one is not allowed.
scripting::Ref<TileSetArray> DungeonFlow::GetUsedTileSets() const
{
    std::vector<scripting::Ref<TileSet>> used;
    const auto append = [&used](const TileSetList& tileSets) { used.insert(used.end(), tileSets.Items().begin(), tileSets.Items().end()); };
    for (const scripting::Ref<FlowNode>& node : *Nodes)
        append(*node->TileSets);
    for (const scripting::Ref<FlowLine>& line : *Lines)
    {
        for (const scripting::Ref<PathArchetype>& archetype : *line->Archetypes)
        {
            append(*archetype->TileSets);
            append(*archetype->BranchCapTileSets);
        }
    }
    scripting::Ref<TileSetArray> array = TileSetArray::New(static_cast<int32_t>(used.size()));
    std::copy(used.begin(), used.end(), array->begin());
    return array;
}

// Breaks the circle between the flow and its parts. Only back references to this flow are cleared,
// so a node or line that has been given another flow keeps it.
void DungeonFlow::OnDestroy()
{
    for (const scripting::Ref<FlowNode>& node : *Nodes)
        if (node && node->Flow.Get() == this)
            node->Flow = nullptr;
    for (const scripting::Ref<FlowLine>& line : *Lines)
        if (line && line->Flow.Get() == this)
            line->Flow = nullptr;
}

FlowNodeReference::FlowNodeReference(scripting::Ref<DungeonFlow> owner, const scripting::Ref<FlowNode>& node)
{
    // The flow has to be set first, because set_Node searches that flow's list.
    flow = std::move(owner);
    set_Node(node);
}

scripting::Ref<FlowNode> FlowNodeReference::get_Node() const
{
    // Looked up anew on each call, so after nodes are inserted or removed before it, the same
    // index can give a different node.
    return flow->Nodes->Get(index);
}

void FlowNodeReference::set_Node(const scripting::Ref<FlowNode>& node)
{
    // Only the position is kept, not the node, so the node must already be in the flow's list.
    index = flow->Nodes->IndexOf(node);
}

FlowLineReference::FlowLineReference(scripting::Ref<DungeonFlow> owner, const scripting::Ref<FlowLine>& line)
{
    flow = std::move(owner);
    set_Line(line);
}

scripting::Ref<FlowLine> FlowLineReference::get_Line() const
{
    return flow->Lines->Get(index);
}

void FlowLineReference::set_Line(const scripting::Ref<FlowLine>& line)
{
    index = flow->Lines->IndexOf(line);
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::NodeType, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "NodeType")
{
    using Tessik::NodeType;
    c.Item("Normal", NodeType::Normal);
    c.Item("Start", NodeType::Start);
    c.Item("Goal", NodeType::Goal);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FlowNode, Tessik::kTessikLibrary, "FlowNode", TESSIK_FLOW_NODE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FlowLine, Tessik::kTessikLibrary, "FlowLine", TESSIK_FLOW_LINE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::PathArchetype, Tessik::kTessikLibrary, "PathArchetype", TESSIK_PATH_ARCHETYPE_FIELDS)
{
    using Tessik::PathArchetype;
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&PathArchetype::HasUsableBranchCaps>("HasUsableBranchCaps");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DungeonFlow, Tessik::kTessikLibrary, "DungeonFlow", TESSIK_DUNGEON_FLOW_FIELDS)
{
    using Tessik::DungeonFlow;
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&DungeonFlow::ResetToDefaultGraph>("ResetToDefaultGraph");
    c.Method<&DungeonFlow::GetLineAtPercentage>("GetLineAtPercentage");
    c.Method<&DungeonFlow::GetUsedArchetypes>("GetUsedArchetypes");
    c.Method<&DungeonFlow::GetUsedTileSets>("GetUsedTileSets");
    c.Method<&DungeonFlow::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FlowObjectReference, Tessik::kTessikLibrary, "FlowObjectReference", TESSIK_FLOW_OBJECT_REFERENCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

// This class and FlowLineReference share one field list; what sets them apart is the list of the
// flow that their index is applied to.
SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FlowNodeReference, Tessik::kTessikLibrary, "FlowNodeReference", TESSIK_FLOW_INDEX_REFERENCE_FIELDS)
{
    c.Base<Tessik::FlowObjectReference>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FlowLineReference, Tessik::kTessikLibrary, "FlowLineReference", TESSIK_FLOW_INDEX_REFERENCE_FIELDS)
{
    c.Base<Tessik::FlowObjectReference>();
    c.Flags(scripting::kClassSerializable);
}
