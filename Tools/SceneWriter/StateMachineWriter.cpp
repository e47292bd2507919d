#include "Tools/SceneWriter/StateMachineWriter.h"

#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/SceneWriter/SceneWriter.h"

Component* AddStateMachine(SceneWriter& scene, GameObject& gameObject, const scripting::Ref<Quarn::StateMachine::FsmInstance>& machine)
{
    const scripting::ScriptLibrary& library = FsmStoredNames::kStateMachineLibrary;
    Component* component = scene.AddScript(gameObject, library.assembly, library.nameSpace, "PlovanFSM");
    if (component == nullptr)
        return nullptr;
    if (!scene.SetScriptField(*component, "machine", scripting::Value(machine.Get())))
        return nullptr;
    return component;
}
