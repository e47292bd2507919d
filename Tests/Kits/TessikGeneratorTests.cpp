// The dungeon generator on the headless player, over flows and tiles built in code: seeding and
// repeatability, the main path's length, branches, injected tiles, locks and keys, the status
// sequence, flow validation, retries and failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Random.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/BatchAnalysis.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/FlowValidator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/TessikCharacter.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileGraph.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TileSet.h"
#include "Scripts/Kits/Tessik/ValueSummary.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TessikGeneratorSupport.h"

namespace tessikgen
{
namespace
{
using Tessik::DungeonGenerator;
using Tessik::GenerationStatus;

// Adds status recording to the scene fixture. A recorded list is owned both by the handler that
// fills it and by s_Recorded, so the reference a test gets from Record stays valid until TearDown.
class TessikGeneratorTest : public GeneratorSceneTest
{
protected:
    // Records every status the generator announces.
    std::vector<GenerationStatus>& Record(const Ref<DungeonGenerator>& generator)
    {
        // Shared, because the handler stays on the generator and may outlive the entry in
        // s_Recorded: a status announced while the base TearDown clears the generators still has a
        // list to go to.
        auto statuses = std::make_shared<std::vector<GenerationStatus>>();
        generator->add_StatusChanged(Tessik::GenerationStatusHandler::FromFunction(
            [statuses](Ref<DungeonGenerator>, int32_t status) { statuses->push_back(static_cast<GenerationStatus>(status)); }));
        s_Recorded.push_back(statuses);
        return *statuses;
    }
    // Names come in path order, so the front is the start tile and the back is the goal tile.
    static std::vector<std::string> MainPathNames(const Ref<Tessik::GeneratedDungeon>& dungeon)
    {
        std::vector<std::string> names;
        for (const Ref<Tessik::Tile>& tile : dungeon->MainPathTiles->Items())
            names.push_back(PrefabNameOf(tile));
        return names;
    }

    void TearDown() override
    {
        s_Recorded.clear();
        // The base step must still be called from this override; it clears the generators,
        // releases the flows and stops the player.
        GeneratorSceneTest::TearDown();
    }

    // Static, so it outlasts a single test object and has to be emptied after each test.
    static inline std::vector<std::shared_ptr<std::vector<GenerationStatus>>> s_Recorded;
};

// Stored data names the kit's classes through the state machines' list of libraries; the kit keeps
// its own copy of the names, which must not drift.
TEST(TessikLibrary, NamesMatchTheStoredLibraryList)
{
    // The names are separate C strings, so their text is compared and not their addresses.
    EXPECT_STREQ(Tessik::kTessikLibrary.assembly, FsmStoredNames::kDungeonKit.assembly);
    EXPECT_STREQ(Tessik::kTessikLibrary.nameSpace, FsmStoredNames::kDungeonKit.nameSpace);
}

// Script code reads and writes the status and the random source by name; a written status tells no listener.
TEST_F(TessikGeneratorTest, ScriptsWriteTheStatusSilentlyAndSwapTheRandomSource)
{
    // Made directly and without a flow, since nothing is generated here and TearDown has no
    // dungeon to clear for it.
    Ref<DungeonGenerator> generator = scripting::MakeRef<DungeonGenerator>();
    std::vector<GenerationStatus>& statuses = Record(generator);
    const scripting::ScriptClass* type = scripting::ClassOf<DungeonGenerator>();
    const scripting::ScriptProperty* status = type->GetProperty("Status");
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->CanWrite());
    // The write goes through the script property, as script code would do it, with the enum boxed
    // together with its class.
    status->SetValue(generator.Get(), scripting::Value::FromEnum(scripting::ClassOf<GenerationStatus>(),
                                                                 static_cast<int64_t>(GenerationStatus::Branching)));
    EXPECT_EQ(generator->get_Status(), GenerationStatus::Branching);
    EXPECT_TRUE(statuses.empty()) << "a written status is silent";
    // ChangeStatus is the call that announces. Given the status just written it stays silent,
    // which also shows that the written value counts as the current one.
    generator->ChangeStatus(GenerationStatus::Branching);
    EXPECT_TRUE(statuses.empty()) << "the status it already has is no change";

    const scripting::ScriptProperty* random = type->GetProperty("RandomSource");
    ASSERT_NE(random, nullptr);
    ASSERT_TRUE(random->CanWrite());
    // The checks below compare addresses: both the getter and the script property must hand back
    // this very object, and another source with seed 7 would not do.
    Ref<System::Random> source = scripting::MakeRef<System::Random>(7);
    random->SetValue(generator.Get(), scripting::Value(source));
    EXPECT_EQ(generator->get_RandomSource().Get(), source.Get());
    EXPECT_EQ(random->GetValue(generator.Get()).GetObject(), source.Get());
}

TEST_F(TessikGeneratorTest, EqualSeedsGiveEqualDungeonsAndTheSeedAlone)
{
    // Lengths from 4 to 9, rooms mixed with corridors and up to 2 branches leave the seed many
    // choices, so equal layouts are unlikely to come about by chance.
    FlowParts parts = MakeFlow(4, 9);
    const GameObjectRef room = MakeTilePrefab("Room", RoomDoors());
    parts.archetype->TileSets->Add(MakeTileSet("Rooms", {room}));
    parts.archetype->BranchCount = scripting::MakeRef<Tessik::IntSpan>(0, 2);

    Ref<DungeonGenerator> first = MakeGenerator(parts);
    ASSERT_TRUE(first->Generate(1234));
    // The layout is kept as text, which stays comparable after the same generator has generated
    // again.
    const std::vector<std::string> layout = DescribeLayout(first->get_CurrentDungeon());
    const int32_t seed = first->get_ChosenSeed();
    EXPECT_FALSE(first->UseRandomSeed) << "a given seed turns the random seed off for later calls";

    // Doorway identifiers leave the layout as it was.
    int32_t id = 0;
    const Ref<QuarnEngine::ComponentArray<Tessik::Doorway>> roomDoorways = room->GetComponentsInDescendants<Tessik::Doorway>(true);
    // Without this check an empty array would skip the loop, and the comparison after it would
    // prove nothing about identifiers.
    ASSERT_GT(roomDoorways->Length(), 0);
    for (const Ref<Tessik::Doorway>& doorway : *roomDoorways)
        doorway->set_OptionalId(id++);
    // The identifiers were set on the prefab after the first layout was taken, so this compares a
    // dungeon made without them to one made with them.
    ASSERT_TRUE(first->Generate(1234));
    EXPECT_EQ(DescribeLayout(first->get_CurrentDungeon()), layout);

    // The same generator again, and a second generator, with the same seed.
    ASSERT_TRUE(first->Generate(1234));
    EXPECT_EQ(DescribeLayout(first->get_CurrentDungeon()), layout);
    Ref<DungeonGenerator> second = MakeGenerator(parts);
    // A root of its own keeps this dungeon apart from the first generator's, which is still
    // standing.
    second->Root = QuarnEngine::GameObject::New("Second root");
    // Here the seed comes from the fields and not from an argument; both ways must lead to the
    // same layout and the same chosen seed.
    second->Seed = 1234;
    second->UseRandomSeed = false;
    ASSERT_TRUE(second->Generate());
    EXPECT_EQ(DescribeLayout(second->get_CurrentDungeon()), layout);
    EXPECT_EQ(second->get_ChosenSeed(), seed);

    // Some other seed lays out another dungeon.
    bool anotherDiffers = false;
    // A single other seed could happen to give the same layout, so up to eight are tried and the
    // loop ends at the first difference.
    for (int32_t other = 1; other <= 8 && !anotherDiffers; ++other)
    {
        ASSERT_TRUE(second->Generate(other));
        anotherDiffers = DescribeLayout(second->get_CurrentDungeon()) != layout;
    }
    EXPECT_TRUE(anotherDiffers);

    // A call with an empty seed turns the random seed back on, undoing what the first call did.
    // The layout is not compared, as it cannot be foreseen.
    ASSERT_TRUE(first->Generate(std::nullopt));
    EXPECT_TRUE(first->UseRandomSeed);
}

TEST_F(TessikGeneratorTest, MainPathLengthStaysWithinTheDrawnRangeAndNeverFallsBelowTwo)
{
    // The range allows five lengths, 3 to 7, and 24 seeds draw from it.
    FlowParts parts = MakeFlow(3, 7);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    std::set<int32_t> lengths;
    for (int32_t seed = 0; seed < 24; ++seed)
    {
        ASSERT_TRUE(generator->Generate(seed)) << seed;
        const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
        const int32_t count = dungeon->MainPathTiles->Count();
        EXPECT_GE(count, 3) << seed;
        EXPECT_LE(count, 7) << seed;
        EXPECT_EQ(count, generator->get_TargetLength()) << "start, one line slot per step, goal";
        std::vector<std::string> names = MainPathNames(dungeon);
        EXPECT_EQ(names.front(), "Start");
        EXPECT_EQ(names.back(), "Goal");
        EXPECT_EQ(generator->get_Statistics()->MainPathTileCount, count);
        // Each tile of the main path is joined to the one before it.
        for (int32_t i = 1; i < count; ++i)
            EXPECT_TRUE(dungeon->MainPathTiles->Get(i)->IsAdjacentTo(dungeon->MainPathTiles->Get(i - 1))) << seed << " tile " << i;
        // A set keeps each length once. At least three of the five must turn up, whereas a length
        // fixed at one value would leave a single entry.
        lengths.insert(count);
    }
    EXPECT_GT(lengths.size(), 2u) << "the length is drawn per generation";

    // A length of 0, or a scale of 0, still gives a start and a goal.
    parts.flow->Length = scripting::MakeRef<Tessik::IntSpan>(0, 0);
    // The drawn length is 0, so the target of 2 can only come from the lower limit.
    ASSERT_TRUE(generator->Generate(5));
    EXPECT_EQ(generator->get_TargetLength(), 2);
    EXPECT_EQ(MainPathNames(generator->get_CurrentDungeon()), (std::vector<std::string>{"Start", "Goal"}));
    // The length goes back to 6 so that the scale alone brings the target down: 6 times 0 is 0,
    // which is raised to 2.
    parts.flow->Length = scripting::MakeRef<Tessik::IntSpan>(6, 6);
    generator->LengthScale = 0.0f;
    ASSERT_TRUE(generator->Generate(5));
    EXPECT_EQ(generator->get_TargetLength(), 2);
}

// Every placed tile carries a trigger box over its placement bounds on its own object; a character that
// moves into one under the physics is handed that tile, and a body without a character changes nothing.
TEST_F(TessikGeneratorTest, PlacedTilesTellCharactersMovingIntoTheirTriggers)
{
    // Equal ends fix the length at 4, so index 3 of the main path is the goal tile.
    FlowParts parts = MakeFlow(4, 4);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    ASSERT_TRUE(generator->Generate(3));
    harness.StepFrame();
    const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
    ASSERT_EQ(dungeon->MainPathTiles->Count(), 4);
    bool turned = false;
    for (const Ref<Tessik::Tile>& tile : dungeon->AllTiles->Items())
    {
        const Ref<QuarnEngine::BoxCollider> box = tile->get_gameObject()->GetComponent<QuarnEngine::BoxCollider>();
        ASSERT_TRUE(box) << PrefabNameOf(tile);
        const QuarnEngine::Bounds expected = tile->Placement->Bounds;
        const QuarnEngine::Bounds covered = box->get_bounds();
        // Only x and z are compared. The doorways all lie at y = 0, so they say nothing about a
        // tile's height.
        for (int axis : {0, 2})
        {
            EXPECT_NEAR(covered.get_center()[axis], expected.get_center()[axis], 1e-3f) << PrefabNameOf(tile) << " axis " << axis;
            EXPECT_NEAR(covered.get_size()[axis], expected.get_size()[axis], 0.05f) << PrefabNameOf(tile) << " axis " << axis;
        }
        // Notes whether the box check above met a turned tile. A tile that keeps its prefab's
        // heading could not tell a box given in local space from one given in world space.
        turned = turned || std::fabs(tile->get_transform()->get_eulerAngles().y) > 1.0f;
    }
    EXPECT_TRUE(turned) << "the seed lays at least one tile turned, whose box is given in its own space";

    const Ref<Tessik::Tile> goal = dungeon->MainPathTiles->Get(3);
    // The start point is 4 units above the centre of the goal's bounds.
    const QuarnEngine::Vector3 above = goal->Placement->Bounds.get_center() + QuarnEngine::Vector3(0.0f, 4.0f, 0.0f);
    // Makes a small ball with a body that sinks at a steady 5 units a second, as gravity is off.
    // The 4 units to the centre of the goal's bounds therefore take about 0.8 seconds. The caller
    // adds whatever else the object should carry.
    const auto dropped = [&](const std::string& name) {
        const GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(above);
        object->AddComponent<QuarnEngine::SphereCollider>()->set_radius(0.25f);
        const Ref<QuarnEngine::Rigidbody> body = object->AddComponent<QuarnEngine::Rigidbody>();
        body->set_useGravity(false);
        body->set_velocity(QuarnEngine::Vector3(0.0f, -5.0f, 0.0f));
        return object;
    };
    const Ref<Tessik::TessikCharacter> character = dropped("Hero")->AddComponent<Tessik::TessikCharacter>();
    // The crate falls from the same point into the same trigger but has no character component, so
    // it covers the case in which nobody is to be told.
    dropped("Crate");
    harness.StepFrames(5);
    // Checked before the ball arrives, so the tile found later must come from entering the trigger
    // and not from placing the character in the scene.
    EXPECT_FALSE(character->CurrentTile) << "still above the tile";
    harness.StepFrames(40);
    EXPECT_EQ(character->CurrentTile.Get(), goal.Get());
}

TEST_F(TessikGeneratorTest, StatusesArriveInOrderWithCompleteOneFrameLater)
{
    FlowParts parts = MakeFlow(4, 4);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    std::vector<GenerationStatus>& statuses = Record(generator);
    // Generate runs through all its stages before it returns, so the four statuses are already
    // recorded without a frame in between.
    ASSERT_TRUE(generator->Generate(3));
    const std::vector<GenerationStatus> during = {GenerationStatus::PreProcessing, GenerationStatus::MainPath, GenerationStatus::Branching,
                                                  GenerationStatus::PostProcessing};
    EXPECT_EQ(statuses, during);
    harness.StepFrame();
    // The whole sequence is compared again, so an extra status slipped in before Complete would be
    // noticed too.
    std::vector<GenerationStatus> after = during;
    after.push_back(GenerationStatus::Complete);
    EXPECT_EQ(statuses, after);
    EXPECT_EQ(generator->get_Status(), GenerationStatus::Complete);

    // Two generations in one frame: only the last one completes, once.
    statuses.clear();
    ASSERT_TRUE(generator->Generate(4));
    // Seed 4 is still waiting for its frame when seed 5 starts, and its completion must be
    // dropped. Two frames are stepped so that a second Complete would have time to show.
    ASSERT_TRUE(generator->Generate(5));
    harness.StepFrames(2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), GenerationStatus::Complete), 1);

    // A failed generation announces Failed and never Complete, even when an earlier one is pending.
    statuses.clear();
    // Leaves a completion pending on purpose. The call after it fails before any frame runs, so
    // the pending one has to be withdrawn.
    ASSERT_TRUE(generator->Generate(6));
    generator->Flow = nullptr;
    harness.Log().ExpectError("no dungeon flow is set");
    EXPECT_FALSE(generator->Generate(7));
    harness.StepFrames(2);
    // Read after two frames: a Complete left over from seed 6 would have been added behind Failed
    // and would now be the last entry.
    EXPECT_EQ(statuses.back(), GenerationStatus::Failed);
    EXPECT_EQ(generator->get_Status(), GenerationStatus::Failed);
    EXPECT_EQ(generator->get_CurrentDungeon()->AllTiles->Count(), 0) << "a failed generation keeps nothing";
}

TEST_F(TessikGeneratorTest, BranchesGrowFromLineTilesOnlyAndCountTheirSteps)
{
    FlowParts parts = MakeFlow(6, 6);
    // A corridor on the main path uses both its doorways for its neighbours. A room there has four
    // and uses two, which leaves two for branches.
    parts.archetype->TileSets->Clear();
    parts.archetype->TileSets->Add(MakeTileSet("Rooms", {MakeTilePrefab("Room", RoomDoors())}));
    parts.archetype->BranchCount = scripting::MakeRef<Tessik::IntSpan>(1, 1);
    // Two steps per branch, so BranchDepth can be 0 or 1.
    parts.archetype->BranchingDepth = scripting::MakeRef<Tessik::IntSpan>(2, 2);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);

    int32_t branchTiles = 0;
    for (int32_t seed = 0; seed < 6; ++seed)
    {
        ASSERT_TRUE(generator->Generate(seed));
        const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
        for (const Ref<Tessik::Tile>& tile : dungeon->BranchPathTiles->Items())
        {
            const Tessik::TilePlacement& placement = *tile->Placement;
            EXPECT_FALSE(placement.IsOnMainPath);
            EXPECT_TRUE(placement.BranchDepth == 0 || placement.BranchDepth == 1);
            // With two steps the last one has depth 1, so the depth divided by 1 is the depth
            // itself: 0 gives 0 and 1 gives 1.
            EXPECT_FLOAT_EQ(placement.NormalizedBranchDepth, static_cast<float>(placement.BranchDepth));
            // The flow has a single line, so its tiles and their branches must all name it, and
            // none of the branch tiles belongs to a node.
            EXPECT_EQ(tile->get_Line(), parts.line) << "branch tiles take the line of the tile they grow from";
            EXPECT_EQ(tile->get_Node(), nullptr);
        }
        // Start and goal rooms come from flow nodes: every neighbour of theirs is on the main path.
        for (const Ref<Tessik::Tile>& node : {dungeon->MainPathTiles->Get(0), dungeon->MainPathTiles->Get(dungeon->MainPathTiles->Count() - 1)})
        {
            // The first and last tiles are the ones laid for flow nodes. A branch tile among their
            // neighbours would mean that a branch grew from a node.
            const Ref<Tessik::TileList> neighbours = node->GetAdjacentTiles();
            for (const Ref<Tessik::Tile>& neighbour : neighbours->Items())
                EXPECT_TRUE(neighbour->Placement->IsOnMainPath) << seed;
        }
        EXPECT_EQ(generator->get_Statistics()->BranchPathTileCount, dungeon->BranchPathTiles->Count());
        EXPECT_EQ(generator->get_Statistics()->TotalTileCount, dungeon->AllTiles->Count());
        // Summed over all seeds, because a crowded layout may leave a branch no room. Without the
        // final check the loop could pass over empty lists and test nothing.
        branchTiles += dungeon->BranchPathTiles->Count();
    }
    EXPECT_GT(branchTiles, 0);
}

TEST_F(TessikGeneratorTest, RequiredMainPathInjectionTakesTheFirstLineSlotAtItsDepth)
{
    FlowParts parts = MakeFlow(6, 6);
    auto rule = scripting::MakeRef<Tessik::TileInjectionRule>();
    rule->TileSet = MakeTileSet("Shrines", {MakeTilePrefab("Shrine", CorridorDoors())});
    // The range is the single depth 0.5. No slot lies exactly there, as six slots stand at
    // multiples of 0.2, so the next one up is taken.
    rule->PathDepthRange = scripting::MakeRef<Tessik::FloatSpan>(0.5f, 0.5f);
    rule->Required = true;
    parts.flow->TileInjectionRules->Add(rule);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);

    ASSERT_TRUE(generator->Generate(11));
    // Six slots at depths 0, 0.2, 0.4, 0.6, 0.8, 1: the shrine takes the slot at 0.6.
    EXPECT_EQ(MainPathNames(generator->get_CurrentDungeon()),
              (std::vector<std::string>{"Start", "Corridor", "Corridor", "Shrine", "Corridor", "Goal"}));
    // The path still holds six tiles; only the target goes up, from 6 to 7.
    EXPECT_EQ(generator->get_TargetLength(), 7) << "an injected main-path tile lengthens the target";
    // Nothing is left waiting, so the request was used up when the shrine was placed.
    EXPECT_EQ(generator->get_PendingInjections()->Count(), 0);

    // A handler sees the rule's request and can take it out again.
    int32_t seen = 0;
    // The handler stays on the generator and writes to a local variable, so this generator must
    // not generate again once the test body has ended.
    generator->add_TileInjectors(Tessik::TileInjectionHandler::FromFunction(
        [&seen](Ref<System::Random>, Ref<Tessik::TileInjectionRequestList>& requests) {
            seen = requests->Count();
            requests->Clear();
        }));
    ASSERT_TRUE(generator->Generate(11));
    // The handler found the rule's one request, so rules are turned into requests before the
    // handlers are called.
    EXPECT_EQ(seen, 1);
    // The same seed as before is used, so the missing shrine is due to the cleared list and not to
    // another layout.
    const std::vector<std::string> names = MainPathNames(generator->get_CurrentDungeon());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Shrine"), 0);
}

TEST_F(TessikGeneratorTest, AnUnplaceableRequiredInjectionRetriesUntilTheLimitAndFails)
{
    FlowParts parts = MakeFlow(4, 4);
    auto rule = scripting::MakeRef<Tessik::TileInjectionRule>();
    rule->TileSet = MakeTileSet("Shrines", {MakeTilePrefab("Shrine", CorridorDoors())});
    // The main path is closed to the shrine, and MakeFlow sets the branch count to 0, so no
    // attempt can ever place it. Being required, it makes each attempt fail.
    rule->AllowOnMainPath = false;
    rule->AllowOnBranches = true; // the archetype grows no branches
    rule->Required = true;
    parts.flow->TileInjectionRules->Add(rule);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    // A low limit makes the failure quick and gives the counters below an exact value to match.
    generator->MaxAttempts = 3;
    std::vector<GenerationStatus>& statuses = Record(generator);

    harness.Log().ExpectError("no complete layout was found in 3 attempts");
    EXPECT_FALSE(generator->Generate(21));
    EXPECT_EQ(generator->get_RetryCount(), 3);
    EXPECT_EQ(generator->get_Statistics()->TotalRetries, 3);
    EXPECT_EQ(statuses.back(), GenerationStatus::Failed);
    // Tiles laid during the failed attempts must be gone as well.
    EXPECT_EQ(generator->get_CurrentDungeon()->AllTiles->Count(), 0);

    // The chain of seeds depends on the first seed only.
    const int32_t lastSeed = generator->get_ChosenSeed();
    harness.Log().ExpectError("no complete layout was found in 3 attempts");
    EXPECT_FALSE(generator->Generate(21));
    EXPECT_EQ(generator->get_ChosenSeed(), lastSeed);
    // Frames are stepped because Complete would only arrive in a later one.
    harness.StepFrames(2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), GenerationStatus::Complete), 0);
}

TEST_F(TessikGeneratorTest, ValidationReportsEachProblemAndStopsAtTheFirstFatalOne)
{
    // One way to damage a sound flow and the report it must cause. The spoil functions capture
    // nothing, so plain function pointers can hold them; message is a part of the logged text.
    struct Case
    {
        const char* what;
        void (*spoil)(FlowParts&);
        const char* message;
        // False when the problem must fail the check; true when it is only reported and the flow
        // still passes.
        bool valid;
    };
    const Case cases[] = {
        {"a line without archetypes", [](FlowParts& p) { p.line->Archetypes->Clear(); }, "one of the flow's lines has no archetypes", false},
        {"a line whose second archetype is missing", [](FlowParts& p) { p.line->Archetypes->Add(nullptr); },
         "one of the flow's lines lists a missing archetype", false},
        {"a node without tile sets", [](FlowParts& p) { p.goal->TileSets->Clear(); }, "the node \"Goal\" has no tile sets", false},
        {"an empty tile set", [](FlowParts& p) { p.lineSet->Tiles->Entries->Clear(); }, "the tile set \"Corridor tiles\" has no tiles", false},
        {"a missing tile set", [](FlowParts& p) { p.archetype->TileSets->Add(nullptr); }, "one of the flow's tile sets is missing", false},
        {"a missing line", [](FlowParts& p) { p.flow->Lines->Add(nullptr); }, "one of the flow's lines is missing", false},
        {"a tile with one doorway", [](FlowParts& p) { p.lineSet->Tiles->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(MakeTilePrefab("Dead end", {{2.0f, 0.0f, 90.0f}}))); },
         "the tile \"Dead end\" in the tile set \"Corridor tiles\" has 1 doorway(s)", true},
        {"an entry that can never be chosen", [](FlowParts& p) { p.lineSet->Tiles->Entries->Get(0)->MainPathWeight = 0.0f; p.lineSet->Tiles->Entries->Get(0)->BranchPathWeight = 0.0f; },
         "can never be chosen", true},
    };
    for (const Case& c : cases)
    {
        // Each case damages a flow of its own, so the problems do not add up. The flows stay on
        // the shared list until TearDown.
        FlowParts parts = MakeFlow(4, 4);
        c.spoil(parts);
        // Failing cases log an error, and so does the one about doorways although the flow passes.
        // The remaining passing case is not announced as an error.
        if (!c.valid)
            harness.Log().ExpectError(c.message);
        else if (std::string(c.message).find("doorway") != std::string::npos)
            harness.Log().ExpectError(c.message);
        // Counted before and after, so that exactly one new report is required whatever earlier
        // checks have logged.
        const size_t before = harness.Log().CountContaining(c.message);
        EXPECT_EQ(scripting::MakeRef<Tessik::FlowValidator>(parts.flow)->IsValid(), c.valid) << c.what;
        EXPECT_EQ(harness.Log().CountContaining(c.message), before + 1) << c.what;
        // Asked inside the loop, so an unexpected error is reported with the case that caused it.
        EXPECT_TRUE(harness.Log().CheckErrors()) << c.what;
    }

    // The first failing line ends the check: a node without tile sets after it is not reported.
    FlowParts parts = MakeFlow(4, 4);
    // Both problems are put in, and lines are checked before nodes, so only the first may be
    // reported.
    parts.line->Archetypes->Clear();
    parts.goal->TileSets->Clear();
    harness.Log().ExpectError("has no archetypes");
    // The case of the node without tile sets has already logged this text, so the count is
    // compared with its earlier value and not with 0.
    const size_t nodeReports = harness.Log().CountContaining("has no tile sets");
    EXPECT_FALSE(scripting::MakeRef<Tessik::FlowValidator>(parts.flow)->IsValid());
    EXPECT_EQ(harness.Log().CountContaining("has no tile sets"), nodeReports);
    harness.Log().ExpectError("no dungeon flow is set");
    EXPECT_FALSE(scripting::MakeRef<Tessik::FlowValidator>(nullptr)->IsValid());
}

TEST_F(TessikGeneratorTest, LocksGoWhereTheirKeysCanBeFoundNearerTheStart)
{
    FlowParts parts = MakeFlow(4, 4);
    Ref<Tessik::KeyCatalog> catalog = Tessik::KeyCatalog::Create();
    Ref<Tessik::KeyDefinition> key = catalog->CreateKey();
    key->Prefab = QuarnEngine::GameObject::New("Key prefab");
    // Asks for three keys, more than the two places added later, so the number of places sets the
    // limit.
    key->SpawnCount = scripting::MakeRef<Tessik::IntSpan>(3, 3);
    parts.flow->KeyCatalog = catalog;
    // Rules name their key by id. The goal's rule asks for a lock and the start's rule says where
    // the key may lie, one step earlier on the path.
    auto lockRule = scripting::MakeRef<Tessik::KeyCountRule>();
    lockRule->KeyId = key->Id;
    parts.goal->Locks->Add(lockRule);
    parts.goal->LockPlacement = 1; // the entrance
    auto keyRule = scripting::MakeRef<Tessik::KeyCountRule>();
    keyRule->KeyId = key->Id;
    parts.start->Keys->Add(keyRule);
    GameObjectRef lockPrefab = QuarnEngine::GameObject::New("Lock");
    lockPrefab->AddComponent<KeyListener>(); // active, so that its instances are told their key
    auto lockSet = scripting::MakeRef<Tessik::LockPrefabSet>();
    lockSet->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(lockPrefab));
    // The lock's prefab is found through the tile set of the goal, the tile that is to be locked.
    parts.goalSet->LockPrefabSets->Add(lockSet);

    // Without a place for the key in the start room, the lock is dropped.
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    ASSERT_TRUE(generator->Generate(8));
    // The goal ends the path and grows no branch, so its first connected doorway is the one that
    // leads in from the tile before.
    const auto goalEntrance = [](const Ref<Tessik::GeneratedDungeon>& dungeon) {
        const Ref<Tessik::Tile>& goal = dungeon->MainPathTiles->Get(dungeon->MainPathTiles->Count() - 1);
        return goal->Placement->ConnectedDoorways->Get(0);
    };
    // Generation still succeeds: a key that can be put nowhere costs the lock and not the dungeon.
    EXPECT_FALSE(goalEntrance(generator->get_CurrentDungeon())->HasDoorPrefabInstance());

    // Two key points in the start room: both get a key (three asked for, two places), and the lock
    // stands in the goal's entrance, told its key.
    for (const char* name : {"Key point A", "Key point B"})
    {
        GameObjectRef point = QuarnEngine::GameObject::New(name);
        // The points are hung on the start prefab itself, so the start tile of the next generation
        // comes with them.
        point->get_transform()->SetParent(parts.startPrefab->get_transform(), false);
        point->AddComponent<KeyPoint>();
    }
    // The seed is the same as before, so the lock that now appears is due to the key points alone.
    ASSERT_TRUE(generator->Generate(8));
    const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
    Ref<Tessik::Doorway> entrance = goalEntrance(dungeon);
    ASSERT_TRUE(entrance->HasDoorPrefabInstance());
    GameObjectRef lock = entrance->UsedDoorPrefab;
    // Searching backwards from position 0 tests for a leading "Lock", so an instance name with a
    // suffix such as "(Clone)" passes.
    EXPECT_EQ(lock->get_name().rfind("Lock", 0), 0u);
    EXPECT_EQ(entrance->ConnectedDoorway->UsedDoorPrefab, lock) << "both sides share the lock";
    ASSERT_TRUE(lock->GetComponent<Tessik::PlacedDoor>());
    // The list must hold exactly one id, so the lock is told its key once and not once for each
    // side of the doorway.
    EXPECT_EQ(lock->GetComponent<KeyListener>()->assignedKeys, std::vector<int32_t>{key->Id});
    // Read from the placed start tile and not from the prefab, whose own points are never handed a
    // key.
    auto points = dungeon->MainPathTiles->Get(0)->get_gameObject()->GetComponentsInDescendants<KeyPoint>(true);
    ASSERT_EQ(points->Length(), 2);
    for (int32_t i = 0; i < points->Length(); ++i)
        EXPECT_EQ((*points)[i]->spawnedKeys, std::vector<int32_t>{key->Id});

    // A lock rule whose key has no prefab locks nothing and says which key.
    key->Prefab = nullptr;
    harness.Log().ExpectError("The key with id 0 has no prefab");
    ASSERT_TRUE(generator->Generate(8));
    EXPECT_FALSE(goalEntrance(generator->get_CurrentDungeon())->HasDoorPrefabInstance());
}

TEST_F(TessikGeneratorTest, FinishingDressesDoorwaysAndAnAnalysisRunSkipsIt)
{
    FlowParts parts = MakeFlow(4, 4);
    // Inactive like the tile prefabs; instances of it are counted below.
    GameObjectRef blocker = QuarnEngine::GameObject::New("Blocker");
    blocker->SetActive(false);
    // Only the end rooms need blockers, because each corridor has both doorways joined. Every
    // doorway also gets a missing entry ahead of the real one, so the choice has to pass over it.
    for (const GameObjectRef& prefab : {parts.startPrefab, parts.goalPrefab})
    {
        auto doorways = prefab->GetComponentsInDescendants<Tessik::Doorway>(true);
        for (int32_t i = 0; i < doorways->Length(); ++i)
        {
            (*doorways)[i]->BlockerPrefabs->Add(nullptr);
            (*doorways)[i]->BlockerPrefabs->Add(blocker);
        }
    }
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    ASSERT_TRUE(generator->Generate(2));
    const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
    int32_t open = 0;
    int32_t blocked = 0;
    for (const Ref<Tessik::Tile>& tile : dungeon->AllTiles->Items())
        for (const Ref<Tessik::Doorway>& doorway : tile->Placement->AllDoorways->Items())
        {
            EXPECT_TRUE(doorway->PlacedByGenerator);
            if (doorway->ConnectedDoorway)
                continue;
            ++open;
            // Doorway objects have no children in the prefab, so a child found here was put there
            // by finishing.
            blocked += doorway->get_transform()->get_childCount();
        }
    // Each end room has four doorways and joins its single neighbour through one, which leaves 3 +
    // 3 = 6. One blocker for each gives the same number below.
    EXPECT_EQ(open, 6) << "start and goal rooms keep three open doorways each";
    EXPECT_EQ(blocked, 6);
    EXPECT_EQ(generator->get_Templates()->Count(), 0) << "templates go when finishing";
    ASSERT_TRUE(dungeon->ConnectionGraph);
    // The graph holds one link for each joined pair of doorways.
    EXPECT_EQ(dungeon->ConnectionGraph->Links->Count(), dungeon->Connections->Count());

    Ref<Tessik::BatchAnalysis> analysis = generator->RunAnalysis(3, 0.0f);
    EXPECT_EQ(analysis->IterationCount, 3);
    EXPECT_EQ(analysis->SuccessCount, 3);
    // The flow's length is fixed at 4, so the average over the three runs is exactly 4.
    EXPECT_FLOAT_EQ(analysis->MainPathTileCount->Average, 4.0f);
    // Generate(2) had switched the random seed off, and that is the setting which must be back.
    EXPECT_FALSE(generator->UseRandomSeed) << "the seed setting comes back after the batch";
    EXPECT_EQ(generator->get_CurrentDungeon()->AllTiles->Count(), 0) << "the batch clears its last dungeon";
    // A batch of no runs still returns a result, with a count of 0.
    EXPECT_EQ(generator->RunAnalysis(0, 0.0f)->IterationCount, 0);
}

TEST_F(TessikGeneratorTest, CoincidentDoorwaysJoinOnlyWhenBothAreFree)
{
    // A flow of three rooms in a row whose corners are rooms too: with chance 1 every pair of free
    // doorways that meet is joined; a pair already joined is never joined again.
    FlowParts parts = MakeFlow(9, 9);
    // Rooms can turn corners where corridors cannot, so a path may come back beside itself. Rooms
    // at (0,0), (4,0), (4,4) and (0,4) are an example: the first and the fourth have facing
    // doorways that meet at (0,2) though neither follows the other.
    parts.archetype->TileSets->Clear();
    parts.archetype->TileSets->Add(MakeTileSet("Rooms", {MakeTilePrefab("Room", RoomDoors())}));
    parts.flow->DoorwayConnectionChance = 1.0f;
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    for (int32_t seed = 0; seed < 8; ++seed)
    {
        ASSERT_TRUE(generator->Generate(seed));
        const Ref<Tessik::GeneratedDungeon>& dungeon = generator->get_CurrentDungeon();
        // Holds the doorways already seen for this seed. Insert reports false for one that is
        // there already, which would mean that it was joined twice.
        std::set<Tessik::Doorway*> joined;
        for (const Ref<Tessik::DoorwayConnection>& connection : dungeon->Connections->Items())
        {
            EXPECT_TRUE(joined.insert(connection->A.Get()).second) << "a doorway in two connections, seed " << seed;
            EXPECT_TRUE(joined.insert(connection->B.Get()).second) << "a doorway in two connections, seed " << seed;
            EXPECT_EQ(connection->A->ConnectedDoorway, connection->B);
        }
        for (const Ref<Tessik::Tile>& tile : dungeon->AllTiles->Items())
        {
            const Tessik::TilePlacement& placement = *tile->Placement;
            // Each doorway must be on exactly one of the two lists: a room with three joined
            // doorways keeps one unconnected, and 3 + 1 makes its four.
            EXPECT_EQ(placement.ConnectedDoorways->Count() + placement.UnconnectedDoorways->Count(), placement.AllDoorways->Count());
        }
    }
}

TEST_F(TessikGeneratorTest, DetachedDungeonsStayAndANewOneCanStartFromTheirEnd)
{
    FlowParts parts = MakeFlow(4, 4);
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    // Detaching before anything was generated gives null and does not fail.
    EXPECT_EQ(generator->DetachDungeon(), nullptr) << "nothing to detach yet";

    ASSERT_TRUE(generator->Generate(31));
    // Copied now, because the generator gets another root for its next dungeon and this one stays
    // with the detached tiles.
    const GameObjectRef firstRoot = generator->Root;
    Ref<Tessik::GeneratedDungeon> first = generator->DetachDungeon();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->AllTiles->Count(), 4) << "a detached dungeon keeps its tiles";

    // The current dungeon as the target is detached first, so the new one attaches to it.
    ASSERT_TRUE(generator->Generate(32));
    Ref<Tessik::GeneratedDungeon> second = generator->get_CurrentDungeon();
    // Compared through the engine's own equality for objects and not by address.
    EXPECT_FALSE(QuarnEngine::Object::OperatorEqual(generator->Root, firstRoot)) << "a new root for the next dungeon";
    // The target is this generator's own current dungeon, the case in which it could be cleared to
    // make room for the new one.
    ASSERT_TRUE(generator->GenerateAttached(second, false));
    Ref<Tessik::GeneratedDungeon> third = generator->get_CurrentDungeon();
    EXPECT_NE(third.Get(), second.Get());
    EXPECT_EQ(second->AllTiles->Count(), 4) << "the target keeps its tiles";
    // Each path has four tiles, so index 3 is the target's last tile.
    const Ref<Tessik::Tile>& end = second->MainPathTiles->Get(3);
    const Ref<Tessik::Tile>& start = third->MainPathTiles->Get(0);
    EXPECT_TRUE(start->IsAdjacentTo(end)) << "the new path starts at the target's last tile";
    ASSERT_TRUE(generator->get_AttachDoorway());
    // The doorway reported is the one on the target's side of the joint, not the one on the new
    // start tile.
    EXPECT_EQ(generator->get_AttachDoorway()->Tile, end);

    // The released dungeons are the test's to clear.
    for (const Ref<Tessik::GeneratedDungeon>& kept : {first, second})
    {
        // Neither dungeon belongs to a generator any more. A new one is made on the old root and
        // added to the fixture's list, so TearDown clears what stands there.
        auto holder = scripting::MakeRef<DungeonGenerator>(kept->get_gameObject());
        // The constructor is given only the root, so the flow must be set before Generate can
        // succeed.
        holder->Flow = parts.flow;
        generators.push_back(holder);
        ASSERT_TRUE(holder->Generate(1)) << "a generator given an existing root takes over its dungeon";
    }
}
} // namespace
} // namespace tessikgen
