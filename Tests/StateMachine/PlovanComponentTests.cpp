// The machine component: building its machine (and a template's copy), the forwarders its need
// flags add, the messages it turns into built-in events, sending and broadcasting, the registry.
#include <cstring>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "PlovanComponentSupport.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanGuiForwarder.h"
#include "Scripts/StateMachine/PlovanMessageForwarder.h"

namespace fsmtest
{
namespace
{
// T may be a base class: asking for PlovanMessageForwarder also counts the specific forwarders
// derived from it.
template<class T>
int32_t PlovanCount(const Ref<QuarnEngine::GameObject>& gameObject)
{
    return gameObject->GetComponents<T>()->Length();
}

// The shown flag matters in the template test, where it decides whether a component's own value
// replaces the template's.
Ref<FsmFloat> PlovanFloat(const char* name, float value, bool shown)
{
    Ref<FsmFloat> variable = scripting::MakeRef<FsmFloat>(FsmNameArg(name));
    variable->WriteValue(value);
    variable->SetShowInEditor(shown);
    return variable;
}

// Replaces the machine's whole variable set, so variables given to it earlier are no longer
// reachable through it.
void PlovanSetFloats(FsmInstance& machine, std::vector<Ref<FsmFloat>> floats)
{
    Ref<FsmArray<FsmFloat>> array = FsmArray<FsmFloat>::New(static_cast<int32_t>(floats.size()));
    for (size_t i = 0; i < floats.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = floats[i];
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    set->SetFloatArray(array);
    machine.SetVariableSet(set);
}
} // namespace

using PlovanFSMComponent = PlovanComponentTest;

// Each row gives the machine a single need, either one built-in event or the fixed update request,
// and expects exactly one forwarder of the named class. Events 9 and 14 lead to the same mouse
// forwarder.
TEST_F(PlovanFSMComponent, NeedFlagsAddExactlyTheMatchingForwardersHidden)
{
    struct Case
    {
        int builtIn;             // 0: the flag is requested by an action instead
        // Null on the rows that use an event. As a pointer to member it lets the table name the
        // request method, which the loop then calls on the row's machine.
        void (FsmInstance::*request)(bool);
        const char* forwarder;
    };
    const Case cases[] = {
        {9, nullptr, "PlovanMouseForwarder"},          {14, nullptr, "PlovanMouseForwarder"},
        {3, nullptr, "PlovanCollisionEnterForwarder"}, {4, nullptr, "PlovanCollisionExitForwarder"},
        {5, nullptr, "PlovanCollisionStayForwarder"},  {15, nullptr, "PlovanTriggerEnterForwarder"},
        {16, nullptr, "PlovanTriggerExitForwarder"},   {17, nullptr, "PlovanTriggerStayForwarder"},
        {18, nullptr, "PlovanObjectEventForwarder"},   {0, &FsmInstance::RequestFixedUpdate, "PlovanFixedUpdateForwarder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.forwarder);
        // The row with 0 gets an empty events array, so its request is the only need that can
        // bring in a forwarder.
        Ref<FsmInstance> machine = c.builtIn != 0 ? MachineUsing({c.builtIn}) : MachineUsing({});
        if (c.request != nullptr)
            (machine.Get()->*c.request)(true);
        // A new game object for each row keeps the expected count at one; on a shared object the
        // forwarders of earlier rows would add up.
        Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
        Host(gameObject, machine);
        const Ref<QuarnEngine::ComponentArray<PlovanMessageForwarder>> forwarders = gameObject->GetComponents<PlovanMessageForwarder>();
        // Has to be an ASSERT, since the next lines index element 0.
        ASSERT_EQ(forwarders->Length(), 1);
        EXPECT_EQ((*forwarders)[0]->GetClass()->GetName(), c.forwarder);
        EXPECT_EQ((*forwarders)[0]->get_hideFlags(), QuarnEngine::HideFlags::HideInInspector);
        EXPECT_EQ(PlovanCount<PlovanGuiForwarder>(gameObject), 0);
    }
    Ref<QuarnEngine::GameObject> plain = QuarnEngine::GameObject::New("Plain");
    Host(plain, MachineUsing({7, 1}));
    EXPECT_EQ(PlovanCount<PlovanMessageForwarder>(plain), 0) << "events the component answers itself need no forwarder";
}

// Both components exist when the first adds the forwarder, so its Awake collects both.
TEST_F(PlovanFSMComponent, ComponentsOfOneObjectShareOneForwarderAndTheFirstKeepsTheGuiForwarder)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    // Host is not used here: it would initialise the first component before the second one exists.
    Ref<PlovanFSM> first = gameObject->AddComponent<PlovanFSM>();
    Ref<PlovanFSM> second = gameObject->AddComponent<PlovanFSM>();
    Ref<ScriptedAction> hitA = scripting::MakeRef<ScriptedAction>("a", &journal);
    Ref<ScriptedAction> hitB = scripting::MakeRef<ScriptedAction>("b", &journal);
    Ref<FsmInstance> machineA = MachineUsing({3}, {hitA}, "A");
    Ref<FsmInstance> machineB = MachineUsing({3}, {hitB}, "B");
    machineA->RequestGui(true);
    machineB->RequestGui(true);
    // Initialises in the order the components were added. Both machines ask for the GUI, and the
    // forwarder ends up tied to the component initialised first.
    for (auto [component, machine] : {std::pair{first, machineA}, std::pair{second, machineB}})
    {
        component->SetMachine(machine);
        component->InitMachine();
        machine->OnEnable();
        machine->Start();
    }
    EXPECT_EQ(PlovanCount<PlovanCollisionEnterForwarder>(gameObject), 1);
    ASSERT_EQ(PlovanCount<PlovanGuiForwarder>(gameObject), 1);
    const Ref<PlovanGuiForwarder> gui = gameObject->GetComponent<PlovanGuiForwarder>();
    EXPECT_EQ(gui->GetMachineComponent(), first.Get());
    EXPECT_EQ(gui->get_hideFlags(), QuarnEngine::HideFlags::None);

    // Drops whatever start-up wrote to the journal, so the comparison covers this message alone.
    journal.clear();
    gameObject->SendMessage("OnCollisionEnter", scripting::Value(scripting::MakeRef<QuarnEngine::Collision>().Get()));
    // Fixes the order as well as the content: within a machine the action's collision callback
    // comes before the built-in event, and machine A is finished with both before machine B gets
    // anything.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.CollisionEnter", "a.Event COLLISION ENTER", "b.CollisionEnter", "b.Event COLLISION ENTER"}));

    // An inactive owner is skipped by the collision forwarder.
    second->set_enabled(false);
    journal.clear();
    gameObject->SendMessage("OnCollisionEnter", scripting::Value(scripting::MakeRef<QuarnEngine::Collision>().Get()));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.CollisionEnter", "a.Event COLLISION ENTER"}));
}

// The message goes to the game object and not to a component, so a single mouse forwarder has to
// pass it on to the machines behind it.
TEST_F(PlovanFSMComponent, MouseUpRaisesItsEventInEveryMachineAndRecordsThePointerObject)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Button");
    Ref<PlovanFSM> first = gameObject->AddComponent<PlovanFSM>();
    Ref<PlovanFSM> second = gameObject->AddComponent<PlovanFSM>();
    Ref<FsmInstance> machineA = MachineUsing({14}, {scripting::MakeRef<ScriptedAction>("a", &journal)}, "A");
    Ref<FsmInstance> machineB = MachineUsing({}, {scripting::MakeRef<ScriptedAction>("b", &journal)}, "B");
    Ref<FsmInstance> machineC = MachineUsing({9}, {scripting::MakeRef<ScriptedAction>("c", &journal)}, "C");
    // Added before the loop starts, so all three components exist by the time the first one is
    // initialised.
    Ref<PlovanFSM> third = gameObject->AddComponent<PlovanFSM>();
    for (auto [component, machine] : {std::pair{first, machineA}, std::pair{second, machineB}, std::pair{third, machineC}})
    {
        component->SetMachine(machine);
        component->InitMachine();
        machine->OnEnable();
        machine->Start();
    }
    ASSERT_EQ(PlovanCount<PlovanMouseForwarder>(gameObject), 1);
    // Cleared first, so the check at the end shows that this message recorded the object and not
    // an earlier one.
    FsmInstance::SetLastPointerObject(nullptr);
    journal.clear();
    gameObject->SendMessage("OnMouseUp");
    // B does not need mouse events; C needs them but lacks the event, so its state sees nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Event MOUSE UP", "c.Event MOUSE UP"}));
    // Compares the engine objects behind the two references, so it holds even if the script
    // wrappers differ.
    EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(FsmInstance::GetLastPointerObject().Get(), gameObject.Get()));
}

TEST_F(PlovanFSMComponent, ObjectEventForwarderLogsEvenWithoutAMachineNeedingIt)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Prop");
    Host(gameObject, MachineUsing({19}));
    Ref<PlovanFSM> other = gameObject->AddComponent<PlovanFSM>();
    Ref<PlovanObjectEventForwarder> forwarder = gameObject->GetComponent<PlovanObjectEventForwarder>();
    ASSERT_TRUE(forwarder);
    // The second component was added after the forwarder already existed, hence the explicit
    // refresh before the message is sent.
    forwarder->RefreshMachines();
    // Taking the count beforehand makes the check independent of lines logged earlier: one message
    // must add exactly one line.
    const size_t before = harness.Log().Count(PlovanObjectEventForwarder::kInvisibleText);
    gameObject->SendMessage("OnBecameInvisible");
    EXPECT_EQ(harness.Log().Count(PlovanObjectEventForwarder::kInvisibleText), before + 1);
}

TEST_F(PlovanFSMComponent, ApplicationQuitIsRaisedBeforeTheQuittingFlagIsSet)
{
    // Starts as true so that the test also fails if the event never arrives. Just the handler can
    // turn it false, and only when it runs while the quitting flag is still clear.
    bool flagSeen = true;
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("a");
    // The handler is called for other events too, so it picks out number 20. Comparing pointers
    // works because BuiltIn hands back the same event object for the same number.
    action->onEvent = [&](ScriptedAction&, FsmNamedEvent* event) {
        if (event == FsmNamedEvent::BuiltIn(20))
            flagSeen = PlovanFSM::ApplicationIsQuitting();
    };
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    Host(gameObject, MachineUsing({}, {action}));
    gameObject->SendMessage("OnApplicationQuit");
    EXPECT_FALSE(flagSeen);
    EXPECT_TRUE(PlovanFSM::ApplicationIsQuitting());
}

// Each row sends one engine message and expects exactly one event in the journal. Where a field is
// named, the message's argument must also be found in the current event data.
TEST_F(PlovanFSMComponent, EngineMessagesRaiseTheirBuiltInEventsAfterFillingTheEventData)
{
    struct Case
    {
        const char* message;
        // A default-constructed Value is null and marks a message that is sent without an
        // argument.
        scripting::Value argument;
        const char* event;
        // A pointer to member, so one loop can read a different field for each row:
        // OnPlayerConnected sent with 7 must leave 7 in networkPlayer. Null means that no field is
        // checked.
        int32_t FsmEventData::*field;
    };
    const Case cases[] = {
        {"OnApplicationFocus", scripting::Value(true), "APPLICATION FOCUS", nullptr},
        {"OnApplicationPause", scripting::Value(true), "APPLICATION PAUSE", nullptr},
        {"OnLevelWasLoaded", scripting::Value(int32_t(2)), "LEVEL LOADED", nullptr},
        {"OnPlayerConnected", scripting::Value(int32_t(7)), "PLAYER CONNECTED", &FsmEventData::networkPlayer},
        {"OnServerInitialized", scripting::Value(), "SERVER INITIALIZED", nullptr},
        {"OnConnectedToServer", scripting::Value(), "CONNECTED TO SERVER", nullptr},
        {"OnPlayerDisconnected", scripting::Value(int32_t(8)), "PLAYER DISCONNECTED", &FsmEventData::networkPlayer},
        {"OnDisconnectedFromServer", scripting::Value(int32_t(3)), "DISCONNECTED FROM SERVER", &FsmEventData::disconnectionCode},
        {"OnFailedToConnect", scripting::Value(int32_t(4)), "FAILED TO CONNECT", &FsmEventData::connectionErrorCode},
        {"OnMasterServerEvent", scripting::Value(int32_t(5)), "MASTER SERVER EVENT", &FsmEventData::masterServerEventCode},
    };
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    // The machine's events array is empty, so none of these events depends on being listed there.
    Host(gameObject, MachineUsing({}, {scripting::MakeRef<ScriptedAction>("a", &journal)}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        journal.clear();
        if (c.argument.IsNull())
            gameObject->SendMessage(c.message);
        else
            gameObject->SendMessage(c.message, c.argument);
        EXPECT_EQ(journal, std::vector<std::string>{std::string("a.Event ") + c.event});
        if (c.field != nullptr)
        {
            EXPECT_EQ((*FsmInstance::GetCurrentEventData()).*(c.field), static_cast<int32_t>(c.argument.ToInt64()));
        }
    }
    // A network-instantiated clone hears of it as the engine tells every script of one.
    NetworkManager::InstantiateNotifier notify = NetworkManager::GetInstantiateNotifier();
    // Stops the test before an empty notifier would be called.
    ASSERT_NE(notify, nullptr);
    NetworkMessageInfo info;
    info.m_TimeStamp = 2.5;
    info.m_Sender = 3;
    journal.clear();
    // The notifier works on the engine's native component, so the script object's nativePtr is
    // cast back to that type. The info passed in is the runtime's struct, a different type from
    // the script-side one read below.
    notify(*static_cast<::Component*>(gameObject->GetComponent<PlovanFSM>()->nativePtr), info);
    EXPECT_EQ(journal, std::vector<std::string>{"a.Event NETWORK INSTANTIATE"});
    QuarnEngine::NetworkMessageInfo stored;
    // The event data holds the info as raw bytes. Copying them into a real object avoids alignment
    // and aliasing problems, but the buffer must hold at least sizeof(stored) bytes in the
    // script-side layout.
    std::memcpy(&stored, FsmInstance::GetCurrentEventData()->networkMessageInfo.bytes, sizeof(stored));
    EXPECT_EQ(stored.m_TimeStamp, 2.5);
    EXPECT_EQ(stored.m_Sender.m_Index, 3);
}

// In play, InitMachine swaps the component's own machine for a private copy of the template's. The
// states come from the template, the name from the component, and values from the component only
// for variables that the template shows.
TEST_F(PlovanFSMComponent, ATemplatedComponentRunsItsOwnCopyWithItsNameAndShownValues)
{
    Ref<FsmTemplate> shared = QuarnEngine::ScriptableObject::CreateInstance<FsmTemplate>();
    ASSERT_TRUE(shared);
    Ref<FsmInstance> templateMachine = MakeMachine("Template", {{"A", {}}});
    PlovanSetFloats(*templateMachine, {PlovanFloat("speed", 1.0f, true), PlovanFloat("hidden", 2.0f, false)});
    shared->SetMachine(templateMachine);

    std::vector<Ref<PlovanFSM>> components;
    // Two components with own speeds 5 and 7 share one template, so the write after the loop can
    // show whether their copies are separate.
    for (float own : {5.0f, 7.0f})
    {
        Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
        Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
        Ref<FsmInstance> mine = MakeMachine("Mine", {{"X", {}}});
        // Here "hidden" is shown and holds 9, while the template has it not shown and holding 2.
        // The expected result of 2 therefore proves that the template's flag decides and not the
        // component's.
        PlovanSetFloats(*mine, {PlovanFloat("speed", own, true), PlovanFloat("hidden", 9.0f, true)});
        component->SetMachine(mine);
        // Sets the field directly and before InitMachine, as for a loaded component. SetTemplate
        // would not do, because it takes over the template's variables and the component's own
        // speed would be lost.
        SetFieldByName(*component, "fsmTemplate", scripting::Value(shared.Get()));
        component->InitMachine();
        EXPECT_TRUE(component->UsesTemplate());
        FsmInstance* running = component->GetMachine();
        EXPECT_NE(running, templateMachine.Get());
        EXPECT_NE(running, mine.Get());
        EXPECT_EQ(running->GetName(), "Mine");
        EXPECT_NE(running->FindState("A"), nullptr) << "the states are the template's";
        EXPECT_EQ(running->GetFsmFloat("speed")->ReadValue(), own);
        EXPECT_EQ(running->GetFsmFloat("hidden")->ReadValue(), 2.0f) << "only variables shown in the template take the component's value";
        EXPECT_EQ(running->GetOwner(), component.Get());
        components.push_back(component);
    }
    // Changes one copy only. The other must stay at 7 and the template at 1, which fails if any of
    // them share a variable object.
    components[0]->GetMachine()->GetFsmFloat("speed")->WriteValue(100.0f);
    EXPECT_EQ(components[1]->GetMachine()->GetFsmFloat("speed")->ReadValue(), 7.0f);
    EXPECT_EQ(templateMachine->GetFsmFloat("speed")->ReadValue(), 1.0f);

    // Outside play the component's own machine stays.
    harness.SetIsPlaying(false);
    Ref<QuarnEngine::GameObject> editing = QuarnEngine::GameObject::New("Editing");
    Ref<PlovanFSM> edited = editing->AddComponent<PlovanFSM>();
    Ref<FsmInstance> own = MakeMachine("Own", {{"X", {}}});
    edited->SetMachine(own);
    SetFieldByName(*edited, "fsmTemplate", scripting::Value(shared.Get()));
    edited->InitMachine();
    EXPECT_EQ(edited->GetMachine(), own.Get());
    // Reached even if a check above fails, since the EXPECT macros do not end the test.
    harness.SetIsPlaying(true);
}

// Setting a template takes over its variables at once, without InitMachine, and keeps the
// component's name. Setting null does not restore what was there before: it leaves a default
// machine with one state, and the name "Kept" is gone.
TEST_F(PlovanFSMComponent, SetTemplateTakesTheTemplatesVariablesOrResetsWithoutOne)
{
    Ref<FsmTemplate> shared = QuarnEngine::ScriptableObject::CreateInstance<FsmTemplate>();
    Ref<FsmInstance> templateMachine = MakeMachine("Template", {{"A", {}}});
    PlovanSetFloats(*templateMachine, {PlovanFloat("speed", 3.0f, true)});
    shared->SetMachine(templateMachine);
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
    component->SetMachineName("Kept");
    component->SetTemplate(shared);
    EXPECT_EQ(component->GetMachineName(), "Kept");
    EXPECT_EQ(component->GetMachine()->GetFsmFloat("speed")->ReadValue(), 3.0f);
    component->SetTemplate(nullptr);
    EXPECT_FALSE(component->UsesTemplate());
    EXPECT_EQ(component->GetMachineName(), FsmInstance::kDefaultMachineName);
    EXPECT_EQ(component->GetStates()->Length(), 1);
    EXPECT_EQ(component->GetMachine()->GetStartStateName(), FsmInstance::kDefaultStateName);
}

// A claim records the template in its machine. The mark belongs to that one machine and is not
// passed on to copies, which is how a component's running copy can be told from the template's
// own.
TEST_F(PlovanFSMComponent, ClaimMachineMarksOnlyTheTemplatesOwnMachine)
{
    Ref<FsmTemplate> shared = QuarnEngine::ScriptableObject::CreateInstance<FsmTemplate>();
    // Called before any machine has been set; the claim has to pass without raising.
    shared->ClaimMachine();
    Ref<FsmInstance> templateMachine = MakeMachine("Template", {{"A", {}}});
    shared->SetMachine(templateMachine);
    shared->ClaimMachine();
    EXPECT_EQ(templateMachine->GetTemplate(), shared.Get());
    // Copied after the claim, so a constructor that carried the template over would be caught
    // here.
    Ref<FsmInstance> copy = scripting::MakeRef<FsmInstance>(templateMachine.Get(), nullptr);
    EXPECT_EQ(copy->GetTemplate(), nullptr);
}

// An event is registered the first time its name is broadcast. The empty name adds nothing, the
// first "PING EVERYONE" adds one entry and the second finds it again, so the count rises by one in
// all.
TEST_F(PlovanFSMComponent, BroadcastByNameRegistersOnceAndReachesEveryEnabledComponent)
{
    const int32_t registered = FsmNamedEvent::AllEvents()->Count();
    PlovanFSM::BroadcastEventByName("");
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), registered);

    // Replaced in the loop by the action of machine "a", the one that gets the destroying handler.
    Ref<ScriptedAction> first = scripting::MakeRef<ScriptedAction>("a", &journal);
    std::vector<Ref<PlovanFSM>> components;
    for (const char* label : {"a", "b", "c", "d"})
    {
        Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>(label, &journal);
        components.push_back(Host(QuarnEngine::GameObject::New(label), MachineUsing({}, {action}, label)));
        if (std::string(label) == "a")
            first = action;
    }
    // Takes "b" out of the broadcast, so no line of it may appear in the journal.
    components[1]->set_enabled(false);
    // The first handler destroys the third component: the broadcast skips it.
    first->onEvent = [&](ScriptedAction&, FsmNamedEvent*) { QuarnEngine::Object::DestroyImmediate(components[2]); };
    journal.clear();
    PlovanFSM::BroadcastEventByName("PING EVERYONE");
    // Component "c" is destroyed while "a" is still handling the event, so it logs its leave but
    // never the event, and "d" after it is still reached. The broadcast therefore has to cope with
    // components vanishing while it runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Event PING EVERYONE", "c.Leave", "d.Event PING EVERYONE"}));
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), registered + 1);
    // Without this the second broadcast would run the handler again and destroy a component that
    // is already gone.
    first->onEvent = nullptr;
    PlovanFSM::BroadcastEventByName("PING EVERYONE");
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), registered + 1);
}

// Components are tried in the order they were added, disabled ones are passed over, and the name
// must match in case. With both local components disabled the result is null, although another
// game object still has an enabled "Brain".
TEST_F(PlovanFSMComponent, FindOnGameObjectFindsTheFirstEnabledMachineOfTheName)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    Ref<PlovanFSM> first = Host(gameObject, MachineUsing({}, {}, "Brain"));
    Ref<PlovanFSM> second = Host(gameObject, MachineUsing({}, {}, "Brain"));
    Ref<PlovanFSM> other = Host(QuarnEngine::GameObject::New("Other"), MachineUsing({}, {}, "Brain"));
    EXPECT_EQ(PlovanFSM::FindOnGameObject(gameObject.Get(), "Brain"), first.Get());
    EXPECT_EQ(PlovanFSM::FindOnGameObject(gameObject.Get(), "brain"), nullptr);
    first->set_enabled(false);
    EXPECT_EQ(PlovanFSM::FindOnGameObject(gameObject.Get(), "Brain"), second.Get());
    second->set_enabled(false);
    EXPECT_EQ(PlovanFSM::FindOnGameObject(gameObject.Get(), "Brain"), nullptr);
}

// The list keeps one entry for each OnEnable call and does not check for duplicates, so enabling
// and disabling have to be paired.
TEST_F(PlovanFSMComponent, EnablingTwiceListsTheComponentTwiceAndADisableRemovesOne)
{
    Ref<PlovanFSM> component = Host(QuarnEngine::GameObject::New("Ship"), MachineUsing({}));
    const int32_t listed = PlovanFSM::AllComponents()->Count();
    component->OnEnable();
    EXPECT_EQ(PlovanFSM::AllComponents()->Count(), listed + 1);
    // Disabling removes one of the two entries and brings the count back to its earlier value. The
    // direct OnDisable call below removes the other.
    component->set_enabled(false);
    EXPECT_EQ(PlovanFSM::AllComponents()->Count(), listed);
    EXPECT_TRUE(PlovanFSM::AllComponents()->Contains(component)) << "the second entry stays";
    component->OnDisable();
    EXPECT_FALSE(PlovanFSM::AllComponents()->Contains(component));
}

// Follows one machine with a single transition, from A to B on "GO", and checks that the
// component's accessors hand out the machine's own objects and not copies.
TEST_F(PlovanFSMComponent, SendingEventsAndTheMachineAccessors)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
    Ref<PlovanFSM> component = Host(QuarnEngine::GameObject::New("Ship"), machine);
    EXPECT_EQ(component->GetActiveStateName(), "A");
    // A null event and an empty name are both ignored, so the machine stays in state A.
    component->SendEvent(nullptr);
    component->SendEventByName("");
    EXPECT_EQ(component->GetActiveStateName(), "A");
    component->SendEventNamed("GO");
    EXPECT_EQ(component->GetActiveStateName(), "B");
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(component->GetStates().Get(), machine->GetStates().Get());
    EXPECT_EQ(component->GetVariableSet().Get(), machine->GetVariableSet().Get());
    // Clearing the owner first gives the later check its meaning, since GetInstance is expected to
    // write the component back as owner.
    machine->SetOwner(nullptr);
    EXPECT_EQ(component->GetInstance(), machine.Get());
    EXPECT_EQ(machine->GetOwner(), component.Get());
    component->SetMachine(nullptr);
    // With no machine there is nothing to give an owner to, and the call throws instead of
    // returning null.
    EXPECT_THROW(component->GetInstance(), System::NullReferenceException);
}

TEST_F(PlovanFSMComponent, TheRefusedPlatformDisablesTheComponentWithAnError)
{
    // The platform and the expected error must be in place before AddComponent, because the
    // refusal happens while the component is being added.
    harness.SetPlatform(PlovanFSM::kRefusedPlatform);
    harness.Log().ExpectError(PlovanFSM::kPlatformRefusedText);
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Ship");
    // Added directly and not through Host, which would set a machine itself and hide that none is
    // built.
    Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
    EXPECT_FALSE(component->get_enabled());
    EXPECT_EQ(component->GetMachine(), nullptr) << "no machine is built";
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace fsmtest
