#pragma once
// The standard actions' tests: one action in the first state of a machine hosted on the running
// scene, with transitions on FINISHED to "Done" and on the events "A" to "D" to states of those names;
// "AGAIN" leads from "Done" back to "Test".
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Platform/ScriptRuntime/Array.h"

namespace actiontest
{
// An action with its defaults restored, as state data starts it.
template<class A>
Ref<A> Restored()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

template<class V>
Ref<scripting::Array<Ref<V>>> ArrayOf(const std::vector<Ref<V>>& items)
{
    Ref<scripting::Array<Ref<V>>> array = scripting::Array<Ref<V>>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

class StandardActionTest : public ActionSceneTest
{
protected:
    // Starts a new machine whose "Test" state holds the actions, on a new game object (or on the object
    // given); the machine is entered in its start state at once.
    Ref<FsmInstance> Run(const std::vector<Ref<FsmAction>>& actions, const Ref<QuarnEngine::GameObject>& host = nullptr);
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const Ref<QuarnEngine::GameObject>& host = nullptr)
    {
        return Run(std::vector<Ref<FsmAction>>{action}, host);
    }
    // As Run, but every action is first given its machine and AfterLoad, as loading from state data does.
    Ref<FsmInstance> RunLoaded(const std::vector<Ref<FsmAction>>& actions, const Ref<QuarnEngine::GameObject>& host = nullptr);
    // As Run, but the actions come to the machine as state data brings them: written into the state's
    // action store, then built again from their stored class names and parameters, bound to the
    // machine's variables (those given, when given). Actions alongside, such as recorders, follow them
    // unstored. The machine holds the built actions: BuiltAction.
    Ref<FsmInstance> RunStored(const std::vector<Ref<FsmAction>>& stored, const std::vector<Ref<FsmAction>>& alongside = {},
                               const Ref<FsmVariableSet>& variables = nullptr);
    // The action at the index in the machine's "Test" state, of the class; null for another class.
    template<class A>
    static Ref<A> BuiltAction(FsmInstance* machine, int32_t index = 0)
    {
        return Ref<A>(dynamic_cast<A*>((*machine->FindState("Test")->GetActions())[index].Get()));
    }
    // The same, but the machine starts in the first frame the engine runs.
    Ref<FsmInstance> RunFromFirstFrame(const Ref<FsmAction>& action);
    static bool Finished(const Ref<FsmInstance>& machine) { return StateOf(machine.Get()) == "Done"; }
    // Makes every following frame last the time (the first frames after a scene starts, and frames
    // longer than the engine's largest step, do not), so that the engine's frame time is that long in
    // frames. Between frames, where Run enters a machine, the engine reports its fixed step instead.
    void UseFrameTime(double seconds);
    // Enters "Test" again from "Done".
    static void Reenter(const Ref<FsmInstance>& machine) { machine->RaiseEvent(Event("AGAIN")); }

private:
    static std::vector<StateSpec> TestStates(const std::vector<Ref<FsmAction>>& actions);
    int m_Machines = 0;
};
} // namespace actiontest
