/*
 * Blends an image between the looks given by SpriteAnimatorState objects. ShowState chooses the
 * candidate or the neutral state, SetState makes it current and notes where the blend starts, and
 * UpdateTransition advances the time, computes the current values and has ApplyToTarget write them
 * to the image, canvas group and transform. OnInit has to run first, since it finds the image and
 * records the rest pose that the transform writes build on. On the control's own object only
 * colour and sprite are applied.
 */
#include "Scripts/Kits/TouchControls/SpriteStateAnimatorBase.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/ISpriteRegistry.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Scripts/UI/Image.h"

namespace Ruskel2
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Durations below this count as none: the blend jumps.
constexpr float kMinDuration = 0.00001f;
// The image is drawn only above this alpha.
constexpr float kVisibleAlpha = 0.00001f;

bool AnimatorIsLive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

// White at about a third of full opacity; the other fields keep their defaults, so the state is
// enabled and not a one-shot.
scripting::Ref<SpriteAnimatorState> MakeNeutralState()
{
    scripting::Ref<SpriteAnimatorState> state(new SpriteAnimatorState());
    state->color = Color(1.0f, 1.0f, 1.0f, 0.33f);
    return state;
}

// Share of a channel's blend that is done, from 0 to 1. A factor of 0.5 and a transition of 0.1 s
// make a blend of 0.05 s, so 0.02 s into the state it is 0.4. Durations of almost nothing count as
// done, which also avoids dividing by zero.
float BlendFactor(bool instant, float factor, float transitionDuration, float stateTime)
{
    if (instant)
        return 1.0f;
    const float duration = factor * transitionDuration;
    if (duration < kMinDuration || stateTime > duration)
        return 1.0f;
    return stateTime / duration;
}
} // namespace

SpriteStateAnimatorBase::SpriteStateAnimatorBase(const scripting::ScriptClass* controlType)
    : ControlFollowerBase(controlType), neutralState(MakeNeutralState())
{
}

SpriteStateAnimatorBase::~SpriteStateAnimatorBase() = default;

void SpriteStateAnimatorBase::OnInit()
{
    ControlFollowerBase::OnInit();
    // An image set in data wins, then one found on this object; only without either is one added.
    if (!AnimatorIsLive(targetImage))
    {
        targetImage = GetComponent<QuarnEngine::UI::Image>();
        if (!AnimatorIsLive(targetImage))
        {
            // An image draws through the canvas renderer beside it.
            scripting::Ref<QuarnEngine::GameObject> object = get_gameObject();
            if (!AnimatorIsLive(GetComponent<QuarnEngine::CanvasRenderer>()))
                object->AddComponent<QuarnEngine::CanvasRenderer>();
            targetImage = object->AddComponent<QuarnEngine::UI::Image>();
        }
    }
    // Optional: when there is one, it carries the alpha in place of the image.
    canvasGroup = GetComponent<QuarnEngine::CanvasGroup>();
    if (!AnimatorIsLive(canvasGroup))
        canvasGroup = nullptr;

    scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    // Recorded before SetState below, which already writes the transform. Running OnInit again
    // without RestoreInitialTransform would take a shifted pose as the rest pose.
    initialLocalPosition = transform->get_localPosition();
    initialLocalScale = transform->get_localScale();
    initialLocalRotation = transform->get_localRotation();

    startOffset = currentOffset = extraOffset = Vector2(0.0f, 0.0f);
    startScale = currentScale = Vector2(1.0f, 1.0f);
    startRotation = currentRotation = extraRotation = 0.0f;
    startColor = currentColor = Color(1.0f, 1.0f, 1.0f, 1.0f);

    // Data may have cleared the neutral state; every fallback needs one.
    if (!neutralState)
        neutralState = MakeNeutralState();
    // Has to come before SetState, which ends in SetSprite and would replace the image's own
    // sprite before it was read.
    if (AnimatorIsLive(targetImage))
        AdoptImageSprite(targetImage->GetSprite());
    SetState(neutralState, true, true);
}

// The current blend values stay as they are, so away from the control's object the next
// ApplyToTarget moves the transform again.
void SpriteStateAnimatorBase::RestoreInitialTransform()
{
    scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    transform->set_localPosition(initialLocalPosition);
    transform->set_localScale(initialLocalScale);
    transform->set_localRotation(initialLocalRotation);
}

// Without instant this only sets the start of the blend, and UpdateTransition does the rest. force
// lets a request replace a one-shot that is still running.
void SpriteStateAnimatorBase::SetState(const scripting::Ref<SpriteAnimatorState>& state, bool instant, bool force)
{
    if (!state)
        throw System::ArgumentNullException("state");
    // Callers may ask for the same state again and again; restarting it each time would keep its
    // blend from getting anywhere.
    if (state == currentState && !state->oneShot && !instant)
        return;
    if (currentState && currentState->oneShot && !instant && !force)
    {
        // Only the latest request is kept: if A and then B are asked for during a one-shot, B
        // follows it.
        pendingState = state;
        return;
    }
    currentState = state;
    stateTime = 0.0f;
    if (instant)
    {
        // Start and current values both take the target, so a later UpdateTransition finds nothing
        // left to blend.
        startColor = currentColor = state->color;
        startOffset = currentOffset = state->offset;
        startScale = currentScale = Vector2(state->scale, state->scale);
        startRotation = currentRotation = state->rotation;
        ApplyToTarget();
        return;
    }
    // Blending from what is shown lets a transition be interrupted without a jump. The reset flags
    // start a channel from its rest value instead: offset 0, scale 1, rotation 0. Colour has no
    // such flag.
    startColor = currentColor;
    startOffset = state->resetOffset ? Vector2(0.0f, 0.0f) : currentOffset;
    startScale = state->resetScale ? Vector2(1.0f, 1.0f) : currentScale;
    startRotation = state->resetRotation ? 0.0f : currentRotation;
}

void SpriteStateAnimatorBase::UpdateTransition(bool instant)
{
    if (!currentState)
        return;
    stateTime += Internal::KitMath::GetClampedFrameTime();
    if (currentState->oneShot && stateTime >= currentState->oneShotDuration)
    {
        scripting::Ref<SpriteAnimatorState> next = pendingState ? pendingState : neutralState;
        // Forced, because SetState would otherwise store the request as pending and the one-shot
        // would not end.
        if (next)
            SetState(next, instant, true);
    }
    // Taken after the switch above, so that the new state's values are used from this call on.
    const SpriteAnimatorState& state = *currentState;
    const float duration = state.transitionDuration;

    currentColor = Color::Lerp(startColor, state.color, BlendFactor(instant, state.colorDurationFactor, duration, stateTime));
    // The colour is computed from startColor in each call, so the control's alpha does not
    // compound while a state lasts.
    if (AnimatorIsLive(sourceControl))
        currentColor.a *= sourceControl->GetAlpha();
    // Offset, scale and rotation are skipped here, since they would move the control itself and
    // not just its picture.
    if (IsOnControlObject())
    {
        ApplyToTarget();
        return;
    }
    currentOffset = Vector2::Lerp(startOffset, state.offset, BlendFactor(instant, state.offsetDurationFactor, duration, stateTime));
    currentScale = Vector2::Lerp(startScale, Vector2(state.scale, state.scale),
                                 BlendFactor(instant, state.scaleDurationFactor, duration, stateTime));
    // Takes the shorter way round: from 350 to 10 degrees it passes through 0.
    currentRotation = QuarnEngine::Mathf::LerpAngle(startRotation, state.rotation,
                                                    BlendFactor(instant, state.rotationDurationFactor, duration, stateTime));
    ApplyToTarget();
}

void SpriteStateAnimatorBase::ApplyToTarget()
{
    if (AnimatorIsLive(targetImage))
    {
        // A fully transparent image is disabled rather than drawn.
        const bool visible = currentColor.a > kVisibleAlpha;
        if (targetImage->get_enabled() != visible)
            targetImage->set_enabled(visible);
        Color color = currentColor;
        if (AnimatorIsLive(canvasGroup))
        {
            // The group fades its children along with the image. The image's own alpha then has to
            // be 1, or the two would multiply: 0.33 would show as about 0.11.
            canvasGroup->set_alpha(currentColor.a);
            color.a = 1.0f;
        }
        targetImage->SetColor(color);
        scripting::Ref<QuarnEngine::Sprite> sprite = currentState ? currentState->sprite : nullptr;
        if (!sprite && neutralState)
            sprite = neutralState->sprite;
        targetImage->SetSprite(sprite);
    }
    if (IsOnControlObject())
        return;

    Vector2 size;
    if (AnimatorIsLive(sourceControl))
    {
        const QuarnEngine::Rect rect = sourceControl->GetLocalRect();
        size = Vector2(rect.width, rect.height);
    }
    // Offsets count in half-sizes: on a control of 200 x 100, (0.5, -1) moves the image by (50,
    // -50).
    const Vector2 offset = Vector2::Scale(size * 0.5f, currentOffset + extraOffset);
    scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    // Position, rotation and scale all build on the recorded pose, so repeated calls do not add
    // up.
    transform->set_localPosition(initialLocalPosition + Vector3(offset.x, offset.y, 0.0f));
    // The two rotations turn in opposite senses: a currentRotation of 30 and an extraRotation of
    // 10 give -20 degrees about z.
    transform->set_localRotation(QuarnEngine::Quaternion::Euler(Vector3(0.0f, 0.0f, extraRotation - currentRotation)) *
                                 initialLocalRotation);
    // z keeps its recorded value: a zero z would make the graphic's matrix singular, and every
    // world-to-local conversion below it (the controls' hit tests among them) would fail.
    transform->set_localScale(Vector3(initialLocalScale.x * currentScale.x, initialLocalScale.y * currentScale.y, initialLocalScale.z));
}

// Follows the rule of BlendFactor for a duration chosen by the caller: 0.05 s into a state, a
// duration of 0.2 gives 0.25.
float SpriteStateAnimatorBase::GetStateProgress(float duration) const
{
    if (duration < kMinDuration || duration < stateTime)
        return 1.0f;
    return stateTime / duration;
}

scripting::Ref<SpriteAnimatorState> SpriteStateAnimatorBase::GetState(int32_t state) { return state == 0 ? neutralState : nullptr; }

// An index without a state is not ignored: where GetState gives null, as it does here for -1, the
// sprite goes to all states.
void SpriteStateAnimatorBase::SetStateSprite(int32_t state, const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    scripting::Ref<SpriteAnimatorState> target = GetState(state);
    if (target)
        target->sprite = sprite;
    else
        SetAllSprites(sprite);
}

void SpriteStateAnimatorBase::SetStateColor(int32_t state, Color color)
{
    scripting::Ref<SpriteAnimatorState> target = GetState(state);
    if (target)
        target->color = color;
    else
        SetAllColors(color);
}

// Changes only the state objects; the image shows the new sprite after the next ApplyToTarget.
void SpriteStateAnimatorBase::SetAllSprites(const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    for (int32_t i = 0; i < GetStateCount(); ++i)
        if (scripting::Ref<SpriteAnimatorState> state = GetState(i))
            state->sprite = sprite;
}

// The shown colour follows in the next UpdateTransition, which blends toward it; ApplyToTarget
// alone still uses the old currentColor.
void SpriteStateAnimatorBase::SetAllColors(Color color)
{
    for (int32_t i = 0; i < GetStateCount(); ++i)
        if (scripting::Ref<SpriteAnimatorState> state = GetState(i))
            state->color = color;
}

// Disabled states are included, and an empty sprite is passed on as it is, so the registry has to
// cope with null.
void SpriteStateAnimatorBase::CollectSprites(ISpriteRegistry* registry)
{
    if (!registry)
        throw System::ArgumentNullException("registry");
    for (int32_t i = 0; i < GetStateCount(); ++i)
        if (scripting::Ref<SpriteAnimatorState> state = GetState(i))
            registry->AddSprite(state->sprite);
}

// Visits the same states as CollectSprites and overwrites each sprite with the registry's answer.
void SpriteStateAnimatorBase::ReplaceSprites(ISpriteRegistry* registry)
{
    if (!registry)
        throw System::ArgumentNullException("registry");
    for (int32_t i = 0; i < GetStateCount(); ++i)
        if (scripting::Ref<SpriteAnimatorState> state = GetState(i))
            state->sprite = registry->ReplaceSprite(state->sprite);
}

// True means that the candidate cannot be shown, because there is none or it is disabled.
bool SpriteStateAnimatorBase::IsOpen(const scripting::Ref<SpriteAnimatorState>& candidate) { return !candidate || !candidate->enabled; }

// The neutral state's own enabled flag is not tested, and the result is null when there is no
// neutral state.
scripting::Ref<SpriteAnimatorState> SpriteStateAnimatorBase::EnabledOrNeutral(const scripting::Ref<SpriteAnimatorState>& candidate) const
{
    return IsOpen(candidate) ? neutralState : candidate;
}

// Each call adds a frame's time to the state, so calling it twice in one frame would run the
// blends too fast. UpdateTransition is needed for instant changes too, as SetState alone leaves
// out the control's alpha.
void SpriteStateAnimatorBase::ShowState(const scripting::Ref<SpriteAnimatorState>& candidate, bool instant)
{
    scripting::Ref<SpriteAnimatorState> state = EnabledOrNeutral(candidate);
    if (!state)
        return;
    SetState(state, instant, false);
    UpdateTransition(instant);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::SpriteStateAnimatorBase, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SpriteStateAnimatorBase")
{
    using Ruskel2::SpriteStateAnimatorBase;
    c.Base<Ruskel2::ControlFollowerBase>();
    c.Field("targetImage", &SpriteStateAnimatorBase::targetImage);
    // Data can replace or clear the state made in the constructor, which is why OnInit checks it.
    c.Field("neutralState", &SpriteStateAnimatorBase::neutralState);
    c.Method<&SpriteStateAnimatorBase::RestoreInitialTransform>("RestoreInitialTransform");
    c.Method<&SpriteStateAnimatorBase::SetState>("SetState");
    c.Method<&SpriteStateAnimatorBase::UpdateTransition>("UpdateTransition");
    c.Method<&SpriteStateAnimatorBase::ApplyToTarget>("ApplyToTarget");
    c.Method<&SpriteStateAnimatorBase::GetStateProgress>("GetStateProgress");
    c.Method<&SpriteStateAnimatorBase::GetState>("GetState");
    c.Method<&SpriteStateAnimatorBase::SetStateSprite>("SetStateSprite");
    c.Method<&SpriteStateAnimatorBase::SetStateColor>("SetStateColor");
    c.Method<&SpriteStateAnimatorBase::SetAllSprites>("SetAllSprites");
    c.Method<&SpriteStateAnimatorBase::SetAllColors>("SetAllColors");
}
