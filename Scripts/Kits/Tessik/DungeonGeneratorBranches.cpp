// Side branches grown from the main path once it is complete.
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
// Grows side branches from main-path tiles that have an archetype, which also decides how many
// branches there are and how long they get. Each branch is a chain: AddTile attaches a tile to the
// last one placed, and when a step fails, the next step tries again from that same tile. A new
// tile takes over node and line from the tile it hangs on, so key rules of a line reach its
// branches too.
void DungeonGenerator::GenerateBranchPaths()
{
    // AddTile reads the status to tell branch tiles from main-path tiles, so it must change before
    // the first call.
    ChangeStatus(GenerationStatus::Branching);

    // The main-path list does not change while branches grow (branch tiles go to the branch list).
    const std::vector<scripting::Ref<Tile>> mainPath = CurrentDungeon->MainPathTiles->Items();
    for (const scripting::Ref<Tile>& mainTile : mainPath)
    {
        // Tiles of flow nodes never branch.
        const scripting::Ref<PathArchetype> archetype = mainTile->Archetype;
        if (!QuarnEngine::Object::OperatorBool(archetype))
            continue;
        const int32_t drawn = archetype->BranchCount->GetRandom(*RandomSource);
        // A draw of 4 on a tile with 2 free doorways gives 2 branches.
        const int32_t count = std::min(drawn, mainTile->Placement->UnconnectedDoorways->Count());
        for (int32_t branch = 0; branch < count; ++branch)
        {
            const int32_t length = archetype->BranchingDepth->GetRandom(*RandomSource);
            scripting::Ref<Tile> previous = mainTile;
            for (int32_t j = 0; j < length; ++j)
            {
                scripting::Ref<TileSetList> tileSets = archetype->TileSets;
                if (j == length - 1 && archetype->HasUsableBranchCaps())
                {
                    // A fresh list keeps the caps out of the archetype's own tile sets, which
                    // later branches use again.
                    tileSets = TileSetList::New();
                    if (archetype->BranchCapsAlongsideTileSets)
                        tileSets->Items() = archetype->TileSets->Items();
                    for (const scripting::Ref<TileSet>& cap : archetype->BranchCapTileSets->Items())
                        tileSets->Add(cap);
                }
                // With length 4 the steps get depths 0, 1/3, 2/3 and 1; a branch of one tile
                // counts as its own tip.
                const float depth = length < 2 ? 1.0f : static_cast<float>(j) / static_cast<float>(length - 1);
                scripting::Ref<Tile> tile = AddTile(previous, tileSets, archetype, false, depth);
                if (!tile)
                    continue;
                tile->Placement->BranchDepth = j;
                tile->Placement->NormalizedBranchDepth = depth;
                tile->set_Node(previous->get_Node());
                tile->set_Line(previous->get_Line());
                previous = tile;
            }
        }
    }
}
} // namespace Tessik
