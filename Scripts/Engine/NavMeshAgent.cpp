/*
 * Carries the script calls of a navigation agent to native functions, converting vectors between
 * the script type and the native type on the way. Scalar members and actions call their slot
 * directly, while vector members go through an INTERNAL_ member that works on a reference. The
 * agent's state stays on the native side, so a getter asks for it anew. The registration at the
 * end publishes the public members and marks the binding members private.
 */
#include "Scripts/Engine/NavMeshAgent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/NavMeshAgentBindings.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace agentNatives = navmesh_bindings;

// Each slot joins a native function type to the signature string of a script member. Vector
// members use the INTERNAL_ signatures, where the vector is passed by reference.
struct NavMeshAgentWrapperSlots
{
    detail::WrapperSlot<agentNatives::AgentSetDestination> setDestination{
        "QuarnEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(QuarnEngine.NavMeshAgent,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<agentNatives::AgentGetVector> getDestination{"QuarnEngine.NavMeshAgent::INTERNAL_get_destination(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<agentNatives::AgentGetFloat> getStoppingDistance{"QuarnEngine.NavMeshAgent::get_stoppingDistance()"};
    detail::WrapperSlot<agentNatives::AgentGetVector> getVelocity{"QuarnEngine.NavMeshAgent::INTERNAL_get_velocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<agentNatives::AgentSetVector> setVelocity{"QuarnEngine.NavMeshAgent::INTERNAL_set_velocity(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<agentNatives::AgentGetFloat> getRemainingDistance{"QuarnEngine.NavMeshAgent::get_remainingDistance()"};
    detail::WrapperSlot<agentNatives::AgentGetBool> getPathPending{"QuarnEngine.NavMeshAgent::get_pathPending()"};
    detail::WrapperSlot<agentNatives::AgentAction> stopInternal{"QuarnEngine.NavMeshAgent::StopInternal()"};
    detail::WrapperSlot<agentNatives::AgentAction> resume{"QuarnEngine.NavMeshAgent::Resume()"};
    detail::WrapperSlot<agentNatives::AgentSetFloat> setSpeed{"QuarnEngine.NavMeshAgent::set_speed(System.Single)"};
    detail::WrapperSlot<agentNatives::AgentSetFloat> setAngularSpeed{"QuarnEngine.NavMeshAgent::set_angularSpeed(System.Single)"};
};
NavMeshAgentWrapperSlots g_NavMeshAgentSlots;
} // namespace

bool NavMeshAgent::INTERNAL_CALL_SetDestination(const scripting::Ref<NavMeshAgent>& self, Vector3& target)
{
    // The native function receives a pointer to this converted copy, so the caller's vector is not
    // changed although it comes in as a non-const reference.
    const Vector3f native = detail::AsNative<Vector3f>(target);
    return g_NavMeshAgentSlots.setDestination()(self.Get(), &native);
}

// The binding member is static and takes the agent as a reference, so the object wraps itself in
// one. The target is this method's own copy, which gives the reference parameter something to bind
// to.
bool NavMeshAgent::SetDestination(Vector3 target) { return INTERNAL_CALL_SetDestination(scripting::Ref<NavMeshAgent>(this), target); }

void NavMeshAgent::INTERNAL_get_destination(Vector3& value)
{
    // Starting from zero gives the conversion below a defined value even where the native call
    // writes nothing.
    Vector3f native(0.0f, 0.0f, 0.0f);
    g_NavMeshAgentSlots.getDestination()(this, &native);
    // The result is converted back only after the native call has filled the local.
    value = detail::AsNative<Vector3>(native);
}

Vector3 NavMeshAgent::get_destination()
{
    Vector3 value;
    // Adapts the by-reference binding to a property that returns its value; get_velocity does the
    // same.
    INTERNAL_get_destination(value);
    return value;
}

float NavMeshAgent::get_stoppingDistance() { return g_NavMeshAgentSlots.getStoppingDistance()(this); }

void NavMeshAgent::INTERNAL_get_velocity(Vector3& value)
{
    Vector3f native(0.0f, 0.0f, 0.0f);
    g_NavMeshAgentSlots.getVelocity()(this, &native);
    value = detail::AsNative<Vector3>(native);
}

// Only reads value; the non-const reference matches the Vector3& of the signature string.
void NavMeshAgent::INTERNAL_set_velocity(Vector3& value)
{
    const Vector3f native = detail::AsNative<Vector3f>(value);
    g_NavMeshAgentSlots.setVelocity()(this, &native);
}

Vector3 NavMeshAgent::get_velocity()
{
    Vector3 value;
    INTERNAL_get_velocity(value);
    return value;
}

// The by-value parameter is a named local copy, so it can bind to the non-const reference.
void NavMeshAgent::set_velocity(Vector3 value) { INTERNAL_set_velocity(value); }
float NavMeshAgent::get_remainingDistance() { return g_NavMeshAgentSlots.getRemainingDistance()(this); }
bool NavMeshAgent::get_pathPending() { return g_NavMeshAgentSlots.getPathPending()(this); }
void NavMeshAgent::StopInternal() { g_NavMeshAgentSlots.stopInternal()(this); }
// Stop has no slot of its own: StopInternal is the member tied to the native function, whereas
// Resume calls its slot directly.
void NavMeshAgent::Stop() { StopInternal(); }
void NavMeshAgent::Resume() { g_NavMeshAgentSlots.resume()(this); }
void NavMeshAgent::set_speed(float value) { g_NavMeshAgentSlots.setSpeed()(this, value); }
void NavMeshAgent::set_angularSpeed(float value) { g_NavMeshAgentSlots.setAngularSpeed()(this, value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::NavMeshAgent, "QuarnEngine.dll", "QuarnEngine", "NavMeshAgent")
{
    using QuarnEngine::NavMeshAgent;
    // The speed setters have no getter beside them, so they are registered as methods under their
    // set_ names. The special-name flag is what .NET metadata uses to mark property accessors.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&NavMeshAgent::SetDestination>("SetDestination");
    c.Method<&NavMeshAgent::INTERNAL_CALL_SetDestination>("INTERNAL_CALL_SetDestination", scripting::kMethodPrivate);
    c.Method<&NavMeshAgent::INTERNAL_get_destination>("INTERNAL_get_destination", scripting::kMethodPrivate);
    // With a getter alone, the property is read-only for scripts; velocity below has both
    // accessors.
    c.Property<&NavMeshAgent::get_destination>("destination");
    c.Property<&NavMeshAgent::get_stoppingDistance>("stoppingDistance");
    c.Method<&NavMeshAgent::INTERNAL_get_velocity>("INTERNAL_get_velocity", scripting::kMethodPrivate);
    c.Method<&NavMeshAgent::INTERNAL_set_velocity>("INTERNAL_set_velocity", scripting::kMethodPrivate);
    c.Property<&NavMeshAgent::get_velocity, &NavMeshAgent::set_velocity>("velocity");
    c.Property<&NavMeshAgent::get_remainingDistance>("remainingDistance");
    c.Property<&NavMeshAgent::get_pathPending>("pathPending");
    c.Method<&NavMeshAgent::Stop>("Stop");
    c.Method<&NavMeshAgent::StopInternal>("StopInternal", scripting::kMethodPrivate);
    c.Method<&NavMeshAgent::Resume>("Resume");
    c.Method<&NavMeshAgent::set_speed>("set_speed", kSpecial);
    c.Method<&NavMeshAgent::set_angularSpeed>("set_angularSpeed", kSpecial);
}
