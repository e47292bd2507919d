#pragma once
#include <cstdint>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/ControlFollowerBase.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"

namespace QuarnEngine
{
class CanvasGroup;
class Sprite;
namespace UI
{
class Image;
}
} // namespace QuarnEngine

namespace Ruskel2
{
class ISpriteRegistry;

// Shows a control's state on an image: swaps its sprite, tints and fades it, and offsets, scales and
// turns its transform, blending between states in real time (unaffected by the game's time scale).
// A one-shot state cannot be cut short: requests while it plays wait until it has run its time, and
// the last of them is shown then. An animator on the control's own game object never moves, scales
// or turns it; it only changes sprite, colour and visibility.
//
// States are numbered: 0 is neutralState; a concrete animator adds its own after it. A state number
// outside an animator's range addresses every state in the setters below.
class SpriteStateAnimatorBase : public ControlFollowerBase
{
public:
    explicit SpriteStateAnimatorBase(const scripting::ScriptClass* controlType);
    ~SpriteStateAnimatorBase() override;

    void RestoreInitialTransform();
    // Requesting the current state again restarts it only when it is one-shot or instant; force
    // interrupts a playing one-shot state. The state must not be none.
    void SetState(const scripting::Ref<SpriteAnimatorState>& state, bool instant, bool force);
    // Advances the blend by the kit's clamped real frame time and applies it.
    void UpdateTransition(bool instant);
    // Writes the present look to the image, the canvas group and the transform.
    void ApplyToTarget();
    // stateTime / duration, or 1 once the duration has passed or when it is (nearly) zero.
    float GetStateProgress(float duration) const;

    // The state of the number: neutralState for 0, none outside the animator's range.
    virtual scripting::Ref<SpriteAnimatorState> GetState(int32_t state);
    // How many states the animator has, neutral included.
    virtual int32_t GetStateCount() const { return 1; }

    // A state number outside the range, or one whose state is missing, sets every state.
    void SetStateSprite(int32_t state, const scripting::Ref<QuarnEngine::Sprite>& sprite);
    void SetStateColor(int32_t state, QuarnEngine::Color color);
    // Every state, neutral first.
    void SetAllSprites(const scripting::Ref<QuarnEngine::Sprite>& sprite);
    void SetAllColors(QuarnEngine::Color color);
    // Hands the sprite of every state, none included, to the registry, in state order.
    void CollectSprites(ISpriteRegistry* registry);
    // Replaces the sprite of every state by the registry's answer, in state order.
    void ReplaceSprites(ISpriteRegistry* registry);

    // Configuration
    // Looked up (or added) on this game object on init when not set.
    scripting::Ref<QuarnEngine::UI::Image> targetImage;

    // Run time
    scripting::Ref<QuarnEngine::CanvasGroup> canvasGroup;
    QuarnEngine::Vector3 initialLocalPosition;
    QuarnEngine::Vector3 initialLocalScale{1.0f, 1.0f, 1.0f};
    QuarnEngine::Quaternion initialLocalRotation = QuarnEngine::Quaternion::get_identity();

    // Configuration: state 0.
    scripting::Ref<SpriteAnimatorState> neutralState;

    // Run time
    scripting::Ref<SpriteAnimatorState> currentState;
    // Requested while a one-shot state played.
    scripting::Ref<SpriteAnimatorState> pendingState;
    // Seconds since currentState was entered.
    float stateTime = 0.0f;
    QuarnEngine::Vector2 startOffset;
    QuarnEngine::Vector2 currentOffset;
    QuarnEngine::Vector2 startScale{1.0f, 1.0f};
    QuarnEngine::Vector2 currentScale{1.0f, 1.0f};
    // Degrees.
    float startRotation = 0.0f;
    float currentRotation = 0.0f;
    QuarnEngine::Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    QuarnEngine::Color currentColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Added by a concrete animator that moves or turns the graphic continuously (stick travel, wheel
    // turn), in half-sizes of the control and degrees.
    QuarnEngine::Vector2 extraOffset;
    float extraRotation = 0.0f;

protected:
    void OnInit() override;
    // The state to show: the candidate while it is present and enabled, else neutralState.
    scripting::Ref<SpriteAnimatorState> EnabledOrNeutral(const scripting::Ref<SpriteAnimatorState>& candidate) const;
    // Whether a selection rule may still replace the candidate.
    static bool IsOpen(const scripting::Ref<SpriteAnimatorState>& candidate);
    // Called on init with the image's own sprite, before the neutral look replaces it.
    virtual void AdoptImageSprite(const scripting::Ref<QuarnEngine::Sprite>& imageSprite) {}
    // The common tail of every concrete update.
    void ShowState(const scripting::Ref<SpriteAnimatorState>& candidate, bool instant);
};
} // namespace Ruskel2
