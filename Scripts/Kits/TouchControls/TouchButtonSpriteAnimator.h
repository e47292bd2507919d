#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

namespace Ruskel2
{
// Shows a touch button: pressed, toggled, and toggled while pressed. Only Pressed is enabled by
// default; a disabled state falls back to the next one in the order ToggledPressed, Toggled, Pressed,
// Neutral that applies.
class TouchButtonSpriteAnimator : public SpriteStateAnimatorBase
{
public:
    // All addresses every state.
    enum class ButtonAnimatorState : int32_t
    {
        Neutral = 0,
        Pressed = 1,
        Toggled = 2,
        ToggledPressed = 3,
        All = 4,
    };

    TouchButtonSpriteAnimator();
    ~TouchButtonSpriteAnimator() override;

    using SpriteStateAnimatorBase::SetStateColor;
    using SpriteStateAnimatorBase::SetStateSprite;
    scripting::Ref<SpriteAnimatorState> GetState(int32_t state) override;
    int32_t GetStateCount() const override { return static_cast<int32_t>(ButtonAnimatorState::All); }
    scripting::Ref<SpriteAnimatorState> GetState(ButtonAnimatorState state) { return GetState(static_cast<int32_t>(state)); }
    void SetStateSprite(ButtonAnimatorState state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
    {
        SetStateSprite(static_cast<int32_t>(state), sprite);
    }
    void SetStateColor(ButtonAnimatorState state, QuarnEngine::Color color) { SetStateColor(static_cast<int32_t>(state), color); }

    scripting::Ref<SpriteAnimatorState> pressedState;
    scripting::Ref<SpriteAnimatorState> toggledState;
    scripting::Ref<SpriteAnimatorState> toggledPressedState;

protected:
    void UpdateAnimator(bool instant) override;
};
} // namespace Ruskel2
