#pragma once
// Dungeon flows, tile sets and tile prefabs built in code for the generator's tests. Tiles are square
// rooms or straight corridors four units across, with doorways on their edges facing outward; the
// doorways alone give a tile its bounds. Prefabs are inactive scene objects.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/KeySpawner.h"
#include "Tests/Harness/SceneHarness.h"

namespace tessikgen
{
using scripting::Ref;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

struct DoorSpec
{
    float x;
    float z;
    float yaw; // degrees about up; 0 faces +z, 90 faces +x
    int32_t socket = 0;
};

// Doorways on all four edges, or on the two x edges.
std::vector<DoorSpec> RoomDoors(int32_t socket = 0);
std::vector<DoorSpec> CorridorDoors(int32_t socket = 0);

// An inactive prefab with a Tile component and one child per doorway.
GameObjectRef MakeTilePrefab(const std::string& name, const std::vector<DoorSpec>& doors, bool rotationAllowed = true);
Ref<Tessik::TileSet> MakeTileSet(const std::string& name, const std::vector<GameObjectRef>& prefabs);

// A flow of a start node at 0, a goal node at 1 and one line between them over one archetype.
struct FlowParts
{
    Ref<Tessik::DungeonFlow> flow;
    Ref<Tessik::FlowNode> start;
    Ref<Tessik::FlowNode> goal;
    Ref<Tessik::FlowLine> line;
    Ref<Tessik::PathArchetype> archetype;
    GameObjectRef startPrefab;
    GameObjectRef goalPrefab;
    GameObjectRef corridorPrefab;
    Ref<Tessik::TileSet> startSet;
    Ref<Tessik::TileSet> goalSet;
    Ref<Tessik::TileSet> lineSet;
};
// Rooms at the nodes, corridors along the line, no branches.
FlowParts MakeFlow(int32_t minLength, int32_t maxLength);
// Cuts the references from nodes and lines back to their flow and from tile entries back to their
// tile set (which generation sets), so that the flow's script objects go with the test.
void ReleaseFlow(const Ref<Tessik::DungeonFlow>& flow);
// Every flow MakeFlow made, and their release at the end of a test.
std::vector<Ref<Tessik::DungeonFlow>>& MadeFlows();
void ReleaseMadeFlows();

// One line per placed tile: its prefab, main path or branch, depths and position rounded to tenths.
std::vector<std::string> DescribeLayout(const Ref<Tessik::GeneratedDungeon>& dungeon);
// The prefab name a tile instance was made from ("Room(Clone)" gives "Room").
std::string PrefabNameOf(const Ref<Tessik::Tile>& tile);

// A running player with an empty scene; the generators made here are cleared and the flows made by
// MakeFlow released before the player stops.
class GeneratorSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Ref<Tessik::DungeonGenerator> MakeGenerator(const FlowParts& parts);

    SceneHarness harness;
    std::vector<Ref<Tessik::DungeonGenerator>> generators;
};

// Receives keys in a tile.
class KeyPoint final : public QuarnEngine::ScriptBehaviour, public Tessik::KeySpawner
{
public:
    void SpawnKey(const Ref<Tessik::KeyDefinition>& key, const Ref<Tessik::KeyCatalog>& catalog) override;
    std::vector<int32_t> spawnedKeys;
};

// Told which key a lock or key object stands for.
class KeyListener final : public QuarnEngine::ScriptBehaviour, public Tessik::KeyAssignable
{
public:
    void OnKeyAssigned(const Ref<Tessik::KeyDefinition>& key, const Ref<Tessik::KeyCatalog>& catalog) override;
    std::vector<int32_t> assignedKeys;
};
} // namespace tessikgen
