// Locks on doorways of flow nodes and lines, and the keys for them placed nearer the start.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/KeySpawner.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TileSet.h"

namespace Tessik
{
namespace
{
// Decides which doorways get a lock, has the matching keys spawned, and then builds the lock
// objects. PlaceLocksAndKeys fills a LockedDoorways map, first from the rules of flow nodes and
// then from those of flow lines, and looks for spawn points for the key of each entry. Entries
// whose key has no spawn point leave the map before LockDoorway puts a lock on the rest. Choices
// are drawn from the shared RandomSource, so the order of the steps and of the map's entries is
// part of the result for a given seed.
constexpr const char* kKeyWithoutPrefabError = "The key with id {0} has no prefab; its lock is not placed";
constexpr const char* kUnknownKeyError = "The dungeon flow's key catalog has no key with id {0}; its lock is not placed";


// The id is boxed as the single format argument, so {0} in either message becomes the number, such
// as 7 for key 7.
void LogKeyError(const char* format, int32_t keyId)
{
    const scripting::Value id(keyId);
    QuarnEngine::Debug::LogError(scripting::Value(scripting::FormatComposite(format, &id, 1)));
}

// The components of an interface on the object and its active descendants, in the engine's order;
// behaviours only while enabled.
template<class Interface>
std::vector<std::pair<scripting::Ref<QuarnEngine::Component>, Interface*>> ActiveImplementers(const scripting::Ref<QuarnEngine::GameObject>& object)
{
    std::vector<std::pair<scripting::Ref<QuarnEngine::Component>, Interface*>> found;
    auto components = object->GetComponentsInDescendants<QuarnEngine::Component>(false);
    // A null component array is treated like an empty one.
    for (int32_t i = 0; components && i < components->Length(); ++i)
    {
        const scripting::Ref<QuarnEngine::Component>& component = (*components)[i];
        auto* implementer = dynamic_cast<Interface*>(component.Get());
        if (implementer == nullptr || !IsAlive(component))
            continue;
        // Components that are not behaviours have no enabled flag and pass this test.
        if (auto* behaviour = dynamic_cast<QuarnEngine::Behaviour*>(component.Get()); behaviour != nullptr && !behaviour->get_enabled())
            continue;
        // The interface pointer points into the component itself. The two travel together because
        // callers need the pointer for the interface call and the component to reach its game
        // object.
        found.emplace_back(component, implementer);
    }
    return found;
}

// Serves both ends of a pair: the new lock object, and the object of a spawner after SpawnKey has
// run. Descendants are searched at the time of the call, so active objects that were added beneath
// before it are told as well.
void TellKeyAssigned(const scripting::Ref<QuarnEngine::GameObject>& object, const scripting::Ref<KeyDefinition>& key,
                     const scripting::Ref<KeyCatalog>& catalog)
{
    for (const auto& [component, assignable] : ActiveImplementers<KeyAssignable>(object))
        assignable->OnKeyAssigned(key, catalog);
}

// Compares ids and ignores the rule's Count; the number of keys comes from the key's own
// SpawnCount. A null list means no rule.
bool HasKeyRule(const scripting::Ref<KeyCountRuleList>& rules, int32_t keyId)
{
    if (!rules)
        return false;
    for (const scripting::Ref<KeyCountRule>& rule : rules->Items())
        if (rule && rule->KeyId == keyId)
            return true;
    return false;
}

// Insertion-ordered doorway to key map: setting a doorway again replaces its key in place.
class LockedDoorways
{
public:
    // If a doorway is set with key 1 and later with key 2, it keeps its position among the entries
    // and ends up with key 2.
    void Set(const scripting::Ref<Doorway>& doorway, const scripting::Ref<KeyDefinition>& key)
    {
        for (auto& entry : m_Entries)
            if (entry.first == doorway)
            {
                entry.second = key;
                return;
            }
        m_Entries.emplace_back(doorway, key);
    }
    bool Contains(const scripting::Ref<Doorway>& doorway) const
    {
        return std::any_of(m_Entries.begin(), m_Entries.end(), [&doorway](const auto& entry) { return entry.first == doorway; });
    }
    // Erasing shifts the later entries, so this must not be called while Entries() is being
    // walked.
    void Remove(const scripting::Ref<Doorway>& doorway)
    {
        std::erase_if(m_Entries, [&doorway](const auto& entry) { return entry.first == doorway; });
    }
    // This is the live vector and not a copy, so Set and Remove can invalidate iterators and
    // references taken from it.
    const std::vector<std::pair<scripting::Ref<Doorway>, scripting::Ref<KeyDefinition>>>& Entries() const { return m_Entries; }

private:
    // A vector searched linearly keeps the walk in insertion order, on which the random draws made
    // per entry depend.
    std::vector<std::pair<scripting::Ref<Doorway>, scripting::Ref<KeyDefinition>>> m_Entries;
};
} // namespace

// Works in passes: collect the nodes and lines in use, choose doorways, spawn keys, drop doorways
// without a spawn point, build locks. Without a connection graph or a living key catalog it does
// nothing.
void DungeonGenerator::PlaceLocksAndKeys()
{
    const scripting::Ref<TileGraph>& graph = CurrentDungeon->ConnectionGraph;
    const scripting::Ref<KeyCatalog>& catalog = Flow->KeyCatalog;
    if (!graph || !IsAlive(catalog))
        return;

    // Each node and line is listed once, in the order its first tile has in the graph. A node or
    // line that no tile in the graph carries gets no locks.
    std::vector<scripting::Ref<FlowNode>> nodes;
    std::vector<scripting::Ref<FlowLine>> lines;
    for (const scripting::Ref<TileGraphNode>& graphNode : graph->Nodes->Items())
    {
        if (scripting::Ref<FlowNode> node = graphNode->Tile->get_Node(); node && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
        if (scripting::Ref<FlowLine> line = graphNode->Tile->get_Line(); line && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }

    LockedDoorways locked;
    // Nodes come before lines because the line pass skips doorways that are already locked, so a
    // node's lock is not replaced by one of a line.
    for (const scripting::Ref<FlowNode>& node : nodes)
    {
        if (!node->Locks)
            continue;
        for (const scripting::Ref<KeyCountRule>& rule : node->Locks->Items())
        {
            if (!rule)
                continue;
            scripting::Ref<Tile> tile;
            // If several tiles carry the node, the first one in the dungeon's list stands for it.
            for (const scripting::Ref<Tile>& candidate : CurrentDungeon->AllTiles->Items())
                if (candidate->get_Node() == node)
                {
                    tile = candidate;
                    break;
                }
            scripting::Ref<TileGraphNode> graphNode = tile ? graph->FindNode(tile) : nullptr;
            scripting::Ref<Doorway> entrance;
            scripting::Ref<Doorway> exit;
            if (graphNode)
                for (const scripting::Ref<TileGraphLink>& link : graphNode->Links->Items())
                {
                    // The side of the link on which the tile stands decides its role: side A makes
                    // the doorway an exit, side B an entrance. With several links of one kind, the
                    // last one wins.
                    if (link->DoorwayA->Tile == tile)
                        exit = link->DoorwayA;
                    else if (link->DoorwayB->Tile == tile)
                        entrance = link->DoorwayB;
                }
            scripting::Ref<KeyDefinition> key = catalog->GetKeyById(rule->KeyId);
            if (!key)
            {
                LogKeyError(kUnknownKeyError, rule->KeyId);
                continue;
            }
            if (!IsAlive(key->Prefab))
            {
                LogKeyError(kKeyWithoutPrefabError, rule->KeyId);
                continue;
            }
            // LockPlacement is a set of bits, so one rule can lock both entrance and exit. A later
            // rule of the same node for the same doorway replaces the key.
            if (entrance && (node->LockPlacement & static_cast<int32_t>(NodeLockPlacement::Entrance)) != 0)
                locked.Set(entrance, key);
            if (exit && (node->LockPlacement & static_cast<int32_t>(NodeLockPlacement::Exit)) != 0)
                locked.Set(exit, key);
        }
    }

    for (const scripting::Ref<FlowLine>& line : lines)
    {
        // Gathered anew for each line, so doorways locked by nodes or by earlier lines are already
        // left out.
        std::vector<scripting::Ref<Doorway>> candidates;
        for (const scripting::Ref<TileGraphLink>& link : graph->Links->Items())
        {
            const scripting::Ref<Doorway>& a = link->DoorwayA;
            const scripting::Ref<Doorway>& b = link->DoorwayB;
            // Both sides are checked because a link shares one lock object: LockDoorway stores it
            // on the doorway and on its connected partner.
            if (locked.Contains(a) || locked.Contains(b))
                continue;
            // LockDoorway takes the lock prefab from the tile set of the doorway's own tile. Side
            // A is the one that gets listed, so its tile set must have lock prefab sets.
            const scripting::Ref<TileSet>& tileSet = a->Tile->TileSet;
            if (!IsAlive(tileSet) || !tileSet->LockPrefabSets || tileSet->LockPrefabSets->Count() == 0)
                continue;
            // Both tiles must belong to the line; a link that leads into a node or another line is
            // no candidate.
            if (a->Tile->get_Line() == line && b->Tile->get_Line() == line)
                candidates.push_back(a);
        }
        if (candidates.empty() || !line->Locks)
            continue;
        for (const scripting::Ref<KeyCountRule>& rule : line->Locks->Items())
        {
            if (!rule)
                continue;
            // A draw of 5 with 3 candidates left gives 3, and a negative draw gives 0. The draw
            // comes before the key lookup, so an unknown key still advances the random sequence.
            const int32_t count = std::clamp(rule->Count->GetRandom(*RandomSource), 0, static_cast<int32_t>(candidates.size()));
            scripting::Ref<KeyDefinition> key = catalog->GetKeyById(rule->KeyId);
            if (!key)
            {
                LogKeyError(kUnknownKeyError, rule->KeyId);
                continue;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t index = RandomSource->Next(0, static_cast<int32_t>(candidates.size()));
                scripting::Ref<Doorway> chosen = candidates[static_cast<size_t>(index)];
                // Taking the doorway out keeps this rule and later rules of the line from choosing
                // it again; later rules are clamped to what remains.
                candidates.erase(candidates.begin() + index);
                locked.Set(chosen, key);
            }
        }
    }

    // Doorways to drop are noted here and removed after the loop, since removing them inside it
    // would change the vector being walked.
    std::vector<scripting::Ref<Doorway>> withoutKey;
    for (const auto& [doorway, key] : locked.Entries())
    {
        const float lockDepth = doorway->Tile->Placement->NormalizedPathDepth;
        std::vector<std::pair<scripting::Ref<QuarnEngine::Component>, KeySpawner*>> spawnPoints;
        for (const scripting::Ref<Tile>& tile : CurrentDungeon->AllTiles->Items())
        {
            // The comparison is strict: for a lock at depth 0.5 a tile at 0.4 may hold the key,
            // while one at 0.5 may not. This keeps the key out of the locked doorway's own tile.
            if (tile->Placement->NormalizedPathDepth >= lockDepth)
                continue;
            scripting::Ref<FlowNode> node = tile->get_Node();
            scripting::Ref<FlowLine> line = tile->get_Line();
            // A tile qualifies through the key rules of its node or of its line; either is enough.
            const bool holdsKey = (node && HasKeyRule(node->Keys, key->Id)) || (line && HasKeyRule(line->Keys, key->Id));
            if (!holdsKey)
                continue;
            for (auto& point : ActiveImplementers<KeySpawner>(tile->get_gameObject()))
                spawnPoints.push_back(std::move(point));
        }
        if (spawnPoints.empty())
        {
            withoutKey.push_back(doorway);
            continue;
        }
        // A draw of 3 with 2 spawn points gives 2 keys.
        const int32_t count = std::min(key->SpawnCount->GetRandom(*RandomSource), static_cast<int32_t>(spawnPoints.size()));
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t index = RandomSource->Next(0, static_cast<int32_t>(spawnPoints.size()));
            auto [component, spawner] = spawnPoints[static_cast<size_t>(index)];
            spawner->SpawnKey(key, catalog);
            TellKeyAssigned(component->get_gameObject(), key, catalog);
            // Without this, one spawner could be drawn twice for the same lock.
            spawnPoints.erase(spawnPoints.begin() + index);
        }
    }
    for (const scripting::Ref<Doorway>& doorway : withoutKey)
        locked.Remove(doorway);

    for (const auto& [doorway, key] : locked.Entries())
    {
        // This must come before LockDoorway, which overwrites UsedDoorPrefab; afterwards the
        // doorway would no longer lead to the old object.
        doorway->RemoveUsedPrefab();
        LockDoorway(doorway, key, catalog);
    }
}

// Picks a lock prefab in two draws, first a table among the sets that match the doorway's socket,
// then a weighted entry from it. The instance goes under the dungeon root at the doorway's
// position and rotation. When no table matches or the entry has no living prefab, it returns
// without placing anything.
void DungeonGenerator::LockDoorway(const scripting::Ref<Doorway>& doorway, const scripting::Ref<KeyDefinition>& key,
                                   const scripting::Ref<KeyCatalog>& catalog)
{
    const scripting::Ref<Tile>& tile = doorway->Tile;
    std::vector<scripting::Ref<WeightedPrefabTable>> tables;
    if (IsAlive(tile->TileSet) && tile->TileSet->LockPrefabSets)
        for (const scripting::Ref<LockPrefabSet>& set : tile->TileSet->LockPrefabSets->Items())
            if (set && set->Socket == doorway->Socket && set->Prefabs)
                tables.push_back(set->Prefabs);
    // The draw below indexes into the list, so it needs at least one table.
    if (tables.empty())
        return;
    // Matching sets have equal chances here, however many entries they hold; weights count within
    // the chosen table.
    const scripting::Ref<WeightedPrefabTable>& table = tables[static_cast<size_t>(RandomSource->Next(0, static_cast<int32_t>(tables.size())))];
    scripting::Ref<WeightedPrefab> chosen =
        table->GetRandom(*RandomSource, tile->Placement->IsOnMainPath, nullptr, true, false, tile->Placement->get_NormalizedDepth());
    if (!chosen || !IsAlive(chosen->Value))
        return;

    scripting::Ref<QuarnEngine::GameObject> lock = QuarnEngine::Object::Instantiate(chosen->Value);
    scripting::Ref<QuarnEngine::Transform> transform = lock->get_transform();
    transform->SetParent(Root->get_transform(), true);
    transform->set_position(doorway->get_transform()->get_position());
    transform->set_rotation(doorway->get_transform()->get_rotation());
    doorway->UsedDoorPrefab = lock;
    // Both sides of the connection refer to the same lock object.
    if (doorway->ConnectedDoorway)
        doorway->ConnectedDoorway->UsedDoorPrefab = lock;
    PlacedDoor::AttachDoorComponent(CurrentDungeon, lock, doorway);
    // Comes last so that components attached to the lock by the call above are among those told.
    TellKeyAssigned(lock, key, catalog);
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::KeySpawner, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "KeySpawner")
{
    c.Method<&Tessik::KeySpawner::SpawnKey>("SpawnKey");
}
