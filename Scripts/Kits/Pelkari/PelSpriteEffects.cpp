/*
 * Turns a sprite's hover, touch and focus events into tweens and sounds. Start subscribes to the
 * sprite's handler slots; when one fires, the matching Play method first makes sure the sprite's
 * resting state is recorded and then plays that event's effect record. Targets are computed from
 * the recorded state, not from where the sprite currently is, so repeated or interrupted events do
 * not add up. The registrations at the end expose the types, their fields and the event methods by
 * name.
 */
#include "Scripts/Kits/Pelkari/PelSpriteEffects.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSpriteListeners.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

PelTintTarget::~PelTintTarget() = default;
PelSpriteEffect::~PelSpriteEffect() = default;
PelSpriteEffects::PelSpriteEffects() = default;
PelSpriteEffects::~PelSpriteEffects() = default;

void PelSpriteEffects::Start()
{
    sprite = GetComponent<PelSprite>();
    if (!Object::OperatorBool(Ref<Object>(sprite)))
    {
        // Nothing is subscribed in this case, so no sprite event reaches this component.
        PelLog::Write(2, PelTexts::kEffectsWithoutSprite, Ref<Object>(this));
        return;
    }
    // Each add combines the new handler with what the slot already reads as, instead of replacing
    // it. The mouse down, mouse up and tap slots are left alone.
    sprite->add_onHoverEnter(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnHoverEnter>(this));
    sprite->add_onHoverExit(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnHoverExit>(this));
    sprite->add_onTouchEnter(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnTouchEnter>(this));
    sprite->add_onTouchExit(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnTouchExit>(this));
    sprite->add_onFocus(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnFocus>(this));
    sprite->add_onFocusLost(PelSpriteEventHandler::Bind<&PelSpriteEffects::OnFocusLost>(this));
}

// Runs before every effect but records only once, at the first event, even if that event's effect
// is disabled. Moves made between Start and that event count as part of the resting state.
void PelSpriteEffects::CaptureState()
{
    if (stateCaptured)
        return;
    Ref<QuarnEngine::Transform> own = get_transform();
    capturedLocalPosition = own->get_localPosition();
    capturedLocalEulerAngles = own->get_localEulerAngles();
    capturedLocalScale = own->get_localScale();
    if (!sprite)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    capturedTint = sprite->tint;
    // Set last: if the null check above throws, the flag stays false and the next event captures
    // again.
    stateCaptured = true;
}

void PelSpriteEffects::Play(const Ref<PelSpriteEffect>& effect)
{
    if (!effect)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (!effect->enabled)
        return;
    // With a captured x of 10 and an offset of 5 the target is 15, even if an earlier tween has
    // the sprite at 12. Scale multiplies per axis: captured 2 with factor 1.5 gives 3.
    sprite->AnimateLocalPosition(effect->ease, capturedLocalPosition + effect->positionOffset, effect->duration);
    sprite->AnimateLocalRotation(effect->ease, capturedLocalEulerAngles + effect->rotationOffset, effect->duration);
    sprite->AnimateLocalScale(effect->ease, Vector3::Scale(capturedLocalScale, effect->scaleFactor), effect->duration);
    if (effect->changeTint)
    {
        // A missing tint record matters only when changeTint is set; the three transform tweens
        // have already been started by then.
        if (!effect->tint)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        sprite->AnimateTint(effect->ease, effect->tint->useCaptured ? capturedTint : effect->tint->color, effect->duration);
    }
    // The clip plays at the main camera's position, not the sprite's. Without a main camera the
    // sound is skipped and the tweens still run.
    if (Object::OperatorBool(effect->sound))
        if (Ref<QuarnEngine::Camera> main = QuarnEngine::Camera::get_main(); Object::OperatorBool(Ref<Object>(main)))
            PelPlayClipAtPosition(effect->sound, main->get_transform()->get_position(), effect->volume);
}

// The capture must come first, because Play builds its targets from the captured fields, which
// hold only their initial values until then.
#define PEL_SPRITE_EFFECTS_PLAY(Name, record) \
    void PelSpriteEffects::Play##Name()       \
    {                                         \
        CaptureState();                       \
        Play(record);                         \
    }
PEL_SPRITE_EFFECTS_PLAY(HoverEnter, hoverEnterEffect)
PEL_SPRITE_EFFECTS_PLAY(HoverExit, hoverExitEffect)
PEL_SPRITE_EFFECTS_PLAY(TouchEnter, touchEnterEffect)
PEL_SPRITE_EFFECTS_PLAY(TouchExit, touchExitEffect)
PEL_SPRITE_EFFECTS_PLAY(Focus, focusEffect)
PEL_SPRITE_EFFECTS_PLAY(FocusLost, focusLostEffect)
#undef PEL_SPRITE_EFFECTS_PLAY
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelTintTarget, PelLevelManager::kPelLibrary, "PelTintTarget", PEL_TINT_TARGET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSpriteEffect, PelLevelManager::kPelLibrary, "PelSpriteEffect", PEL_SPRITE_EFFECT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSpriteEffects, PelLevelManager::kPelLibrary, "PelSpriteEffects", PEL_SPRITE_EFFECTS_FIELDS)
{
    using PelLevelManager::PelSpriteEffects;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Start and OnDestroy are not virtual in this class, so they are registered by name like the
    // event methods. The private forwarders, CaptureState and Play are not registered.
    c.Method<&PelSpriteEffects::Start>("Start");
    c.Method<&PelSpriteEffects::OnDestroy>("OnDestroy");
    c.Method<&PelSpriteEffects::PlayHoverEnter>("PlayHoverEnter");
    c.Method<&PelSpriteEffects::PlayHoverExit>("PlayHoverExit");
    c.Method<&PelSpriteEffects::PlayTouchEnter>("PlayTouchEnter");
    c.Method<&PelSpriteEffects::PlayTouchExit>("PlayTouchExit");
    c.Method<&PelSpriteEffects::PlayFocus>("PlayFocus");
    c.Method<&PelSpriteEffects::PlayFocusLost>("PlayFocusLost");
}
