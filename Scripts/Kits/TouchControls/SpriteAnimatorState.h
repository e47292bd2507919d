#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Sprite;
}

namespace Ruskel2
{
// One look of a sprite animator: the sprite, tint, scale, rotation and offset shown in a state, and
// how fast the animator blends into it. Every field is configuration edited in data.
class SpriteAnimatorState : public scripting::ScriptObject
{
public:
    SpriteAnimatorState();
    SpriteAnimatorState(const scripting::Ref<QuarnEngine::Sprite>& sprite, QuarnEngine::Color color);
    // resetAndOneShot goes into all of resetOffset, resetRotation, resetScale and oneShot.
    SpriteAnimatorState(bool enabled, bool resetAndOneShot, float scale);
    ~SpriteAnimatorState() override;

    // A disabled state is never selected.
    bool enabled = true;
    // None shows the neutral state's sprite.
    scripting::Ref<QuarnEngine::Sprite> sprite;
    // Its alpha also decides whether the image is drawn at all.
    QuarnEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.0f;
    // Degrees about the view axis.
    float rotation = 0.0f;
    // In half-sizes of the control.
    QuarnEngine::Vector2 offset;
    // On entering, blend that channel from its rest value rather than from what is shown.
    bool resetOffset = false;
    bool resetRotation = false;
    bool resetScale = false;
    // The state stays current for at least oneShotDuration seconds; requests meanwhile wait.
    bool oneShot = false;
    float oneShotDuration = 0.1f;
    // Seconds; each channel's blend lasts its factor times this.
    float transitionDuration = 0.1f;
    float colorDurationFactor = 1.0f;
    float scaleDurationFactor = 1.0f;
    float rotationDurationFactor = 1.0f;
    float offsetDurationFactor = 1.0f;
};
} // namespace Ruskel2
