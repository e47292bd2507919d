// The finishing of a layout: tiles activated, coincident doorways joined, doorways dressed, the tile
// graph built, locks and keys placed, random and global props applied, statistics recorded.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/RandomProps.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
namespace
{
// Doorways closer than this (squared distance) stand in the same place.
constexpr float kCoincidentSquaredDistance = 1e-5f;


void DestroyAll(const scripting::Ref<GameObjectList>& objects)
{
    if (!objects)
        return;
    for (const scripting::Ref<QuarnEngine::GameObject>& object : std::vector(objects->Items()))
        if (IsAlive(object))
            TessikUtil::DestroyObject(object);
}
} // namespace

void DungeonGenerator::PostProcess()
{
    ChangeStatus(GenerationStatus::PostProcessing);
    const std::vector<scripting::Ref<Tile>> tiles = CurrentDungeon->AllTiles->Items();
    for (const scripting::Ref<Tile>& tile : tiles)
        tile->get_gameObject()->SetActive(true);

    const int32_t mainPathCount = CurrentDungeon->MainPathTiles->Count();
    const int32_t branchCount = CurrentDungeon->BranchPathTiles->Count();
    int32_t deepestBranch = 0;
    for (const scripting::Ref<Tile>& tile : CurrentDungeon->BranchPathTiles->Items())
        deepestBranch = std::max(deepestBranch, tile->Placement->BranchDepth);

    if (!IsAnalysisRun)
    {
        ConnectOverlappingDoorways(Flow->DoorwayConnectionChance);
        for (const scripting::Ref<Tile>& tile : tiles)
        {
            // A main path of one tile has no spread of depths: its tile stands at the start.
            tile->Placement->NormalizedPathDepth =
                mainPathCount > 1 ? static_cast<float>(tile->Placement->PathDepth) / static_cast<float>(mainPathCount - 1) : 0.0f;
            tile->Placement->DressDoorways(*RandomSource);
        }
        CurrentDungeon->PostGenerateDungeon(this);
        if (IsAlive(Flow->KeyCatalog))
            PlaceLocksAndKeys();
        for (const scripting::Ref<Tile>& tile : tiles)
        {
            scripting::Ref<scripting::Array<scripting::Ref<RandomProp>>> props = tile->get_gameObject()->GetComponentsInDescendants<RandomProp>(false);
            for (int32_t i = 0; props && i < props->Length(); ++i)
                if (IsAlive((*props)[i]))
                    (*props)[i]->Apply(*RandomSource, tile);
        }
        ProcessGlobalProps();
    }

    Statistics->SetTileCounts(mainPathCount, branchCount, deepestBranch);
    ClearTemplates();

    if (PostProcessor && RunPostProcessor && !IsAnalysisRun)
    {
        PostProcessor->Reset();
        PostProcessor->Process(scripting::Ref<DungeonGenerator>(this), CurrentDungeon);
        CurrentDungeon->DoorStateReceiver = scripting::RefCast<DoorStateReceiver>(PostProcessor->GetResult());
    }

    // Every door tells its dungeon's receiver its state again.
    if (auto doors = QuarnEngine::Object::FindObjectsOfType<PlacedDoor>())
        for (int32_t i = 0; i < doors->Length(); ++i)
            if (IsAlive((*doors)[i]))
                (*doors)[i]->set_IsOpen((*doors)[i]->get_IsOpen());
}

void DungeonGenerator::ConnectOverlappingDoorways(float chance)
{
    if (chance <= 0.0f)
        return;
    scripting::Ref<scripting::Array<scripting::Ref<Doorway>>> found = Root->GetComponentsInDescendants<Doorway>(false);
    // Only doorways of this dungeon's tiles take part: tiles removed by a retry or a backtrack may
    // still stand under the root until the end of the frame, and joining their doorways would tie
    // this dungeon to tiles that are going away.
    std::vector<scripting::Ref<Doorway>> doorways;
    for (int32_t i = 0; found && i < found->Length(); ++i)
    {
        const scripting::Ref<Doorway>& doorway = (*found)[i];
        if (IsAlive(doorway) && doorway->Tile && CurrentDungeon->AllTiles->Contains(doorway->Tile))
            doorways.push_back(doorway);
    }
    std::vector<scripting::Ref<Doorway>> processed;
    processed.reserve(doorways.size());
    for (const scripting::Ref<Doorway>& a : doorways)
    {
        for (const scripting::Ref<Doorway>& d : doorways)
        {
            if (d == a || d->Tile == a->Tile || !Doorway::AreCompatible(a->Socket, d->Socket))
                continue;
            if (std::find(processed.begin(), processed.end(), d) != processed.end())
                continue;
            // Every pair the layout joined stands at one place with one socket: joined again, it would
            // get a second connection record (a doubled edge in the tile graph), and a doorway joined to
            // a third doorway at the same place would leave its first partner pointing at it.
            if (IsAlive(a->ConnectedDoorway) || IsAlive(d->ConnectedDoorway))
                continue;
            const QuarnEngine::Vector3 offset = a->get_transform()->get_position() - d->get_transform()->get_position();
            if (QuarnEngine::Vector3::Dot(offset, offset) >= kCoincidentSquaredDistance)
                continue;
            if (RandomSource->NextDouble() < chance)
                CurrentDungeon->MakeConnection(a, d, *RandomSource);
        }
        processed.push_back(a);
    }
}

void DungeonGenerator::ProcessGlobalProps()
{
    std::vector<std::pair<int32_t, scripting::Ref<WeightedPrefabTable>>> groups;
    for (const scripting::Ref<Tile>& tile : CurrentDungeon->AllTiles->Items())
    {
        scripting::Ref<scripting::Array<scripting::Ref<GlobalProp>>> props = tile->get_gameObject()->GetComponentsInDescendants<GlobalProp>(false);
        for (int32_t i = 0; props && i < props->Length(); ++i)
        {
            const scripting::Ref<GlobalProp>& prop = (*props)[i];
            if (!IsAlive(prop))
                continue;
            auto group = std::find_if(groups.begin(), groups.end(), [&prop](const auto& entry) { return entry.first == prop->GroupId; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {prop->GroupId, scripting::MakeRef<WeightedPrefabTable>()});
            const TilePlacement& placement = *tile->Placement;
            float weight = placement.IsOnMainPath ? prop->MainPathWeight : prop->BranchPathWeight;
            if (prop->DepthScale)
                weight *= prop->DepthScale->Evaluate(placement.get_NormalizedDepth());
            group->second->Entries->Add(scripting::MakeRef<WeightedPrefab>(prop->get_gameObject(), weight, 0.0f, nullptr));
        }
    }
    for (const auto& group : groups)
        for (const scripting::Ref<WeightedPrefab>& entry : group.second->Entries->Items())
            if (IsAlive(entry->Value))
                entry->Value->SetActive(false);

    for (const auto& group : groups)
    {
        const int32_t index = Flow->GlobalPropGroupIds ? Flow->GlobalPropGroupIds->IndexOf(group.first) : -1;
        if (index < 0)
            continue;
        // The ranges are parallel to the ids: an id without its range is the list's index error.
        const scripting::Ref<IntSpan> range = Flow->GlobalPropRanges->Get(index);
        scripting::Ref<WeightedPrefabTable> table = group.second->Clone();
        const int32_t count = std::clamp(range->GetRandom(*RandomSource), 0, table->Entries->Count());
        for (int32_t i = 0; i < count; ++i)
        {
            scripting::Ref<WeightedPrefab> entry = table->GetRandom(*RandomSource, true, nullptr, true, true, 0.0f);
            if (entry && IsAlive(entry->Value))
                entry->Value->SetActive(true);
        }
    }
}

void TilePlacement::DressDoorways(System::Random& random)
{
    for (const scripting::Ref<Doorway>& doorway : AllDoorways->Items())
    {
        doorway->PlacedByGenerator = true;
        doorway->SetHideConditionalObjects(false);
    }
    for (const scripting::Ref<Doorway>& doorway : ConnectedDoorways->Items())
        DestroyAll(doorway->NotInUseObjects);
    for (const scripting::Ref<Doorway>& doorway : UnconnectedDoorways->Items())
    {
        DestroyAll(doorway->InUseObjects);
        std::vector<scripting::Ref<QuarnEngine::GameObject>> blockers;
        if (doorway->BlockerPrefabs)
            for (const scripting::Ref<QuarnEngine::GameObject>& blocker : doorway->BlockerPrefabs->Items())
                if (IsAlive(blocker))
                    blockers.push_back(blocker);
        if (blockers.empty())
            continue;
        const scripting::Ref<QuarnEngine::GameObject>& prefab = blockers[static_cast<size_t>(random.Next(0, static_cast<int32_t>(blockers.size())))];
        scripting::Ref<QuarnEngine::Transform> transform = QuarnEngine::Object::Instantiate(prefab)->get_transform();
        transform->SetParent(doorway->get_transform());
        transform->set_localPosition(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
        transform->set_localRotation(QuarnEngine::Quaternion::get_identity());
        transform->set_localScale(QuarnEngine::Vector3(1.0f, 1.0f, 1.0f));
    }
}
} // namespace Tessik
