#pragma once
#include "Runtime/Renderers/IAnimationBinding.h"

// The material references of any renderer: "m_Materials.Array.data[<index>]", reference curves only.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomBindingType = 21;

    float GetFloatValue(const BoundProperty&) const override { return 0.0f; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty& bind, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundProperty& bind) const override;
    bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& outBind) const override;
};

// Shader property values seen by a renderer: "material.<name>" with an optional ".x"/".r"-style
// component. Values go into the renderer's own property block, never into shared materials.
//
// Attribute bits: 31-30 the kind (0 vector component, 1 colour component, 2 float), 29-28 the
// component, 27-0 the name hash in a generic binding and the property id in a bound curve.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomBindingType = 22;
    enum : uint32_t
    {
        kKindVector = 0,
        kKindColor = 1,
        kKindFloat = 2,
    };

    float GetFloatValue(const BoundProperty& bind) const override;
    void SetFloatValue(const BoundProperty& bind, float value) const override;
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundProperty& outBind) const override;

    static uint32_t GetKind(uint32_t attribute) { return attribute >> 30; }
    static uint32_t GetComponent(uint32_t attribute) { return (attribute >> 28) & 3u; }
    static uint32_t GetHashOrID(uint32_t attribute) { return attribute & 0x0FFFFFFFu; }
};

// Made and registered with the animation module (GetIAnimation) when it is present: by the renderer class's
// initialiser, and by the module's start-up when it starts later; null without the module.
void CreateRendererAnimationBindings();
void DestroyRendererAnimationBindings();
const RendererAnimationBinding* GetRendererAnimationBinding();
const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();
