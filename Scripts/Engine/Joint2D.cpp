/*
 * Passes the 2D joint members that scripts use on to native code and registers a chain of three
 * classes, each adding its own members to the one before. A call goes from the script member to
 * its slot in the shared table, and from there to the native entry point, which is looked up on
 * the first use. While none is registered, the call raises System::MissingMethodException instead
 * of doing nothing. The joints store no values of their own here.
 */
#include "Scripts/Engine/Joint2D.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Rigidbody2D.h"

namespace QuarnEngine
{
namespace
{
namespace p2b = physics2d_bindings;

// A registration string names the class that declares the member, not the class of the object: a
// spring joint's connected anchor still goes through the AnchoredJoint2D entries. One table serves
// all three classes, so one slot exists per string.
struct Joint2DWrapperSlots
{
    detail::WrapperSlot<p2b::SetWrapper> setConnectedBody{"QuarnEngine.Joint2D::set_connectedBody(QuarnEngine.Rigidbody2D)"};
    detail::WrapperSlot<p2b::SetBool> setEnableCollision{"QuarnEngine.Joint2D::set_enableCollision(System.Boolean)"};
    detail::WrapperSlot<p2b::GetVector2> getConnectedAnchor{"QuarnEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetVector2> setConnectedAnchor{"QuarnEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetFloat> setDistance{"QuarnEngine.SpringJoint2D::set_distance(System.Single)"};
    detail::WrapperSlot<p2b::SetFloat> setDampingRatio{"QuarnEngine.SpringJoint2D::set_dampingRatio(System.Single)"};
    detail::WrapperSlot<p2b::SetFloat> setFrequency{"QuarnEngine.SpringJoint2D::set_frequency(System.Single)"};
};
// Constructed during start-up, which puts the strings on the signature list before a script makes
// its first call.
Joint2DWrapperSlots g_Joint2DSlots;
} // namespace

Joint2D::~Joint2D() = default;
AnchoredJoint2D::~AnchoredJoint2D() = default;
SpringJoint2D::~SpringJoint2D() = default;

// The raw pointer is taken from the reference for the call; an empty reference crosses as null.
void Joint2D::set_connectedBody(scripting::Ref<Rigidbody2D> body) { g_Joint2DSlots.setConnectedBody()(this, body.Get()); }
void Joint2D::set_enableCollision(bool value) { g_Joint2DSlots.setEnableCollision()(this, value ? 1 : 0); }

Vector2 AnchoredJoint2D::get_connectedAnchor()
{
    Vector2f value{};
    // The value comes back through the pointer argument, not as a return value, hence the local.
    g_Joint2DSlots.getConnectedAnchor()(this, &value);
    return detail::AsNative<Vector2>(value);
}

void AnchoredJoint2D::set_connectedAnchor(Vector2 anchor)
{
    // AsNative refuses to compile if the two vector types ever differ in size.
    const Vector2f local = detail::AsNative<Vector2f>(anchor);
    g_Joint2DSlots.setConnectedAnchor()(this, &local);
}

// The three spring values are independent calls, passed on without clamping.
void SpringJoint2D::set_distance(float distance) { g_Joint2DSlots.setDistance()(this, distance); }
void SpringJoint2D::set_dampingRatio(float ratio) { g_Joint2DSlots.setDampingRatio()(this, ratio); }
void SpringJoint2D::set_frequency(float frequency) { g_Joint2DSlots.setFrequency()(this, frequency); }
} // namespace QuarnEngine

namespace
{
// Marks the set-only members as accessors; connectedAnchor does not need it, being registered as a
// property.
constexpr uint32_t kJoint2DSetter = scripting::kMethodPublic | scripting::kMethodSpecialName;
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Joint2D, "QuarnEngine.dll", "QuarnEngine", "Joint2D")
{
    using QuarnEngine::Joint2D;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&Joint2D::set_connectedBody>("set_connectedBody", kJoint2DSetter);
    c.Method<&Joint2D::set_enableCollision>("set_enableCollision", kJoint2DSetter);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnchoredJoint2D, "QuarnEngine.dll", "QuarnEngine", "AnchoredJoint2D")
{
    using QuarnEngine::AnchoredJoint2D;
    c.Base<QuarnEngine::Joint2D>();
    c.Property<&AnchoredJoint2D::get_connectedAnchor, &AnchoredJoint2D::set_connectedAnchor>("connectedAnchor");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SpringJoint2D, "QuarnEngine.dll", "QuarnEngine", "SpringJoint2D")
{
    using QuarnEngine::SpringJoint2D;
    // The chain given here must match the C++ inheritance, since the inherited setters are
    // registered on the base classes only.
    c.Base<QuarnEngine::AnchoredJoint2D>();
    c.Method<&SpringJoint2D::set_distance>("set_distance", kJoint2DSetter);
    c.Method<&SpringJoint2D::set_dampingRatio>("set_dampingRatio", kJoint2DSetter);
    c.Method<&SpringJoint2D::set_frequency>("set_frequency", kJoint2DSetter);
}
