/*
 * Checks a dungeon flow in stages, each relying on what the earlier ones have ruled out: the flow
 * itself, its lines and nodes, the tiles of its archetypes, then the tile sets it uses. A fatal
 * problem is logged and ends the check at once, so one run reports at most one of those. Lesser
 * problems are logged and the walk goes on, which means a flow can pass with messages in the log.
 */
#include "Scripts/Kits/Tessik/FlowValidator.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/Internal/KitText.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/TileSet.h"
#include "Scripts/Kits/Tessik/WeightedPrefab.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
namespace
{
constexpr const char* kErrorPrefix = "Dungeon flow error: ";
constexpr const char* kWarningPrefix = "Dungeon flow warning: ";

// The numbered places in these texts are filled by FormatText from its arguments in order, so a
// changed text must keep its numbers in step with the call that uses it.
constexpr const char* kMissingFlow = "no dungeon flow is set";
constexpr const char* kMissingLine = "one of the flow's lines is missing";
constexpr const char* kLineWithoutArchetypes = "one of the flow's lines has no archetypes";
constexpr const char* kLineWithMissingArchetype = "one of the flow's lines lists a missing archetype";
constexpr const char* kMissingNode = "one of the flow's nodes is missing";
constexpr const char* kNodeWithoutTileSets = "the node \"{0}\" has no tile sets";
constexpr const char* kMissingArchetype = "one of the flow's archetypes is missing";
constexpr const char* kTooFewDoorways = "the tile \"{0}\" in the tile set \"{1}\" has {2} doorway(s); a tile needs at least two to join a path";
constexpr const char* kMissingTileSet = "one of the flow's tile sets is missing";
constexpr const char* kEmptyTileSet = "the tile set \"{0}\" has no tiles";
constexpr const char* kEntryWithoutPrefab = "the tile set \"{0}\" has an entry without a prefab";
constexpr const char* kEntryNeverChosen = "the tile set \"{0}\" has an entry whose main-path and branch weights are both zero; it can never be chosen";

// Returns false so that a fatal check can log and leave in one statement. A caller that ignores
// the result logs an error without failing the flow, as the doorway count does.
bool Error(const std::string& message)
{
    QuarnEngine::Debug::LogError(scripting::Value(std::string(kErrorPrefix) + message));
    return false;
}

void Warning(const std::string& message) { QuarnEngine::Debug::LogWarning(scripting::Value(std::string(kWarningPrefix) + message)); }

// Lets a null list be walked as an empty one. The static vector gives the returned reference
// something that outlives the call.
template<class T>
const std::vector<scripting::Ref<T>>& ItemsOf(const scripting::Ref<scripting::List<scripting::Ref<T>>>& list)
{
    static const std::vector<scripting::Ref<T>> s_None;
    return list ? list->Items() : s_None;
}

std::string NameOf(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object) ? object->get_name() : std::string();
}

// Asks the engine's own object test rather than comparing the reference with null; plain script
// objects such as lines, nodes and entries are compared directly instead.
bool IsMissing(const scripting::Ref<QuarnEngine::Object>& object) { return !QuarnEngine::Object::OperatorBool(object); }

// A tile set without a table, or with a table without entries, counts as 0. The tile set itself
// must not be missing.
int32_t EntryCount(const scripting::Ref<TileSet>& tileSet)
{
    return tileSet->Tiles && tileSet->Tiles->Entries ? tileSet->Tiles->Entries->Count() : 0;
}
} // namespace

FlowValidator::FlowValidator(scripting::Ref<DungeonFlow> flow) : Flow(std::move(flow)) {}

FlowValidator::~FlowValidator() = default;

bool FlowValidator::IsValid()
{
    if (IsMissing(Flow))
        return Error(kMissingFlow);

    // The lines and nodes are checked before the archetypes and tile sets are gathered: gathering
    // walks them and must not meet a missing one.
    for (const scripting::Ref<FlowLine>& line : ItemsOf(Flow->Lines))
    {
        if (!line)
            return Error(kMissingLine);
        if (ItemsOf(line->Archetypes).empty())
            return Error(kLineWithoutArchetypes);
        for (const scripting::Ref<PathArchetype>& archetype : ItemsOf(line->Archetypes))
            if (IsMissing(archetype))
                return Error(kLineWithMissingArchetype);
    }
    for (const scripting::Ref<FlowNode>& node : ItemsOf(Flow->Nodes))
    {
        if (!node)
            return Error(kMissingNode);
        if (ItemsOf(node->TileSets).empty())
            return Error(FormatText(kNodeWithoutTileSets, node->Label));
    }

    // An archetype used by two lines is gathered twice, so messages about its tiles are logged
    // twice.
    std::vector<scripting::Ref<PathArchetype>> archetypes;
    for (const scripting::Ref<FlowLine>& line : ItemsOf(Flow->Lines))
        for (const scripting::Ref<PathArchetype>& archetype : ItemsOf(line->Archetypes))
            archetypes.push_back(archetype);
    for (const scripting::Ref<PathArchetype>& archetype : archetypes)
    {
        if (IsMissing(archetype))
            return Error(kMissingArchetype);
        for (const scripting::Ref<TileSet>& tileSet : ItemsOf(archetype->TileSets))
        {
            // Passed over here because this stage only counts doorways; missing and empty tile
            // sets are judged in the loop over the used tile sets.
            if (IsMissing(tileSet) || !tileSet->Tiles)
                continue;
            for (const scripting::Ref<WeightedPrefab>& entry : ItemsOf(tileSet->Tiles->Entries))
            {
                if (!entry || IsMissing(entry->Value))
                    continue;
                // Doorways on inactive objects are counted too. A prefab with one doorway is
                // reported and the check continues; two are enough. Tile sets that belong to nodes
                // alone are not counted here.
                const int32_t doorways = entry->Value->GetComponentsInDescendants<Doorway>(true)->Length();
                if (doorways <= 1)
                    Error(FormatText(kTooFewDoorways, NameOf(entry->Value), NameOf(tileSet), doorways));
            }
        }
    }

    scripting::Ref<TileSetArray> tileSets = Flow->GetUsedTileSets();
    for (int32_t i = 0; tileSets && i < tileSets->Length(); ++i)
    {
        const scripting::Ref<TileSet>& tileSet = (*tileSets)[i];
        if (IsMissing(tileSet))
            return Error(kMissingTileSet);
        // Also guards the loop below: a count above zero proves that both the table and its entry
        // list exist.
        if (EntryCount(tileSet) == 0)
            return Error(FormatText(kEmptyTileSet, NameOf(tileSet)));
        for (const scripting::Ref<WeightedPrefab>& entry : ItemsOf(tileSet->Tiles->Entries))
        {
            // A null entry gets this warning alone, while an entry that exists but lacks its
            // prefab can also get the one about weights.
            if (!entry || IsMissing(entry->Value))
                Warning(FormatText(kEntryWithoutPrefab, NameOf(tileSet)));
            // Both weights must be zero or less. With 0 for the main path and 0.5 for branches,
            // the entry can still be picked on a branch and passes.
            if (entry && entry->MainPathWeight <= 0.0f && entry->BranchPathWeight <= 0.0f)
                Warning(FormatText(kEntryNeverChosen, NameOf(tileSet)));
        }
    }
    return true;
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::FlowValidator, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "FlowValidator")
{
    using Tessik::FlowValidator;
    c.Constructor<scripting::Ref<Tessik::DungeonFlow>>();
    c.Field("Flow", &FlowValidator::Flow);
    c.Method<&FlowValidator::IsValid>("IsValid");
}
