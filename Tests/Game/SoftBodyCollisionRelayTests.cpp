// The game's relay of soft-body contacts into state machines: which machines get which event, the other
// object written into each machine's variable after the machine handled the event, the layer filter of the
// first 2D trigger message, and the unanswered last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/SoftBodyCollisionRelay.h"
#include "Scripts/Kits/Wobblix/WobblixReferencePoint.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
// Notes each event with the object its machine's "Other" variable (its own, else the global one) holds at
// that moment; told to, it then empties the variable.
#define RELAY_VARIABLE_WITNESS_FIELDS(FIELD)
class RelayVariableWitness final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RelayVariableWitness, RELAY_VARIABLE_WITNESS_FIELDS);
    RelayVariableWitness() = default;
    bool ReceiveEvent(FsmNamedEvent* event) override
    {
        FsmInstance* machine = GetInstance();
        // The result is used without a check, so a machine running this action needs an "Other"
        // variable, its own or a global one, before an event reaches it.
        const Ref<FsmGameObject> variable = machine->GetVariableSet()->FindGameObjectVariable(std::string_view("Other"));
        const Ref<QuarnEngine::GameObject> seen = variable->ReadValue();
        // An entry reads like "First: <event> saw Wall", or "saw none" while the variable is
        // empty. The tests compare whole journals, so both the order and the number of entries
        // matter.
        EventJournal().push_back(machine->GetName() + ": " + (event != nullptr ? event->GetName() : std::string("null")) + " saw " +
                                 (seen ? seen->get_name() : std::string("none")));
        // Emptying comes after the note, so whatever the next reader finds there was written after
        // this machine handled the event.
        if (emptyAfterwards)
            variable->WriteValue(nullptr);
        return false;
    }

    // A plain C++ member set by RunWitness; it is not in the declared field list.
    bool emptyAfterwards = false;
};

namespace
{
using Quarn::Game::SoftBodyCollisionRelay;

class SoftBodyCollisionRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The journal outlives a test, so entries of an earlier one are dropped before any machine
        // runs.
        EventJournal().clear();
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override
    {
        // Loops over a copy, so it does not depend on the component list staying unchanged while
        // components are disabled. Components whose object is already destroyed are skipped.
        for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        harness.Stop();
        // Drops the globals, so that an "Other" variable one test puts there does not reach the
        // next.
        FsmGlobalsAsset::ResetInstance();
    }

    // A machine, with an "Other" game-object variable of its own unless told otherwise, whose one state
    // notes every event it receives.
    Ref<PlovanFSM> RunWitness(const Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName, bool ownVariable = true,
                              bool emptyAfterwards = false)
    {
        Ref<RelayVariableWitness> witness = scripting::MakeRef<RelayVariableWitness>();
        witness->emptyAfterwards = emptyAfterwards;
        Ref<FsmInstance> machine = MakeGameMachine(machineName, {{"Idle", {witness}, {}}});
        // Without a variable of its own the machine gets an empty array, and a lookup of "Other"
        // then falls through to the globals.
        Ref<FsmArray<FsmGameObject>> variables = FsmArray<FsmGameObject>::New(ownVariable ? 1 : 0);
        if (ownVariable)
            (*variables)[0] = scripting::MakeRef<FsmGameObject>(std::string_view("Other"));
        machine->GetVariableSet()->SetGameObjectArray(variables);
        Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
        component->SetMachine(machine);
        // The machine is brought up by hand, in this order and after its variables are in place,
        // so it can take events as soon as this method returns, without a frame step.
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
        return component;
    }
    // The fields are set after AddComponent and before the frame step, in which the relay starts
    // and gathers the machines of its target. Call RunWitness first for each machine the relay
    // should know. A null target makes the relay use its own object.
    Ref<SoftBodyCollisionRelay> MakeRelay(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<QuarnEngine::GameObject>& target,
                                          const std::string& variable)
    {
        Ref<SoftBodyCollisionRelay> relay = gameObject->AddComponent<SoftBodyCollisionRelay>();
        relay->target = target;
        relay->otherObjectVariable = variable;
        harness.StepFrame();
        return relay;
    }
    // Each collider gets a new object of its own, so the object's name in the journal tells which
    // contact was relayed.
    Ref<QuarnEngine::Collider2D> ColliderOn(const std::string& name, int32_t layer = 0)
    {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(name);
        owner->set_layer(layer);
        return owner->AddComponent<QuarnEngine::BoxCollider2D>();
    }
    static Ref<Wobblix::WobblixTrigger2D> Trigger2D(const Ref<QuarnEngine::Collider2D>& collider)
    {
        Ref<Wobblix::WobblixTrigger2D> notice = scripting::MakeRef<Wobblix::WobblixTrigger2D>();
        notice->collider = collider;
        return notice;
    }
    // Messages are numbered from 1 while the array starts at 0: Message(10) reads element 9, and 0
    // is not a valid number.
    static std::string Message(int number) { return FsmStoredNames::kSoftBodyContactMessages[number - 1]; }

    SceneHarness harness;
};

TEST_F(SoftBodyCollisionRelayTest, WithoutATargetTheOwnMachinesGetEachEventBeforeTheirVariable)
{
    // The order in which the two machines are added is the order the journal expects for each
    // event.
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    RunWitness(blob, "First");
    RunWitness(blob, "Second");
    Ref<SoftBodyCollisionRelay> relay = MakeRelay(blob, nullptr, "Other");
    ASSERT_TRUE(relay->machines);
    EXPECT_EQ(relay->machines->Length(), 2);
    // The null target passed to MakeRelay has been replaced by the relay's own object.
    EXPECT_EQ(relay->target.Get(), blob.Get());

    // A 2D collision names the other body's object when it has a live body, else the collider's.
    Ref<QuarnEngine::Collider2D> wall = ColliderOn("Wall");
    Ref<QuarnEngine::GameObject> crate = QuarnEngine::GameObject::New("Crate");
    Ref<QuarnEngine::Rigidbody2D> crateBody = crate->AddComponent<QuarnEngine::Rigidbody2D>();
    Ref<Wobblix::WobblixCollision2D> notice = scripting::MakeRef<Wobblix::WobblixCollision2D>();
    notice->collision = scripting::MakeRef<QuarnEngine::Collision2D>();
    notice->collision->collider = wall;
    // No rigid body is set yet, so the wall's object is the one written.
    blob->SendMessage(Message(2), scripting::Value(notice.Get()));
    // The collider still points at the wall, so "saw Crate" at the next event shows that the body
    // takes precedence.
    notice->collision->rigidbody = crateBody;
    blob->SendMessage(Message(4), scripting::Value(notice.Get()));
    blob->SendMessage(Message(10), scripting::Value(Trigger2D(ColliderOn("Coin")).Get()));

    // Each machine handles the event with the object of the contact before, then gets this one's.
    EXPECT_EQ(EventJournal(), (std::vector<std::string>{
                                  "First: " + Message(2) + " saw none", "Second: " + Message(2) + " saw none",
                                  "First: " + Message(4) + " saw Wall", "Second: " + Message(4) + " saw Wall",
                                  "First: " + Message(10) + " saw Crate", "Second: " + Message(10) + " saw Crate"}));
    // Coin came with the last event, so no journal entry can show it; the variables are read
    // directly instead.
    for (int32_t i = 0; i < 2; ++i)
    {
        const Ref<QuarnEngine::GameObject> held = (*relay->machines)[i]->GetVariableSet()->GetGameObjectVariable(std::string_view("Other"))->ReadValue();
        ASSERT_TRUE(held);
        EXPECT_EQ(held->get_name(), "Coin");
    }
}

TEST_F(SoftBodyCollisionRelayTest, ATargetsOwnMachinesAloneGetTheEventsAndNoVariableNameWritesNone)
{
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    RunWitness(blob, "OnBlob");
    Ref<QuarnEngine::GameObject> brain = QuarnEngine::GameObject::New("Brain");
    RunWitness(brain, "OnBrain");
    Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New("Child");
    // Parented under the target to show that the relay looks at the target object alone and not at
    // its children.
    child->get_transform()->SetParent(brain->get_transform());
    RunWitness(child, "OnChild");
    MakeRelay(blob, brain, "");
    blob->SendMessage(Message(10), scripting::Value(Trigger2D(ColliderOn("Coin")).Get()));
    // One entry for three running machines: the blob's own machine is passed over because a target
    // is set, and the child's because it sits on another object.
    EXPECT_EQ(EventJournal(), (std::vector<std::string>{"OnBrain: " + Message(10) + " saw none"}));
}

TEST_F(SoftBodyCollisionRelayTest, TheFirst2DTriggerPassesOnlyLayers10And11AndTheLastIsNotAnswered)
{
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    RunWitness(blob, "M");
    MakeRelay(blob, nullptr, "Other");
    // Both neighbours of the passing range are tried. Layers 0, 9 and 12 leave no entry and write
    // nothing: the event for layer 10 still sees none, and the one for layer 11 sees Layer10.
    for (int32_t layer : {0, 9, 10, 11, 12})
        blob->SendMessage(Message(8), scripting::Value(Trigger2D(ColliderOn("Layer" + std::to_string(layer), layer)).Get()));
    // Sent from layer 10, which the filter above lets through, so the silence is due to the
    // message and not to the layer.
    blob->SendMessage(Message(12), scripting::Value(Trigger2D(ColliderOn("Late", 10)).Get()));
    // The filtered message reaches the machines under an event name of its own, unlike the others
    // here, which arrive under the message's name.
    const std::string filtered = FsmStoredNames::kSoftBodyFilteredTriggerEvent;
    EXPECT_EQ(EventJournal(), (std::vector<std::string>{"M: " + filtered + " saw none", "M: " + filtered + " saw Layer10"}));
}

// Machines without a variable of the name write the global one, each machine anew: the first machine
// handles the event with it empty and empties it again, the relay then writes the contact's object, and
// the second machine handles the event with that object there.
TEST_F(SoftBodyCollisionRelayTest, AVariableThatOnlyTheGlobalsHoldIsWrittenForEveryMachine)
{
    Ref<FsmArray<FsmGameObject>> globals = FsmArray<FsmGameObject>::New(1);
    (*globals)[0] = scripting::MakeRef<FsmGameObject>(std::string_view("Other"));
    // The globals must hold "Other" before the message is sent, since neither witness has one for
    // its action to read.
    FsmGlobalsAsset::GetVariableSet()->SetGameObjectArray(globals);
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    Ref<PlovanFSM> first = RunWitness(blob, "First", false, true);
    // This one does not empty the variable, so the contact's object is still there for the check
    // after the journal.
    Ref<PlovanFSM> second = RunWitness(blob, "Second", false);
    MakeRelay(blob, nullptr, "Other");

    blob->SendMessage(Message(10), scripting::Value(Trigger2D(ColliderOn("Coin")).Get()));
    EXPECT_EQ(EventJournal(), (std::vector<std::string>{"First: " + Message(10) + " saw none", "Second: " + Message(10) + " saw Coin"}));
    const Ref<QuarnEngine::GameObject> kept = (*globals)[0]->ReadValue();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get_name(), "Coin");
    // GetGameObjectVariable looks only in the machine's own set, whereas the witness's
    // FindGameObjectVariable also reaches the globals. An empty result therefore shows that the
    // relay did not add a variable to the machine.
    for (const Ref<PlovanFSM>& machine : {first, second})
        EXPECT_FALSE(machine->GetVariableSet()->GetGameObjectVariable(std::string_view("Other"))) << "no variable of its own was made";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(SoftBodyCollisionRelayTest, MachinesAddedAfterStartAreNotSeenAndATargetWithoutMachinesIsQuiet)
{
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    // The relay starts while the blob has no machine, so its list is empty from then on; the first
    // message checks that this raises no error.
    MakeRelay(blob, nullptr, "Other");
    blob->SendMessage(Message(10), scripting::Value(Trigger2D(ColliderOn("Coin")).Get()));
    // This machine is running and has its own "Other", so it could answer. It stays silent because
    // the relay does not look for machines again when a message arrives.
    RunWitness(blob, "Late");
    blob->SendMessage(Message(10), scripting::Value(Trigger2D(ColliderOn("Coin")).Get()));
    EXPECT_TRUE(EventJournal().empty());
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace gametest

// Stands outside the namespaces and so names the class in full. It takes the same field list macro
// as the class body, so a field added to that macro reaches both places.
SCRIPT_REGISTER_DECLARED_CLASS(gametest::RelayVariableWitness, (scripting::ScriptLibrary{"Quarn.Game.Tests.dll", "Quarn.Game.Tests"}),
                               "RelayVariableWitness", RELAY_VARIABLE_WITNESS_FIELDS)
{
    // Has to name the same base as the C++ class, FsmAction.
    c.Base<Quarn::StateMachine::FsmAction>();
}
