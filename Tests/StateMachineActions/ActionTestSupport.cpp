/*
 * Hosts machines on game objects of a harness scene and gathers what they did. A machine is
 * attached to a component, initialised and enabled, then started either at once or by the first
 * frame. Recorder actions append to the test's journal as the machine runs, and the lines written
 * by other actions are read back from its debug log. TearDown silences the machines before the
 * player stops and then resets the state that outlives a test.
 */
#include "ActionTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Tests/Support/ScriptedNative.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace actiontest
{
struct ScriptedAxes::Native
{
    // Keeps a reference to the map, not a copy, so a value the test changes later is what the next
    // GetAxis call returns.
    explicit Native(const std::map<std::string, float>& values)
        : getAxis([&values](const char* name) {
              // A null name is looked up as the empty string. With only "Horizontal" set to 0.5,
              // "Horizontal" gives 0.5 and "Vertical" gives 0.
              const auto found = values.find(name != nullptr ? name : "");
              return found != values.end() ? found->second : 0.0f;
          })
    {
    }
    ScriptedNative<"QuarnEngine.Input::GetAxis(System.String)", input_bindings::InputAxisByName> getAxis;
};

// The map is declared before m_Native, so it is built first and destroyed last, and the reference
// held by Native stays valid.
ScriptedAxes::ScriptedAxes() : m_Native(std::make_unique<Native>(values)) {}

ScriptedAxes::~ScriptedAxes() = default;

RecorderAction::~RecorderAction() = default;

void RecorderAction::Note(const std::string& what)
{
    if (journal != nullptr)
        journal->push_back(label + what);
}

bool RecorderAction::ReceiveEvent(FsmNamedEvent* event)
{
    Note(":" + (event != nullptr ? event->GetName() : std::string("null")));
    // The event is noted but not held back: the machine still takes its transition for it.
    return false;
}

void RecorderAction::Enter()
{
    Note(".Enter");
    // Runs before finishOnEnter is read, so the callback can still decide whether the action
    // finishes here.
    if (onEnter)
        onEnter(*this);
    if (finishOnEnter)
        MarkFinished();
}

void RecorderAction::Tick()
{
    Note(".Tick");
}

void RecorderAction::Leave()
{
    Note(".Leave");
}

Ref<FsmNamedEvent> EventRef(const std::string& eventName)
{
    return FsmNamedEvent::GetOrCreate(eventName);
}

Ref<FsmOwnerOrObject> OwnerSelector()
{
    return scripting::MakeRef<FsmOwnerOrObject>();
}

Ref<FsmOwnerOrObject> ObjectSelector(const Ref<QuarnEngine::GameObject>& gameObject)
{
    Ref<FsmOwnerOrObject> selector = scripting::MakeRef<FsmOwnerOrObject>();
    // A fresh selector means the owner, as OwnerSelector relies on, so the mode has to be switched
    // for the object to count.
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    selector->SetObjectVariable(FsmGameObject::FromGameObject(gameObject));
    return selector;
}

void ActionSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void ActionSceneTest::TearDown()
{
    // Stopping the machines first keeps the quit event of the shutdown from running test actions
    // after the test body returned.
    const std::vector<Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
    // Walks a copy of the component list, as disabling one may change the shared list. Components
    // whose object the test destroyed are skipped.
    for (const Ref<PlovanFSM>& component : components)
        if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
            component->set_enabled(false);
    harness.Stop();
    FsmInstance::SetCurrentEventData(scripting::MakeRef<FsmEventData>());
    FsmDebugLog::SetLoggingEnabled(true);
    FsmDebugLog::SetEchoToConsole(false);
    // A depth other than zero means a machine call was entered and not left, which would carry
    // over into the next test.
    EXPECT_EQ(FsmCallStack::Depth(), 0);
}

Ref<PlovanFSM> ActionSceneTest::AddMachineTo(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<FsmInstance>& machine)
{
    Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
    EXPECT_TRUE(component) << "no machine component on " << gameObject->get_name();
    if (!component)
        return nullptr;
    component->SetMachine(machine);
    // The machine must know its host component before OnEnable runs.
    machine->Init(component.Get());
    // The player switches machine logging off; the tests read the lines actions write.
    FsmDebugLog::SetLoggingEnabled(true);
    machine->OnEnable();
    return component;
}

Ref<PlovanFSM> ActionSceneTest::AddMachine(const std::string& objectName, const Ref<FsmInstance>& machine)
{
    return AddMachineTo(QuarnEngine::GameObject::New(objectName), machine);
}

Ref<PlovanFSM> ActionSceneTest::StartMachine(const std::string& objectName, const Ref<FsmInstance>& machine)
{
    Ref<PlovanFSM> component = AddMachine(objectName, machine);
    // The start state is entered before this returns, so its Enter notes are in the journal
    // without a frame being stepped.
    if (component)
        machine->Start();
    return component;
}

std::vector<std::string> ActionSceneTest::ActionLines(FsmInstance* machine, FsmLogEntryKind kind)
{
    std::vector<std::string> lines;
    FsmDebugLog* log = FsmDebugLog::GetLogFor(machine);
    // An empty result can therefore also mean that the machine has no log at all.
    if (log == nullptr)
        return lines;
    for (const Ref<FsmDebugLogEntry>& entry : log->GetEntries()->Items())
        if (entry->GetKind() == kind)
            lines.push_back(entry->GetText());
    return lines;
}
} // namespace actiontest

SCRIPT_REGISTER_CLASS(actiontest::RecorderAction, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "RecorderAction")
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
