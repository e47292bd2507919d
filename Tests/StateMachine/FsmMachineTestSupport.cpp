/*
 * Runs machines on a started player and takes both down again without leaving state to the next
 * test. AddMachine builds the object, hands the machine to its component and initialises it, and
 * StartMachine adds the start. While frames run, the scripted actions write each call to the
 * journal before doing what the test asked. TearDown goes the other way in a fixed order: disable
 * the components, stop the player, then put the class-wide state back.
 */
#include "FsmMachineTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace fsmtest
{
// Returns false whatever the handler did, and the machine then goes on to try the state's
// transitions for the event.
bool ScriptedAction::ReceiveEvent(FsmNamedEvent* event)
{
    if (journal != nullptr)
        journal->push_back(label + ".Event " + (event != nullptr ? event->GetName() : std::string("null")));
    if (onEvent)
        onEvent(*this, event);
    return false;
}

// The entry is written before the handler runs, so calls the handler sets off come after it: a
// tick that raises GO gives "a.Tick" and then "a.Event GO".
void ScriptedAction::Run(const char* operation, const std::function<void(ScriptedAction&)>& call)
{
    if (journal != nullptr)
        journal->push_back(label + "." + operation);
    if (call)
        call(*this);
}

Ref<ScriptedAction> FinishingAction(const std::string& label, std::vector<std::string>* journal)
{
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>(label, journal);
    action->onEnter = [](ScriptedAction& self) { self.MarkFinished(); };
    return action;
}

void FsmSceneTest::SetUp()
{
    // A failed assertion in SetUp makes the test framework skip the test body, so no test runs
    // without a player.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void FsmSceneTest::TearDown()
{
    // Shutting down tells every component the application quits, which raises the quit event: the
    // machines are stopped first, so that no test's handlers run after the test body has returned.
    const std::vector<Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
    for (const Ref<PlovanFSM>& component : components)
        if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
            component->set_enabled(false);
    harness.Stop();
    FsmInstance::SetBreakpointsEnabled(false);
    FsmInstance::SetPaused(false);
    FsmInstance::SetStepMode(false);
    FsmInstance::SetStepMachine(nullptr);
    FsmInstance::SetPausedMachine(nullptr);
    FsmInstance::SetPausedState(nullptr);
    // Also drops the old event data, which can still refer to a machine of the finished test.
    FsmInstance::SetCurrentEventData(scripting::MakeRef<FsmEventData>());
    FsmDebugLog::SetLoggingEnabled(true);
    FsmDebugLog::SetEchoToConsole(false);
    FsmDebugLog::SetRecordVariables(false);
    PlovanFSM::SetShowGizmoIcons(false);
    // Has to follow the stop of the player, because that is what sets the quitting flag.
    ResetMachineRuntime();
    EXPECT_EQ(FsmCallStack::Depth(), 0);
}

Ref<PlovanFSM> FsmSceneTest::AddMachine(const std::string& objectName, const Ref<FsmInstance>& machine,
                                        const Ref<QuarnEngine::GameObject>& parent)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New(objectName);
    if (parent)
        gameObject->get_transform()->SetParent(parent->get_transform());
    Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
    EXPECT_TRUE(component) << "no machine component on " << objectName;
    if (!component)
        return nullptr;
    component->SetMachine(machine);
    machine->Init(component.Get());
    machine->OnEnable();
    return component;
}

Ref<PlovanFSM> FsmSceneTest::StartMachine(const std::string& objectName, const Ref<FsmInstance>& machine,
                                          const Ref<QuarnEngine::GameObject>& parent)
{
    Ref<PlovanFSM> component = AddMachine(objectName, machine, parent);
    if (component)
        machine->Start();
    return component;
}

void ResetMachineRuntime()
{
    PlovanFSM::SetApplicationIsQuitting(false);
    detail::g_FsmClock = detail::FsmClockState();
}

void FsmSceneTest::SettleClock()
{
    harness.StepFrames(2);
}
} // namespace fsmtest

SCRIPT_REGISTER_CLASS(fsmtest::ScriptedAction, "Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Tests", "ScriptedAction")
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
