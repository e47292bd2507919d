#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

class Component;
class DataFolderWriter;
class GameObject;
class SceneWriter;
namespace Quarn::StateMachine
{
class FsmGlobalsAsset;
class FsmInstance;
class FsmVariableSet;
}

// Machine components for written scenes: the component is stored with its machine's data (name,
// states with their transitions and actions, events, global transitions, variables) in its serialized
// fields, as the player reads it back at load. The states' action objects are stored into their
// action stores on the way. Needs the script runtime running. Null, with the reason in
// the scene's GetError, when the component cannot be added or take the machine.
Component* AddStateMachine(SceneWriter& scene, GameObject& gameObject, const scripting::Ref<Quarn::StateMachine::FsmInstance>& machine);

// The globals resource that every machine loads its global variables and global events from: an
// asset stored under its resource name among the first scene's shared assets. Null, with the reason
// in the folder's GetError, when the asset cannot be made or listed.
Quarn::StateMachine::FsmGlobalsAsset* AddStateMachineGlobals(DataFolderWriter& data,
                                                              const scripting::Ref<Quarn::StateMachine::FsmVariableSet>& variables,
                                                              const std::vector<std::string>& eventNames);
