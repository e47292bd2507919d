/*
 * Builds small dungeon flows from fresh script objects, runs a headless player for them and turns
 * finished dungeons into text that tests can compare. MakeFlow works from the bottom up: doorway
 * specs become children of a tile prefab, prefabs become weighted entries of a tile set, and the
 * sets hang on the flow's nodes and archetype. Each flow it makes also goes on one list shared by
 * the whole process. TearDown relies on that list and on an order: generators are cleared first,
 * then the flows' back references are cut, then the player stops.
 */
#include "TessikGeneratorSupport.h"

#include <cmath>
#include <sstream>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TileSet.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace tessikgen
{
std::vector<DoorSpec> RoomDoors(int32_t socket)
{
    // The yaw turns each doorway away from the centre: at x = -2 it is 270, which faces -x.
    // Opposite doorways lie 4 units apart, so rooms joined edge to edge have centres 4 units
    // apart.
    return {{2.0f, 0.0f, 90.0f, socket}, {-2.0f, 0.0f, 270.0f, socket}, {0.0f, 2.0f, 0.0f, socket}, {0.0f, -2.0f, 180.0f, socket}};
}

std::vector<DoorSpec> CorridorDoors(int32_t socket) { return {{2.0f, 0.0f, 90.0f, socket}, {-2.0f, 0.0f, 270.0f, socket}}; }

GameObjectRef MakeTilePrefab(const std::string& name, const std::vector<DoorSpec>& doors, bool rotationAllowed)
{
    GameObjectRef prefab = QuarnEngine::GameObject::New(name);
    prefab->AddComponent<Tessik::Tile>()->RotationAllowed = rotationAllowed;
    for (size_t i = 0; i < doors.size(); ++i)
    {
        GameObjectRef child = QuarnEngine::GameObject::New(name + " doorway " + std::to_string(i));
        Ref<QuarnEngine::Transform> transform = child->get_transform();
        // The parent is set before the local pose, so the spec's numbers are read in the prefab's
        // own space.
        transform->SetParent(prefab->get_transform(), false);
        transform->set_localPosition(QuarnEngine::Vector3(doors[i].x, 0.0f, doors[i].z));
        transform->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, doors[i].yaw, 0.0f));
        child->AddComponent<Tessik::Doorway>()->Socket = doors[i].socket;
    }
    prefab->SetActive(false);
    return prefab;
}

Ref<Tessik::TileSet> MakeTileSet(const std::string& name, const std::vector<GameObjectRef>& prefabs)
{
    Ref<Tessik::TileSet> tileSet = Tessik::TileSet::Create();
    tileSet->set_name(name);
    for (const GameObjectRef& prefab : prefabs)
        tileSet->Tiles->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(prefab));
    return tileSet;
}

std::vector<Ref<Tessik::DungeonFlow>>& MadeFlows()
{
    // Made on first use and kept until the process ends, so flows of one test would reach the next
    // if the list were not emptied.
    static std::vector<Ref<Tessik::DungeonFlow>> s_Flows;
    return s_Flows;
}

void ReleaseMadeFlows()
{
    for (const Ref<Tessik::DungeonFlow>& flow : MadeFlows())
        ReleaseFlow(flow);
    // Emptied only after the loop, since the list's own references hold the flows while their
    // links are cut.
    MadeFlows().clear();
}

FlowParts MakeFlow(int32_t minLength, int32_t maxLength)
{
    FlowParts parts;
    parts.flow = Tessik::DungeonFlow::Create();
    parts.flow->ResetToDefaultGraph();
    parts.flow->Length = scripting::MakeRef<Tessik::IntSpan>(minLength, maxLength);
    parts.start = parts.flow->Nodes->Get(0);
    parts.goal = parts.flow->Nodes->Get(1);
    parts.line = parts.flow->Lines->Get(0);
    parts.startPrefab = MakeTilePrefab("Start", RoomDoors());
    parts.goalPrefab = MakeTilePrefab("Goal", RoomDoors());
    parts.corridorPrefab = MakeTilePrefab("Corridor", CorridorDoors());
    parts.startSet = MakeTileSet("Start tiles", {parts.startPrefab});
    parts.goalSet = MakeTileSet("Goal tiles", {parts.goalPrefab});
    parts.lineSet = MakeTileSet("Corridor tiles", {parts.corridorPrefab});
    parts.start->TileSets->Add(parts.startSet);
    parts.goal->TileSets->Add(parts.goalSet);
    parts.archetype = Tessik::PathArchetype::Create();
    parts.archetype->TileSets->Add(parts.lineSet);
    parts.archetype->BranchCount = scripting::MakeRef<Tessik::IntSpan>(0, 0);
    parts.line->Archetypes->Add(parts.archetype);
    // Registered here so that a test need not release its flow itself.
    MadeFlows().push_back(parts.flow);
    return parts;
}

void ReleaseFlow(const Ref<Tessik::DungeonFlow>& flow)
{
    if (!flow)
        return;
    // Lists may hold missing entries, which tests add on purpose, so every level checks for null.
    // A set reached twice does no harm: its entries are just set to null again.
    const auto releaseSet = [](const Ref<Tessik::TileSet>& tileSet) {
        if (tileSet)
            for (const Ref<Tessik::WeightedPrefab>& entry : tileSet->Tiles->Entries->Items())
                if (entry)
                    entry->TileSet = nullptr;
    };
    for (const Ref<Tessik::FlowNode>& node : flow->Nodes->Items())
        if (node)
            for (const Ref<Tessik::TileSet>& tileSet : node->TileSets->Items())
                releaseSet(tileSet);
    for (const Ref<Tessik::FlowLine>& line : flow->Lines->Items())
        if (line)
            for (const Ref<Tessik::PathArchetype>& archetype : line->Archetypes->Items())
                if (archetype)
                {
                    for (const Ref<Tessik::TileSet>& tileSet : archetype->TileSets->Items())
                        releaseSet(tileSet);
                    for (const Ref<Tessik::TileSet>& tileSet : archetype->BranchCapTileSets->Items())
                        releaseSet(tileSet);
                }
    for (const Ref<Tessik::TileInjectionRule>& rule : flow->TileInjectionRules->Items())
        if (rule)
            releaseSet(rule->TileSet);
    for (const Ref<Tessik::FlowNode>& node : flow->Nodes->Items())
        if (node)
            node->Flow = nullptr;
    for (const Ref<Tessik::FlowLine>& line : flow->Lines->Items())
        if (line)
            line->Flow = nullptr;
}

std::string PrefabNameOf(const Ref<Tessik::Tile>& tile)
{
    std::string name = tile->get_gameObject()->get_name();
    // For "Room(Clone)" the mark is found at 4 and the first 4 characters are kept; a name without
    // the mark comes back whole.
    const size_t clone = name.find("(Clone)");
    return clone == std::string::npos ? name : name.substr(0, clone);
}

std::vector<std::string> DescribeLayout(const Ref<Tessik::GeneratedDungeon>& dungeon)
{
    std::vector<std::string> lines;
    // Lines follow the order of AllTiles, so two layouts are equal only if their tiles also come
    // in the same order.
    for (const Ref<Tessik::Tile>& tile : dungeon->AllTiles->Items())
    {
        const QuarnEngine::Vector3 p = tile->get_transform()->get_position();
        const Tessik::TilePlacement& placement = *tile->Placement;
        std::ostringstream line;
        // Tenths hide float noise: x = 4.02 becomes 40.2 and prints as 40.
        line << PrefabNameOf(tile) << (placement.IsOnMainPath ? " main " : " branch ") << placement.PathDepth << "/" << placement.BranchDepth
             << " at " << std::lround(p.x * 10.0f) << "," << std::lround(p.y * 10.0f) << "," << std::lround(p.z * 10.0f);
        lines.push_back(line.str());
    }
    return lines;
}

void GeneratorSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void GeneratorSceneTest::TearDown()
{
    for (const Ref<Tessik::DungeonGenerator>& generator : generators)
        generator->Clear();
    generators.clear();
    ReleaseMadeFlows();
    harness.Stop();
}

Ref<Tessik::DungeonGenerator> GeneratorSceneTest::MakeGenerator(const FlowParts& parts)
{
    auto generator = scripting::MakeRef<Tessik::DungeonGenerator>();
    generator->Flow = parts.flow;
    // Kept so that TearDown can clear it.
    generators.push_back(generator);
    return generator;
}

// Ids are kept in call order and repeats are kept too, so tests can see how often a key was given.
void KeyPoint::SpawnKey(const Ref<Tessik::KeyDefinition>& key, const Ref<Tessik::KeyCatalog>&) { spawnedKeys.push_back(key->Id); }

void KeyListener::OnKeyAssigned(const Ref<Tessik::KeyDefinition>& key, const Ref<Tessik::KeyCatalog>&) { assignedKeys.push_back(key->Id); }
} // namespace tessikgen

SCRIPT_REGISTER_CLASS(tessikgen::KeyPoint, "QuarnKitsTests.dll", "TessikGeneratorTests", "KeyPoint")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}

SCRIPT_REGISTER_CLASS(tessikgen::KeyListener, "QuarnKitsTests.dll", "TessikGeneratorTests", "KeyListener")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}
