/*
 * Passes the 3D joint members that scripts use on to native code, then registers both classes with
 * the script runtime. A member fetches its entry point from one table of slots shared by the whole
 * file, keyed by registration string, and calls it with the joint itself as first argument.
 * Nothing about the joint is kept on this side, so a getter asks the native side again on each
 * call. Vectors cross by pointer as their native twin, booleans as 1 or 0.
 */
#include "Scripts/Engine/Joint.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Rigidbody.h"

namespace QuarnEngine
{
namespace
{
namespace pb = physics_bindings;

// Each slot links its signature at the head of the engine-wide list while it is constructed, so a
// walk meets setMaxDistance before setConnectedBody. The strings are lookup keys: one changed
// character makes the call look for another entry.
struct JointWrapperSlots
{
    detail::WrapperSlot<pb::SetWrapper> setConnectedBody{"QuarnEngine.Joint::set_connectedBody(QuarnEngine.Rigidbody)"};
    detail::WrapperSlot<pb::GetVector3> getConnectedAnchor{"QuarnEngine.Joint::INTERNAL_get_connectedAnchor(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetVector3> setConnectedAnchor{"QuarnEngine.Joint::INTERNAL_set_connectedAnchor(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<pb::SetBool> setAutoConfigure{"QuarnEngine.Joint::set_autoConfigureConnectedAnchor(System.Boolean)"};
    detail::WrapperSlot<pb::SetBool> setEnableCollision{"QuarnEngine.Joint::set_enableCollision(System.Boolean)"};
    detail::WrapperSlot<pb::SetFloat> setSpring{"QuarnEngine.SpringJoint::set_spring(System.Single)"};
    detail::WrapperSlot<pb::SetFloat> setDamper{"QuarnEngine.SpringJoint::set_damper(System.Single)"};
    detail::WrapperSlot<pb::SetFloat> setMinDistance{"QuarnEngine.SpringJoint::set_minDistance(System.Single)"};
    detail::WrapperSlot<pb::SetFloat> setMaxDistance{"QuarnEngine.SpringJoint::set_maxDistance(System.Single)"};
};
// The signature list keeps plain pointers into this object, so it has to live at namespace scope.
JointWrapperSlots g_JointSlots;
} // namespace

Joint::~Joint() = default;
SpringJoint::~SpringJoint() = default;

void Joint::set_connectedBody(scripting::Ref<Rigidbody> body) { g_JointSlots.setConnectedBody()(this, body.Get()); }

Vector3 Joint::get_connectedAnchor()
{
    // The native getter fills this twin through its address; the result is then copied out bit for
    // bit.
    Vector3f value{};
    g_JointSlots.getConnectedAnchor()(this, &value);
    return detail::AsNative<Vector3>(value);
}

void Joint::set_connectedAnchor(Vector3 anchor)
{
    // The native setter reads through a pointer, so the converted copy needs a name that lasts
    // until the call returns.
    const Vector3f local = detail::AsNative<Vector3f>(anchor);
    g_JointSlots.setConnectedAnchor()(this, &local);
}

void Joint::set_autoConfigureConnectedAnchor(bool value) { g_JointSlots.setAutoConfigure()(this, value ? 1 : 0); }
void Joint::set_enableCollision(bool value) { g_JointSlots.setEnableCollision()(this, value ? 1 : 0); }

void SpringJoint::set_spring(float value) { g_JointSlots.setSpring()(this, value); }
void SpringJoint::set_damper(float value) { g_JointSlots.setDamper()(this, value); }
// The two distances are forwarded one by one as given; they are not compared with each other here.
void SpringJoint::set_minDistance(float value) { g_JointSlots.setMinDistance()(this, value); }
void SpringJoint::set_maxDistance(float value) { g_JointSlots.setMaxDistance()(this, value); }
} // namespace QuarnEngine

namespace
{
// A setter registered as a plain method has to carry the special-name flag itself to be marked as
// a property accessor.
constexpr uint32_t kJointSetter = scripting::kMethodPublic | scripting::kMethodSpecialName;
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Joint, "QuarnEngine.dll", "QuarnEngine", "Joint")
{
    using QuarnEngine::Joint;
    c.Base<QuarnEngine::Component>();
    c.Method<&Joint::set_connectedBody>("set_connectedBody", kJointSetter);
    // With both accessors present this goes in as a property; the set-only members go in under
    // their accessor names.
    c.Property<&Joint::get_connectedAnchor, &Joint::set_connectedAnchor>("connectedAnchor");
    c.Method<&Joint::set_autoConfigureConnectedAnchor>("set_autoConfigureConnectedAnchor", kJointSetter);
    c.Method<&Joint::set_enableCollision>("set_enableCollision", kJointSetter);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SpringJoint, "QuarnEngine.dll", "QuarnEngine", "SpringJoint")
{
    using QuarnEngine::SpringJoint;
    c.Base<QuarnEngine::Joint>();
    c.Method<&SpringJoint::set_spring>("set_spring", kJointSetter);
    c.Method<&SpringJoint::set_damper>("set_damper", kJointSetter);
    c.Method<&SpringJoint::set_minDistance>("set_minDistance", kJointSetter);
    c.Method<&SpringJoint::set_maxDistance>("set_maxDistance", kJointSetter);
}
