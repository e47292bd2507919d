// The dungeon kit's state actions, run in machines on the headless player: clearing, generating and
// configuring the generator of a runtime dungeon.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Scripts/Kits/Tessik/TileSet.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Tessik/DungeonActions.h"

namespace actiontest
{
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// Runs the dungeon actions inside small two-state machines and checks the runtime dungeon they
// leave on the host object. A test builds a flow out of corridor prefabs, puts one action in the
// "Act" state, enters that state, and then reads the generator's settings and tiles. The fixture
// keeps the flow, the tile sets and the dungeons in its fields because TearDown has to take them
// apart: a dungeon or tile set that is not recorded there is not cleaned up.
class DungeonActions : public ActionSceneTest
{
protected:
    void TearDown() override
    {
        // Generated tiles go first, while the flow and its tile sets are still whole. A dungeon is
        // touched only if its object still exists and it has a generator.
        for (const Ref<Tessik::RuntimeDungeon>& dungeon : dungeons)
            if (QuarnEngine::Object::OperatorBool(dungeon) && dungeon->Generator)
                dungeon->Generator->Clear();
        // The flow holds its nodes and lines, and these point back at the flow. Setting the back
        // pointers to null breaks that circle; a test that never called MakeFlow has no flow to
        // visit.
        if (flow)
            for (const Ref<Tessik::FlowNode>& node : flow->Nodes->Items())
                node->Flow = nullptr;
        if (flow)
            for (const Ref<Tessik::FlowLine>& line : flow->Lines->Items())
                line->Flow = nullptr;
        // Each entry is held by its tile set and refers to a tile set in turn, so this link is cut
        // as well.
        for (const Ref<Tessik::TileSet>& tileSet : tileSets)
            for (const Ref<Tessik::WeightedPrefab>& entry : tileSet->Tiles->Entries->Items())
                entry->TileSet = nullptr;
        ActionSceneTest::TearDown();
    }

    // A corridor tile: doorways on its two x edges, facing out.
    static GameObjectRef Corridor(const std::string& name)
    {
        GameObjectRef prefab = QuarnEngine::GameObject::New(name);
        // Side 1 puts a doorway at x = 2 turned 90 degrees about y, side -1 puts one at x = -2
        // turned -90 degrees, so the two are 4 units apart and face away from each other.
        for (float side : {1.0f, -1.0f})
        {
            GameObjectRef door = QuarnEngine::GameObject::New(name + " doorway");
            door->get_transform()->SetParent(prefab->get_transform(), false);
            door->get_transform()->set_localPosition(QuarnEngine::Vector3(2.0f * side, 0.0f, 0.0f));
            door->get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f * side, 0.0f));
            door->AddComponent<Tessik::Doorway>();
        }
        // The prefab is an ordinary object used as a template, so it is switched off to keep it
        // from taking part in the scene itself.
        prefab->SetActive(false);
        return prefab;
    }
    Ref<Tessik::TileSet> SetOf(const GameObjectRef& prefab)
    {
        // A set with a single entry leaves no choice of prefab. It is recorded in tileSets so that
        // TearDown can reach the entry again.
        Ref<Tessik::TileSet> tileSet = Tessik::TileSet::Create();
        tileSet->Tiles->Entries->Add(scripting::MakeRef<Tessik::WeightedPrefab>(prefab));
        tileSets.push_back(tileSet);
        return tileSet;
    }
    // Start, goal and a line of corridors whose length is drawn from 3 to 9.
    void MakeFlow()
    {
        flow = Tessik::DungeonFlow::Create();
        flow->ResetToDefaultGraph();
        flow->Length = scripting::MakeRef<Tessik::IntSpan>(3, 9);
        flow->Nodes->Get(0)->TileSets->Add(SetOf(Corridor("Start")));
        flow->Nodes->Get(1)->TileSets->Add(SetOf(Corridor("Goal")));
        Ref<Tessik::PathArchetype> archetype = Tessik::PathArchetype::Create();
        archetype->TileSets->Add(SetOf(Corridor("Corridor")));
        // A branch count from 0 to 0 rules out side branches, so the tile count comes from the
        // main path alone.
        archetype->BranchCount = scripting::MakeRef<Tessik::IntSpan>(0, 0);
        flow->Lines->Get(0)->Archetypes->Add(archetype);
    }
    template<class A>
    static Ref<A> Fresh()
    {
        // Gives the action its default field values first, so a test sets only the fields it is
        // about.
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const GameObjectRef& host)
    {
        // "Done" can be reached only through FINISHED, so a machine found there proves that its
        // action finished. The machine is not started by hand here; the frame step after attaching
        // it gets it going.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        AddMachineTo(host, machine);
        harness.StepFrame();
        return machine;
    }
    static int32_t TileCount(const Ref<Tessik::RuntimeDungeon>& dungeon)
    {
        // A generator without a current dungeon counts as zero tiles, so the same check works
        // before generation and after clearing.
        const Ref<Tessik::GeneratedDungeon>& generated = dungeon->Generator->get_CurrentDungeon();
        return generated ? generated->AllTiles->Count() : 0;
    }
    static std::vector<float> Layout(const Ref<Tessik::RuntimeDungeon>& dungeon)
    {
        // Two floats are stored per tile, x then z, in the order of AllTiles. There is no null
        // check, so a dungeon must have been generated before this is called.
        std::vector<float> positions;
        for (const Ref<Tessik::Tile>& tile : dungeon->Generator->get_CurrentDungeon()->AllTiles->Items())
        {
            const QuarnEngine::Vector3 p = tile->get_transform()->get_position();
            positions.insert(positions.end(), {p.x, p.z});
        }
        return positions;
    }

    Ref<Tessik::DungeonFlow> flow;
    std::vector<Ref<Tessik::TileSet>> tileSets;
    std::vector<Ref<Tessik::RuntimeDungeon>> dungeons;
};

TEST_F(DungeonActions, GenerateAndClearDriveTheTargetsRuntimeDungeon)
{
    MakeFlow();
    GameObjectRef host = QuarnEngine::GameObject::New("Host");
    Ref<Tessik::RuntimeDungeon> dungeon = host->AddComponent<Tessik::RuntimeDungeon>();
    // Generation at start is off, so the tiles counted below come from the action.
    dungeon->GenerateOnStart = false;
    dungeon->Generator->Flow = flow;
    dungeons.push_back(dungeon);

    Ref<GenerateDungeon> generate = scripting::MakeRef<GenerateDungeon>();
    generate->gameObject = OwnerSelector();
    Ref<FsmInstance> machine = Run(generate, host);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    // The flow's length is drawn from 3 to 9, so 3 is the smallest count that can be relied on,
    // whatever seed is used.
    EXPECT_GE(TileCount(dungeon), 3);

    Ref<ClearDungeon> clear = scripting::MakeRef<ClearDungeon>();
    clear->gameObject = OwnerSelector();
    // This adds a second machine to the same host. The first one rests in "Done", which has no
    // actions, so it does not generate again.
    Run(clear, host);
    EXPECT_EQ(TileCount(dungeon), 0);

    // Without a runtime dungeon both log their error and finish; clearing a generator that never
    // generated does no harm.
    GameObjectRef bare = QuarnEngine::GameObject::New("Bare");
    // The expected error is announced before the run, because the action logs it while the machine
    // steps.
    harness.Log().ExpectError("has no Runtime Dungeon component");
    Ref<GenerateDungeon> orphan = scripting::MakeRef<GenerateDungeon>();
    orphan->gameObject = OwnerSelector();
    EXPECT_EQ(StateOf(Run(orphan, bare).Get()), "Done");
    // This dungeon gets no flow, so it has nothing to generate from, and clearing must still let
    // the action finish.
    Ref<Tessik::RuntimeDungeon> idle = QuarnEngine::GameObject::New("Idle")->AddComponent<Tessik::RuntimeDungeon>();
    idle->GenerateOnStart = false;
    dungeons.push_back(idle);
    Ref<ClearDungeon> clearIdle = scripting::MakeRef<ClearDungeon>();
    clearIdle->gameObject = OwnerSelector();
    EXPECT_EQ(StateOf(Run(clearIdle, idle->get_gameObject()).Get()), "Done");
}

TEST_F(DungeonActions, ConfigureAndGenerateAddsAQuietRuntimeDungeonAndHonoursTheSeed)
{
    MakeFlow();
    GameObjectRef host = QuarnEngine::GameObject::New("Host");
    Ref<ConfigureAndGenerateDungeon> configure = Fresh<ConfigureAndGenerateDungeon>();
    configure->gameObject = OwnerSelector();
    configure->flow = flow;
    configure->useRandomSeed = FsmBool::FromBool(false);
    configure->seed = FsmInteger::FromInt(7);
    configure->maxAttempts = FsmInteger::FromInt(5);
    // The host has no runtime dungeon yet; the action adds it, which is why the component is
    // fetched only after the run.
    Run(configure, host);
    Ref<Tessik::RuntimeDungeon> dungeon = host->GetComponent<Tessik::RuntimeDungeon>();
    ASSERT_TRUE(dungeon);
    dungeons.push_back(dungeon);
    EXPECT_FALSE(dungeon->GenerateOnStart) << "the added component does not generate again when it starts";
    EXPECT_EQ(dungeon->Generator->MaxAttempts, 5);
    EXPECT_FALSE(dungeon->Generator->UseRandomSeed);
    EXPECT_EQ(dungeon->Generator->Seed, 7);
    const std::vector<float> first = Layout(dungeon);
    harness.StepFrame();
    // Layout holds two floats per tile, so 10 floats stand for 5 tiles. The extra frame gives the
    // added component the chance to start before the count is compared.
    EXPECT_EQ(TileCount(dungeon), static_cast<int32_t>(first.size() / 2)) << "nothing generated again at its start";

    GameObjectRef second = QuarnEngine::GameObject::New("Second");
    // The same action object runs again in a new machine. Its owner selector now resolves to the
    // second host, so the first dungeon keeps its own layout.
    Run(configure, second);
    Ref<Tessik::RuntimeDungeon> again = second->GetComponent<Tessik::RuntimeDungeon>();
    ASSERT_TRUE(again);
    dungeons.push_back(again);
    EXPECT_EQ(Layout(again), first) << "seed 7 gives the same layout every time";

    // With the seed unset the generator draws one; the parameters' defaults are the generator's.
    Ref<ConfigureAndGenerateDungeon> unseeded = Fresh<ConfigureAndGenerateDungeon>();
    unseeded->gameObject = OwnerSelector();
    unseeded->flow = flow;
    unseeded->useRandomSeed = FsmBool::FromBool(false);
    // The seed is present but set to none, and this outweighs the false in useRandomSeed: the
    // generator ends up with UseRandomSeed true.
    unseeded->seed = NoneOf<FsmInteger>();
    GameObjectRef third = QuarnEngine::GameObject::New("Third");
    Run(unseeded, third);
    Ref<Tessik::RuntimeDungeon> drawn = third->GetComponent<Tessik::RuntimeDungeon>();
    ASSERT_TRUE(drawn);
    dungeons.push_back(drawn);
    EXPECT_TRUE(drawn->Generator->UseRandomSeed);
    EXPECT_EQ(drawn->Generator->MaxAttempts, 20);
    EXPECT_FLOAT_EQ(drawn->Generator->LengthScale, 1.0f);
    EXPECT_GE(TileCount(drawn), 3);
}
// A target the selector does not yield, and a parameter the state data left out (the seed that
// RestoreDefaults clears), are the null-reference error, not a quiet default; nothing is generated.
TEST_F(DungeonActions, AMissingTargetOrParameterIsANullReference)
{
    MakeFlow();
    // Start is called directly, without a host or a frame step, so the exception travels straight
    // up to EXPECT_THROW.
    const auto enter = [](const Ref<FsmAction>& action) {
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        machine->Start();
    };
    for (const Ref<FsmAction>& action : std::vector<Ref<FsmAction>>{scripting::MakeRef<GenerateDungeon>(), scripting::MakeRef<ClearDungeon>(),
                                                                    Fresh<ConfigureAndGenerateDungeon>()})
    {
        Ref<FsmOwnerOrObject> nowhere = GivenObjectNone();
        // The gameObject field is set through each concrete action type. The last branch can cast
        // without a check because the list holds just these three types.
        if (auto* configure = dynamic_cast<ConfigureAndGenerateDungeon*>(action.Get()))
            configure->gameObject = nowhere;
        else if (auto* generate = dynamic_cast<GenerateDungeon*>(action.Get()))
            generate->gameObject = nowhere;
        else
            static_cast<ClearDungeon*>(action.Get())->gameObject = nowhere;
        EXPECT_THROW(enter(action), System::NullReferenceException) << action->GetClass()->GetName();
        // The exception has to leave the action before it marks itself finished, so no FINISHED
        // transition can hide the failure.
        EXPECT_FALSE(action->GetFinished()) << action->GetClass()->GetName();
    }

    GameObjectRef host = QuarnEngine::GameObject::New("Host");
    // Here the seed stays null, unlike the none value in the test above: none asks for a drawn
    // seed, while null throws.
    Ref<ConfigureAndGenerateDungeon> seedLeftOut = Fresh<ConfigureAndGenerateDungeon>();
    seedLeftOut->gameObject = OwnerSelector();
    seedLeftOut->flow = flow;
    seedLeftOut->useRandomSeed = FsmBool::FromBool(false);
    Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {seedLeftOut}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    AddMachineTo(host, machine);
    EXPECT_THROW(machine->Start(), System::NullReferenceException);
    // The failed start still leaves a component on the host, but without tiles. It is recorded so
    // that TearDown clears it too.
    Ref<Tessik::RuntimeDungeon> added = host->GetComponent<Tessik::RuntimeDungeon>();
    ASSERT_TRUE(added) << "the component is added before the parameters are read";
    dungeons.push_back(added);
    EXPECT_EQ(TileCount(added), 0);
}
} // namespace actiontest
