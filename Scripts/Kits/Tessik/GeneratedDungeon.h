#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"

namespace System
{
class Random;
}

namespace Tessik
{

// Told of every door's open-state change in a dungeon.
class DoorStateReceiver : public scripting::ScriptObject
{
public:
    ~DoorStateReceiver() override;
    virtual void OnDoorStateChanged(const scripting::Ref<PlacedDoor>& door, bool isOpen) = 0;
};

using TileListView = ReadOnlyListView<scripting::Ref<Tile>>;
using GameObjectListView = ReadOnlyListView<scripting::Ref<QuarnEngine::GameObject>>;
using DoorwayConnectionListView = ReadOnlyListView<scripting::Ref<DoorwayConnection>>;

#define TESSIK_GENERATED_DUNGEON_FIELDS(FIELD)                                                  \
    FIELD(public, bool, DebugRender, false)                                                     \
    FIELD(public, scripting::Ref<Tessik::DoorStateReceiver>, DoorStateReceiver, )               \
    FIELD(public, scripting::Ref<TileList>, AllTiles, TileList::New())                          \
    FIELD(public, scripting::Ref<TileList>, MainPathTiles, TileList::New())                     \
    FIELD(public, scripting::Ref<TileList>, BranchPathTiles, TileList::New())                   \
    FIELD(public, scripting::Ref<GameObjectList>, Doors, GameObjectList::New())                 \
    FIELD(public, scripting::Ref<DoorwayConnectionList>, Connections, DoorwayConnectionList::New()) \
    FIELD(public, scripting::Ref<DungeonFlow>, Flow, )                                          \
    FIELD(public, scripting::Ref<TileGraph>, ConnectionGraph, )

// The record of one generated dungeon, on the generator's root object: the placed tiles split into
// main path and branches, the door instances, the doorway connections, the flow followed and, once
// finished, the tile graph. The generator fills it and asks it to make and undo connections; other
// code reads it through the live read-only views.
class GeneratedDungeon : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GeneratedDungeon, TESSIK_GENERATED_DUNGEON_FIELDS);
    GeneratedDungeon();
    ~GeneratedDungeon() override;

    // Each setter replaces the view the getter hands out, not the list behind it. Until then a view
    // follows its field, also when loading replaced the list the constructor made.
    const scripting::Ref<TileListView>& get_AllTiles() const;
    void set_AllTiles(scripting::Ref<TileListView> value);
    const scripting::Ref<TileListView>& get_MainPathTiles() const;
    void set_MainPathTiles(scripting::Ref<TileListView> value);
    const scripting::Ref<TileListView>& get_BranchPathTiles() const;
    void set_BranchPathTiles(scripting::Ref<TileListView> value);
    const scripting::Ref<GameObjectListView>& get_Doors() const;
    void set_Doors(scripting::Ref<GameObjectListView> value);
    const scripting::Ref<DoorwayConnectionListView>& get_Connections() const;
    void set_Connections(scripting::Ref<DoorwayConnectionListView> value);

    const scripting::Ref<DungeonFlow>& get_Flow() const { return Flow; }
    void set_Flow(scripting::Ref<DungeonFlow> value) { Flow = std::move(value); }
    const scripting::Ref<TileGraph>& get_ConnectionGraph() const { return ConnectionGraph; }
    void set_ConnectionGraph(scripting::Ref<TileGraph> value) { ConnectionGraph = std::move(value); }

    // Takes the generator's flow; defined beside the generator.
    void PreGenerateDungeon(DungeonGenerator& generator);
    // Builds the tile graph from the tiles and connections.
    void PostGenerateDungeon(DungeonGenerator* generator);
    void AddTile(const scripting::Ref<Tile>& tile);
    void RemoveTile(const scripting::Ref<Tile>& tile);
    // Joins two doorways and places a door between them when one of them offers door prefabs.
    void MakeConnection(const scripting::Ref<Doorway>& a, const scripting::Ref<Doorway>& b, System::Random& random);
    // Undoes the last connection and removes its door; an empty list raises the invalid-operation error.
    void RemoveLastConnection();
    scripting::Ref<Doorway> GetConnectedDoorway(const scripting::Ref<Doorway>& doorway) const;
    // Destroys every tile and every child of the root and empties the lists.
    void Clear();
    // The colour a tile's bounds are drawn in (alpha still 1).
    static QuarnEngine::Color TileGizmoColour(const TilePlacement& placement);
    void OnDrawGizmos();
    // Engine message: empties the lists and drops the graph, which refer back to this dungeon.
    void OnDestroy();

    // A list's view and whether a setter replaced it.
    template<class T>
    struct View
    {
        scripting::Ref<ReadOnlyListView<T>> view;
        bool replaced = false;
    };

private:
    mutable View<scripting::Ref<Tile>> m_AllTilesView;
    mutable View<scripting::Ref<Tile>> m_MainPathTilesView;
    mutable View<scripting::Ref<Tile>> m_BranchPathTilesView;
    mutable View<scripting::Ref<QuarnEngine::GameObject>> m_DoorsView;
    mutable View<scripting::Ref<DoorwayConnection>> m_ConnectionsView;
};
} // namespace Tessik
