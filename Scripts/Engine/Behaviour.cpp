/*
 * Carries a behaviour's on/off state between scripts and the native engine without keeping a copy:
 * an accessor fetches its native function from a slot in the shared table and calls it with this
 * object. Flags cross as integers, so the getters compare with 0 and the setter sends 1 or 0.
 */
#include "Scripts/Engine/Behaviour.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/BehaviourBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct BehaviourWrapperSlots
{
    detail::WrapperSlot<behaviour_bindings::GetFlag> getEnabled{"QuarnEngine.Behaviour::get_enabled()"};
    detail::WrapperSlot<behaviour_bindings::SetFlag> setEnabled{"QuarnEngine.Behaviour::set_enabled(System.Boolean)"};
    detail::WrapperSlot<behaviour_bindings::GetFlag> getIsActiveAndEnabled{"QuarnEngine.Behaviour::get_isActiveAndEnabled()"};
};
BehaviourWrapperSlots g_BehaviourSlots;
} // namespace

bool Behaviour::get_enabled()
{
    return g_BehaviourSlots.getEnabled()(this) != 0;
}

void Behaviour::set_enabled(bool enabled)
{
    // The first pair of parentheses yields the native function, the second calls it.
    g_BehaviourSlots.setEnabled()(this, enabled ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return g_BehaviourSlots.getIsActiveAndEnabled()(this) != 0;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Behaviour, "QuarnEngine.dll", "QuarnEngine", "Behaviour")
{
    c.Base<QuarnEngine::Component>();
    c.Property<&QuarnEngine::Behaviour::get_enabled, &QuarnEngine::Behaviour::set_enabled>("enabled");
    c.Property<&QuarnEngine::Behaviour::get_isActiveAndEnabled>("isActiveAndEnabled");
}
