/*
 * Exposes a script component's enabled flag to animation as a float property, through one shared
 * binding object that exists between the create and destroy calls.
 */
#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
ScriptBehaviourPropertyBinding* g_ScriptBehaviourPropertyBinding = nullptr;

ScriptBehaviour* BoundScriptBehaviour(const BoundProperty& bind) { return dynamic_cast<ScriptBehaviour*>(bind.target); }
}

void CreateScriptBehaviourPropertyBinding()
{
    // A repeated call keeps the existing binding, so pointers already handed out stay valid.
    if (GetIAnimation() == nullptr || g_ScriptBehaviourPropertyBinding != nullptr)
        return;
    g_ScriptBehaviourPropertyBinding = new ScriptBehaviourPropertyBinding();
}

void DestroyScriptBehaviourPropertyBinding()
{
    delete g_ScriptBehaviourPropertyBinding;
    // Cleared so that the getter returns null and a later create call can make a new binding.
    g_ScriptBehaviourPropertyBinding = nullptr;
}

const ScriptBehaviourPropertyBinding* GetScriptBehaviourPropertyBinding() { return g_ScriptBehaviourPropertyBinding; }

bool ScriptBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const
{
    if (isReferenceCurve || attribute != "m_Enabled")
        return false;
    // Only one attribute is accepted, so a constant is enough to identify it.
    outBinding.attribute = 0;
    return true;
}

int32_t ScriptBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundProperty&) const { return kBindBool; }

float ScriptBehaviourPropertyBinding::GetFloatValue(const BoundProperty& bind) const
{
    const ScriptBehaviour* behaviour = BoundScriptBehaviour(bind);
    // A target that is not a script component reads as 0, just like a disabled one.
    return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

// There is no partial state: 0.5 and -0.5 both enable the component, 0.0005 disables it.
void ScriptBehaviourPropertyBinding::SetFloatValue(const BoundProperty& bind, float value) const
{
    // A curve passing through zero lands near it rather than on it.
    if (ScriptBehaviour* behaviour = BoundScriptBehaviour(bind))
        behaviour->SetEnabled(value > 0.001f || value < -0.001f);
}
