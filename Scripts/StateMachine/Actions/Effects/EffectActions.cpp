/*
 * Switches a target on and off by a timer that Tick advances in real or scaled time. When the
 * timer passes its limit, Blink turns to the opposite state and Flicker draws a random one, and
 * both then restart the timer. The target is looked up anew for a switch, so it may change or
 * vanish while the state is active.
 */
#include "Scripts/StateMachine/Actions/Effects/EffectActions.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
void Blink::RestoreDefaults()
{
    gameObject = nullptr;
    timeOff = FsmFloat::FromFloat(0.5f);
    timeOn = FsmFloat::FromFloat(0.5f);
    startOn = FsmBool::FromBool(false);
    rendererOnly = true;
    realTime = false;
}

void Blink::Enter()
{
    startTime = FsmClock::ElapsedRealtime();
    timer = 0.0f;
    SwitchTo(startOn->ReadValue());
}

// A missing target returns before blinkOn and the timer change, so Tick tries the switch again in
// the next frame.
void Blink::SwitchTo(bool state)
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    if (!rendererOnly)
        target->SetActive(state);
    else if (RefreshCache(target))
        GetCachedComponent()->set_enabled(state);
    blinkOn = state;
    startTime = FsmClock::ElapsedRealtime();
    timer = 0.0f;
}

void Blink::Tick()
{
    // Both clocks restart together at a switch, so either way timer means the seconds since the
    // last one.
    if (realTime)
        timer = FsmClock::ElapsedRealtime() - startTime;
    else
        timer += QuarnEngine::Time::get_deltaTime();
    if (blinkOn && timer > timeOn->ReadValue())
        SwitchTo(false);
    // A switch to off just above falls through to the next test with timer at 0, so even a timeOff
    // of 0 lasts until the following tick.
    if (blinkOn)
        return;
    if (timer > timeOff->ReadValue())
        SwitchTo(true);
}

void Flicker::RestoreDefaults()
{
    gameObject = nullptr;
    frequency = FsmFloat::FromFloat(0.1f);
    amountOn = FsmFloat::FromFloat(0.5f);
    rendererOnly = true;
    realTime = false;
}

void Flicker::Enter()
{
    startTime = FsmClock::ElapsedRealtime();
    timer = 0.0f;
}

void Flicker::Tick()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    if (realTime)
        timer = FsmClock::ElapsedRealtime() - startTime;
    else
        timer += QuarnEngine::Time::get_deltaTime();
    // The excess is dropped: with 0.1 and ticks of 0.04 seconds, decisions come every 0.12
    // seconds.
    if (!(timer > frequency->ReadValue()))
        return;
    // Draws are independent, so the same state may come up repeatedly; an amountOn of 0.95 gives
    // on in about 95 of 100.
    const bool on = QuarnEngine::Random::Range(0.0f, 1.0f) < amountOn->ReadValue();
    if (rendererOnly)
    {
        if (RefreshCache(target))
            GetCachedComponent()->set_enabled(on);
    }
    else
    {
        target->SetActive(on);
    }
    startTime = FsmClock::ElapsedRealtime();
    timer = 0.0f;
}
} // namespace Quarn::StateMachine::Actions

FSM_REGISTER_STANDARD_ACTION(Blink, BLINK_FIELDS, Actions::CachedComponentAction<QuarnEngine::Renderer>, FsmActionCategory::Effects,
                             "Turns a Game Object on/off in a regular repeating pattern.")
FSM_REGISTER_STANDARD_ACTION(Flicker, FLICKER_FIELDS, Actions::CachedComponentAction<QuarnEngine::Renderer>, FsmActionCategory::Effects,
                             "Randomly flickers a Game Object on/off.")
