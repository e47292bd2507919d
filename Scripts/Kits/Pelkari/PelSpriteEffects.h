/*
 * Declares the component that animates a sprite on its events, together with the records that
 * configure it. The data is nested: the component owns one effect record per handled event, and
 * each effect owns a tint record. An event enters through a private forwarder, which drops the
 * sprite argument and calls the public Play method of the same name; that method captures the
 * resting state if needed and hands the matching record to the shared Play. Each field list is
 * used twice, for the declaration here and for the class registration, so a field is added in one
 * place.
 */
#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
// When useCaptured is true, color is ignored; otherwise the tint tweens to color, which starts as
// opaque white.
#define PEL_TINT_TARGET_FIELDS(FIELD)             \
    FIELD(public, bool, useCaptured, false)       \
    FIELD(public, QuarnEngine::Color, color, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))

// The tint an effect tweens to: a colour, or the tint the sprite had when its effects first played.
class PelTintTarget final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelTintTarget, PEL_TINT_TARGET_FIELDS);
    ~PelTintTarget() override;
};

// A new effect is disabled and does nothing, its sound included, until enabled is set. An enabled
// effect with zero offsets and a scale factor of 1 still tweens, back to the captured state; that
// is how an exit effect can undo an enter effect. The one ease and duration apply to all tweens of
// the effect, tint included.
#define PEL_SPRITE_EFFECT_FIELDS(FIELD)                                                          \
    FIELD(public, bool, enabled, false)                                                          \
    FIELD(public, int32_t, ease, 30)                                                             \
    FIELD(public, QuarnEngine::Vector3, positionOffset, )                                        \
    FIELD(public, QuarnEngine::Vector3, rotationOffset, )                                        \
    FIELD(public, QuarnEngine::Vector3, scaleFactor, (QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)))   \
    FIELD(public, float, duration, 1.0f)                                                         \
    FIELD(public, bool, changeTint, false)                                                       \
    FIELD(public, scripting::Ref<PelTintTarget>, tint, scripting::MakeRef<PelTintTarget>())      \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, sound, )                                  \
    FIELD(public, float, volume, 1.0f)

// What one sprite event does: tween the sprite relative to its captured state (offset position and
// angles, scaled scale), optionally its tint, and optionally play a sound.
class PelSpriteEffect final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelSpriteEffect, PEL_SPRITE_EFFECT_FIELDS);
    ~PelSpriteEffect() override;
};

// Each event gets its own record from a separate MakeRef, so changing one effect leaves the others
// as they were. The captured values mean something only while stateCaptured is true; they are
// written together, in CaptureState.
#define PEL_SPRITE_EFFECTS_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<PelSpriteEffect>, hoverEnterEffect, scripting::MakeRef<PelSpriteEffect>()) \
    FIELD(public, scripting::Ref<PelSpriteEffect>, hoverExitEffect, scripting::MakeRef<PelSpriteEffect>())  \
    FIELD(public, scripting::Ref<PelSpriteEffect>, touchEnterEffect, scripting::MakeRef<PelSpriteEffect>()) \
    FIELD(public, scripting::Ref<PelSpriteEffect>, touchExitEffect, scripting::MakeRef<PelSpriteEffect>())  \
    FIELD(public, scripting::Ref<PelSpriteEffect>, focusEffect, scripting::MakeRef<PelSpriteEffect>())      \
    FIELD(public, scripting::Ref<PelSpriteEffect>, focusLostEffect, scripting::MakeRef<PelSpriteEffect>())  \
    FIELD(private, scripting::Ref<PelSprite>, sprite, )                                             \
    FIELD(private, QuarnEngine::Vector3, capturedLocalPosition, )                                   \
    FIELD(private, QuarnEngine::Vector3, capturedLocalEulerAngles, )                                \
    FIELD(private, QuarnEngine::Vector3, capturedLocalScale, )                                      \
    FIELD(private, QuarnEngine::Color, capturedTint, )                                              \
    FIELD(private, bool, stateCaptured, false)

// Animates the sprite on its object when the sprite's hover, touch and focus events fire, relative to
// the state it had when the first of them fired.
class PelSpriteEffects final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSpriteEffects, PEL_SPRITE_EFFECTS_FIELDS);
    PelSpriteEffects();
    ~PelSpriteEffects() override;

    void Start();
    // Drops the reference that Start took to the sprite.
    void OnDestroy() { sprite = nullptr; }
    // The Play methods can also be called directly, without an event. They rely on Start having
    // stored the sprite: the first capture throws when that reference is null.
    void PlayHoverEnter();
    void PlayHoverExit();
    void PlayTouchEnter();
    void PlayTouchExit();
    void PlayFocus();
    void PlayFocusLost();
    void CaptureState();
    // Expects CaptureState to have succeeded before. A null effect throws, while a disabled one
    // returns before any tween or sound starts.
    void Play(const scripting::Ref<PelSpriteEffect>& effect);
    // Turns true at the first successful capture. No method here clears it, so later changes to
    // the transform or tint do not alter the resting state.
    bool IsStateCaptured() const { return stateCaptured; }

private:
    void OnHoverEnter(scripting::Ref<PelSprite>) { PlayHoverEnter(); }
    void OnHoverExit(scripting::Ref<PelSprite>) { PlayHoverExit(); }
    void OnTouchEnter(scripting::Ref<PelSprite>) { PlayTouchEnter(); }
    void OnTouchExit(scripting::Ref<PelSprite>) { PlayTouchExit(); }
    void OnFocus(scripting::Ref<PelSprite>) { PlayFocus(); }
    void OnFocusLost(scripting::Ref<PelSprite>) { PlayFocusLost(); }
};
} // namespace PelLevelManager
