#pragma once
#include <cstdint>
#include <optional>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/GenerationStatistics.h"
#include "Scripts/Kits/Tessik/GenerationStatus.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/TileInjectionRequest.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
class BatchAnalysis;
class DungeonGenerator;
class KeyDefinition;

using TileInjectionRequestList = scripting::List<scripting::Ref<TileInjectionRequest>>;
using TileTemplateList = scripting::List<scripting::Ref<TileTemplate>>;

// Told the new status after every change of a generator's status.
using GenerationStatusHandler = scripting::Delegate<void(scripting::Ref<DungeonGenerator>, int32_t)>;
// Asked for extra tile injections before each layout attempt; may append requests or replace the list.
using TileInjectionHandler = scripting::Delegate<void(scripting::Ref<System::Random>, scripting::Ref<TileInjectionRequestList>&)>;

// An optional processor that runs after generation, chosen by type name. The system has no subtype
// of its own; games may derive one.
class DungeonPostProcessor : public scripting::ScriptObject
{
public:
    ~DungeonPostProcessor() override;
    virtual void Reset();
    // Becomes the generated dungeon's door-state receiver.
    virtual scripting::Ref<scripting::ScriptObject> GetResult();
    virtual void Process(const scripting::Ref<DungeonGenerator>& generator, const scripting::Ref<GeneratedDungeon>& dungeon);
};

// The settings are stored with the component that owns the generator; the rest is working state.
#define TESSIK_DUNGEON_GENERATOR_FIELDS(FIELD)                                                                   \
    FIELD(public, int32_t, Seed, 0)                                                                              \
    FIELD(public, bool, UseRandomSeed, true)                                                                     \
    FIELD(public, int32_t, MaxAttempts, 20)                                                                      \
    FIELD(public, bool, ExcludeSpriteBounds, true)                                                               \
    FIELD(public, QuarnEngine::Vector3, UpDirection, (QuarnEngine::Vector3(0.0f, 1.0f, 0.0f)))                   \
    FIELD(public, bool, OverrideImmediateRepeats, false)                                                         \
    FIELD(public, bool, ImmediateRepeatsAllowed, false)                                                          \
    FIELD(public, bool, OverrideTileRotation, false)                                                             \
    FIELD(public, bool, TileRotationAllowed, false)                                                              \
    FIELD(public, bool, DrawDebug, false)                                                                        \
    FIELD(public, bool, MainPathBacktracking, true)                                                              \
    FIELD(public, float, LengthScale, 1.0f)                                                                      \
    FIELD(public, bool, PickSingleTileSet, false)                                                                \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, Root, )                                               \
    FIELD(public, scripting::Ref<DungeonFlow>, Flow, )                                                           \
    FIELD(public, scripting::Ref<TypeReference>, PostProcessorType, scripting::MakeRef<TypeReference>())         \
    FIELD(public, bool, RunPostProcessor, true)                                                                  \
    FIELD(public, float, PostProcessorSpacing, 0.01f)

// Turns a dungeon flow into a dungeon at run time: validates the flow, gathers tile injections,
// lays out a main path of tiles joined at doorways, grows branches, then finishes the layout. One
// seeded random generator, drawn in a fixed order, serves the whole generation, so that equal seeds
// and flows give equal dungeons. A layout that cannot be completed is retried with a seed drawn
// from the last one, up to MaxAttempts times. Main thread only.
class DungeonGenerator : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(DungeonGenerator, TESSIK_DUNGEON_GENERATOR_FIELDS);
    DungeonGenerator();
    explicit DungeonGenerator(scripting::Ref<QuarnEngine::GameObject> root);
    ~DungeonGenerator() override;

    // The name of a root object the generator makes itself.
    static constexpr const char* kRootName = "Dungeon";

    // Entry points. Each first clears the dungeon this generator holds.
    bool Generate();
    // With a seed: that seed from now on (UseRandomSeed off); without: a fresh seed each time.
    bool Generate(std::optional<int32_t> seed);
    // Starts the new dungeon from the last main-path tile of another one.
    bool GenerateAttached(const scripting::Ref<GeneratedDungeon>& target, bool ignoreOverlap);
    // Lets go of the current dungeon, which keeps its tiles; null when there is none.
    scripting::Ref<GeneratedDungeon> DetachDungeon();
    // count generations with fresh seeds, or fewer when maxMilliseconds (above 0) run out.
    scripting::Ref<BatchAnalysis> RunAnalysis(int32_t count, float maxMilliseconds);
    void PickRandomSeed();
    // Stores the status and, when it changed, tells the listeners.
    void ChangeStatus(GenerationStatus status);

    void add_StatusChanged(const scripting::Ref<GenerationStatusHandler>& handler);
    void remove_StatusChanged(const scripting::Ref<GenerationStatusHandler>& handler);
    void add_TileInjectors(const scripting::Ref<TileInjectionHandler>& handler);
    void remove_TileInjectors(const scripting::Ref<TileInjectionHandler>& handler);

    const scripting::Ref<System::Random>& get_RandomSource() const { return RandomSource; }
    void set_RandomSource(scripting::Ref<System::Random> value) { RandomSource = std::move(value); }
    GenerationStatus get_Status() const { return Status; }
    // A direct write tells nobody.
    void set_Status(GenerationStatus value) { Status = value; }
    const scripting::Ref<GenerationStatistics>& get_Statistics() const { return Statistics; }
    void set_Statistics(scripting::Ref<GenerationStatistics> value) { Statistics = std::move(value); }
    int32_t get_ChosenSeed() const { return ChosenSeed; }
    void set_ChosenSeed(int32_t value) { ChosenSeed = value; }
    const scripting::Ref<GeneratedDungeon>& get_CurrentDungeon() const { return CurrentDungeon; }
    int32_t get_RetryCount() const { return RetryCount; }
    int32_t get_TargetLength() const { return TargetLength; }
    bool get_IsAnalysisRun() const { return IsAnalysisRun; }
    const scripting::Ref<TileInjectionRequestList>& get_PendingInjections() const { return PendingInjections; }
    const scripting::Ref<TileTemplateList>& get_Templates() const { return Templates; }
    const scripting::Ref<GameObjectList>& get_UsablePrefabs() const { return UsablePrefabs; }
    const scripting::Ref<DungeonPostProcessor>& get_PostProcessor() const { return PostProcessor; }
    const scripting::Ref<GeneratedDungeon>& get_AttachTarget() const { return AttachTarget; }
    const scripting::Ref<Doorway>& get_AttachDoorway() const { return AttachDoorway; }

    // The phases, in slot order.
    virtual bool OuterGenerate();
    virtual bool InnerGenerate(bool isRetry);
    virtual void Clear();
    virtual void PreProcess();
    virtual void GatherTileInjections();
    virtual bool GenerateMainPath();
    virtual void GenerateBranchPaths();
    virtual scripting::Ref<Tessik::Tile> AddTile(scripting::Ref<Tessik::Tile> attachTo, const scripting::Ref<TileSetList>& tileSets,
                                                 const scripting::Ref<PathArchetype>& archetype, bool isRetry, float normalizedDepth);
    virtual void ConnectOverlappingDoorways(float chance);
    virtual void PostProcess();
    virtual void ProcessGlobalProps();
    virtual void PlaceLocksAndKeys();
    virtual void LockDoorway(const scripting::Ref<Doorway>& doorway, const scripting::Ref<KeyDefinition>& key,
                             const scripting::Ref<KeyCatalog>& catalog);

    // Helpers of the phases.
    scripting::Ref<TileTemplate> GetTemplate(const scripting::Ref<QuarnEngine::GameObject>& prefab);
    bool IsCollidingWithAnyTile(const scripting::Ref<QuarnEngine::GameObject>& shell);
    // Whether a box in world space overlaps a placed tile (touching counts), or one of the attach
    // target's tiles unless those are ignored.
    bool IsCollidingWithAnyTile(const QuarnEngine::Bounds& box);
    void ClearTemplates();
    // A usable prefab's template, drawn at random; with a socket, one that offers it. Null when no
    // usable prefab offers the socket.
    scripting::Ref<TileTemplate> PickRandomTemplate(std::optional<int32_t> socket);
    int32_t DepthToIndex(float depth) const;
    float IndexToDepth(int32_t index) const;
    // Counts the generations started by this generator; a completion notice acts only for its own.
    uint32_t GetGenerationNumber() const { return m_GenerationNumber; }

protected:
    // A new random generator seeded from the one in use: the next layout attempt.
    void Reseed();
    // Cut the references between a dungeon's (or one tile's) tiles, placements and doorways before
    // they are destroyed.
    static void ReleaseTileLinks(const scripting::Ref<GeneratedDungeon>& dungeon);
    static void ReleaseTileLinks(const scripting::Ref<Tessik::Tile>& tile);

    int32_t RetryCount = 0;
    int32_t TileAttempts = 0;
    scripting::Ref<GeneratedDungeon> CurrentDungeon;
    scripting::Ref<TileTemplateList> Templates = TileTemplateList::New();
    scripting::Ref<GameObjectList> UsablePrefabs = GameObjectList::New();
    int32_t TargetLength = 0;
    scripting::Ref<TileInjectionRequestList> PendingInjections;
    scripting::Ref<PathArchetype> CurrentLineArchetype;
    scripting::Ref<FlowLine> CurrentLine;
    bool IsAnalysisRun = false;
    scripting::Ref<QuarnEngine::GameObject> PreviousPrefab;
    scripting::Ref<GeneratedDungeon> AttachTarget;
    bool IgnoreAttachTargetOverlap = false;
    scripting::Ref<Doorway> AttachDoorway;
    scripting::Ref<DungeonPostProcessor> PostProcessor;
    scripting::Ref<GenerationStatusHandler> StatusChanged;
    scripting::Ref<TileInjectionHandler> TileInjectors;
    scripting::Ref<System::Random> RandomSource;
    GenerationStatus Status = GenerationStatus::NotStarted;
    scripting::Ref<GenerationStatistics> Statistics = scripting::MakeRef<GenerationStatistics>();
    int32_t ChosenSeed = 0;

private:
    uint32_t m_GenerationNumber = 0;
};
} // namespace Tessik
