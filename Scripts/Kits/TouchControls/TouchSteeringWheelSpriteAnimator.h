#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

namespace Ruskel2
{
// Shows a steering wheel: pressed or not, and turned with the wheel's value (full lock turns it by
// maxWheelAngle; a positive value turns it clockwise on screen).
class TouchSteeringWheelSpriteAnimator : public SpriteStateAnimatorBase
{
public:
    // All addresses every state.
    enum class WheelAnimatorState : int32_t
    {
        Neutral = 0,
        Pressed = 1,
        All = 2,
    };

    TouchSteeringWheelSpriteAnimator();
    ~TouchSteeringWheelSpriteAnimator() override;

    using SpriteStateAnimatorBase::SetStateColor;
    using SpriteStateAnimatorBase::SetStateSprite;
    scripting::Ref<SpriteAnimatorState> GetState(int32_t state) override;
    int32_t GetStateCount() const override { return static_cast<int32_t>(WheelAnimatorState::All); }
    scripting::Ref<SpriteAnimatorState> GetState(WheelAnimatorState state) { return GetState(static_cast<int32_t>(state)); }
    void SetStateSprite(WheelAnimatorState state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
    {
        SetStateSprite(static_cast<int32_t>(state), sprite);
    }
    void SetStateColor(WheelAnimatorState state, QuarnEngine::Color color) { SetStateColor(static_cast<int32_t>(state), color); }

    scripting::Ref<SpriteAnimatorState> pressedState;
    // Degrees at a wheel value of 1.
    float maxWheelAngle = 45.0f;
    // Seconds.
    float rotationSmoothing = 0.1f;

protected:
    void AdoptImageSprite(const scripting::Ref<QuarnEngine::Sprite>& imageSprite) override;
    void UpdateAnimator(bool instant) override;
};
} // namespace Ruskel2
