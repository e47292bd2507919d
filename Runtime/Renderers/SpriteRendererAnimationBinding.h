#pragma once
#include "Runtime/Renderers/IAnimationBinding.h"

// The sprite of a sprite renderer: the attribute "m_Sprite", reference curves only.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomBindingType = 23;

    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bind, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bind) const override;
    bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBind) const override;
};

// Made by the sprite renderer's class initialiser only when the animation module is present.
void CreateSpriteRendererAnimationBinding();
void DestroySpriteRendererAnimationBinding();
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
