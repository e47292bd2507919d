/*
 * Builds and registers the data object that describes one look of a sprite animator; the
 * constructors set a few fields, leave the others at the header's defaults, and
 * SpriteStateAnimatorBase reads them when it enters and blends a state.
 */
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
// The constructors and the destructor are defined here, where Sprite is a complete type; the
// header only declares it.
SpriteAnimatorState::SpriteAnimatorState() = default;

SpriteAnimatorState::SpriteAnimatorState(const scripting::Ref<QuarnEngine::Sprite>& sprite, QuarnEngine::Color color)
    : sprite(sprite), color(color)
{
}

// For example, (true, true, 1.2f) gives an enlarged one-shot that blends from the rest values and
// holds for the default 0.1 seconds, in white and without a sprite of its own.
SpriteAnimatorState::SpriteAnimatorState(bool enabled, bool resetAndOneShot, float scale)
    : enabled(enabled), scale(scale), resetOffset(resetAndOneShot), resetRotation(resetAndOneShot), resetScale(resetAndOneShot),
      oneShot(resetAndOneShot)
{
}

SpriteAnimatorState::~SpriteAnimatorState() = default;
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::SpriteAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SpriteAnimatorState")
{
    using Ruskel2::SpriteAnimatorState;
    c.Flags(scripting::kClassSerializable);
    // These type lists repeat the C++ signatures, so a changed constructor has to be changed here
    // as well.
    c.Constructor<scripting::Ref<QuarnEngine::Sprite>, QuarnEngine::Color>();
    c.Constructor<bool, bool, float>();
    c.Field("enabled", &SpriteAnimatorState::enabled);
    c.Field("sprite", &SpriteAnimatorState::sprite);
    c.Field("color", &SpriteAnimatorState::color);
    c.Field("scale", &SpriteAnimatorState::scale);
    c.Field("rotation", &SpriteAnimatorState::rotation);
    c.Field("offset", &SpriteAnimatorState::offset);
    c.Field("resetOffset", &SpriteAnimatorState::resetOffset);
    c.Field("resetRotation", &SpriteAnimatorState::resetRotation);
    c.Field("resetScale", &SpriteAnimatorState::resetScale);
    c.Field("oneShot", &SpriteAnimatorState::oneShot);
    c.Field("oneShotDuration", &SpriteAnimatorState::oneShotDuration);
    c.Field("transitionDuration", &SpriteAnimatorState::transitionDuration);
    c.Field("colorDurationFactor", &SpriteAnimatorState::colorDurationFactor);
    c.Field("scaleDurationFactor", &SpriteAnimatorState::scaleDurationFactor);
    c.Field("rotationDurationFactor", &SpriteAnimatorState::rotationDurationFactor);
    c.Field("offsetDurationFactor", &SpriteAnimatorState::offsetDurationFactor);
}
