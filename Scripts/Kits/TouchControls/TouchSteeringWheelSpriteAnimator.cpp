/*
 * Picks the pressed look and a rotation for a graphic from the steering wheel it watches. Each
 * update reads the wheel's press flag and value, eases the extra rotation towards the matching
 * angle and hands the chosen state to the base class to show.
 */
#include "Scripts/Kits/TouchControls/TouchSteeringWheelSpriteAnimator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/TouchSteeringWheel.h"

namespace Ruskel2
{
using State = scripting::Ref<SpriteAnimatorState>;

TouchSteeringWheelSpriteAnimator::TouchSteeringWheelSpriteAnimator()
    : SpriteStateAnimatorBase(scripting::ClassOf<TouchSteeringWheel>()), pressedState(new SpriteAnimatorState(true, false, 1.2f))
{
}

TouchSteeringWheelSpriteAnimator::~TouchSteeringWheelSpriteAnimator() = default;

State TouchSteeringWheelSpriteAnimator::GetState(int32_t state)
{
    // Any other number gives null, including All, which names no single state.
    switch (static_cast<WheelAnimatorState>(state))
    {
    case WheelAnimatorState::Neutral: return neutralState;
    case WheelAnimatorState::Pressed: return pressedState;
    default: return nullptr;
    }
}

// One sprite already set in either state is enough to refuse the image's own, so a partly
// configured animator is left as it is.
void TouchSteeringWheelSpriteAnimator::AdoptImageSprite(const scripting::Ref<QuarnEngine::Sprite>& imageSprite)
{
    // A wheel drawn by its image alone keeps that drawing in both states.
    if (imageSprite && !(neutralState && neutralState->sprite) && !(pressedState && pressedState->sprite))
        SetAllSprites(imageSprite);
}

void TouchSteeringWheelSpriteAnimator::UpdateAnimator(bool instant)
{
    // The source is held as a general control, so the cast also covers one that is missing or of
    // another kind; nothing is changed then.
    TouchSteeringWheel* wheel = dynamic_cast<TouchSteeringWheel*>(sourceControl.Get());
    if (!wheel || !targetImage)
        return;
    // A released wheel passes null here, not neutralState.
    const State candidate = wheel->IsPressed() ? pressedState : nullptr;
    // On the control's own object the extra rotation is held at 0. Elsewhere a value of 0.5 with a
    // maximum of 45 aims for -22.5 degrees; the minus makes a positive value turn clockwise.
    if (IsOnControlObject())
        extraRotation = 0.0f;
    else
        extraRotation = Internal::KitMath::SmoothAngle(extraRotation, -(wheel->GetValue() * maxWheelAngle), rotationSmoothing,
                                                       Internal::KitMath::GetClampedFrameTime(), 0.001f, Internal::KitMath::kStepLimit);
    ShowState(candidate, instant);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchSteeringWheelSpriteAnimator::WheelAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "WheelAnimatorState")
{
    using S = Ruskel2::TouchSteeringWheelSpriteAnimator::WheelAnimatorState;
    c.NestedIn<Ruskel2::TouchSteeringWheelSpriteAnimator>();
    c.Item("Neutral", S::Neutral).Item("Pressed", S::Pressed).Item("All", S::All);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchSteeringWheelSpriteAnimator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "TouchSteeringWheelSpriteAnimator")
{
    using Ruskel2::TouchSteeringWheelSpriteAnimator;
    // The neutral state belongs to the base class, so only the pressed one is registered below.
    c.Base<Ruskel2::SpriteStateAnimatorBase>();
    c.Field("pressedState", &TouchSteeringWheelSpriteAnimator::pressedState);
    c.Field("maxWheelAngle", &TouchSteeringWheelSpriteAnimator::maxWheelAngle);
    c.Field("rotationSmoothing", &TouchSteeringWheelSpriteAnimator::rotationSmoothing);
}
