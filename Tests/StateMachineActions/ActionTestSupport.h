#pragma once
// Standard actions run inside machines on the headless player: machines are built in code from
// state specs, hosted by machine components on game objects of the running scene, and stepped with
// the harness clock. A recorder action notes the events a state receives; the machine's debug log
// holds the lines the actions wrote.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/FsmMachineBuilder.h"

namespace actiontest
{
using scripting::Ref;
using namespace Quarn::StateMachine;

// Notes every event its state receives while it is active ("<label>:<event>") and every call of
// its lifecycle ("<label>.Enter", ".Tick", ".Leave"); it never finishes by itself
// unless finishOnEnter.
class RecorderAction : public FsmAction
{
public:
    RecorderAction() = default;
    RecorderAction(std::string actionLabel, std::vector<std::string>* actionJournal, bool finish = false)
        : label(std::move(actionLabel)), journal(actionJournal), finishOnEnter(finish)
    {
    }
    ~RecorderAction() override;

    std::string label;
    std::vector<std::string>* journal = nullptr;
    bool finishOnEnter = false;
    std::function<void(RecorderAction&)> onEnter;

    bool ReceiveEvent(FsmNamedEvent* event) override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    void Note(const std::string& what);
};

// Machines are built with the state-machine tests' builder.
using fsmtest::Event;
using fsmtest::MakeMachine;
using fsmtest::StateSpec;
Ref<FsmNamedEvent> EventRef(const std::string& eventName);

// Selectors and variables as state data supplies them.
Ref<FsmOwnerOrObject> OwnerSelector();
Ref<FsmOwnerOrObject> ObjectSelector(const Ref<QuarnEngine::GameObject>& gameObject);
// A variable parameter that names a variable but has none chosen.
template<class V>
Ref<V> NoneVariable()
{
    Ref<V> variable = scripting::MakeRef<V>();
    variable->SetUseVariable(true);
    return variable;
}

// Input.GetAxis answering the named axes (0 for any other) while it lives; the engine's input answers
// again after it.
class ScriptedAxes
{
public:
    ScriptedAxes();
    ~ScriptedAxes();
    ScriptedAxes(const ScriptedAxes&) = delete;
    ScriptedAxes& operator=(const ScriptedAxes&) = delete;

    std::map<std::string, float> values;

private:
    struct Native;
    std::unique_ptr<Native> m_Native;
};

// The harness with an empty scene; the runtime's class-wide switches go back after each test.
class ActionSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game object with a machine component hosting the machine, started in its start state.
    Ref<PlovanFSM> StartMachine(const std::string& objectName, const Ref<FsmInstance>& machine);
    // The same without starting it: the first frame does.
    Ref<PlovanFSM> AddMachine(const std::string& objectName, const Ref<FsmInstance>& machine);
    // A component hosting the machine on an object that exists already.
    Ref<PlovanFSM> AddMachineTo(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<FsmInstance>& machine);
    // The texts of the machine's action lines of the kind (warning, error, info), in order.
    static std::vector<std::string> ActionLines(FsmInstance* machine, FsmLogEntryKind kind);
    static std::string StateOf(FsmInstance* machine) { return machine->GetCurrentStateName(); }

    SceneHarness harness;
    std::vector<std::string> journal;
};
} // namespace actiontest
