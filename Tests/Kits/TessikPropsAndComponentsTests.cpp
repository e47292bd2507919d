// Random props applied while a dungeon is finished, the runtime dungeon component and the analyzer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/BatchAnalysis.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"
#include "Scripts/Kits/Tessik/RandomProps.h"
#include "Scripts/Kits/Tessik/RuntimeAnalyzer.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TessikGeneratorSupport.h"

namespace tessikgen
{
namespace
{
using Tessik::DungeonGenerator;

class TessikPropsTest : public GeneratorSceneTest
{
protected:
    static GameObjectRef Child(const GameObjectRef& parent, const std::string& name)
    {
        GameObjectRef child = QuarnEngine::GameObject::New(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }
    // Live objects under the object (itself included) whose names start with the prefix.
    static int32_t CountNamed(const GameObjectRef& root, const std::string& prefix)
    {
        int32_t count = 0;
        auto transforms = root->GetComponentsInDescendants<QuarnEngine::Transform>(true);
        for (int32_t i = 0; i < transforms->Length(); ++i)
            if (QuarnEngine::Object::OperatorBool((*transforms)[i]) && (*transforms)[i]->get_name().rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    // Generates a short dungeon and answers its second main-path tile (null when generation fails).
    Ref<Tessik::Tile> PlaceTiles()
    {
        Ref<DungeonGenerator> generator = MakeGenerator(MakeFlow(3, 3));
        return generator->Generate(17) ? generator->get_CurrentDungeon()->MainPathTiles->Get(1) : nullptr;
    }
    static int32_t CountNamed(const Ref<Tessik::GeneratedDungeon>& dungeon, const std::string& prefix)
    {
        int32_t count = 0;
        for (const Ref<Tessik::Tile>& tile : dungeon->AllTiles->Items())
            count += CountNamed(tile->get_gameObject(), prefix);
        return count;
    }
};

// The props are applied here to a placed tile by hand, as finishing applies them.
TEST_F(TessikPropsTest, LocalPropSetsKeepTheirCountAndDestroyTheRest)
{
    const Ref<Tessik::Tile> tile = PlaceTiles();
    ASSERT_TRUE(tile);
    System::Random random(5);

    struct Case
    {
        int32_t keepMin, keepMax;
        float weight;
        int32_t kept;
    };
    for (const Case& c : {Case{1, 1, 1.0f, 1}, Case{5, 5, 1.0f, 3}, Case{0, 0, 1.0f, 0}, Case{2, 2, 0.0f, 0}})
    {
        GameObjectRef props = Child(tile->get_gameObject(), "Props");
        Ref<Tessik::LocalPropSet> set = props->AddComponent<Tessik::LocalPropSet>();
        set->KeepCount = scripting::MakeRef<Tessik::IntSpan>(c.keepMin, c.keepMax);
        for (const char* name : {"Crate A", "Crate B", "Crate C"})
            set->Props->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(Child(props, name), c.weight, c.weight, nullptr));
        set->Apply(random, tile);
        harness.StepFrame(); // objects removed during play go at the end of the frame
        EXPECT_EQ(CountNamed(props, "Crate"), c.kept) << c.keepMin << ".." << c.keepMax << " weight " << c.weight;
        EXPECT_EQ(set->Props->Entries->Count(), 3) << "the set's own table is left whole";
        QuarnEngine::Object::DestroyImmediate(props);
    }
}

TEST_F(TessikPropsTest, RandomPrefabsPlaceOneAndApplyThePropsInsideIt)
{
    const Ref<Tessik::Tile> tile = PlaceTiles();
    ASSERT_TRUE(tile);
    System::Random random(9);

    // An empty table places nothing and draws nothing.
    Ref<Tessik::RandomPrefab> empty = Child(tile->get_gameObject(), "Empty spot")->AddComponent<Tessik::RandomPrefab>();
    System::Random untouched(9);
    empty->Apply(random, tile);
    EXPECT_EQ(random.Next(), untouched.Next());

    GameObjectRef torch = QuarnEngine::GameObject::New("Torch");
    torch->SetActive(false);
    Ref<Tessik::RandomPrefab> spot = Child(tile->get_gameObject(), "Torch spot")->AddComponent<Tessik::RandomPrefab>();
    spot->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(torch));
    spot->Apply(random, tile);
    EXPECT_EQ(CountNamed(spot->get_gameObject(), "Torch("), 1);
    EXPECT_EQ(spot->Prefabs->Entries->Count(), 0) << "the picked entry leaves the table";
    spot->Apply(random, tile);
    EXPECT_EQ(CountNamed(spot->get_gameObject(), "Torch("), 1) << "nothing is left to pick";
}

// Props authored inside a tile prefab work once the tile is placed: the placed tile's copies keep their
// tables, a prop set's entries point at the tile's own objects (not the prefab's), and the prefab keeps
// all of its own.
TEST_F(TessikPropsTest, PropsInsideATilePrefabApplyToEveryPlacedTile)
{
    FlowParts parts = MakeFlow(5, 5);
    GameObjectRef torch = QuarnEngine::GameObject::New("Torch");
    torch->SetActive(false);
    Ref<Tessik::RandomPrefab> spot = Child(parts.corridorPrefab, "Torch spot")->AddComponent<Tessik::RandomPrefab>();
    spot->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(torch));
    GameObjectRef propSet = Child(parts.corridorPrefab, "Prop set");
    Ref<Tessik::LocalPropSet> set = propSet->AddComponent<Tessik::LocalPropSet>();
    set->KeepCount = scripting::MakeRef<Tessik::IntSpan>(1, 1);
    for (const char* name : {"Crate A", "Crate B", "Crate C"})
        set->Props->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(Child(propSet, name)));

    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    ASSERT_TRUE(generator->Generate(17));
    harness.StepFrame(); // objects removed during play go at the end of the frame
    int32_t corridors = 0;
    for (const Ref<Tessik::Tile>& tile : generator->get_CurrentDungeon()->AllTiles->Items())
    {
        if (PrefabNameOf(tile) != "Corridor")
            continue;
        ++corridors;
        EXPECT_EQ(CountNamed(tile->get_gameObject(), "Torch("), 1) << tile->get_gameObject()->get_name();
        EXPECT_EQ(CountNamed(tile->get_gameObject(), "Crate"), 1) << tile->get_gameObject()->get_name();
        auto placedSets = tile->get_gameObject()->GetComponentsInDescendants<Tessik::LocalPropSet>(true);
        ASSERT_EQ(placedSets->Length(), 1);
        EXPECT_EQ((*placedSets)[0]->Props->Entries->Count(), 3) << "applying leaves the set's own table whole";
    }
    EXPECT_EQ(corridors, 3);
    EXPECT_EQ(CountNamed(parts.corridorPrefab, "Crate"), 3) << "the prefab keeps its crates";
    EXPECT_EQ(spot->Prefabs->Entries->Count(), 1) << "the prefab keeps its table";
}

// Two random prefabs that place each other (a reference to a prefab's own root would follow each copy,
// so a loop goes through a second prefab): each placed copy carries its table on, and the nesting stops
// with the error once sixteen levels were applied, the deepest copy placed but left as it is. The count
// of levels starts again with the next prop.
TEST_F(TessikPropsTest, RandomPrefabsPlacingEachOtherStopAtSixteenLevels)
{
    const Ref<Tessik::Tile> tile = PlaceTiles();
    ASSERT_TRUE(tile);
    System::Random random(3);

    GameObjectRef echo = QuarnEngine::GameObject::New("Echo");
    GameObjectRef answer = QuarnEngine::GameObject::New("Answer");
    Ref<Tessik::RandomPrefab> echoPlaces = echo->AddComponent<Tessik::RandomPrefab>();
    echoPlaces->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(answer));
    answer->AddComponent<Tessik::RandomPrefab>()->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(echo));
    for (int run = 0; run < 2; ++run)
    {
        Ref<Tessik::RandomPrefab> spot = Child(tile->get_gameObject(), "Spot")->AddComponent<Tessik::RandomPrefab>();
        spot->Prefabs->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(echo));
        harness.Log().ExpectError(Tessik::RandomPrefab::kTooDeepError);
        const size_t errorsBefore = harness.Log().Count(Tessik::RandomPrefab::kTooDeepError);
        spot->Apply(random, tile);
        EXPECT_EQ(harness.Log().Count(Tessik::RandomPrefab::kTooDeepError), errorsBefore + 1) << "run " << run;
        EXPECT_TRUE(harness.Log().CheckErrors());

        auto placed = spot->get_gameObject()->GetComponentsInDescendants<Tessik::RandomPrefab>(true);
        ASSERT_EQ(placed->Length(), Tessik::RandomPrefab::kMaxNesting + 2) << "run " << run << ": the spot and seventeen copies";
        int32_t applied = 0;
        int32_t untouched = 0;
        for (int32_t i = 1; i < placed->Length(); ++i)
            ++((*placed)[i]->Prefabs->Entries->Count() == 0 ? applied : untouched);
        EXPECT_EQ(applied, Tessik::RandomPrefab::kMaxNesting) << "run " << run;
        EXPECT_EQ(untouched, 1) << "run " << run << ": the deepest copy keeps its table";
        EXPECT_EQ(CountNamed(spot->get_gameObject(), "Echo("), 9) << "run " << run;
        QuarnEngine::Object::DestroyImmediate(spot->get_gameObject());
    }
    EXPECT_EQ(echoPlaces->Prefabs->Entries->Count(), 1) << "the prefab keeps its table";
}

TEST_F(TessikPropsTest, GlobalPropGroupsKeepTheFlowsCountAndUnlistedGroupsHide)
{
    FlowParts parts = MakeFlow(6, 6);
    for (const auto& [name, group] : std::vector<std::pair<std::string, int32_t>>{{"Banner", 1}, {"Statue", 2}})
    {
        Ref<Tessik::GlobalProp> prop = Child(parts.corridorPrefab, name)->AddComponent<Tessik::GlobalProp>();
        prop->GroupId = group;
        prop->DepthScale = Tessik::DepthCurve::MakeLinear(0.0f, 1.0f, 1.0f, 1.0f);
    }
    parts.flow->GlobalPropGroupIds->Add(1);
    parts.flow->GlobalPropRanges->Add(scripting::MakeRef<Tessik::IntSpan>(2, 2));
    Ref<DungeonGenerator> generator = MakeGenerator(parts);
    ASSERT_TRUE(generator->Generate(4));
    int32_t banners = 0;
    int32_t statues = 0;
    for (const Ref<Tessik::Tile>& tile : generator->get_CurrentDungeon()->AllTiles->Items())
    {
        auto props = tile->get_gameObject()->GetComponentsInDescendants<Tessik::GlobalProp>(true);
        for (int32_t i = 0; i < props->Length(); ++i)
            if ((*props)[i]->get_gameObject()->get_activeSelf())
                ++((*props)[i]->GroupId == 1 ? banners : statues);
    }
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(statues, 0);

    // The ranges are read by the id's position: a listed group without its range is the list's
    // index error, not a group quietly left hidden.
    parts.flow->GlobalPropGroupIds->Add(2);
    EXPECT_THROW(generator->Generate(4), System::ArgumentOutOfRangeException);
}

TEST_F(TessikPropsTest, RuntimeDungeonGeneratesOnStartUnlessToldNot)
{
    FlowParts parts = MakeFlow(4, 4);
    Ref<Tessik::RuntimeDungeon> waiting = QuarnEngine::GameObject::New("Waiting")->AddComponent<Tessik::RuntimeDungeon>();
    waiting->GenerateOnStart = false;
    waiting->Generator->Flow = parts.flow;
    generators.push_back(waiting->Generator);
    Ref<Tessik::RuntimeDungeon> eager = QuarnEngine::GameObject::New("Eager")->AddComponent<Tessik::RuntimeDungeon>();
    eager->Generator->Flow = parts.flow;
    generators.push_back(eager->Generator);
    harness.StepFrames(2);
    EXPECT_FALSE(waiting->Generator->get_CurrentDungeon());
    ASSERT_TRUE(eager->Generator->get_CurrentDungeon());
    EXPECT_EQ(eager->Generator->get_CurrentDungeon()->MainPathTiles->Count(), 4);
    EXPECT_EQ(eager->Generator->get_Status(), Tessik::GenerationStatus::Complete);

    // Added at run time with the generator's defaults: no flow, so the run fails and says why.
    harness.Log().ExpectError("no dungeon flow is set");
    Ref<Tessik::RuntimeDungeon> bare = QuarnEngine::GameObject::New("Bare")->AddComponent<Tessik::RuntimeDungeon>();
    generators.push_back(bare->Generator);
    harness.StepFrame();
    EXPECT_EQ(bare->Generator->get_Status(), Tessik::GenerationStatus::Failed);

    // A component whose generator is gone does not start quietly: that is the null-reference error.
    Ref<Tessik::RuntimeDungeon> hollow = QuarnEngine::GameObject::New("Hollow")->AddComponent<Tessik::RuntimeDungeon>();
    hollow->GenerateOnStart = false;
    hollow->Generator = nullptr;
    EXPECT_NO_THROW(hollow->Start()) << "nothing to start";
    hollow->GenerateOnStart = true;
    EXPECT_THROW(hollow->Start(), System::NullReferenceException);
}

TEST_F(TessikPropsTest, AnalyzerRunsItsBatchWithinTheFrameBudgetAndReports)
{
    FlowParts parts = MakeFlow(4, 6);
    Ref<Tessik::RuntimeAnalyzer> analyzer = QuarnEngine::GameObject::New("Analyzer")->AddComponent<Tessik::RuntimeAnalyzer>();
    analyzer->RunOnStart = false;
    generators.push_back(analyzer->GetGenerator());

    harness.Log().ExpectError("no dungeon flow to analyse");
    analyzer->Analyze();
    analyzer->Flow = parts.flow;
    analyzer->Iterations = 0;
    harness.Log().ExpectError("needs at least one iteration");
    analyzer->Analyze();
    EXPECT_FALSE(analyzer->IsRunning());

    // A frame budget of 0 runs nothing; a generous one runs the batch in one step.
    analyzer->Iterations = 5;
    analyzer->FrameTimeBudget = 0.0f;
    analyzer->GetGenerator()->UseRandomSeed = false;
    analyzer->Analyze();
    analyzer->Update();
    EXPECT_EQ(analyzer->GetCurrentIterations(), 0);
    EXPECT_NE(analyzer->GetDisplayText().find("0 of 5"), std::string::npos) << analyzer->GetDisplayText();
    analyzer->FrameTimeBudget = 1000.0f;
    analyzer->Update();
    EXPECT_FALSE(analyzer->IsRunning());
    ASSERT_TRUE(analyzer->GetAnalysis());
    EXPECT_EQ(analyzer->GetAnalysis()->SuccessCount, 5);
    const std::string& report = analyzer->GetReport();
    EXPECT_NE(report.find("Iterations: 5, max failed attempts: 20"), std::string::npos) << report;
    EXPECT_NE(report.find("Dungeons generated: 100% (0 failed)"), std::string::npos) << report;
    EXPECT_EQ(analyzer->GetDisplayText(), report);
    EXPECT_FALSE(analyzer->GetGenerator()->UseRandomSeed) << "the generator's seed setting comes back";
}
} // namespace
} // namespace tessikgen
