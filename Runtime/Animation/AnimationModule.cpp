#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

QUARN_IMPLEMENT_MODULE(Animation, &AnimationModule::StartUp, &AnimationModule::CleanUp);

void SkarvelAnimation::RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding)
{
    if (PropertyBindingCache* cache = PropertyBindingCache::Get())
        cache->RegisterCustomBinding(classID, customType, binding);
}

namespace AnimationModule
{
void StartUp()
{
    PropertyBindingCache::Create();
    if (GetIAnimation() == nullptr)
        SetIAnimation(new SkarvelAnimation());
    // The renderer classes were initialised before the modules started: their bindings are made now.
    CreateRendererAnimationBindings();
    CreateSpriteRendererAnimationBinding();
}

void CleanUp()
{
    delete GetIAnimation();
    SetIAnimation(nullptr);
    PropertyBindingCache::Destroy();
}
} // namespace AnimationModule
