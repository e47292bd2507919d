#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

namespace Ruskel2
{
class SuperTouchZone;

// Shows a super touch zone: pressed, held, long-pressed (each optionally by the one-finger scroll
// direction) and the taps, for any finger count. By default only Pressed is enabled; the gesture
// states are one-shot so that a tap is seen although the finger lifts at once.
class SuperTouchZoneSpriteAnimator : public SpriteStateAnimatorBase
{
public:
    // All addresses every state.
    enum class SuperTouchZoneAnimatorState : int32_t
    {
        Neutral = 0,
        Pressed = 1,
        HoldPress = 2,
        LongPress = 3,
        Tap = 4,
        DoubleTap = 5,
        LongTap = 6,
        HoldPressUp = 7,
        HoldPressRight = 8,
        HoldPressDown = 9,
        HoldPressLeft = 10,
        LongPressUp = 11,
        LongPressRight = 12,
        LongPressDown = 13,
        LongPressLeft = 14,
        All = 15,
    };

    SuperTouchZoneSpriteAnimator();
    ~SuperTouchZoneSpriteAnimator() override;

    using SpriteStateAnimatorBase::SetStateColor;
    using SpriteStateAnimatorBase::SetStateSprite;
    scripting::Ref<SpriteAnimatorState> GetState(int32_t state) override;
    int32_t GetStateCount() const override { return static_cast<int32_t>(SuperTouchZoneAnimatorState::All); }
    scripting::Ref<SpriteAnimatorState> GetState(SuperTouchZoneAnimatorState state) { return GetState(static_cast<int32_t>(state)); }
    void SetStateSprite(SuperTouchZoneAnimatorState state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
    {
        SetStateSprite(static_cast<int32_t>(state), sprite);
    }
    void SetStateColor(SuperTouchZoneAnimatorState state, QuarnEngine::Color color)
    {
        SetStateColor(static_cast<int32_t>(state), color);
    }

    scripting::Ref<SpriteAnimatorState> pressedState;
    scripting::Ref<SpriteAnimatorState> holdPressState;
    scripting::Ref<SpriteAnimatorState> longPressState;
    scripting::Ref<SpriteAnimatorState> tapState;
    scripting::Ref<SpriteAnimatorState> doubleTapState;
    scripting::Ref<SpriteAnimatorState> longTapState;
    scripting::Ref<SpriteAnimatorState> holdPressUpState;
    scripting::Ref<SpriteAnimatorState> holdPressRightState;
    scripting::Ref<SpriteAnimatorState> holdPressDownState;
    scripting::Ref<SpriteAnimatorState> holdPressLeftState;
    scripting::Ref<SpriteAnimatorState> longPressUpState;
    scripting::Ref<SpriteAnimatorState> longPressRightState;
    scripting::Ref<SpriteAnimatorState> longPressDownState;
    scripting::Ref<SpriteAnimatorState> longPressLeftState;

protected:
    void UpdateAnimator(bool instant) override;
};
} // namespace Ruskel2
