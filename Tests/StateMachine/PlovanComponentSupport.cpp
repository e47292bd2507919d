/*
 * Builds machine components on live game objects for tests and clears the class-wide state they
 * leave behind. Host takes a component from creation to a started machine, and MachineUsing
 * prepares machines that can be handed to it. SetFieldByName reaches fields through the class's
 * registration, whatever their access.
 */
#include "PlovanComponentSupport.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace fsmtest
{
void PlovanComponentTest::TearDown()
{
    // The resets below concern static state that outlives the scene; without them the next test
    // would inherit it.
    FsmSceneTest::TearDown();
    PlovanFSM::SetRemoteSenderCheck(nullptr);
    FsmVariableSet::SetGlobalsSyncedThisFrame(false);
    FsmGlobalsAsset::ResetInstance();
}

Ref<PlovanFSM> PlovanComponentTest::Host(const Ref<QuarnEngine::GameObject>& gameObject, const Ref<FsmInstance>& machine)
{
    Ref<PlovanFSM> component = gameObject->AddComponent<PlovanFSM>();
    EXPECT_TRUE(component);
    if (!component)
        return nullptr;
    // The machine must be in place before InitMachine, and enabled before it is started.
    component->SetMachine(machine);
    component->InitMachine();
    machine->OnEnable();
    machine->Start();
    return component;
}

Ref<FsmInstance> MachineUsing(std::initializer_list<int> builtIns, std::vector<Ref<FsmAction>> actions, const std::string& machineName)
{
    Ref<FsmInstance> machine = MakeMachine(machineName, {{"A", std::move(actions)}});
    Ref<FsmNamedEventArray> events = FsmNamedEventArray::New(static_cast<int32_t>(builtIns.size()));
    int32_t i = 0;
    for (int n : builtIns)
        (*events)[i++] = FsmNamedEvent::BuiltIn(n);
    machine->SetEvents(events);
    return machine;
}

void SetFieldByName(scripting::ScriptObject& object, const char* field, const scripting::Value& value)
{
    const scripting::ScriptField* found =
        object.GetClass()->GetField(field, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
    // ASSERT_NE returns from this function alone, so after a failure the calling test carries on.
    ASSERT_NE(found, nullptr) << field;
    found->SetValue(&object, value);
}
} // namespace fsmtest
