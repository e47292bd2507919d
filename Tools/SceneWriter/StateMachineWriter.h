#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

class Component;
class GameObject;
class SceneWriter;
namespace Quarn::StateMachine
{
class FsmInstance;
}

// Machine components for written scenes: the component is stored with its machine's data (name,
// states with their transitions, events, global transitions, variables) in its serialized fields,
// as the player reads it back at load. Needs the script runtime running. Null, with the reason in
// the scene's GetError, when the component cannot be added or take the machine.
Component* AddStateMachine(SceneWriter& scene, GameObject& gameObject, const scripting::Ref<Quarn::StateMachine::FsmInstance>& machine);
