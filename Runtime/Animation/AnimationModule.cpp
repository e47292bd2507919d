#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

namespace AnimationModule
{
void StartUp()
{
    PropertyBindingCache::Create();
    // The renderer classes were initialised before the modules started: their bindings are made now.
    CreateRendererAnimationBindings();
    CreateSpriteRendererAnimationBinding();
}

void CleanUp() { PropertyBindingCache::Destroy(); }
} // namespace AnimationModule
