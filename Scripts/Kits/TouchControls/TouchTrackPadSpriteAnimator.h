/*
 * Maps a track pad's two visual states onto the numbered states of the sprite animator base; the
 * typed overloads cast the enum and forward to the int32_t versions.
 */
#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

namespace Ruskel2
{
// Shows a track pad: pressed or not.
class TouchTrackPadSpriteAnimator : public SpriteStateAnimatorBase
{
public:
    // All addresses every state.
    enum class TrackPadAnimatorState : int32_t
    {
        Neutral = 0,
        Pressed = 1,
        All = 2,
    };

    TouchTrackPadSpriteAnimator();
    ~TouchTrackPadSpriteAnimator() override;

    using SpriteStateAnimatorBase::SetStateColor;
    using SpriteStateAnimatorBase::SetStateSprite;
    scripting::Ref<SpriteAnimatorState> GetState(int32_t state) override;
    // All doubles as the count, so real states must stay numbered from 0 without gaps and below
    // it.
    int32_t GetStateCount() const override { return static_cast<int32_t>(TrackPadAnimatorState::All); }
    scripting::Ref<SpriteAnimatorState> GetState(TrackPadAnimatorState state) { return GetState(static_cast<int32_t>(state)); }
    // The using declarations above are needed because this overload would otherwise hide the
    // base's int32_t version.
    void SetStateSprite(TrackPadAnimatorState state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
    {
        SetStateSprite(static_cast<int32_t>(state), sprite);
    }
    void SetStateColor(TrackPadAnimatorState state, QuarnEngine::Color color) { SetStateColor(static_cast<int32_t>(state), color); }

    scripting::Ref<SpriteAnimatorState> pressedState;

protected:
    void UpdateAnimator(bool instant) override;
};
} // namespace Ruskel2
