#pragma once
#include "Scripts/Engine/Renderer.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Objects switched on and off over time: in a regular pattern or at random. With rendererOnly only the
// renderer is switched (other components stay active), else the whole object. Both run until their
// state is left, restart their timing on every entry and restore nothing on leaving.
namespace Quarn::StateMachine::Actions
{
#define BLINK_FIELDS(FIELD)                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to blink on/off.")) \
    FIELD(public, scripting::Ref<FsmFloat>, timeOff, , .Attr<FsmFloatRangeAttribute>(0.0f, 5.0f) FSM_TIP("Time to stay off in seconds.")) \
    FIELD(public, scripting::Ref<FsmFloat>, timeOn, , .Attr<FsmFloatRangeAttribute>(0.0f, 5.0f) FSM_TIP("Time to stay on in seconds.")) \
    FIELD(public, scripting::Ref<FsmBool>, startOn, , FSM_TIP("Should the object start in the active/visible state?")) \
    FIELD(public, bool, rendererOnly, true, FSM_TIP("Only effect the renderer, keeping other components active."))    \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

// Starts in startOn, then stays on timeOn seconds and off timeOff seconds, in scaled time unless realTime.
class Blink : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(Blink, BLINK_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void SwitchTo(bool state);
    float startTime = 0.0f;
    float timer = 0.0f;
    bool blinkOn = false;
};

#define FLICKER_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to flicker.")) \
    FIELD(public, scripting::Ref<FsmFloat>, frequency, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f) FSM_TIP("The frequency of the flicker in seconds.")) \
    FIELD(public, scripting::Ref<FsmFloat>, amountOn, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f) FSM_TIP("Amount of time flicker is On (0-1). E.g. Use 0.95 for an occasional flicker.")) \
    FIELD(public, bool, rendererOnly, true, FSM_TIP("Only effect the renderer, leaving other components active."))    \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore time scale. Useful if flickering UI when the game is paused."))

// Once per frequency seconds decides at random, on with the chance amountOn.
class Flicker : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(Flicker, FLICKER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    float startTime = 0.0f;
    float timer = 0.0f;
};
} // namespace Quarn::StateMachine::Actions
