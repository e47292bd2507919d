// Native implementations of QuarnEngine.NavMeshAgent: each finds the native agent behind its script object
// and forwards to it; an agent that is not placed answers and reports as the agent says.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Bindings/NavMeshAgentBindings.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Navigation/NavMeshAgent.h"

using namespace navmesh_bindings;

namespace
{
NavMeshAgent& UnwrapNavMeshAgent(Wrapper self)
{
    return static_cast<NavMeshAgent&>(UnwrapNativeOfClass(self, ClassIDs::NavMeshAgent, "NavMeshAgent"));
}

bool NavMeshAgent_SetDestination(Wrapper self, const Vector3f* target) { return UnwrapNavMeshAgent(self).SetDestination(*target); }
void NavMeshAgent_GetDestination(Wrapper self, Vector3f* out) { *out = UnwrapNavMeshAgent(self).GetDestination(); }
float NavMeshAgent_GetStoppingDistance(Wrapper self) { return UnwrapNavMeshAgent(self).GetStoppingDistance(); }
void NavMeshAgent_GetVelocity(Wrapper self, Vector3f* out) { *out = UnwrapNavMeshAgent(self).GetVelocity(); }
void NavMeshAgent_SetVelocity(Wrapper self, const Vector3f* value) { UnwrapNavMeshAgent(self).SetVelocity(*value); }
float NavMeshAgent_GetRemainingDistance(Wrapper self) { return UnwrapNavMeshAgent(self).GetRemainingDistance(); }
bool NavMeshAgent_GetPathPending(Wrapper self) { return UnwrapNavMeshAgent(self).GetPathPending(); }
void NavMeshAgent_StopInternal(Wrapper self) { UnwrapNavMeshAgent(self).Stop(); }
void NavMeshAgent_Resume(Wrapper self) { UnwrapNavMeshAgent(self).Resume(); }
void NavMeshAgent_SetSpeed(Wrapper self, float value) { UnwrapNavMeshAgent(self).SetSpeed(value); }
void NavMeshAgent_SetAngularSpeed(Wrapper self, float value) { UnwrapNavMeshAgent(self).SetAngularSpeed(value); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_NavMeshAgent)
{
    RegisterBinding<AgentSetDestination>("QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination", &NavMeshAgent_SetDestination);
    RegisterBinding<AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_destination", &NavMeshAgent_GetDestination);
    RegisterBinding<AgentGetFloat>("QuarnEngine.NavMeshAgent::get_stoppingDistance", &NavMeshAgent_GetStoppingDistance);
    RegisterBinding<AgentGetVector>("QuarnEngine.NavMeshAgent::INTERNAL_get_velocity", &NavMeshAgent_GetVelocity);
    RegisterBinding<AgentSetVector>("QuarnEngine.NavMeshAgent::INTERNAL_set_velocity", &NavMeshAgent_SetVelocity);
    RegisterBinding<AgentGetFloat>("QuarnEngine.NavMeshAgent::get_remainingDistance", &NavMeshAgent_GetRemainingDistance);
    RegisterBinding<AgentGetBool>("QuarnEngine.NavMeshAgent::get_pathPending", &NavMeshAgent_GetPathPending);
    RegisterBinding<AgentAction>("QuarnEngine.NavMeshAgent::StopInternal", &NavMeshAgent_StopInternal);
    RegisterBinding<AgentAction>("QuarnEngine.NavMeshAgent::Resume", &NavMeshAgent_Resume);
    RegisterBinding<AgentSetFloat>("QuarnEngine.NavMeshAgent::set_speed", &NavMeshAgent_SetSpeed);
    RegisterBinding<AgentSetFloat>("QuarnEngine.NavMeshAgent::set_angularSpeed", &NavMeshAgent_SetAngularSpeed);
}
