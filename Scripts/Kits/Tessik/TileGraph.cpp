/*
 * Turns a finished dungeon's tiles and doorway connections into a graph that can be walked from
 * node to link to node. The TileGraph constructor makes all nodes first and then one link per
 * connection, and each link enters itself in the lists of the nodes it joins. Links are thus
 * reachable both from the graph and from their nodes, which makes reference cycles that the
 * graph's destructor undoes.
 */
#include "Scripts/Kits/Tessik/TileGraph.h"

#include <unordered_map>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Collections.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"

namespace Tessik
{
TileGraphNode::TileGraphNode(scripting::Ref<Tessik::Tile> tile) : Links(TileGraphLinkList::New()), Tile(std::move(tile)) {}
TileGraphNode::~TileGraphNode() = default;

// FindNode reads this field on every search, so the node is found under its new tile at once and
// no longer under the old one.
void TileGraphNode::set_Tile(scripting::Ref<Tessik::Tile> value)
{
    Tile = std::move(value);
}

// Replaces only the stored doorway; the link stays in the same nodes' lists, even if the new
// doorway belongs to another tile.
void TileGraphLink::set_DoorwayA(scripting::Ref<Doorway> value)
{
    DoorwayA = std::move(value);
}

void TileGraphLink::set_DoorwayB(scripting::Ref<Doorway> value)
{
    DoorwayB = std::move(value);
}

TileGraphLink::TileGraphLink(const scripting::Ref<TileGraphNode>& nodeA, const scripting::Ref<TileGraphNode>& nodeB,
                             scripting::Ref<Doorway> doorwayA, scripting::Ref<Doorway> doorwayB)
    : NodeA(nodeA), NodeB(nodeB), DoorwayA(std::move(doorwayA)), DoorwayB(std::move(doorwayB))
{
    // Checked before this link is referenced, so a failure leaves no reference to a half-made link.
    if (!NodeA || !NodeB)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const scripting::Ref<TileGraphLink> self(this);
    // With the same node on both ends, both calls reach one list, so that node holds this link
    // twice.
    NodeA->AddLink(self);
    NodeB->AddLink(self);
}

TileGraphLink::~TileGraphLink() = default;

TileGraph::TileGraph(const scripting::Ref<GeneratedDungeon>& dungeon) : Nodes(TileGraphNodeList::New()), Links(TileGraphLinkList::New())
{
    if (!dungeon)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Keyed by the script object: a destroyed tile is still the same key.
    std::unordered_map<const Tessik::Tile*, scripting::Ref<TileGraphNode>> nodeOfTile;
    // All nodes must exist before the first link is made, as a connection may join any two tiles.
    // Nodes keeps the order of AllTiles.
    for (const scripting::Ref<Tessik::Tile>& tile : *dungeon->AllTiles)
    {
        scripting::Ref<TileGraphNode> node = scripting::MakeRef<TileGraphNode>(tile);
        // A tile listed twice is the runtime dictionary's duplicate-key error, an unknown one its key-not-found.
        if (!nodeOfTile.emplace(tile.Get(), node).second)
            scripting::detail::ThrowDuplicateKey();
        Nodes->Add(node);
    }
    // Goes from a doorway to the node of the tile that owns it; the doorway itself must not be
    // null.
    const auto nodeOf = [&nodeOfTile](const scripting::Ref<Doorway>& doorway) {
        const auto found = nodeOfTile.find(doorway->Tile.Get());
        if (found == nodeOfTile.end())
            scripting::detail::ThrowKeyNotFound();
        return found->second;
    };
    for (const scripting::Ref<DoorwayConnection>& connection : *dungeon->Connections)
    {
        const scripting::Ref<TileGraphNode> a = nodeOf(connection->A);
        const scripting::Ref<TileGraphNode> b = nodeOf(connection->B);
        // The link's constructor does the registering with both nodes, so only the graph's own
        // list is filled here. For tiles X, Y, Z with connections X-Y and Y-Z, Links gets 2
        // entries, Y's node holds 2 links, and X's and Z's nodes hold 1 each.
        Links->Add(scripting::MakeRef<TileGraphLink>(a, b, connection->A, connection->B));
    }
}

// Emptying the nodes' side is enough: links still refer to their nodes, but no node refers back,
// so the counts can fall to zero once the graph's own lists are released.
TileGraph::~TileGraph()
{
    // Nodes and links hold each other; the graph's end breaks the cycles.
    for (const scripting::Ref<TileGraphNode>& node : *Nodes)
        node->Links->Clear();
}

scripting::Ref<TileGraphNode> TileGraph::FindNode(const scripting::Ref<Tessik::Tile>& tile) const
{
    // A linear search by object identity, giving the first match in node order; the map used
    // during construction is not kept.
    for (const scripting::Ref<TileGraphNode>& node : *Nodes)
        if (node->Tile.Get() == tile.Get())
            return node;
    return nullptr;
}
} // namespace Tessik

// Only fields are registered for the three graph classes, with no constructor or method entries.
SCRIPT_REGISTER_CLASS(Tessik::TileGraphNode, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TileGraphNode")
{
    using Tessik::TileGraphNode;
    c.Field("Links", &TileGraphNode::Links);
    c.Field("Tile", &TileGraphNode::Tile);
}

SCRIPT_REGISTER_CLASS(Tessik::TileGraphLink, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TileGraphLink")
{
    using Tessik::TileGraphLink;
    c.Field("NodeA", &TileGraphLink::NodeA);
    c.Field("NodeB", &TileGraphLink::NodeB);
    c.Field("DoorwayA", &TileGraphLink::DoorwayA);
    c.Field("DoorwayB", &TileGraphLink::DoorwayB);
}

SCRIPT_REGISTER_CLASS(Tessik::TileGraph, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TileGraph")
{
    using Tessik::TileGraph;
    c.Field("Nodes", &TileGraph::Nodes);
    c.Field("Links", &TileGraph::Links);
}
