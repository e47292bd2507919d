// The send-event-in-radius action: its stored shape and defaults, the query it makes on entry and the
// machines that get its event, in machines built in code and in a machine stored in a written scene.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/SendEventInRadius.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace gametest
{
using Quarn::Game::SendEventInRadius;

namespace
{
::GameObject* RadiusNative(const Ref<QuarnEngine::GameObject>& gameObject)
{
    return dynamic_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
}

// RestoreDefaults runs first, because it clears the centre and the event and sets the radius to
// 10; called later it would undo the arguments. No event name gives a null event. Looking an event
// up needs a running player, so this is called after the harness has begun to start.
Ref<SendEventInRadius> RadiusAction(const Ref<FsmOwnerOrObject>& centre, float radius, const std::string& tag,
                                    const std::optional<std::string>& eventName)
{
    Ref<SendEventInRadius> action = scripting::MakeRef<SendEventInRadius>();
    action->RestoreDefaults();
    action->centre = centre;
    action->radius = FsmFloat::FromFloat(radius);
    action->tag = FsmString::FromString(tag);
    action->sendEvent = eventName ? FsmNamedEvent::GetOrCreate(*eventName) : nullptr;
    return action;
}

Ref<FsmOwnerOrObject> RadiusOwner()
{
    // Left in its default mode this selects the owner, the object whose machine runs the action.
    return scripting::MakeRef<FsmOwnerOrObject>();
}
} // namespace

// The player on an empty scene with the module fakes; objects with machines and collider stand-ins are
// made while it runs.
class SendEventInRadiusTest : public ::testing::Test
{
protected:
    // The journal is shared by all tests of the process and so is emptied first. The fakes are
    // made after the player has started, and an assertion that fails here leaves them null.
    void SetUp() override
    {
        EventJournal().clear();
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        fakes = std::make_unique<HarnessFakes>();
    }
    // Also called by hand between the cases of a test, so together with SetUp it must leave
    // nothing behind.
    void TearDown() override
    {
        // Stopped first, so that no machine's handler runs while the player shuts down.
        for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        // Released before the player stops, the reverse of the order in SetUp.
        fakes.reset();
        harness.Stop();
    }

    Ref<QuarnEngine::GameObject> MakeObject(const std::string& name, const char* tag = "Untagged")
    {
        Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New(name);
        gameObject->set_tag(tag);
        return gameObject;
    }
    Component* AddCollider(const Ref<QuarnEngine::GameObject>& gameObject)
    {
        Component* collider = HarnessFakes::AddStandIn(*RadiusNative(gameObject), "Collider");
        EXPECT_NE(collider, nullptr);
        return collider;
    }
    // A machine component running the machine, started in its start state.
    Ref<PlovanFSM> Run(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<FsmInstance>& machine)
    {
        // The component is bound to its machine before the machine is initialised, enabled and
        // started, in that order. Start enters the first state at once, so an action in it has
        // already made its query when Run returns: colliders and receivers must be set up before
        // the sender is run.
        Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
        EXPECT_TRUE(component);
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
        return component;
    }
    Ref<PlovanFSM> RunRecorder(const Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName)
    {
        // One state without transitions, whose recorder writes a journal line for each event, such
        // as "EnemyA.M1: PING" for object, machine and event.
        return Run(gameObject, MakeGameMachine(machineName, {{"Idle", {scripting::MakeRef<GameTestEventRecorder>()}, {}}}));
    }
    // The sender's machine: the action's state (with a recorder entered first, so that the sender's own
    // machine shows what reaches it), a state left to by "NEXT" and one only "FINISHED" leads to.
    static Ref<FsmInstance> SenderMachine(const Ref<SendEventInRadius>& action)
    {
        // The first state listed is the start state, so running this machine enters "Search" and
        // performs the action straight away.
        return MakeGameMachine("Sender", {{"Search",
                                           {scripting::MakeRef<GameTestEventRecorder>(), action},
                                           {{"NEXT", "Done"}, {"FINISHED", "Finished"}}},
                                          {"Done", {}, {{"BACK", "Search"}}},
                                          {"Finished", {}, {}}});
    }

    SceneHarness harness;
    std::unique_ptr<HarnessFakes> fakes;
};

// Colliders in query order: EnemyA (tag "Player", two machines), the untagged Crate without a machine,
// the sender Hero itself, EnemyB (tag "Respawn"), EnemyA's second collider.
TEST_F(SendEventInRadiusTest, RaisesTheEventInTheFirstMachineOfEachMatchingColliderInQueryOrder)
{
    struct Case
    {
        const char* name;
        std::string tag;
        std::optional<std::string> event;
        FsmSendTargetKind kind;
        std::vector<std::string> received;
    };
    // One entry per collider, not per object: EnemyA comes twice because of its two colliders. Its
    // second machine M2 gets nothing, and Crate adds no line because it has no machine.
    const std::vector<std::string> everyone = {"EnemyA.M1: PING", "Hero.Sender: PING", "EnemyB.M1: PING", "EnemyA.M1: PING"};
    // Crate and Hero are both "Untagged", yet that case expects one line, as only Hero has a
    // machine. "player" matches nothing because EnemyA's tag is "Player".
    const Case cases[] = {
        {"the empty tag matches every collider", "", "PING", FsmSendTargetKind::BroadcastAll, everyone},
        {"the send target is read by nothing", "", "PING", FsmSendTargetKind::Self, everyone},
        {"a tag keeps its colliders only", "Player", "PING", FsmSendTargetKind::BroadcastAll, {"EnemyA.M1: PING", "EnemyA.M1: PING"}},
        {"letter case counts", "player", "PING", FsmSendTargetKind::BroadcastAll, {}},
        {"the centre's own collider counts", "Untagged", "PING", FsmSendTargetKind::BroadcastAll, {"Hero.Sender: PING"}},
        {"a null event raises nothing", "", std::nullopt, FsmSendTargetKind::BroadcastAll, {}},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each later case gets a new player, so that no objects, machines, queries or journal
        // lines of the case before are counted. The first case uses the one the framework has
        // already set up.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        Ref<QuarnEngine::GameObject> enemyA = MakeObject("EnemyA", "Player");
        Ref<QuarnEngine::GameObject> crate = MakeObject("Crate");
        Ref<QuarnEngine::GameObject> hero = MakeObject("Hero");
        Ref<QuarnEngine::GameObject> enemyB = MakeObject("EnemyB", "Respawn");
        // Away from the origin, so that the centre of the query is seen to be taken from this
        // object.
        hero->get_transform()->set_position(QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
        Component* enemyAFirst = AddCollider(enemyA);
        Component* enemyASecond = AddCollider(enemyA);
        // EnemyA's two colliders are placed first and last on purpose: events grouped by object
        // would then come in another order than events raised collider by collider.
        fakes->Physics().ScriptOverlapSphere({enemyAFirst, AddCollider(crate), AddCollider(hero), AddCollider(enemyB), enemyASecond});
        // M1 is added before M2, which makes it the first machine on the object and the one
        // expected to receive the event.
        RunRecorder(enemyA, "M1");
        RunRecorder(enemyA, "M2");
        RunRecorder(enemyB, "M1");

        Ref<SendEventInRadius> action = RadiusAction(RadiusOwner(), 7.5f, c.tag, c.event);
        action->sendTarget->kind = c.kind;
        // Run last, since entering the sender's state makes the query and raises the events
        // immediately.
        Run(hero, SenderMachine(action));

        EXPECT_EQ(EventJournal(), c.received);
        const std::vector<FakePhysics::SphereQuery>& queries = fakes->Physics().sphereQueries;
        // Holds for the null event and the unmatched tag too: the query is made even when nothing
        // is raised.
        ASSERT_EQ(queries.size(), 1u) << "one query per entry";
        EXPECT_EQ(queries[0].centre, Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(queries[0].radius, 7.5f);
        // All bits are set, so the query leaves out no layer.
        EXPECT_EQ(queries[0].mask, -1);
    }
}

// The action never finishes: the state does not finish through it, its other transitions fire, and every
// entry of the state runs a new query.
TEST_F(SendEventInRadiusTest, StaysActiveUntilItsStateIsLeft)
{
    Ref<QuarnEngine::GameObject> hero = MakeObject("Hero");
    // An empty result, so no event is raised and the state is left by nothing but the transitions
    // the test fires.
    fakes->Physics().ScriptOverlapSphere({});
    Ref<SendEventInRadius> action = RadiusAction(RadiusOwner(), 10.0f, "", "PING");
    Ref<PlovanFSM> sender = Run(hero, SenderMachine(action));
    harness.StepFrames(3);
    // Active and unfinished after three frames. The sender has a "FINISHED" transition, so a
    // finished action would have moved it to "Finished".
    EXPECT_TRUE(action->GetActive());
    EXPECT_FALSE(action->GetFinished());
    EXPECT_EQ(sender->GetActiveStateName(), "Search") << "no FINISHED from a state holding the action";

    sender->SendEventByName("NEXT");
    EXPECT_EQ(sender->GetActiveStateName(), "Done");
    sender->SendEventByName("BACK");
    EXPECT_EQ(sender->GetActiveStateName(), "Search");
    // One query for the start and one for the return by "BACK"; the three frames spent in the
    // state added none.
    EXPECT_EQ(fakes->Physics().sphereQueries.size(), 2u);
}

// The centre is the owner or the object a variable holds; one that resolves to none queries nothing.
TEST_F(SendEventInRadiusTest, TheCentreIsTheSelectedObjectAndNoneQueriesNothing)
{
    Ref<QuarnEngine::GameObject> hero = MakeObject("Hero");
    Ref<QuarnEngine::GameObject> beacon = MakeObject("Beacon");
    beacon->get_transform()->set_position(QuarnEngine::Vector3(-4.0f, 0.0f, 9.0f));
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    // Target's collider is what the fake returns whatever the centre, so the centre itself is
    // checked through the recorded query.
    fakes->Physics().ScriptOverlapSphere({AddCollider(target)});
    RunRecorder(target, "M");

    struct Case
    {
        const char* name;
        Ref<FsmOwnerOrObject> centre;
        // No value means that no query is expected at all, not a query at the origin.
        std::optional<Vector3f> queried;
    };
    Ref<FsmOwnerOrObject> byVariable = RadiusOwner();
    // In this mode the selector reads its object from the variable, and the second selector below
    // leaves that variable unset. Hero stays at the origin, so falling back to the owner would
    // show up as a query there.
    byVariable->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    byVariable->GetObjectVariable()->WriteValue(beacon);
    Ref<FsmOwnerOrObject> emptyVariable = RadiusOwner();
    emptyVariable->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    const Case cases[] = {
        {"the object of the variable", byVariable, Vector3f(-4.0f, 0.0f, 9.0f)},
        {"a variable holding no object", emptyVariable, std::nullopt},
        {"no selector", nullptr, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One player serves all three cases, so the journal and the recorded queries are emptied
        // by hand before each.
        EventJournal().clear();
        fakes->Physics().sphereQueries.clear();
        Ref<PlovanFSM> sender = Run(hero, SenderMachine(RadiusAction(c.centre, 2.0f, "", "PING")));
        if (c.queried)
        {
            ASSERT_EQ(fakes->Physics().sphereQueries.size(), 1u);
            EXPECT_EQ(fakes->Physics().sphereQueries[0].centre, *c.queried);
            EXPECT_EQ(EventJournal(), std::vector<std::string>{"Target.M: PING"});
        }
        else
        {
            EXPECT_TRUE(fakes->Physics().sphereQueries.empty());
            EXPECT_TRUE(EventJournal().empty());
            // An unresolved centre is not an error: the machine stays in its state, neither
            // finished nor failed.
            EXPECT_EQ(sender->GetActiveStateName(), "Search");
        }
        // Hero is used again by the next case, so its machine is removed at once and does not
        // remain beside the new one.
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(sender));
    }
}

// The stored shape: class metadata, the five parameters in order with theirs, and the defaults (events are
// registered against the running player's globals).
TEST_F(SendEventInRadiusTest, DeclaresItsParametersAndRestoresTheirDefaults)
{
    const scripting::ScriptClass* actionClass = scripting::ClassOf<SendEventInRadius>();
    ASSERT_NE(actionClass, nullptr);
    EXPECT_EQ(actionClass->GetFullName(), "Quarn.Game.SendEventInRadius");
    ASSERT_NE(actionClass->GetAttribute<FsmTooltipAttribute>(), nullptr);
    EXPECT_EQ(actionClass->GetAttribute<FsmTooltipAttribute>()->GetText(),
              "Gets all game objects within a given spherical radius and sends an event to them.");
    ASSERT_NE(actionClass->GetAttribute<FsmCategoryAttribute>(), nullptr);
    EXPECT_EQ(actionClass->GetAttribute<FsmCategoryAttribute>()->GetCategory(), "GameObject") << "category code 4";

    struct Parameter
    {
        const char* name;
        const char* tooltip; // null: none
        bool required;
        int hint; // -1: none
    };
    // The order is part of the check, since the fields are compared by index with the class's
    // public fields.
    const Parameter parameters[] = {
        {"sendTarget", nullptr, false, -1},
        {"centre", "The owner object.", true, -1},
        {"radius", "The radius to search for objects within.", false, 17},
        {"tag", "Tagged objects to use.", false, 7},
        {"sendEvent", "Event to raise on objects.", true, -1},
    };
    const std::vector<const scripting::ScriptField*> fields = actionClass->GetPublicInstanceFields();
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(fields.size(), std::size(parameters));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const Parameter& expected = parameters[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(fields[i]->GetName(), expected.name);
        const auto* tooltip = fields[i]->GetAttribute<FsmTooltipAttribute>();
        // A missing tooltip is turned into the same word on both sides, so that absence can be
        // compared like text and no null pointer is made into a string.
        EXPECT_EQ(tooltip != nullptr ? tooltip->GetText() : std::string("(none)"), expected.tooltip != nullptr ? expected.tooltip : "(none)");
        EXPECT_EQ(fields[i]->GetAttribute<FsmRequiredFieldAttribute>() != nullptr, expected.required);
        const auto* hint = fields[i]->GetAttribute<FsmUiHintAttribute>();
        EXPECT_EQ(hint != nullptr ? static_cast<int>(hint->GetHint()) : -1, expected.hint);
    }

    SendEventInRadius action;
    ASSERT_TRUE(action.sendTarget) << "made with the action";
    EXPECT_FALSE(action.centre);
    EXPECT_FALSE(action.radius);
    EXPECT_FALSE(action.tag);
    EXPECT_FALSE(action.sendEvent);
    // Kept as a bare pointer to compare identity: the reset must leave this same object in place
    // and change its kind.
    const FsmSendTarget* made = action.sendTarget.Get();
    // The centre and the event are given values first; otherwise their being null after the reset
    // would prove nothing.
    action.centre = RadiusOwner();
    action.sendEvent = FsmNamedEvent::GetOrCreate("PING");
    action.RestoreDefaults();
    EXPECT_EQ(action.sendTarget.Get(), made) << "the send target is changed, not replaced";
    EXPECT_EQ(action.sendTarget->kind, FsmSendTargetKind::BroadcastAll);
    EXPECT_FALSE(action.centre);
    ASSERT_TRUE(action.radius);
    EXPECT_EQ(action.radius->ReadValue(), 10.0f);
    EXPECT_EQ(action.radius->GetName(), "");
    ASSERT_TRUE(action.tag);
    EXPECT_EQ(action.tag->ReadValue(), "");
    EXPECT_FALSE(action.sendEvent);

    // A cleared send target is not made again: the reset fails before it touches the other parameters.
    action.sendTarget = nullptr;
    action.centre = RadiusOwner();
    EXPECT_THROW(action.RestoreDefaults(), System::NullReferenceException);
    EXPECT_FALSE(action.sendTarget);
    EXPECT_TRUE(action.centre);
}

// A Tools-written scene whose machine holds the action in a state, stored through the action store: the
// player loads it with its parameters, and entering the state raises the event in the machines of the
// objects the query returns.
TEST(SendEventInRadiusWrittenScene, TheStoredActionLoadsAndRaisesItsEvent)
{
    EventJournal().clear();
    SceneHarness harness;
    // The function fills the data folder while the player is being started. An ASSERT in it leaves
    // only the function itself, though the failure is still recorded for the test.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        Ref<SendEventInRadius> action = RadiusAction(RadiusOwner(), 4.0f, "Player", "PING");
        // Differs from the BroadcastAll that RestoreDefaults sets, so finding it after loading
        // shows that the value was stored and not just defaulted again.
        action->sendTarget->kind = FsmSendTargetKind::GameObject;
        Ref<FsmInstance> sender =
            MakeGameMachine("Sender", {{"Wait", {}, {{"GO", "Radius"}}}, {"Radius", {action}, {{"FINISHED", "Finished"}}}, {"Finished", {}, {}}});
        ASSERT_NE(AddStateMachine(scene, scene.AddGameObject("Hero"), sender), nullptr) << scene.GetError();
        // Two receivers built alike; only "Target" is given a collider later, so "Missed" shows
        // that an object the query does not return gets no event.
        for (const char* name : {"Target", "Missed"})
        {
            Ref<FsmInstance> receiver = MakeGameMachine("M", {{"Idle", {scripting::MakeRef<GameTestEventRecorder>()}, {{"PING", "Hit"}}}, {"Hit", {}, {}}});
            ASSERT_NE(AddStateMachine(scene, scene.AddGameObject(name, nullptr, true, 0, 6), receiver), nullptr) << scene.GetError();
        }
    })) << harness.GetError();
    auto fakes = std::make_unique<HarnessFakes>();
    Component* collider = HarnessFakes::AddStandIn(*SceneHarness::FindGameObject("Target"), "Collider");
    ASSERT_NE(collider, nullptr);
    fakes->Physics().ScriptOverlapSphere({collider});
    // The loaded machines need this frame to start; the sender is then waiting for "GO".
    harness.StepFrame();
    EXPECT_EQ(ActiveStateOf("Hero"), "Wait");

    Ref<PlovanFSM> hero = LoadedComponent<PlovanFSM>("Hero");
    ASSERT_TRUE(hero);
    FsmStateNode* radiusState = hero->GetMachine()->FindState("Radius");
    ASSERT_NE(radiusState, nullptr);
    ASSERT_EQ(radiusState->GetActions()->Length(), 1);
    // The cast fails if the stored class name led to another action type.
    auto* loaded = dynamic_cast<SendEventInRadius*>((*radiusState->GetActions())[0].Get());
    ASSERT_NE(loaded, nullptr) << "built by class name from the store";
    ASSERT_TRUE(loaded->radius && loaded->tag && loaded->sendEvent && loaded->sendTarget && loaded->centre);
    EXPECT_EQ(loaded->radius->ReadValue(), 4.0f);
    EXPECT_EQ(loaded->tag->ReadValue(), "Player");
    EXPECT_EQ(loaded->sendEvent->GetName(), "PING");
    EXPECT_EQ(loaded->sendTarget->kind, FsmSendTargetKind::GameObject) << "stored and loaded, though nothing reads it";

    hero->SendEventByName("GO");
    harness.StepFrame();
    EXPECT_EQ(ActiveStateOf("Hero"), "Radius");
    // The receiver both records the event and follows its "PING" transition, so the event went
    // through its machine in the normal way.
    EXPECT_EQ(ActiveStateOf("Target"), "Hit");
    EXPECT_EQ(ActiveStateOf("Missed"), "Idle");
    EXPECT_EQ(EventJournal(), std::vector<std::string>{"Target.M: PING"});
    ASSERT_EQ(fakes->Physics().sphereQueries.size(), 1u);
    EXPECT_EQ(fakes->Physics().sphereQueries[0].radius, 4.0f);

    // The same shutdown order as in the fixture, written out because this test does not use it:
    // machines disabled first, then the fakes released, then the player stopped. It goes through a
    // copy of the list here too.
    for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
        component->set_enabled(false);
    fakes.reset();
    harness.Stop();
}
} // namespace gametest
