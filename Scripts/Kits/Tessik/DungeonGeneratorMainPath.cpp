// The main path: the flow's nodes and lines turned into placement slots, one tile placed per slot
// with backtracking, and the placement of one tile against a doorway of another (also used by the
// branches).
#include <algorithm>
#include <optional>
#include <vector>

#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/DungeonGeometry.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileInjectionRequest.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TileSet.h"

namespace Tessik
{
namespace
{
// Backtracking starts only from this slot on, and is bounded per layout and in a row.
constexpr int32_t kFirstBacktrackSlot = 6;
// Counted over one whole GenerateMainPath call and not reset by a placed tile.
constexpr int32_t kMaxTotalBacktracks = 20;
// Five steps back in a row are allowed; a sixth failure without a placed tile in between ends the
// layout.
constexpr int32_t kMaxConsecutiveBacktracks = 5;


// Boxes that only touch count as overlapping.
bool Overlaps(const QuarnEngine::Bounds& a, const QuarnEngine::Bounds& b)
{
    const QuarnEngine::Vector3 aMin = a.get_min(), aMax = a.get_max(), bMin = b.get_min(), bMax = b.get_max();
    // Two boxes are apart if their ranges miss each other on at least one axis, so all three must
    // meet. Ranges 0 to 2 and 2 to 4 meet, because 2 <= 2.
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y && aMin.z <= bMax.z && bMin.z <= aMax.z;
}

// Compares against the bounds stored in each placement, so these must be up to date for tiles that
// already stand. A null list or a tile without a placement counts as no overlap.
bool AnyTileOverlaps(const scripting::Ref<TileList>& tiles, const QuarnEngine::Bounds& box)
{
    if (!tiles)
        return false;
    for (const scripting::Ref<Tile>& tile : tiles->Items())
        if (tile && tile->Placement && Overlaps(tile->Placement->Bounds, box))
            return true;
    return false;
}

// One planned position on the main path. It holds either a node, with archetype and line left
// null, or an archetype with its line and no node. AddTile relies on this: on the main path a null
// archetype tells it that the slot belongs to a node.
struct Slot
{
    scripting::Ref<TileSetList> tileSets;
    scripting::Ref<PathArchetype> archetype;
    scripting::Ref<FlowNode> node;
    scripting::Ref<FlowLine> line;
};
} // namespace

// Plans all slots first and places tiles afterwards, so a step back refills the same slots with
// the same tile sets and archetypes. Returns false when the flow has no line at some depth or when
// a slot cannot be filled; tiles placed until then stay in the dungeon.
bool DungeonGenerator::GenerateMainPath()
{
    // AddTile reads this status to treat its tiles as main-path tiles, so it has to be set before
    // the placing starts.
    ChangeStatus(GenerationStatus::MainPath);
    // Nothing of an earlier layout carries into this one: equal seeds must give equal dungeons on
    // the same generator as on a new one.
    CurrentLine = nullptr;
    CurrentLineArchetype = nullptr;
    PreviousPrefab = nullptr;

    // Sorting a copy leaves the flow's own node list in its order.
    std::vector<scripting::Ref<FlowNode>> ordered;
    if (Flow->Nodes)
        for (const scripting::Ref<FlowNode>& node : Flow->Nodes->Items())
            if (node)
                ordered.push_back(node);
    // Stable, so nodes with equal positions keep the order they have in the flow.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const scripting::Ref<FlowNode>& a, const scripting::Ref<FlowNode>& b) { return a->Position < b->Position; });

    std::vector<scripting::Ref<FlowNode>> handled;
    std::vector<Slot> slots;
    slots.reserve(static_cast<size_t>(TargetLength));
    for (int32_t n = 0;; ++n)
    {
        // With TargetLength 5 the slots get depths 0, 0.25, 0.5, 0.75 and 1, and any further slot
        // stays at 1. Nodes at 0, 1 and 1 then give six slots: the first node, three line slots
        // and the two end nodes.
        const float depth = std::clamp(static_cast<float>(n) / static_cast<float>(TargetLength - 1), 0.0f, 1.0f);
        scripting::Ref<FlowLine> line = Flow->GetLineAtPercentage(depth);
        if (!line)
            return false;
        if (line != CurrentLine)
        {
            // The archetype is drawn once when the path enters a line and kept for all its slots.
            // The draw also happens when the slot itself goes to a node.
            CurrentLineArchetype = line->Archetypes->Get(RandomSource->Next(0, line->Archetypes->Count()));
            CurrentLine = line;
        }

        const auto unhandled = [&handled](const scripting::Ref<FlowNode>& node) {
            return std::find(handled.begin(), handled.end(), node) == handled.end();
        };
        // Takes one node per slot. Two nodes at 0.5 therefore fill two slots in a row, the second
        // of them a little deeper than its position.
        auto found = std::find_if(ordered.begin(), ordered.end(),
                                  [&](const scripting::Ref<FlowNode>& node) { return node->Position <= depth && unhandled(node); });
        // Once the path has reached its end, nodes placed beyond it follow in order, so that the
        // layout always ends; a flow without nodes ends with its last line slot.
        if (found == ordered.end() && depth >= 1.0f)
            found = std::find_if(ordered.begin(), ordered.end(), unhandled);

        Slot slot;
        bool final = false;
        if (found != ordered.end())
        {
            handled.push_back(*found);
            slot.tileSets = (*found)->TileSets;
            slot.node = *found;
            // Nodes are taken in sorted order, so reaching the last one means all are handled. The
            // path ends there even before depth 1: with TargetLength 5 and the last node at 0.75,
            // it has four slots.
            final = (found + 1 == ordered.end());
        }
        else
        {
            slot.tileSets = CurrentLineArchetype->TileSets;
            slot.archetype = CurrentLineArchetype;
            slot.line = CurrentLine;
            final = ordered.empty() && depth >= 1.0f;
        }
        slots.push_back(std::move(slot));
        if (final)
            break;
    }

    const auto count = static_cast<int32_t>(slots.size());
    int32_t totalBacktracks = 0;
    int32_t consecutiveBacktracks = 0;
    // The index moves forward after a placed tile and backward after a step back, so the loop
    // header leaves it alone.
    for (int32_t i = 0; i < count;)
    {
        // Relies on the main-path list holding exactly one tile for each slot before i. For slot 0
        // there is no previous tile, and AddTile may then continue from an attach target.
        scripting::Ref<Tile> previous = i > 0 ? CurrentDungeon->MainPathTiles->Get(i - 1) : nullptr;
        // A single slot has no spread of depths; it stands at the start.
        const float depth = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        const Slot& slot = slots[static_cast<size_t>(i)];
        scripting::Ref<Tile> tile = AddTile(previous, slot.tileSets, slot.archetype, false, depth);
        // If slot 8 fails and the refills of 7 and 6 fail too, three steps back lead to slot 5; a
        // failure there is below the limit and ends the layout.
        if (!tile && MainPathBacktracking && i >= kFirstBacktrackSlot && totalBacktracks < kMaxTotalBacktracks &&
            consecutiveBacktracks < kMaxConsecutiveBacktracks)
        {
            // A failed AddTile makes no connection, so the last one is still the one that attached
            // the previous tile. It goes together with that tile, which leaves slot i - 1 open for
            // another try.
            CurrentDungeon->RemoveLastConnection();
            CurrentDungeon->RemoveTile(previous);
            TessikUtil::DestroyObject(previous->get_gameObject());
            ReleaseTileLinks(previous);
            --i;
            ++consecutiveBacktracks;
            ++totalBacktracks;
            continue;
        }
        if (!tile)
            return false;
        // Node and line are stored on the tile because branches copy them and the lock pass finds
        // its doorways and key tiles through them.
        tile->set_Node(slot.node);
        tile->set_Line(slot.line);
        consecutiveBacktracks = 0;
        ++i;
    }
    return true;
}

// Chooses a prefab for one tile, tries its collision shell against an exit doorway of attachTo,
// and builds the real tile once the shell fits. Returns null at once when there is no exit
// doorway, no usable prefab or no fitting doorway on the chosen prefab; an empty table or a
// collision leads to another try. The caller must have set the status, which decides between main
// path and branch.
scripting::Ref<Tile> DungeonGenerator::AddTile(scripting::Ref<Tile> attachTo, const scripting::Ref<TileSetList>& tileSets,
                                               const scripting::Ref<PathArchetype>& archetype, bool isRetry, float normalizedDepth)
{
    // Each pass is one try; a try that finds no candidate or collides comes round again, up to
    // MaxAttempts + 1 tries per call.
    for (;; isRetry = true)
    {
        // The counter is a member, so each call has to start it afresh; later passes keep
        // counting.
        if (!isRetry)
            TileAttempts = 0;
        // The first tile of a dungeon that continues another one hangs on the last main-path tile
        // of that other dungeon.
        if (!attachTo && IsAlive(AttachTarget) && AttachTarget->MainPathTiles->Count() > 0)
            attachTo = AttachTarget->MainPathTiles->Get(AttachTarget->MainPathTiles->Count() - 1);
        const bool onMain = Status == GenerationStatus::MainPath;
        const bool nodeSlot = onMain && !archetype;

        int32_t requestIndex = -1;
        // Slots of flow nodes are left out, so an injected tile cannot take the place of a node's
        // tile.
        if (!nodeSlot && PendingInjections)
        {
            float pathDepth = normalizedDepth;
            // On a branch normalizedDepth runs along the branch, so the depth on the main path
            // comes from the tile it hangs on. PathDepth 3 with TargetLength 7 gives 3/6, or 0.5.
            if (!onMain)
                pathDepth = attachTo && attachTo->Placement && TargetLength > 1
                                ? static_cast<float>(attachTo->Placement->PathDepth) / static_cast<float>(TargetLength - 1)
                                : 0.0f;
            const float branchDepth = onMain ? 0.0f : normalizedDepth;
            for (int32_t i = 0; i < PendingInjections->Count(); ++i)
            {
                const scripting::Ref<TileInjectionRequest>& request = PendingInjections->Get(i);
                // The first matching request wins. It stays in the list until a tile is placed for
                // it, so a failed try does not use it up.
                if (request && IsAlive(request->TileSet) && request->ShouldInjectAt(onMain, pathDepth, branchDepth))
                {
                    requestIndex = i;
                    break;
                }
            }
        }
        scripting::Ref<TileInjectionRequest> request = requestIndex >= 0 ? PendingInjections->Get(requestIndex) : nullptr;

        scripting::Ref<Doorway> exit;
        if (attachTo)
        {
            // Drawn anew on each try, so a retry can test another doorway as well as another
            // prefab.
            exit = attachTo->Placement->PickExitDoorway(*RandomSource, true, archetype);
            if (!exit)
                return nullptr;
        }
        // Set once, since later passes and calls find it filled.
        if (IsAlive(AttachTarget) && !AttachDoorway)
            AttachDoorway = exit;

        scripting::Ref<WeightedPrefabTable> table;
        const int32_t offered = tileSets ? tileSets->Count() : 0;
        // The table is cloned because entries are erased from it below; without the copy the tile
        // set itself would lose them. A request replaces the offered tile sets entirely.
        if (request)
            table = request->TileSet->Tiles ? request->TileSet->Tiles->Clone() : scripting::MakeRef<WeightedPrefabTable>();
        else if (PickSingleTileSet && offered > 0)
        {
            const scripting::Ref<TileSet>& picked = tileSets->Get(RandomSource->Next(0, offered));
            table = picked && picked->Tiles ? picked->Tiles->Clone() : scripting::MakeRef<WeightedPrefabTable>();
        }
        else
        {
            WeightedPrefabTableList tables;
            for (int32_t i = 0; i < offered; ++i)
                if (const scripting::Ref<TileSet>& tileSet = tileSets->Get(i); tileSet && tileSet->Tiles)
                    tables.push_back(tileSet->Tiles);
            table = WeightedPrefabTable::Combine(tables);
        }

        if (exit)
        {
            std::vector<scripting::Ref<WeightedPrefab>>& entries = table->Entries->Items();
            // Removes entries whose template has no doorway with the exit's socket. Going from the
            // back keeps the remaining indices valid: erasing entry 2 leaves 0 and 1 where they
            // are.
            for (size_t i = entries.size(); i-- > 0;)
                if (!entries[i] || GetTemplate(entries[i]->Value)->Sockets.count(exit->Socket) == 0)
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }

        // An empty table skips to the attempt counter, and the next try may offer other entries
        // through another exit or tile set.
        if (table->Entries->Count() > 0)
        {
            bool repeatsAllowed = true;
            // The generator's override goes first, then the setting of the tile being attached to;
            // with neither, repeats are allowed.
            if (OverrideImmediateRepeats)
                repeatsAllowed = ImmediateRepeatsAllowed;
            else if (attachTo)
                repeatsAllowed = attachTo->RepeatsAllowed;

            scripting::Ref<WeightedPrefab> chosen =
                table->GetRandom(*RandomSource, onMain, PreviousPrefab, repeatsAllowed, false, normalizedDepth);
            // An entry without a prefab has nothing to place.
            if (!chosen || !IsAlive(chosen->Value))
                return nullptr;
            scripting::Ref<TileTemplate> tileTemplate = GetTemplate(chosen->Value);

            // One index serves two lists: the template's doorway markers for the trial and the new
            // tile's doorways for the real placement. Both must keep the same order.
            int32_t doorwayIndex = -1;
            bool colliding = false;
            if (exit)
            {
                scripting::Ref<Tile> prefabTile = chosen->Value->GetComponent<Tile>();
                const bool rotationAllowed =
                    OverrideTileRotation ? TileRotationAllowed : (prefabTile ? prefabTile->RotationAllowed : true);
                const QuarnEngine::Vector3 facing = exit->get_transform()->get_forward();
                std::optional<QuarnEngine::Vector3> required;
                // A tile that may turn needs a fixed direction for vertical doorways alone: an
                // exit facing up requires one facing down, and the reverse. For other exits the
                // direction stays open. A tile that may not turn must already face the exit, so an
                // exit facing (0, 0, 1) requires (0, 0, -1).
                if (rotationAllowed || !prefabTile)
                {
                    if (facing == UpDirection)
                        required = -UpDirection;
                    else if (facing == -UpDirection)
                        required = UpDirection;
                }
                else
                    required = -facing;

                scripting::Ref<Doorway> chosenDoorway;
                if (!tileTemplate->ChooseDoorway(*RandomSource, exit->Socket, required, doorwayIndex, chosenDoorway))
                    return nullptr;
                // The shell is moved into place and tested before a TilePlacement is created, so a
                // candidate that collides leaves nothing to clean up.
                DungeonGeometry::AlignByDoorway(tileTemplate->CollisionShell->get_transform(),
                                                tileTemplate->DoorwayMarkers->Get(doorwayIndex)->get_transform(), exit->get_transform());
                colliding = IsCollidingWithAnyTile(tileTemplate->CollisionShell);
            }

            if (!colliding)
            {
                auto placement = scripting::MakeRef<TilePlacement>(tileTemplate, onMain, archetype, chosen->TileSet, CurrentDungeon);
                if (!placement->IsOnMainPath)
                {
                    if (attachTo)
                    {
                        placement->PathDepth = attachTo->Placement->PathDepth;
                        // The first tile on a main-path tile gets branch depth 0 and each
                        // following one adds 1. PathDepth stays that of the main-path tile where
                        // the branch began.
                        placement->BranchDepth = attachTo->Placement->IsOnMainPath ? 0 : attachTo->Placement->BranchDepth + 1;
                    }
                }
                else if (attachTo)
                    placement->PathDepth = attachTo->Placement->PathDepth + 1;

                scripting::Ref<QuarnEngine::Transform> instance = placement->Root->get_transform();
                instance->SetParent(Root->get_transform(), true);
                if (exit)
                {
                    scripting::Ref<Doorway> newDoorway = placement->AllDoorways->Get(doorwayIndex);
                    // Repeats the alignment of the shell with the real tile, so it lands where the
                    // collision test was made.
                    DungeonGeometry::AlignByDoorway(instance, newDoorway->get_transform(), exit->get_transform());
                    CurrentDungeon->MakeConnection(exit, newDoorway, *RandomSource);
                }
                else
                    instance->set_localPosition(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));

                if (request)
                {
                    // The index is still valid because the list has not changed since the search
                    // in this pass.
                    PendingInjections->RemoveAt(requestIndex);
                    if (onMain)
                        ++TargetLength;
                }
                scripting::Ref<Tile> tile = placement->Tile;
                CurrentDungeon->AddTile(tile);
                // Must follow the alignment, since later collision tests compare against these
                // bounds.
                placement->RecalculateBounds(ExcludeSpriteBounds);
                PreviousPrefab = chosen->Value;
                tile->AddTriggerVolume();
                return tile;
            }
        }

        const int32_t attempts = TileAttempts;
        TileAttempts = attempts + 1;
        // With MaxAttempts 3 the counter reads 0, 1, 2 and 3 on successive tries, and the fourth
        // failure gives up.
        if (attempts >= MaxAttempts)
            return nullptr;
    }
}

// Finds the template that owns the shell, because the template supplies the shell's bounds in
// world space. A shell that belongs to no template counts as free.
bool DungeonGenerator::IsCollidingWithAnyTile(const scripting::Ref<QuarnEngine::GameObject>& shell)
{
    for (const scripting::Ref<TileTemplate>& tileTemplate : Templates->Items())
        if (tileTemplate && tileTemplate->CollisionShell == shell)
            return IsCollidingWithAnyTile(tileTemplate->GetShellWorldBounds());
    return false;
}

// Tests the tiles of the current dungeon first, then those of the attach target unless overlaps
// with it are to be ignored.
bool DungeonGenerator::IsCollidingWithAnyTile(const QuarnEngine::Bounds& box)
{
    if (IsAlive(CurrentDungeon) && AnyTileOverlaps(CurrentDungeon->AllTiles, box))
        return true;
    if (!IsAlive(AttachTarget) || IgnoreAttachTargetOverlap)
        return false;
    return AnyTileOverlaps(AttachTarget->AllTiles, box);
}
} // namespace Tessik
