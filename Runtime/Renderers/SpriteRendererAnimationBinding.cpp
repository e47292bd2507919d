/*
 * Lets a reference curve of an animation drive the sprite of a sprite renderer. One binding object
 * is registered with the animation module for the sprite renderer's class; GenerateBinding decides
 * which curves it takes, and the value calls reach the renderer by casting the bound target. The
 * class adds no fields, so the same object can serve all sprite renderers.
 */
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Renderers/SpriteRenderer.h"

namespace
{
SpriteRendererAnimationBinding* g_SpriteRendererAnimationBinding = nullptr;

SpriteRenderer* SpriteBindingRendererOf(const BoundProperty& bind) { return dynamic_cast<SpriteRenderer*>(bind.target); }
}

void CreateSpriteRendererAnimationBinding()
{
    // As the renderer's bindings: made once the animation module is there, registered with every start.
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    if (g_SpriteRendererAnimationBinding == nullptr)
        g_SpriteRendererAnimationBinding = new SpriteRendererAnimationBinding();
    animation->RegisterBinding(ClassIDs::SpriteRenderer, SpriteRendererAnimationBinding::kCustomBindingType,
                               g_SpriteRendererAnimationBinding);
}

void DestroySpriteRendererAnimationBinding()
{
    // Clearing the pointer lets a later create make a new binding; with no binding made, deleting
    // null does nothing.
    delete g_SpriteRendererAnimationBinding;
    g_SpriteRendererAnimationBinding = nullptr;
}

const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding() { return g_SpriteRendererAnimationBinding; }

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const
{
    if (!isReferenceCurve || attribute != "m_Sprite")
        return false;
    // With a single property there is nothing to tell apart, so the identifier is 0 and BindValue
    // ignores the binding it receives.
    outBinding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding&, BoundProperty&) const { return kBindSpriteReference; }

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundProperty& bind) const
{
    // A target that is not a sprite renderer casts to null and reads as reference 0.
    const SpriteRenderer* renderer = SpriteBindingRendererOf(bind);
    return renderer != nullptr ? renderer->GetSpriteRef() : 0;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundProperty& bind, int32_t instanceID) const
{
    if (SpriteRenderer* renderer = SpriteBindingRendererOf(bind))
        renderer->SetSprite(instanceID);
}
