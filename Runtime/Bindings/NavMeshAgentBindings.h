#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.NavMeshAgent. A null script object, or one
// whose native agent is gone, raises the null-reference exception with an empty message.
namespace navmesh_bindings
{
using Wrapper = scripting::ScriptObject*;

using AgentSetDestination = bool (*)(Wrapper self, const Vector3f* target);
using AgentGetVector = void (*)(Wrapper self, Vector3f* out);
using AgentSetVector = void (*)(Wrapper self, const Vector3f* value);
using AgentGetFloat = float (*)(Wrapper self);
using AgentSetFloat = void (*)(Wrapper self, float value);
using AgentGetBool = bool (*)(Wrapper self);
using AgentAction = void (*)(Wrapper self);
} // namespace navmesh_bindings
