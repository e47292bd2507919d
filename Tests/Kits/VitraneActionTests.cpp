// The bar kit's state actions in machines on the headless player: the changes and reads of a bar, the
// smooth-effect setting, the finished events (each on the other effect's notifier, one subscription
// per enter and none left behind), and the spawner actions with the network layer this program does
// not have.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"
#include "Scripts/StateMachine/Actions/Vitrane/VitraneActions.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
using scripting::Ref;
using VitraneToolkit::VitraneBar;

// Runs one action at a time in a small machine and judges it by the state the machine is in
// afterwards: "Act" while the action is still running, "Done" once it has finished, "Raised" when
// it sent its DONE event. Results are often read straight after Run, with no frame between,
// because starting the machine already enters "Act" and runs the action.
class VitraneActions : public VitraneSceneTest
{
protected:
    void TearDown() override
    {
        // Machines from every Run in the test are still on their hosts here. They are disabled
        // before the base fixture takes the scene down, from a copy of the list that cannot change
        // under the loop.
        const std::vector<Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
        for (const Ref<PlovanFSM>& component : components)
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        VitraneSceneTest::TearDown();
    }
    template<class A>
    static Ref<A> Fresh()
    {
        // Fields a test does not fill keep the action's own defaults, so RestoreDefaults has to
        // run before the test sets anything.
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    // The action alone in "Act"; FINISHED leads to "Done", DONE to "Raised" and BACK from there to "Act".
    Ref<FsmInstance> Run(const Ref<FsmAction>& action)
    {
        // AWAY leaves "Act" without the action finishing or sending its event, which lets a test
        // leave and enter the state again at will.
        Ref<FsmInstance> machine = fsmtest::MakeMachine(
            "M", {{"Act", {action}, {{"FINISHED", "Done"}, {"DONE", "Raised"}, {"AWAY", "Done"}}}, {"Done", {}, {{"BACK", "Act"}}}, {"Raised", {}, {{"BACK", "Act"}}}});
        // Each call makes another host and leaves it in the scene, so an everyFrame action goes on
        // working in later frames while other actions are run.
        Ref<PlovanFSM> component = QuarnEngine::GameObject::New("Host")->AddComponent<PlovanFSM>();
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        // An exception thrown by the action on entering its state comes out of this call and so
        // out of Run.
        machine->Start();
        return machine;
    }
    static Ref<FsmGameObject> ObjectOf(const Ref<QuarnEngine::Component>& component)
    {
        // A new variable for each call, so two actions aimed at the same object do not share one.
        Ref<FsmGameObject> variable = scripting::MakeRef<FsmGameObject>();
        variable->WriteValue(component->get_gameObject());
        return variable;
    }
    template<class V>
    static Ref<V> Unset()
    {
        Ref<V> variable = scripting::MakeRef<V>();
        // Marked as using a variable although none is named, which is how a field left unset looks
        // to an action.
        variable->SetUseVariable(true);
        return variable;
    }
};

TEST_F(VitraneActions, BarChangesClampOrNotAsEachActionSays)
{
    const struct
    {
        const char* what;
        int32_t start;
        // The target is a parameter because the bar does not exist yet when the table is built.
        // Each lambda converts its result to the base reference so that all of them fit this one
        // type.
        std::function<Ref<FsmAction>(const Ref<FsmGameObject>&)> make;
        int32_t stored;
    } cases[] = {
        {"add 30", 90, [](const Ref<FsmGameObject>& target) {
             // 90 + 30 = 120, which is above the maximum and ends at 100.
             Ref<VitraneBarAddValue> action = Fresh<VitraneBarAddValue>();
             action->gameObject = target;
             action->amount = FsmInteger::FromInt(30);
             return Ref<FsmAction>(action);
         }, 100},
        {"add -200", 90, [](const Ref<FsmGameObject>& target) {
             // 90 - 200 = -110, which ends at the minimum, 0.
             Ref<VitraneBarAddValue> action = Fresh<VitraneBarAddValue>();
             action->gameObject = target;
             action->amount = FsmInteger::FromInt(-200);
             return Ref<FsmAction>(action);
         }, 0},
        {"add half", 80, [](const Ref<FsmGameObject>& target) {
             // Half of the 100 wide range is added to 80, and the 130 is kept although it lies
             // above the maximum. This is the one case that is not clamped.
             Ref<VitraneBarAddPercent> action = Fresh<VitraneBarAddPercent>();
             action->gameObject = target;
             action->amount = FsmFloat::FromFloat(0.5f);
             return Ref<FsmAction>(action);
         }, 130},
        {"set 150", 10, [](const Ref<FsmGameObject>& target) {
             // Setting clamps before it stores, so the start value of 10 plays no part and 150
             // becomes 100.
             Ref<VitraneBarSetValue> action = Fresh<VitraneBarSetValue>();
             action->gameObject = target;
             action->value = FsmInteger::FromInt(150);
             return Ref<FsmAction>(action);
         }, 100},
        {"set 0.3", 10, [](const Ref<FsmGameObject>& target) {
             // 0.3 of the range from 0 to 100 is 30.
             Ref<VitraneBarSetPercent> action = Fresh<VitraneBarSetPercent>();
             action->gameObject = target;
             action->percent = FsmFloat::FromFloat(0.3f);
             return Ref<FsmAction>(action);
         }, 30},
    };
    for (const auto& c : cases)
    {
        Ref<VitraneBar> bar = MakeBar("Bar", 0, 100, c.start);
        Ref<FsmInstance> machine = Run(c.make(ObjectOf(bar)));
        // The stored field is compared rather than get_Value, which clamps on reading and would
        // show the 130 as 100.
        EXPECT_EQ(bar->currentValue, c.stored) << c.what;
        EXPECT_EQ(machine->GetCurrentStateName(), "Done") << c.what;
    }
}

TEST_F(VitraneActions, ReadsWriteTheirOutputsAndUnsetOnesAreLeftAlone)
{
    // The stored 200 lies above the maximum of 90 on purpose, so a clamped read can be told from a
    // raw one.
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 10, 90, 200);
    Ref<VitraneBar> bar = renderer->GetBar();

    Ref<VitraneBarGetMinMax> range = Fresh<VitraneBarGetMinMax>();
    range->gameObject = ObjectOf(bar);
    range->storeMin = Unset<FsmInteger>();
    // The -1 is a mark: it is neither the bar's minimum of 10 nor a new variable's value, so any
    // write to the unset output would show.
    range->storeMin->WriteValue(-1);
    range->storeMax = FsmInteger::FromInt(0);
    Run(range);
    EXPECT_EQ(range->storeMin->ReadValue(), -1);
    EXPECT_EQ(range->storeMax->ReadValue(), 90);

    Ref<VitraneBarGetValue> value = Fresh<VitraneBarGetValue>();
    value->gameObject = ObjectOf(bar);
    value->storeResult = FsmInteger::FromInt(0);
    Run(value);
    EXPECT_EQ(value->storeResult->ReadValue(), 90) << "the clamped value";

    Ref<VitraneBarGetPercent> percent = Fresh<VitraneBarGetPercent>();
    percent->gameObject = ObjectOf(bar);
    percent->storeResult = FsmFloat::FromFloat(0);
    // With everyFrame the action does not finish, so it keeps refreshing its output and the
    // machine stays in "Act".
    percent->everyFrame = true;
    Ref<FsmInstance> machine = Run(percent);
    EXPECT_EQ(percent->storeResult->ReadValue(), 1.0f);
    // (50 - 10) / (90 - 10) = 0.5, where the clamped 90 gave 1 before.
    bar->currentValue = 50;
    Frames(1);
    EXPECT_EQ(percent->storeResult->ReadValue(), 0.5f) << "every frame";
    EXPECT_EQ(machine->GetCurrentStateName(), "Act");

    Ref<VitraneBarSetMinMax> limits = Fresh<VitraneBarSetMinMax>();
    limits->gameObject = ObjectOf(bar);
    // Only the maximum is given, so the minimum must still be 10 after the run.
    limits->minimum = Unset<FsmInteger>();
    limits->maximum = FsmInteger::FromInt(200);
    Run(limits);
    EXPECT_EQ(bar->minValue, 10) << "an unset minimum is left";
    EXPECT_EQ(bar->maxValue, 200);

    Ref<VitraneBarSetSmoothEffect> smooth = Fresh<VitraneBarSetSmoothEffect>();
    // The smooth effect belongs to the renderer, so the target is taken from the renderer and not
    // from the bar.
    smooth->gameObject = ObjectOf(renderer);
    smooth->speed = FsmFloat::FromFloat(2.0f);
    Run(smooth);
    EXPECT_TRUE(renderer->smoothEffect);
    EXPECT_EQ(renderer->smoothSpeed, 2.0f);
    // Called on the used action: its speed goes back from 2 to the default 0.5, while the target
    // set above survives.
    smooth->RestoreDefaults();
    EXPECT_TRUE(smooth->gameObject) << "restoring defaults keeps the target";
    EXPECT_EQ(smooth->speed->ReadValue(), 0.5f);

    Ref<VitraneBarGetDisplayedPercent> shown = Fresh<VitraneBarGetDisplayedPercent>();
    shown->gameObject = ObjectOf(renderer);
    // Starts at -1 so that a skipped write would not pass for a read. No frame is stepped before
    // the comparison, so the renderer still shows the value the action read.
    shown->storeResult = FsmFloat::FromFloat(-1);
    Run(shown);
    EXPECT_EQ(shown->storeResult->ReadValue(), renderer->get_DisplayedValue());

    // A target without the component fails with a null reference, as the work needs it.
    Ref<VitraneBarGetValue> missing = Fresh<VitraneBarGetValue>();
    missing->gameObject = scripting::MakeRef<FsmGameObject>();
    missing->gameObject->WriteValue(QuarnEngine::GameObject::New("Empty"));
    // The 7 must still be there afterwards, which shows that the failure comes before anything is
    // written.
    missing->storeResult = FsmInteger::FromInt(7);
    EXPECT_THROW(Run(missing), System::NullReferenceException);
    EXPECT_EQ(missing->storeResult->ReadValue(), 7);
}

TEST_F(VitraneActions, EachFinishedEventListensOnTheOtherNotifierOnceMorePerEnter)
{
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 50);
    // These actions take an owner-or-object selector instead of a plain object variable, and each
    // call builds a new one.
    const auto target = [&renderer] {
        Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
        selector->SetObjectVariable(ObjectOf(renderer));
        return selector;
    };
    Ref<VitraneBarSmoothFinishedEvent> smooth = Fresh<VitraneBarSmoothFinishedEvent>();
    smooth->gameObject = target();
    smooth->sendEvent = FsmNamedEvent::GetOrCreate("DONE");
    // Keeps the action waiting in "Act" for a notice. Without it the action would look once and
    // finish, as the last part of this test shows.
    smooth->everyFrame = true;
    Ref<FsmInstance> machine = Run(smooth);
    ASSERT_EQ(machine->GetCurrentStateName(), "Act");
    ASSERT_TRUE(renderer->burnFinished->get_handlers());
    EXPECT_FALSE(renderer->smoothFinished->get_handlers()) << "the smooth event listens on the burn notifier";

    // The notifier that shares the action's name is raised first and must change nothing.
    renderer->smoothFinished->Raise(renderer);
    Frames(1);
    EXPECT_EQ(machine->GetCurrentStateName(), "Act");
    renderer->burnFinished->Raise(renderer);
    // The notice is only noted when it is raised; the event is sent on the action's next tick, so
    // a frame has to pass.
    Frames(1);
    EXPECT_EQ(machine->GetCurrentStateName(), "Raised");

    // Entered three more times: a handler more each time, and one notice still raises once.
    for (int i = 0; i < 3; ++i)
    {
        // BACK works from both "Raised", where the first round starts, and "Done", where the later
        // ones do. Each round therefore enters "Act" once and leaves it without a notice.
        machine->RaiseEventByName("BACK");
        Frames(1);
        ASSERT_EQ(machine->GetCurrentStateName(), "Act");
        machine->RaiseEventByName("AWAY");
        Frames(1);
    }
    // One handler from the first enter and three from the loop.
    EXPECT_EQ(renderer->burnFinished->get_handlers()->GetInvocationCount(), 4);
    // A notice while the state is not active raises on the first tick after the next enter.
    renderer->burnFinished->Raise(renderer);
    // The notice above came while the machine was in "Done" and reached four handlers. The two
    // frames cover the enter, which adds the fifth handler, and the tick that sends the remembered
    // event once.
    machine->RaiseEventByName("BACK");
    Frames(2);
    EXPECT_EQ(machine->GetCurrentStateName(), "Raised");
    EXPECT_EQ(renderer->burnFinished->get_handlers()->GetInvocationCount(), 5);

    // The action gone, its handlers go with it: the notifier calls into nothing freed.
    machine = nullptr;
    // The test's own references must go as well as the hosts, because either one would keep the
    // action alive and its handlers with it.
    smooth = nullptr;
    for (const Ref<PlovanFSM>& component : PlovanFSM::AllComponents()->Items())
        QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(component->get_gameObject()));
    // The destroyed hosts are gone after this frame, and with them the last hold on the machine
    // and its action.
    Frames(1);
    EXPECT_FALSE(renderer->burnFinished->get_handlers());
    // Raising with no handlers left must simply return.
    renderer->burnFinished->Raise(renderer);

    // The mirror case: this one is named for the burn effect and listens on the smooth notifier.
    // everyFrame stays at its default.
    Ref<VitraneBarBurnFinishedEvent> burn = Fresh<VitraneBarBurnFinishedEvent>();
    burn->gameObject = target();
    burn->sendEvent = FsmNamedEvent::GetOrCreate("DONE");
    machine = Run(burn);
    EXPECT_TRUE(renderer->smoothFinished->get_handlers()) << "and the burn event on the smooth notifier";
    EXPECT_FALSE(renderer->burnFinished->get_handlers());
    // No notice has come, so the action finishes without sending DONE and the machine goes to
    // "Done" rather than "Raised".
    Frames(1);
    EXPECT_EQ(machine->GetCurrentStateName(), "Done") << "without everyFrame it looks once and finishes";
}

TEST_F(VitraneActions, SpawnerActionsStoreTheBarOrLogTheyCannot)
{
    Ref<VitraneBar> prefabBar = MakeBar("BarPrefab", 0, 100, 50);
    prefabBar->get_gameObject()->AddComponent<VitraneProbeRenderer>();
    QuarnEngine::GameObject::New("Canvas");
    const auto makeSpawner = [&prefabBar](const std::string& name) {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(name);
        // The owner is inactive before the spawner is added, so the spawner does not start until a
        // test activates it, and its prefab and attach point are set by then.
        owner->SetActive(false);
        Ref<VitraneToolkit::VitraneBarSpawner> spawner = owner->AddComponent<VitraneToolkit::VitraneBarSpawner>();
        spawner->barPrefab = prefabBar;
        spawner->attachPoint = owner->get_transform();
        return spawner;
    };

    // Never activated, so it has no bar to give.
    Ref<VitraneToolkit::VitraneBarSpawner> idle = makeSpawner("Idle");
    // Put into the output beforehand, so that an output left alone can be told from one cleared to
    // null.
    Ref<QuarnEngine::GameObject> before = QuarnEngine::GameObject::New("Before");
    Ref<VitraneBarGetFromSpawner> get = Fresh<VitraneBarGetFromSpawner>();
    get->gameObject = ObjectOf(idle);
    get->storeBar = scripting::MakeRef<FsmGameObject>();
    get->storeBar->WriteValue(before);
    // The error is logged inside Run, so it has to be announced before.
    harness.Log().ExpectError(kVitraneSpawnerHasNoBar);
    Run(get);
    EXPECT_EQ(get->storeBar->ReadValue().Get(), before.Get()) << "left as it was";

    Ref<VitraneToolkit::VitraneBarSpawner> spawner = makeSpawner("Owner");
    // Activating the owner makes it spawn its bar at once; no frame is stepped anywhere in this
    // test.
    spawner->get_gameObject()->SetActive(true);
    Ref<VitraneBarSpawn> spawn = Fresh<VitraneBarSpawn>();
    // The prefab is the live, active spawner itself, so its copy starts active too and spawns a
    // bar of its own before Run returns.
    spawn->prefab = ObjectOf(spawner);
    spawn->position = FsmVector3::FromVector3(1, 2, 3);
    spawn->rotation = FsmQuaternion::FromQuaternion(0, 0, 0, 1);
    spawn->storeObject = scripting::MakeRef<FsmGameObject>();
    spawn->storeBar = scripting::MakeRef<FsmGameObject>();
    Run(spawn);
    Ref<QuarnEngine::GameObject> made = spawn->storeObject->ReadValue();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(made));
    EXPECT_NE(made.Get(), spawner->get_gameObject().Get());
    EXPECT_EQ(made->get_transform()->get_position().z, 3.0f);
    Ref<VitraneToolkit::VitraneBarSpawner> madeSpawner = made->GetComponent<VitraneToolkit::VitraneBarSpawner>();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(madeSpawner->get_spawnedBar()));
    EXPECT_NE(madeSpawner->get_spawnedBar().Get(), spawner->get_spawnedBar().Get()) << "the copy spawned its own bar";
    // The output holds the bar's game object, not the bar component.
    EXPECT_EQ(spawn->storeBar->ReadValue().Get(), madeSpawner->get_spawnedBar()->get_gameObject().Get());
    // The same action is run again with a new target, and this time the "Before" object in its
    // output is replaced.
    get->gameObject = ObjectOf(madeSpawner);
    Run(get);
    EXPECT_EQ(get->storeBar->ReadValue().Get(), madeSpawner->get_spawnedBar()->get_gameObject().Get());

    // storeObject still holds the copy from the first run, so the last check shows that the failed
    // run cleared it. storeBar is unset because there is no bar to store.
    spawn->networkInstantiate = FsmBool::FromBool(true);
    spawn->storeBar = Unset<FsmGameObject>();
    harness.Log().ExpectError("Failed Network.Instantiate because we are not connected.");
    Run(spawn);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(spawn->storeObject->ReadValue())) << "nothing made";
}
} // namespace
} // namespace vitranetest
