/*
 * Fills script objects that a writer has just created: a machine component on a game object, and a
 * globals asset listed as a named resource in a data folder. Both functions take the assembly and
 * namespace from the same library constant, ask the writer for the object, then set its data. A
 * null result means a step failed, and the steps after it did not run.
 */
#include "Tools/SceneWriter/StateMachineWriter.h"

#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/SceneWriter/SceneWriter.h"

Component* AddStateMachine(SceneWriter& scene, GameObject& gameObject, const scripting::Ref<Quarn::StateMachine::FsmInstance>& machine)
{
    const scripting::ScriptLibrary& library = FsmStoredNames::kStateMachineLibrary;
    Component* component = scene.AddScript(gameObject, library.assembly, library.nameSpace, "PlovanFSM");
    if (component == nullptr)
        return nullptr;
    // Actions made in code go into their states' action stores, which is how scenes keep them.
    if (machine && machine->GetStates())
        for (const scripting::Ref<Quarn::StateMachine::FsmStateNode>& state : *machine->GetStates())
            if (state)
                state->SaveActions();
    // On failure only the result is null: the component added above is not taken off the game
    // object here.
    if (!scene.SetScriptField(*component, "machine", scripting::Value(machine.Get())))
        return nullptr;
    return component;
}

Quarn::StateMachine::FsmGlobalsAsset* AddStateMachineGlobals(DataFolderWriter& data,
                                                              const scripting::Ref<Quarn::StateMachine::FsmVariableSet>& variables,
                                                              const std::vector<std::string>& eventNames)
{
    using Quarn::StateMachine::FsmGlobalsAsset;
    const scripting::ScriptLibrary& library = FsmStoredNames::kStateMachineLibrary;
    ScriptBehaviour* object = data.AddScriptableObject(library.assembly, library.nameSpace, "FsmGlobalsAsset");
    if (object == nullptr)
        return nullptr;
    auto* asset = dynamic_cast<FsmGlobalsAsset*>(object->GetInstance());
    // An object without an instance gives a null cast too, so nothing is listed then.
    if (asset == nullptr || !data.AddResource(FsmStoredNames::kGlobalsResourceName, object))
        return nullptr;
    // Without variables the asset keeps the set it has.
    if (variables)
        asset->SetVariables(variables);
    scripting::Ref<scripting::List<std::string>> names = scripting::List<std::string>::New();
    for (const std::string& name : eventNames)
        names->Add(name);
    asset->SetEventNames(names);
    return asset;
}
