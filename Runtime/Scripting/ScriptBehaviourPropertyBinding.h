#pragma once
#include "Runtime/Renderers/IAnimationBinding.h"

// Lets animation curves switch a script component on and off: the attribute "m_Enabled", value curves
// only, read as 1 or 0 and written as on unless the value is within 0.001 of zero.
class ScriptBehaviourPropertyBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomBindingType = 24;

    float GetFloatValue(const BoundProperty& bind) const override;
    void SetFloatValue(const BoundProperty& bind, float value) const override;
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& outBind) const override;
};

// Made by the script component's class initialiser only when the animation module is present.
void CreateScriptBehaviourPropertyBinding();
void DestroyScriptBehaviourPropertyBinding();
const ScriptBehaviourPropertyBinding* GetScriptBehaviourPropertyBinding();
