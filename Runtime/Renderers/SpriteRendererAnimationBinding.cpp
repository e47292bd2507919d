#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Renderers/SpriteRenderer.h"

namespace
{
SpriteRendererAnimationBinding* g_SpriteRendererAnimationBinding = nullptr;

SpriteRenderer* SpriteBindingRendererOf(const BoundCurve& bind) { return dynamic_cast<SpriteRenderer*>(bind.targetObject); }
}

void CreateSpriteRendererAnimationBinding()
{
    if (GetIAnimation() == nullptr || g_SpriteRendererAnimationBinding != nullptr)
        return;
    g_SpriteRendererAnimationBinding = new SpriteRendererAnimationBinding();
}

void DestroySpriteRendererAnimationBinding()
{
    delete g_SpriteRendererAnimationBinding;
    g_SpriteRendererAnimationBinding = nullptr;
}

const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding() { return g_SpriteRendererAnimationBinding; }

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const
{
    if (!isReferenceCurve || attribute != "m_Sprite")
        return false;
    outBinding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const { return kBindSpriteReference; }

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bind) const
{
    const SpriteRenderer* renderer = SpriteBindingRendererOf(bind);
    return renderer != nullptr ? renderer->GetSpriteRef() : 0;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bind, int32_t instanceID) const
{
    if (SpriteRenderer* renderer = SpriteBindingRendererOf(bind))
        renderer->SetSprite(instanceID);
}
