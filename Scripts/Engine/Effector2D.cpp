#include "Scripts/Engine/Effector2D.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace p2b = physics2d_bindings;

struct Effector2DWrapperSlots
{
    detail::WrapperSlot<p2b::GetFloat> getForceMagnitude{"QuarnEngine.PointEffector2D::get_forceMagnitude()"};
    detail::WrapperSlot<p2b::SetFloat> setForceMagnitude{"QuarnEngine.PointEffector2D::set_forceMagnitude(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getForceVariation{"QuarnEngine.PointEffector2D::get_forceVariation()"};
    detail::WrapperSlot<p2b::SetFloat> setForceVariation{"QuarnEngine.PointEffector2D::set_forceVariation(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getDistanceScale{"QuarnEngine.PointEffector2D::get_distanceScale()"};
    detail::WrapperSlot<p2b::SetFloat> setDistanceScale{"QuarnEngine.PointEffector2D::set_distanceScale(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getDrag{"QuarnEngine.PointEffector2D::get_drag()"};
    detail::WrapperSlot<p2b::SetFloat> setDrag{"QuarnEngine.PointEffector2D::set_drag(System.Single)"};
    detail::WrapperSlot<p2b::GetFloat> getAngularDrag{"QuarnEngine.PointEffector2D::get_angularDrag()"};
    detail::WrapperSlot<p2b::SetFloat> setAngularDrag{"QuarnEngine.PointEffector2D::set_angularDrag(System.Single)"};
    detail::WrapperSlot<p2b::GetInt> getForceSource{"QuarnEngine.PointEffector2D::get_forceSource()"};
    detail::WrapperSlot<p2b::SetInt> setForceSource{"QuarnEngine.PointEffector2D::set_forceSource(QuarnEngine.EffectorSelection2D)"};
    detail::WrapperSlot<p2b::GetInt> getForceTarget{"QuarnEngine.PointEffector2D::get_forceTarget()"};
    detail::WrapperSlot<p2b::SetInt> setForceTarget{"QuarnEngine.PointEffector2D::set_forceTarget(QuarnEngine.EffectorSelection2D)"};
    detail::WrapperSlot<p2b::GetInt> getForceMode{"QuarnEngine.PointEffector2D::get_forceMode()"};
    detail::WrapperSlot<p2b::SetInt> setForceMode{"QuarnEngine.PointEffector2D::set_forceMode(QuarnEngine.EffectorForceMode2D)"};
};
Effector2DWrapperSlots g_Effector2DSlots;
} // namespace

Effector2D::~Effector2D() = default;
PointEffector2D::~PointEffector2D() = default;

float PointEffector2D::get_forceMagnitude() { return g_Effector2DSlots.getForceMagnitude()(this); }
void PointEffector2D::set_forceMagnitude(float value) { g_Effector2DSlots.setForceMagnitude()(this, value); }
float PointEffector2D::get_forceVariation() { return g_Effector2DSlots.getForceVariation()(this); }
void PointEffector2D::set_forceVariation(float value) { g_Effector2DSlots.setForceVariation()(this, value); }
float PointEffector2D::get_distanceScale() { return g_Effector2DSlots.getDistanceScale()(this); }
void PointEffector2D::set_distanceScale(float value) { g_Effector2DSlots.setDistanceScale()(this, value); }
float PointEffector2D::get_drag() { return g_Effector2DSlots.getDrag()(this); }
void PointEffector2D::set_drag(float value) { g_Effector2DSlots.setDrag()(this, value); }
float PointEffector2D::get_angularDrag() { return g_Effector2DSlots.getAngularDrag()(this); }
void PointEffector2D::set_angularDrag(float value) { g_Effector2DSlots.setAngularDrag()(this, value); }
EffectorSelection2D PointEffector2D::get_forceSource() { return static_cast<EffectorSelection2D>(g_Effector2DSlots.getForceSource()(this)); }
void PointEffector2D::set_forceSource(EffectorSelection2D value) { g_Effector2DSlots.setForceSource()(this, static_cast<int32_t>(value)); }
EffectorSelection2D PointEffector2D::get_forceTarget() { return static_cast<EffectorSelection2D>(g_Effector2DSlots.getForceTarget()(this)); }
void PointEffector2D::set_forceTarget(EffectorSelection2D value) { g_Effector2DSlots.setForceTarget()(this, static_cast<int32_t>(value)); }
EffectorForceMode2D PointEffector2D::get_forceMode() { return static_cast<EffectorForceMode2D>(g_Effector2DSlots.getForceMode()(this)); }
void PointEffector2D::set_forceMode(EffectorForceMode2D value) { g_Effector2DSlots.setForceMode()(this, static_cast<int32_t>(value)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::EffectorSelection2D, "QuarnEngine.dll", "QuarnEngine", "EffectorSelection2D")
{
    c.Item("Rigidbody", QuarnEngine::EffectorSelection2D::Rigidbody);
    c.Item("Collider", QuarnEngine::EffectorSelection2D::Collider);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::EffectorForceMode2D, "QuarnEngine.dll", "QuarnEngine", "EffectorForceMode2D")
{
    c.Item("Constant", QuarnEngine::EffectorForceMode2D::Constant);
    c.Item("InverseLinear", QuarnEngine::EffectorForceMode2D::InverseLinear);
    c.Item("InverseSquared", QuarnEngine::EffectorForceMode2D::InverseSquared);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Effector2D, "QuarnEngine.dll", "QuarnEngine", "Effector2D")
{
    c.Base<QuarnEngine::Behaviour>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::PointEffector2D, "QuarnEngine.dll", "QuarnEngine", "PointEffector2D")
{
    using QuarnEngine::PointEffector2D;
    c.Base<QuarnEngine::Effector2D>();
    c.Property<&PointEffector2D::get_forceMagnitude, &PointEffector2D::set_forceMagnitude>("forceMagnitude");
    c.Property<&PointEffector2D::get_forceVariation, &PointEffector2D::set_forceVariation>("forceVariation");
    c.Property<&PointEffector2D::get_distanceScale, &PointEffector2D::set_distanceScale>("distanceScale");
    c.Property<&PointEffector2D::get_drag, &PointEffector2D::set_drag>("drag");
    c.Property<&PointEffector2D::get_angularDrag, &PointEffector2D::set_angularDrag>("angularDrag");
    c.Property<&PointEffector2D::get_forceSource, &PointEffector2D::set_forceSource>("forceSource");
    c.Property<&PointEffector2D::get_forceTarget, &PointEffector2D::set_forceTarget>("forceTarget");
    c.Property<&PointEffector2D::get_forceMode, &PointEffector2D::set_forceMode>("forceMode");
}
