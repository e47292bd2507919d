#pragma once
#include <cstdint>

#include "Runtime/Core/IAnimation.h"

// The animation module's object behind the engine's IAnimation: custom binders registered through it
// go to the property binding cache.
class SkarvelAnimation final : public IAnimation
{
public:
    void RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding) override;
};

// The module's life, entered in the module list (Runtime/Bindings/StaticModuleList.cpp).
namespace AnimationModule
{
// At engine start: the property binding cache, the IAnimation object, then the renderers' bindings,
// which need both.
void StartUp();
void CleanUp();
} // namespace AnimationModule
