#pragma once
#include "Runtime/Renderers/IAnimationBinding.h"

// The sprite of a sprite renderer: the attribute "m_Sprite", reference curves only.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomBindingType = 23;

    float GetFloatValue(const BoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty& bind, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundProperty& bind) const override;
    bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& outBind) const override;
};

// Made and registered with the animation module when it is present, as the renderer's bindings are.
void CreateSpriteRendererAnimationBinding();
void DestroySpriteRendererAnimationBinding();
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
