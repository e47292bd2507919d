/*
 * Picks the sprite state that matches a joystick's direction and press, and works out an extra
 * offset and rotation so that the graphic can follow the stick. Each update reads the source
 * joystick's stick state, chooses a candidate state, eases offset and rotation towards their
 * targets and hands the candidate to the base class to show. The offset and rotation carry over
 * between frames, as the easing starts from their last values.
 */
#include "Scripts/Kits/TouchControls/TouchJoystickSpriteAnimator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"

namespace Ruskel2
{
using Internal::KitMath;
using QuarnEngine::Vector2;
using State = scripting::Ref<SpriteAnimatorState>;

namespace
{
// Gives each direction its own state object, so editing one does not change the others.
State JoystickDirectionState(float scale) { return State(new SpriteAnimatorState(false, false, scale)); }
} // namespace

// The base class is told which control type this animator reads. The neutral state is not made
// here, as it belongs to the base.
TouchJoystickSpriteAnimator::TouchJoystickSpriteAnimator()
    : SpriteStateAnimatorBase(scripting::ClassOf<TouchJoystick>()), pressedState(new SpriteAnimatorState(true, false, 1.2f)),
      upState(JoystickDirectionState(1.2f)), upRightState(JoystickDirectionState(1.2f)), rightState(JoystickDirectionState(1.2f)),
      downRightState(JoystickDirectionState(1.2f)), downState(JoystickDirectionState(1.2f)), downLeftState(JoystickDirectionState(1.2f)),
      leftState(JoystickDirectionState(1.2f)), upLeftState(JoystickDirectionState(1.2f))
{
}

TouchJoystickSpriteAnimator::~TouchJoystickSpriteAnimator() = default;

// Any value without a state of its own gives null, and that includes All, so callers have to allow
// for it.
State TouchJoystickSpriteAnimator::GetState(int32_t state)
{
    switch (static_cast<JoystickAnimatorState>(state))
    {
    case JoystickAnimatorState::Neutral: return neutralState;
    case JoystickAnimatorState::Pressed: return pressedState;
    case JoystickAnimatorState::Up: return upState;
    case JoystickAnimatorState::UpRight: return upRightState;
    case JoystickAnimatorState::Right: return rightState;
    case JoystickAnimatorState::DownRight: return downRightState;
    case JoystickAnimatorState::Down: return downState;
    case JoystickAnimatorState::DownLeft: return downLeftState;
    case JoystickAnimatorState::Left: return leftState;
    case JoystickAnimatorState::UpLeft: return upLeftState;
    default: return nullptr;
    }
}

// A neutral sprite that is already set blocks the adoption, so sprites chosen for the states are
// not overwritten.
void TouchJoystickSpriteAnimator::AdoptImageSprite(const scripting::Ref<QuarnEngine::Sprite>& imageSprite)
{
    // A stick drawn by its image alone keeps that drawing in every state.
    if (imageSprite && !(neutralState && neutralState->sprite))
        SetAllSprites(imageSprite);
}

void TouchJoystickSpriteAnimator::UpdateAnimator(bool instant)
{
    // The cast gives null both for a missing source and for a control of another type; either way
    // the graphic stays as it is.
    TouchJoystick* joystick = dynamic_cast<TouchJoystick*>(sourceControl.Get());
    if (!joystick || !targetImage)
        return;
    Internal::StickState* stick = joystick->GetState();
    if (!stick)
        return;
    const bool pressed = joystick->IsPressed();

    State candidate;
    // The two eight-way modes are treated alike here. In the remaining mode the candidate stays
    // null.
    if (directionMode == DirectionMode::EightWay || directionMode == DirectionMode::EightWayAlt)
    {
        const int32_t dir = static_cast<int32_t>(stick->GetDir8());
        // Direction codes and animator states are numbered one apart: code 1 asks for state 2 and
        // code 8 for state 9. Changing the order of either enum breaks this sum. Codes outside 1
        // to 8 choose no direction state.
        if (dir >= 1 && dir <= 8)
            candidate = GetState(dir + 1);
    }
    // The pressed state steps in only where the direction left the candidate open, so a usable
    // direction state wins over the press. With no press the candidate goes on as it is, null
    // included.
    if (IsOpen(candidate) && pressed)
        candidate = pressedState;

    // An animator on the control's own object leaves offset and rotation alone, as moving that
    // object would move the control itself.
    if (!IsOnControlObject())
    {
        const float dt = KitMath::GetClampedFrameTime();
        // The target is the stick vector scaled per axis: (0.5, 1) with a scale of (20, 20) eases
        // towards (10, 20). With the option off the offset drops to zero at once, without easing.
        if (moveWithStick)
            extraOffset = KitMath::SmoothVector(extraOffset, Vector2::Scale(stick->GetVector(), stickOffsetScale), stickOffsetSmoothing,
                                                dt, 0.0001f, KitMath::kStepLimit);
        else
            extraOffset = Vector2(0.0f, 0.0f);

        if (rotationMode != RotationMode::None)
        {
            float target = 0.0f;
            // On release the target is zero and the remembered angle is forgotten, so the graphic
            // eases back upright and the next press does not start from the old angle.
            if (!pressed)
                lastStickAngle = 0.0f;
            else
            {
                // Rectangular and square controls ask the stick state for the square variant of
                // its vector; other shapes pass false.
                const bool square =
                    joystick->shape == TouchControl::ControlShape::Rectangle || joystick->shape == TouchControl::ControlShape::Square;
                const Vector2 u = stick->GetVector(square);
                // The two tilt modes scale one axis: a maxTiltAngle of 30 with x at 0.5 gives a
                // target of -15, and a centred stick gives none.
                if (rotationMode == RotationMode::FollowStickAngle)
                {
                    // The squared limit 0.0001 means a length of 0.01. A vector that short has no
                    // dependable angle, so the last good one is kept and the graphic does not jump
                    // as the finger crosses the centre.
                    if (u.get_sqrMagnitude() > 0.0001f)
                        lastStickAngle = stick->GetAngle();
                    target = -lastStickAngle;
                }
                else if (rotationMode == RotationMode::TiltByX)
                    target = -(maxTiltAngle * u.x);
                else
                    target = -(maxTiltAngle * u.y);
            }
            // Smoothed as an angle and not as a plain number, starting from the rotation of the
            // previous frame.
            extraRotation = KitMath::SmoothAngle(extraRotation, target, rotationSmoothing, dt, 0.0001f, KitMath::kStepLimit);
        }
    }
    // Runs last, once offset and rotation hold this frame's values, and also for an animator on
    // the control's own object.
    ShowState(candidate, instant);
}
} // namespace Ruskel2

// All is registered beside the real states, though GetState has no state object for it.
SCRIPT_REGISTER_CLASS(Ruskel2::TouchJoystickSpriteAnimator::JoystickAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "JoystickAnimatorState")
{
    using S = Ruskel2::TouchJoystickSpriteAnimator::JoystickAnimatorState;
    c.NestedIn<Ruskel2::TouchJoystickSpriteAnimator>();
    c.Item("Neutral", S::Neutral).Item("Pressed", S::Pressed).Item("Up", S::Up).Item("UpRight", S::UpRight).Item("Right", S::Right);
    c.Item("DownRight", S::DownRight).Item("Down", S::Down).Item("DownLeft", S::DownLeft).Item("Left", S::Left);
    c.Item("UpLeft", S::UpLeft).Item("All", S::All);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchJoystickSpriteAnimator::DirectionMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "DirectionMode")
{
    using M = Ruskel2::TouchJoystickSpriteAnimator::DirectionMode;
    c.NestedIn<Ruskel2::TouchJoystickSpriteAnimator>();
    c.Item("None", M::None).Item("EightWay", M::EightWay).Item("EightWayAlt", M::EightWayAlt);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchJoystickSpriteAnimator::RotationMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "RotationMode")
{
    using M = Ruskel2::TouchJoystickSpriteAnimator::RotationMode;
    c.NestedIn<Ruskel2::TouchJoystickSpriteAnimator>();
    c.Item("None", M::None).Item("TiltByX", M::TiltByX).Item("TiltByY", M::TiltByY).Item("FollowStickAngle", M::FollowStickAngle);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchJoystickSpriteAnimator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchJoystickSpriteAnimator")
{
    using Ruskel2::TouchJoystickSpriteAnimator;
    c.Base<Ruskel2::SpriteStateAnimatorBase>();
    // Only the states this class adds are listed; neutralState is not among them.
    c.Field("pressedState", &TouchJoystickSpriteAnimator::pressedState);
    c.Field("upState", &TouchJoystickSpriteAnimator::upState);
    c.Field("upRightState", &TouchJoystickSpriteAnimator::upRightState);
    c.Field("rightState", &TouchJoystickSpriteAnimator::rightState);
    c.Field("downRightState", &TouchJoystickSpriteAnimator::downRightState);
    c.Field("downState", &TouchJoystickSpriteAnimator::downState);
    c.Field("downLeftState", &TouchJoystickSpriteAnimator::downLeftState);
    c.Field("leftState", &TouchJoystickSpriteAnimator::leftState);
    c.Field("upLeftState", &TouchJoystickSpriteAnimator::upLeftState);
    c.Field("directionMode", &TouchJoystickSpriteAnimator::directionMode);
    c.Field("moveWithStick", &TouchJoystickSpriteAnimator::moveWithStick);
    c.Field("stickOffsetScale", &TouchJoystickSpriteAnimator::stickOffsetScale);
    c.Field("stickOffsetSmoothing", &TouchJoystickSpriteAnimator::stickOffsetSmoothing);
    c.Field("rotationMode", &TouchJoystickSpriteAnimator::rotationMode);
    c.Field("maxTiltAngle", &TouchJoystickSpriteAnimator::maxTiltAngle);
    c.Field("rotationSmoothing", &TouchJoystickSpriteAnimator::rotationSmoothing);
    // A running value rather than a setting, yet registered with the same default flags as the
    // settings above.
    c.Field("lastStickAngle", &TouchJoystickSpriteAnimator::lastStickAngle);
}
