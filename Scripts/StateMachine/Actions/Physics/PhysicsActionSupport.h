#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Collider;
class GameObject;
} // namespace QuarnEngine

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmString;
} // namespace Quarn::StateMachine

// What the 3D physics and character-controller actions share beyond the action steps.
namespace Quarn::StateMachine::Actions::PhysicsSupport
{
// Sets one of the machine's message needs (fixed steps, a collision or trigger message); an action not
// yet in a machine asks nothing.
void AskMachineFor(FsmAction& action, void (FsmInstance::*request)(bool));

// The game object of a live collider; none for a missing or destroyed one.
scripting::Ref<QuarnEngine::GameObject> ObjectOfCollider(QuarnEngine::Collider* collider);
// Whether the object is live and carries exactly the tag (letter case counts).
bool HasTag(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& tag);
// Writes the name of the collider's physics material to the output; an absent or None output reads
// nothing. A missing or destroyed collider raises in the read, as it does for any script.
void StoreMaterialName(QuarnEngine::Collider* collider, FsmString* output);
} // namespace Quarn::StateMachine::Actions::PhysicsSupport
