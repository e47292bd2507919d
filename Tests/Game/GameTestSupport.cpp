/*
 * Builds state machines from plain layouts, writes game scripts into scenes, and finds loaded
 * objects and their active states again by name. The building helpers serve the time before the
 * player starts, the lookups the time after it. The recorder action adds the events it receives to
 * one journal for the whole process, which outlives a player and so has to be cleared between
 * runs.
 */
#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
// Without a machine both names become "?", and a null event is written as "null". An event Go for
// machine Door on object Crate gives "Crate.Door: Go".
bool GameTestEventRecorder::ReceiveEvent(FsmNamedEvent* event)
{
    FsmInstance* machine = GetInstance();
    const std::string owner = machine != nullptr ? machine->GetOwnerObjectName() : std::string("?");
    const std::string machineName = machine != nullptr ? machine->GetName() : std::string("?");
    EventJournal().push_back(owner + "." + machineName + ": " + (event != nullptr ? event->GetName() : std::string("null")));
    return false;
}

std::vector<std::string>& EventJournal()
{
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// Links hold their target by name, so a state can point to one that comes later in the list and
// has not been built yet.
Ref<FsmInstance> MakeGameMachine(const std::string& machineName, const std::vector<GameStateLayout>& states)
{
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    machine->SetName(machineName);
    Ref<FsmStateNodeArray> array = FsmStateNodeArray::New(static_cast<int32_t>(states.size()));
    for (size_t i = 0; i < states.size(); ++i)
    {
        Ref<FsmStateNode> state = scripting::MakeRef<FsmStateNode>(machine.Get());
        state->SetName(states[i].name);
        Ref<FsmActionArray> actions = FsmActionArray::New(static_cast<int32_t>(states[i].actions.size()));
        for (size_t a = 0; a < states[i].actions.size(); ++a)
            (*actions)[static_cast<int32_t>(a)] = states[i].actions[a];
        state->SetActions(actions);
        const auto& transitions = states[i].transitions;
        Ref<FsmStateLinkArray> links = FsmStateLinkArray::New(static_cast<int32_t>(transitions.size()));
        for (size_t t = 0; t < transitions.size(); ++t)
        {
            Ref<FsmStateLink> link = scripting::MakeRef<FsmStateLink>();
            link->SetEvent(FsmNamedEvent::GetOrCreate(transitions[t].first));
            link->SetTargetState(transitions[t].second);
            (*links)[static_cast<int32_t>(t)] = link;
        }
        state->SetTransitions(links);
        (*array)[static_cast<int32_t>(i)] = state;
    }
    machine->SetStates(array);
    // front() on an empty vector is undefined, so a machine without states gets no start state.
    if (!states.empty())
        machine->SetStartStateName(states.front().name);
    return machine;
}

// A failure is recorded but does not end the test, so the caller can get null back.
Component* AddGameScript(SceneWriter& scene, GameObject& gameObject, const char* className)
{
    Component* script = scene.AddScript(gameObject, FsmStoredNames::kGameScriptsLibrary.assembly,
                                        FsmStoredNames::kGameScriptsLibrary.nameSpace, className);
    EXPECT_NE(script, nullptr) << scene.GetError();
    return script;
}

Ref<QuarnEngine::GameObject> LoadedObject(const std::string& name)
{
    ::GameObject* native = SceneHarness::FindGameObject(name);
    if (native == nullptr)
        return nullptr;
    return Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
}

std::string ActiveStateOf(const std::string& objectName)
{
    Ref<PlovanFSM> component = LoadedComponent<PlovanFSM>(objectName);
    // A component that has no machine yet also gives the empty string.
    return component && component->GetMachine() != nullptr ? component->GetActiveStateName() : std::string();
}
} // namespace gametest

SCRIPT_REGISTER_DECLARED_CLASS(gametest::GameTestEventRecorder, (scripting::ScriptLibrary{"Quarn.Game.Tests.dll", "Quarn.Game.Tests"}),
                               "GameTestEventRecorder", GAME_TEST_EVENT_RECORDER_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
