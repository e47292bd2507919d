#pragma once
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
class TileGraphLink;
using TileGraphLinkList = scripting::List<scripting::Ref<TileGraphLink>>;

// One tile of a finished dungeon and the links that touch it, in the order they were made.
class TileGraphNode final : public scripting::ScriptObject
{
public:
    explicit TileGraphNode(scripting::Ref<Tessik::Tile> tile);
    ~TileGraphNode() override;
    void AddLink(const scripting::Ref<TileGraphLink>& link) { Links->Add(link); }
    const scripting::Ref<Tessik::Tile>& get_Tile() const { return Tile; }
    void set_Tile(scripting::Ref<Tessik::Tile> value);

    scripting::Ref<TileGraphLinkList> Links;
    scripting::Ref<Tessik::Tile> Tile;
};

using TileGraphNodeList = scripting::List<scripting::Ref<TileGraphNode>>;

// One doorway connection between two nodes (the same node twice for a tile joined to itself). A
// new link registers itself with node A and then node B. Nodes and links refer to each other; the
// graph breaks those cycles when it goes, leaving nodes kept elsewhere without links.
class TileGraphLink final : public scripting::ScriptObject
{
public:
    TileGraphLink(const scripting::Ref<TileGraphNode>& nodeA, const scripting::Ref<TileGraphNode>& nodeB, scripting::Ref<Doorway> doorwayA, scripting::Ref<Doorway> doorwayB);
    ~TileGraphLink() override;
    const scripting::Ref<TileGraphNode>& get_NodeA() const { return NodeA; }
    void set_NodeA(scripting::Ref<TileGraphNode> value) { NodeA = std::move(value); }
    const scripting::Ref<TileGraphNode>& get_NodeB() const { return NodeB; }
    void set_NodeB(scripting::Ref<TileGraphNode> value) { NodeB = std::move(value); }
    const scripting::Ref<Doorway>& get_DoorwayA() const { return DoorwayA; }
    void set_DoorwayA(scripting::Ref<Doorway> value);
    const scripting::Ref<Doorway>& get_DoorwayB() const { return DoorwayB; }
    void set_DoorwayB(scripting::Ref<Doorway> value);

    scripting::Ref<TileGraphNode> NodeA;
    scripting::Ref<TileGraphNode> NodeB;
    scripting::Ref<Doorway> DoorwayA;
    scripting::Ref<Doorway> DoorwayB;
};

// A snapshot of a finished dungeon: one node per tile, one link per doorway connection.
class TileGraph final : public scripting::ScriptObject
{
public:
    // A missing dungeon raises the null-reference error; a tile listed twice the argument error;
    // a connection to a tile outside the dungeon the key-not-found error.
    explicit TileGraph(const scripting::Ref<GeneratedDungeon>& dungeon);
    ~TileGraph() override;

    // The node of a tile; none when the tile is not in the graph.
    scripting::Ref<TileGraphNode> FindNode(const scripting::Ref<Tessik::Tile>& tile) const;

    scripting::Ref<TileGraphNodeList> Nodes;
    scripting::Ref<TileGraphLinkList> Links;
};
} // namespace Tessik
