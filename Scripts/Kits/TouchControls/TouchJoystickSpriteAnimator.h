#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

namespace Ruskel2
{
// Shows a joystick: pressed, optionally one state per eight-way direction, and optionally the graphic
// moved along the stick and tilted or turned with it.
class TouchJoystickSpriteAnimator : public SpriteStateAnimatorBase
{
public:
    // All addresses every state.
    enum class JoystickAnimatorState : int32_t
    {
        Neutral = 0,
        Pressed = 1,
        Up = 2,
        UpRight = 3,
        Right = 4,
        DownRight = 5,
        Down = 6,
        DownLeft = 7,
        Left = 8,
        UpLeft = 9,
        All = 10,
    };
    // Whether the stick's eight-way direction picks the direction states; both modes other than None
    // do, pressed or not.
    enum class DirectionMode : int32_t
    {
        None = 0,
        EightWay = 1,
        EightWayAlt = 2,
    };
    enum class RotationMode : int32_t
    {
        None = 0,
        // Tilt by maxTiltAngle at full deflection along x, or along y.
        TiltByX = 1,
        TiltByY = 2,
        // Turn to the stick's angle; a stick near the centre keeps the last angle.
        FollowStickAngle = 3,
    };

    TouchJoystickSpriteAnimator();
    ~TouchJoystickSpriteAnimator() override;

    using SpriteStateAnimatorBase::SetStateColor;
    using SpriteStateAnimatorBase::SetStateSprite;
    scripting::Ref<SpriteAnimatorState> GetState(int32_t state) override;
    int32_t GetStateCount() const override { return static_cast<int32_t>(JoystickAnimatorState::All); }
    scripting::Ref<SpriteAnimatorState> GetState(JoystickAnimatorState state) { return GetState(static_cast<int32_t>(state)); }
    void SetStateSprite(JoystickAnimatorState state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
    {
        SetStateSprite(static_cast<int32_t>(state), sprite);
    }
    void SetStateColor(JoystickAnimatorState state, QuarnEngine::Color color) { SetStateColor(static_cast<int32_t>(state), color); }

    scripting::Ref<SpriteAnimatorState> pressedState;
    scripting::Ref<SpriteAnimatorState> upState;
    scripting::Ref<SpriteAnimatorState> upRightState;
    scripting::Ref<SpriteAnimatorState> rightState;
    scripting::Ref<SpriteAnimatorState> downRightState;
    scripting::Ref<SpriteAnimatorState> downState;
    scripting::Ref<SpriteAnimatorState> downLeftState;
    scripting::Ref<SpriteAnimatorState> leftState;
    scripting::Ref<SpriteAnimatorState> upLeftState;

    DirectionMode directionMode = DirectionMode::None;
    bool moveWithStick = false;
    // Stick vector times this is the extra offset, in half-sizes of the control.
    QuarnEngine::Vector2 stickOffsetScale{0.5f, 0.5f};
    // Seconds.
    float stickOffsetSmoothing = 0.1f;
    RotationMode rotationMode = RotationMode::None;
    // Degrees at full deflection.
    float maxTiltAngle = 45.0f;
    // Seconds.
    float rotationSmoothing = 0.01f;
    // Run time: degrees, the last stick angle used while following it.
    float lastStickAngle = 0.0f;

protected:
    void AdoptImageSprite(const scripting::Ref<QuarnEngine::Sprite>& imageSprite) override;
    void UpdateAnimator(bool instant) override;
};
} // namespace Ruskel2
