/*
 * Runs a dungeon generation from request to finished layout, and supplies the seed, template and
 * cleanup helpers its phases share. The public entry points set the seed mode and attach options,
 * then go through OuterGenerate, which clears old work, validates the flow, seeds RandomSource and
 * finds or makes the root. InnerGenerate then loops over layout attempts, reseeding after each
 * failure. The attempts share CurrentDungeon, Templates, UsablePrefabs and PendingInjections, so
 * each pass empties them before drawing anything. Success is reported in two steps: the call
 * returns true at once, and a coroutine sets the Complete status a frame later.
 */
#include "Scripts/Kits/Tessik/DungeonGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tessik/BatchAnalysis.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/FlowValidator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Internal/KitText.h"
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"
#include "Scripts/Kits/Tessik/TessikCharacter.h"
#include "Scripts/Kits/Tessik/TileInjectionRequest.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
namespace
{
constexpr const char* kRetryLimitError = "Dungeon generation failed: no complete layout was found in {0} attempts";
constexpr const char* kPostProcessorTypeError = "The post-processor type \"{0}\" is not a kind of DungeonPostProcessor; the dungeon is generated without one";


// One frame after a generation, its status becomes Complete and every tracked character looks for
// the tile it stands in. A later generation started in the meantime owns the status; the notice of
// the earlier one then does nothing.
scripting::Ref<scripting::IEnumerator> CompletionNotice(scripting::Ref<DungeonGenerator> generator, uint32_t generation)
{
    co_yield scripting::Value();
    // RunAnalysis can run many generations within one frame. Of their notices, only one carrying
    // the newest number gets past this test.
    if (generator->GetGenerationNumber() != generation)
        co_return;
    generator->ChangeStatus(GenerationStatus::Complete);
    auto characters = QuarnEngine::Object::FindObjectsOfType<TessikCharacter>();
    if (!characters)
        co_return;
    for (int32_t i = 0; i < characters->Length(); ++i)
        if (IsAlive((*characters)[i]))
            (*characters)[i]->RefreshCurrentTile();
}
} // namespace

DungeonPostProcessor::~DungeonPostProcessor() = default;
// The base versions do nothing and give no result, so a derived processor overrides only the steps
// it needs.
void DungeonPostProcessor::Reset() {}
scripting::Ref<scripting::ScriptObject> DungeonPostProcessor::GetResult() { return nullptr; }
void DungeonPostProcessor::Process(const scripting::Ref<DungeonGenerator>&, const scripting::Ref<GeneratedDungeon>&) {}

DungeonGenerator::DungeonGenerator() = default;

DungeonGenerator::DungeonGenerator(scripting::Ref<QuarnEngine::GameObject> root) { Root = std::move(root); }

DungeonGenerator::~DungeonGenerator() = default;

bool DungeonGenerator::Generate()
{
    // RunAnalysis leaves this flag set when it returns, so each ordinary entry point turns it off
    // before generating.
    IsAnalysisRun = false;
    return OuterGenerate();
}

bool DungeonGenerator::Generate(std::optional<int32_t> seed)
{
    // The choice outlasts this call: after Generate(7), a plain Generate() uses seed 7 again.
    // Passing no value turns random seeds on and leaves the stored Seed as it was.
    UseRandomSeed = !seed.has_value();
    if (seed)
        Seed = *seed;
    IsAnalysisRun = false;
    return OuterGenerate();
}

bool DungeonGenerator::GenerateAttached(const scripting::Ref<GeneratedDungeon>& target, bool ignoreOverlap)
{
    // OuterGenerate clears whatever CurrentDungeon refers to. Without detaching first, attaching
    // to this generator's own dungeon would clear the very tiles the new one has to start from.
    if (target && target == CurrentDungeon)
        DetachDungeon();
    AttachTarget = target;
    IgnoreAttachTargetOverlap = ignoreOverlap;
    IsAnalysisRun = false;
    const bool result = OuterGenerate();
    // The doorway's not-in-use objects are removed only after a success; when generation fails
    // they stay, since nothing was joined there.
    if (result && IsAlive(AttachDoorway) && AttachDoorway->NotInUseObjects)
        for (const scripting::Ref<QuarnEngine::GameObject>& object : AttachDoorway->NotInUseObjects->Items())
            if (IsAlive(object))
                TessikUtil::DestroyObject(object);
    return result;
}

scripting::Ref<GeneratedDungeon> DungeonGenerator::DetachDungeon()
{
    if (!IsAlive(CurrentDungeon))
        return nullptr;
    scripting::Ref<GeneratedDungeon> detached = CurrentDungeon;
    // Both references must be dropped before Clear. With CurrentDungeon null, Clear leaves the
    // detached tiles alone and empties only the templates, prefabs and post-processor state. With
    // Root null, the next generation makes a new root instead of finding and reusing the detached
    // dungeon's component.
    CurrentDungeon = nullptr;
    Root = nullptr;
    Clear();
    return detached;
}

scripting::Ref<BatchAnalysis> DungeonGenerator::RunAnalysis(int32_t count, float maxMilliseconds)
{
    const bool savedUseRandomSeed = UseRandomSeed;
    IsAnalysisRun = true;
    // With a fixed seed every run would repeat the same layout, so random seeds are forced here
    // and the caller's setting is put back at the end.
    UseRandomSeed = true;
    auto analysis = scripting::MakeRef<BatchAnalysis>(count);
    Stopwatch stopwatch;
    stopwatch.Start();
    for (int32_t i = 0; i < count; ++i)
    {
        // The time is checked only between generations, so one that has begun runs to its end.
        // With a limit of 100 and generations of 60 ms, the second starts at 60 and the loop stops
        // at 120, after two.
        if (maxMilliseconds > 0.0f && stopwatch.ElapsedMilliseconds() >= maxMilliseconds)
            break;
        if (OuterGenerate())
        {
            analysis->IncrementSuccessCount();
            analysis->Add(Statistics);
        }
    }
    Clear();
    analysis->Analyze();
    UseRandomSeed = savedUseRandomSeed;
    return analysis;
}

// Only stores a seed; it takes effect in later generations while UseRandomSeed is off.
void DungeonGenerator::PickRandomSeed() { Seed = System::Random().Next(); }

void DungeonGenerator::ChangeStatus(GenerationStatus status)
{
    const GenerationStatus previous = Status;
    // Stored before the listeners are called, so that one reading the generator's status sees the
    // new value.
    Status = status;
    if (previous != status && StatusChanged)
        StatusChanged->Invoke(scripting::Ref<DungeonGenerator>(this), static_cast<int32_t>(status));
}

void DungeonGenerator::add_StatusChanged(const scripting::Ref<GenerationStatusHandler>& handler)
{
    StatusChanged = GenerationStatusHandler::Combine(StatusChanged, handler);
}
void DungeonGenerator::remove_StatusChanged(const scripting::Ref<GenerationStatusHandler>& handler)
{
    StatusChanged = GenerationStatusHandler::Remove(StatusChanged, handler);
}
void DungeonGenerator::add_TileInjectors(const scripting::Ref<TileInjectionHandler>& handler)
{
    TileInjectors = TileInjectionHandler::Combine(TileInjectors, handler);
}
void DungeonGenerator::remove_TileInjectors(const scripting::Ref<TileInjectionHandler>& handler)
{
    TileInjectors = TileInjectionHandler::Remove(TileInjectors, handler);
}

bool DungeonGenerator::OuterGenerate()
{
    // Raised before anything else, so that a completion notice still waiting from an earlier
    // generation finds a different number even if this one fails validation.
    ++m_GenerationNumber;
    Clear();
    // Written directly, so listeners hear nothing of the reset. It also lets ChangeStatus report a
    // repeated outcome: without it, a second failure in a row would go from Failed to Failed and
    // be silent.
    Status = GenerationStatus::NotStarted;
    if (!scripting::MakeRef<FlowValidator>(Flow)->IsValid())
    {
        ChangeStatus(GenerationStatus::Failed);
        return false;
    }
    // ChosenSeed is the seed actually in use, while Seed remains the setting. Reseed overwrites it
    // on a retry, so after a success it holds the seed of the accepted layout.
    ChosenSeed = UseRandomSeed ? System::Random().Next() : Seed;
    RandomSource = scripting::MakeRef<System::Random>(ChosenSeed);
    if (!IsAlive(Root))
        Root = QuarnEngine::GameObject::New(kRootName);
    if (InnerGenerate(false))
        return true;
    Clear();
    return false;
}

void DungeonGenerator::Reseed()
{
    // The next seed comes from the current generator, not from a fresh random one, so the whole
    // chain of retries follows from the first seed.
    ChosenSeed = RandomSource->Next();
    RandomSource = scripting::MakeRef<System::Random>(ChosenSeed);
}

bool DungeonGenerator::InnerGenerate(bool isRetry)
{
    // Each pass of the loop is one layout attempt; a failed attempt reseeds and comes round again
    // as a retry, until the retry limit is reached.
    for (;; isRetry = true)
    {
        if (isRetry)
        {
            // The first pass is not counted as a retry. With MaxAttempts at 20, RetryCount goes
            // from 0 to 20 over the first pass and 20 retries, and the next failure ends the
            // generation.
            if (RetryCount >= MaxAttempts)
            {
                QuarnEngine::Debug::LogError(scripting::Value(FormatText(kRetryLimitError, MaxAttempts)));
                ChangeStatus(GenerationStatus::Failed);
                return false;
            }
            ++RetryCount;
            Statistics->IncrementRetryCount();
        }
        else
        {
            RetryCount = 0;
            Statistics->Clear();
        }

        CurrentDungeon = Root->GetComponent<GeneratedDungeon>();
        if (!IsAlive(CurrentDungeon))
            CurrentDungeon = Root->AddComponent<GeneratedDungeon>();
        CurrentDungeon->DebugRender = DrawDebug;
        CurrentDungeon->PreGenerateDungeon(*this);
        // Needed although OuterGenerate has already cleared: a failed attempt leaves its partial
        // layout behind, and a root supplied by the caller may carry a dungeon component that was
        // not yet CurrentDungeon at that earlier point.
        Clear();

        const float drawnLength = static_cast<float>(Flow->Length->GetRandom(*RandomSource)) * LengthScale;
        // At least two tiles. A draw of 5 with LengthScale 0.5 gives 2.5, which rounds to 3; with
        // 0.25 it gives 1.25, which rounds to 1 and is raised to 2.
        TargetLength = std::max(2, static_cast<int32_t>(std::round(drawnLength)));

        Statistics->BeginStep(static_cast<int32_t>(GenerationStatus::TileInjection));
        // Injection handlers receive this list by reference and may replace it, so it can be null
        // here and in the later steps that read it.
        if (!PendingInjections)
            PendingInjections = TileInjectionRequestList::New();
        PendingInjections->Clear();
        // Must come before PreProcess, which also collects prefabs from the tile sets of the
        // gathered requests.
        GatherTileInjections();

        Statistics->BeginStep(static_cast<int32_t>(GenerationStatus::PreProcessing));
        PreProcess();

        Statistics->BeginStep(static_cast<int32_t>(GenerationStatus::MainPath));
        if (!GenerateMainPath())
        {
            Reseed();
            continue;
        }

        Statistics->BeginStep(static_cast<int32_t>(GenerationStatus::Branching));
        GenerateBranchPaths();

        // A required request still pending after the branches are grown rejects the whole layout,
        // while optional ones left over are simply not placed.
        bool requiredLeft = false;
        if (PendingInjections)
            for (const scripting::Ref<TileInjectionRequest>& request : PendingInjections->Items())
                requiredLeft = requiredLeft || (request && request->IsRequired);
        if (requiredLeft)
        {
            Reseed();
            continue;
        }

        Statistics->BeginStep(static_cast<int32_t>(GenerationStatus::PostProcessing));
        PostProcess();
        Statistics->EndStep();

        for (const scripting::Ref<QuarnEngine::GameObject>& door : CurrentDungeon->Doors->Items())
            if (IsAlive(door))
                door->SetActive(true);
        // The status is not yet Complete when this returns true; callers that need the finished
        // state should wait for the status change.
        CurrentDungeon->StartCoroutine(CompletionNotice(scripting::Ref<DungeonGenerator>(this), m_GenerationNumber));
        return true;
    }
}

void DungeonGenerator::ReleaseTileLinks(const scripting::Ref<Tile>& tile)
{
    // A tile, its placement, its doorways and its dungeon refer to one another; without these links
    // cut, the script objects of every removed tile would outlive its game object.
    if (!tile)
        return;
    if (scripting::Ref<TilePlacement> placement = tile->Placement)
    {
        for (const scripting::Ref<Doorway>& doorway : placement->AllDoorways->Items())
        {
            doorway->ConnectedDoorway = nullptr;
            doorway->Tile = nullptr;
            doorway->Dungeon = nullptr;
        }
        placement->Tile = nullptr;
    }
    tile->Placement = nullptr;
    tile->Dungeon = nullptr;
}

void DungeonGenerator::ReleaseTileLinks(const scripting::Ref<GeneratedDungeon>& dungeon)
{
    for (const scripting::Ref<Tile>& tile : dungeon->AllTiles->Items())
        ReleaseTileLinks(tile);
    for (const scripting::Ref<DoorwayConnection>& connection : dungeon->Connections->Items())
    {
        connection->A = nullptr;
        connection->B = nullptr;
    }
    dungeon->ConnectionGraph = nullptr;
}

void DungeonGenerator::Clear()
{
    if (IsAlive(CurrentDungeon))
    {
        ReleaseTileLinks(CurrentDungeon);
        CurrentDungeon->Clear();
    }
    // The collision shells are reached through the template list, so they are destroyed before it
    // is emptied. CurrentDungeon stays set, and PendingInjections is left for InnerGenerate to
    // empty.
    for (const scripting::Ref<TileTemplate>& tileTemplate : Templates->Items())
        if (tileTemplate && IsAlive(tileTemplate->CollisionShell))
            TessikUtil::DestroyObject(tileTemplate->CollisionShell);
    UsablePrefabs->Clear();
    Templates->Clear();
    if (PostProcessor)
        PostProcessor->Reset();
}

void DungeonGenerator::PreProcess()
{
    // InnerGenerate clears the templates at the start of each attempt, so normally the work below
    // is done afresh. Calling GetTemplate earlier in an attempt would fill the list and make this
    // return with no usable prefabs.
    if (Templates->Count() > 0)
        return;
    ChangeStatus(GenerationStatus::PreProcessing);
    TileTemplate::FindExtraBoundsType();

    std::vector<scripting::Ref<TileSet>> tileSets;
    const auto offer = [&tileSets](const scripting::Ref<TileSet>& tileSet) {
        // Keeps the first-seen order, on which the seeded draws from UsablePrefabs depend.
        // Skipping repeats stops a set used by both the flow and an injection from entering its
        // prefabs twice. A prefab listed in two different sets is still added twice, and is drawn
        // more often by PickRandomTemplate.
        if (tileSet && std::find(tileSets.begin(), tileSets.end(), tileSet) == tileSets.end())
            tileSets.push_back(tileSet);
    };
    if (scripting::Ref<TileSetArray> used = Flow->GetUsedTileSets())
        for (int32_t i = 0; i < used->Length(); ++i)
            offer((*used)[i]);
    if (PendingInjections)
        for (const scripting::Ref<TileInjectionRequest>& request : PendingInjections->Items())
            if (request)
                offer(request->TileSet);
    for (const scripting::Ref<TileSet>& tileSet : tileSets)
    {
        if (!tileSet->Tiles || !tileSet->Tiles->Entries)
            continue;
        for (const scripting::Ref<WeightedPrefab>& entry : tileSet->Tiles->Entries->Items())
        {
            if (!entry || !IsAlive(entry->Value))
                continue;
            UsablePrefabs->Add(entry->Value);
            entry->TileSet = tileSet;
        }
    }

    // The processor is created once and kept; later generations reuse the instance, which Clear
    // resets.
    if (PostProcessor)
        return;
    const scripting::ScriptClass* type = PostProcessorType ? PostProcessorType->get_Type() : nullptr;
    if (type == nullptr)
        return;
    if (TessikUtil::IsDerivedType(type, scripting::ClassOf<DungeonPostProcessor>()))
        PostProcessor = scripting::RefCast<DungeonPostProcessor>(type->CreateObject());
    else
        QuarnEngine::Debug::LogError(scripting::Value(FormatText(kPostProcessorTypeError, type->GetFullName())));
}

scripting::Ref<TileTemplate> DungeonGenerator::GetTemplate(const scripting::Ref<QuarnEngine::GameObject>& prefab)
{
    // Templates are built on first request and shared until the list is cleared, so a prefab is
    // measured once per attempt.
    for (const scripting::Ref<TileTemplate>& tileTemplate : Templates->Items())
        if (QuarnEngine::Object::OperatorEqual(tileTemplate->Prefab, prefab))
            return tileTemplate;
    auto created = scripting::MakeRef<TileTemplate>(prefab, ExcludeSpriteBounds);
    Templates->Add(created);
    return created;
}

void DungeonGenerator::ClearTemplates()
{
    for (const scripting::Ref<TileTemplate>& tileTemplate : Templates->Items())
        if (tileTemplate && IsAlive(tileTemplate->CollisionShell))
            TessikUtil::DestroyObject(tileTemplate->CollisionShell);
    Templates->Clear();
}

scripting::Ref<TileTemplate> DungeonGenerator::PickRandomTemplate(std::optional<int32_t> socket)
{
    // Draws without putting back, so that a socket no usable prefab offers ends the search instead
    // of drawing for ever.
    std::vector<scripting::Ref<QuarnEngine::GameObject>> remaining = UsablePrefabs->Items();
    while (!remaining.empty())
    {
        const int32_t index = RandomSource->Next(0, static_cast<int32_t>(remaining.size()));
        scripting::Ref<TileTemplate> tileTemplate = GetTemplate(remaining[static_cast<size_t>(index)]);
        if (!socket || tileTemplate->Sockets.count(*socket) > 0)
            return tileTemplate;
        remaining.erase(remaining.begin() + index);
    }
    return nullptr;
}

int32_t DungeonGenerator::DepthToIndex(float depth) const
{
    // Maps depth 0 to the first index and 1 to the last; halves round away from zero. With
    // TargetLength 10, depth 0.5 gives 4.5 and so index 5, and depth 1 gives 9.
    return static_cast<int32_t>(std::lround(static_cast<float>(TargetLength - 1) * depth));
}

// Divides by the full length, so this does not undo DepthToIndex exactly: of 10 tiles, index 9
// gives 0.9, which maps back to 8. TargetLength must have been set, which InnerGenerate does
// before the path is laid.
float DungeonGenerator::IndexToDepth(int32_t index) const { return static_cast<float>(index) / static_cast<float>(TargetLength); }

void GeneratedDungeon::PreGenerateDungeon(DungeonGenerator& generator) { Flow = generator.Flow; }
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::GenerationStatus, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "GenerationStatus")
{
    using Tessik::GenerationStatus;
    c.Item("NotStarted", GenerationStatus::NotStarted);
    c.Item("PreProcessing", GenerationStatus::PreProcessing);
    c.Item("TileInjection", GenerationStatus::TileInjection);
    c.Item("MainPath", GenerationStatus::MainPath);
    c.Item("Branching", GenerationStatus::Branching);
    c.Item("PostProcessing", GenerationStatus::PostProcessing);
    c.Item("Complete", GenerationStatus::Complete);
    c.Item("Failed", GenerationStatus::Failed);
}

SCRIPT_REGISTER_CLASS(Tessik::DungeonPostProcessor, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "DungeonPostProcessor")
{
    using Tessik::DungeonPostProcessor;
    c.Method<&DungeonPostProcessor::Reset>("Reset");
    c.Method<&DungeonPostProcessor::GetResult>("GetResult");
    c.Method<&DungeonPostProcessor::Process>("Process");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DungeonGenerator, Tessik::kTessikLibrary, "DungeonGenerator", TESSIK_DUNGEON_GENERATOR_FIELDS)
{
    using Tessik::DungeonGenerator;
    c.Flags(scripting::kClassSerializable);
    // Generate is overloaded, so the cast is needed to name the version without a seed, the one
    // that scripts can call.
    c.Method<static_cast<bool (DungeonGenerator::*)()>(&DungeonGenerator::Generate)>("Generate");
    c.Method<&DungeonGenerator::GenerateAttached>("GenerateAttached");
    c.Method<&DungeonGenerator::DetachDungeon>("DetachDungeon");
    c.Method<&DungeonGenerator::RunAnalysis>("RunAnalysis");
    c.Method<&DungeonGenerator::PickRandomSeed>("PickRandomSeed");
    c.Method<&DungeonGenerator::Clear>("Clear");
    // Writing the status from script code is silent, as the C++ setter is: only ChangeStatus tells the listeners.
    c.Property<&DungeonGenerator::get_Status, &DungeonGenerator::set_Status>("Status");
    c.Property<&DungeonGenerator::get_RandomSource, &DungeonGenerator::set_RandomSource>("RandomSource");
    c.Property<&DungeonGenerator::get_ChosenSeed, &DungeonGenerator::set_ChosenSeed>("ChosenSeed");
    c.Property<&DungeonGenerator::get_Statistics, &DungeonGenerator::set_Statistics>("Statistics");
    // Registered with a getter only, so scripts can read the current dungeon but not replace it.
    c.Property<&DungeonGenerator::get_CurrentDungeon>("CurrentDungeon");
    c.Method<&DungeonGenerator::add_StatusChanged>("add_StatusChanged");
    c.Method<&DungeonGenerator::remove_StatusChanged>("remove_StatusChanged");
}
