/*
 * Turns one frame's key presses, analog values, pointer deltas and scroll steps into the value,
 * raw value and button of a named axis. Writers and ReadKeys only collect into shared contribution
 * fields; Update then moves the digital ramp, merges it with the analog input, runs the routine
 * for the axis kind, presses the emulated keys and empties the collection. What is written after
 * Update therefore counts for the next frame. The ramp, smoothing velocities, pulse queue and
 * repeat timer carry over between frames until ResetState clears them.
 */
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/FixedStepTicker.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
namespace
{
constexpr int32_t kRigAxisKeysPerList = 4;
constexpr float kRigAxisMaxSmoothingSpeed = 10000000.0f;

// The kept value of a source in the frame's contribution arrays; -1 for sources that are not kept there.
int RigAxisSlotOf(AxisSource source)
{
    // Update reads slot 0 and UpdateDelta slots 1 to 3 by literal index, and the contribution
    // arrays have exactly 4 entries, so these numbers must change together.
    switch (source)
    {
    case AxisSource::Analog: return 0;
    case AxisSource::MouseDelta: return 1;
    case AxisSource::TouchDelta: return 2;
    case AxisSource::NormalizedDelta: return 3;
    default: return -1;
    }
}

// Saturating, so that a flood of scroll pulses cannot overflow.
int32_t RigAxisSaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Returns the next value on the way from current to target; the caller keeps one velocity for each
// smoothed quantity. With smoothing off (under 0.001 s) or the gap within snap, it lands exactly
// on the target and zeroes the velocity, so the next move starts from rest.
float RigAxisSmooth(float& velocity, float current, float target, float smoothingTime, float ut, float snap)
{
    if (smoothingTime < 0.001f || std::fabs(target - current) <= snap)
    {
        velocity = 0.0f;
        return target;
    }
    return QuarnEngine::Mathf::DampTowards(current, target, velocity, smoothingTime, kRigAxisMaxSmoothingSpeed, ut);
}

bool RigAxisAnyKeyDown(const scripting::Ref<scripting::Array<int32_t>>& keys)
{
    if (!keys)
        return false;
    for (int32_t key : *keys)
        if (InputRig::GetEngineKey(key))
            return true;
    return false;
}

bool RigAxisListHas(const scripting::Ref<scripting::Array<int32_t>>& keys, int32_t key)
{
    return keys && std::find(keys->begin(), keys->end(), key) != keys->end();
}
} // namespace

RigAxis::RigAxis()
    : name(Texts::kDefaultAxisName), positiveKeys(scripting::Array<int32_t>::New(kRigAxisKeysPerList)),
      negativeKeys(scripting::Array<int32_t>::New(kRigAxisKeysPerList))
{
}

namespace
{
// Sets only the name, the kind and the first key of each list; everything else keeps its field
// default. The digital and one-way factories pass 0 as the negative key.
scripting::Ref<RigAxis> RigAxisMake(const std::string& name, AxisKind kind, int32_t positiveKey, int32_t negativeKey)
{
    scripting::Ref<RigAxis> axis = scripting::MakeRef<RigAxis>();
    axis->name = name;
    axis->kind = kind;
    (*axis->positiveKeys)[0] = positiveKey;
    (*axis->negativeKeys)[0] = negativeKey;
    return axis;
}
} // namespace

scripting::Ref<RigAxis> RigAxis::CreateDigital(const std::string& name, int32_t key) { return RigAxisMake(name, AxisKind::Digital, key, 0); }
scripting::Ref<RigAxis> RigAxis::CreateAnalogOneWay(const std::string& name, int32_t key)
{
    return RigAxisMake(name, AxisKind::AnalogOneWay, key, 0);
}
scripting::Ref<RigAxis> RigAxis::CreateAnalog(const std::string& name, int32_t positiveKey, int32_t negativeKey)
{
    return RigAxisMake(name, AxisKind::Analog, positiveKey, negativeKey);
}
scripting::Ref<RigAxis> RigAxis::CreateScroll(const std::string& name, int32_t positiveKey, int32_t negativeKey)
{
    return RigAxisMake(name, AxisKind::Scroll, positiveKey, negativeKey);
}
scripting::Ref<RigAxis> RigAxis::CreateDelta(const std::string& name, int32_t positiveKey, int32_t negativeKey)
{
    return RigAxisMake(name, AxisKind::Delta, positiveKey, negativeKey);
}

void RigAxis::SetAnalog(AxisSource source, float value)
{
    // NaN would poison every later frame of the axis; it counts as no input.
    if (std::isnan(value))
        return;
    if (source == AxisSource::Digital)
    {
        // Exactly 0.5 or -0.5 presses nothing; 0.6 presses the positive side and -0.6 the negative
        // one.
        if (value > 0.5f)
            positivePressed = true;
        else if (value < -0.5f)
            negativePressed = true;
        return;
    }
    if (source == AxisSource::ScrollSteps)
    {
        AddScrollSteps(KitMath::RoundToSteps(value));
        return;
    }
    const int slot = RigAxisSlotOf(source);
    if (slot < 0)
        return;
    // Only the strongest value in each direction is kept, so the order of the writers does not
    // matter. Writes of 0.8, 0.3 and -0.5 leave a maximum of 0.8 and a minimum of -0.5, which the
    // update adds up to 0.3.
    sourceMax[slot] = std::max(sourceMax[slot], value);
    sourceMin[slot] = std::min(sourceMin[slot], value);
}

void RigAxis::SetAnalogValue(float value) { SetAnalog(AxisSource::Analog, value); }
// Two calls in one frame do not sum: 3 and then 5 leaves 5, because SetAnalog keeps extremes. The
// same holds for the touch and normalized variants.
void RigAxis::AddMouseDelta(float value) { SetAnalog(AxisSource::MouseDelta, value); }
void RigAxis::AddTouchDelta(float value) { SetAnalog(AxisSource::TouchDelta, value); }
void RigAxis::AddNormalizedDelta(float value) { SetAnalog(AxisSource::NormalizedDelta, value); }
void RigAxis::AddScrollSteps(int32_t steps) { scrollSteps = KitMath::MergeDelta(scrollSteps, steps); }

void RigAxis::SetDigital(bool positive)
{
    if (positive)
        positivePressed = true;
    else
        negativePressed = true;
}

float RigAxis::GetValue() const { return kind == AxisKind::Scroll ? value : value * scale; }
float RigAxis::GetRawValue() const { return kind == AxisKind::Scroll ? rawValue : rawValue * scale; }

bool RigAxis::IsDriven() const
{
    if (positivePressed || negativePressed || scrollSteps != 0)
        return true;
    // The extremes are tested separately, since 0.5 and -0.5 would sum to zero although the axis
    // is being driven.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(sourceMax[i]) > 0.001f || std::fabs(sourceMin[i]) > 0.001f)
            return true;
    return false;
}

bool RigAxis::IsBipolar() const { return kind == AxisKind::Analog || kind == AxisKind::Scroll || kind == AxisKind::Delta; }

bool RigAxis::EmitsKey(int32_t key) const
{
    if (emitKeysFromKeyLists)
        return RigAxisListHas(positiveKeys, key) || (IsBipolar() && RigAxisListHas(negativeKeys, key));
    return key == positiveEmulatedKey || (IsBipolar() && key == negativeEmulatedKey);
}

// One bit per AxisSource value: 63 sets bits 0 to 5, so a Delta axis takes every source, while 35
// is 1 + 2 + 32, that is Digital, Analog and ScrollSteps. A new source means changing these masks
// and the limit of 6 in SupportsSource.
int32_t RigAxis::GetSupportedSourceMask() const { return kind == AxisKind::Delta ? 63 : 35; }

bool RigAxis::SupportsSource(AxisSource source) const
{
    const int32_t bit = static_cast<int32_t>(source);
    return bit >= 0 && bit < 6 && (GetSupportedSourceMask() & (1 << bit)) != 0;
}

void RigAxis::ReadKeys()
{
    if (RigAxisAnyKeyDown(positiveKeys))
        positivePressed = true;
    if (RigAxisAnyKeyDown(negativeKeys))
        negativePressed = true;
}

void RigAxis::Update(InputRig* rig)
{
    const float ut = KitMath::GetFrameTime();
    // The scroll decay and the repeat timer use this capped time, so a long stall advances them by
    // half a second at most.
    const float dt = std::min(ut, 0.5f);

    prevStepTotal = stepTotal;
    // Saved before the kind's routine overwrites it; GetButtonDown and GetButtonUp compare the
    // two.
    prevButton = button;

    const float analogSum = sourceMax[0] + sourceMin[0];
    analogNegative = analogSum < -analogToDigitalThreshold;
    analogPositive = analogSum > analogToDigitalThreshold;

    // Both sides held cancel to a target of 0 but still ramp with the press time; the release time
    // applies only when neither is held.
    const float target = (positivePressed ? 1.0f : 0.0f) - (negativePressed ? 1.0f : 0.0f);
    const float time = (!positivePressed && !negativePressed) ? digitalReleaseTime : digitalPressTime;
    // A ramp on the opposite side drops to 0 first: at 0.6 with the negative side pressed, it goes
    // on from 0 instead of travelling back through the positive values.
    if (snapOnReverse && std::fabs(target) > 0.1f && ((target >= 0.0f) != (digitalValue >= 0.0f)))
        digitalValue = 0.0f;
    // The ramp moves by ut / time, so going from 0 to 1 takes digitalPressTime: at 0.25 s and
    // frames of 0.05 s, five steps of 0.2. This test also keeps a time near zero out of the
    // division.
    if (time <= ut || time < 0.001f || std::fabs(digitalValue - target) <= 0.01f)
        digitalValue = target;
    else
        digitalValue = QuarnEngine::Mathf::MoveTowards(digitalValue, target, ut / time);

    const float combined = std::clamp(KitMath::MergeDelta(analogSum, digitalValue), -1.0f, 1.0f);

    switch (kind)
    {
    case AxisKind::AnalogOneWay:
    case AxisKind::Analog: UpdateAnalog(combined, ut, dt); break;
    case AxisKind::Digital: UpdateDigital(); break;
    case AxisKind::Scroll: UpdateScroll(dt); break;
    case AxisKind::Delta:
        // Only this kind needs a rig, as its unit scales and step ticker come from there; the
        // others accept null and then emit no keys.
        if (rig == nullptr)
            throw System::NullReferenceException("");
        UpdateDelta(*rig, combined, ut);
        break;
    }

    // Placed after the kind's routine to override its outputs; clearing prevButton too prevents a
    // GetButtonUp edge. The flag drops once nothing is held, or after a single frame for Delta,
    // and that frame still reads zero.
    if (ignoreUntilReleased)
    {
        value = rawValue = valueVelocity = rawVelocity = digitalValue = 0.0f;
        button = prevButton = false;
        if (kind == AxisKind::Delta || (!positivePressed && !negativePressed && !analogNegative && !analogPositive && scrollSteps == 0))
            ignoreUntilReleased = false;
    }

    // The order matters: UpdateDigital may have set a pressed flag for a scroll pulse, and
    // EmitKeys must see it before ClearContributions removes it.
    EmitKeys(rig);
    ClearContributions();
}

void RigAxis::UpdateAnalog(float combined, float ut, float dt)
{
    // The accumulator drains by one unit per second before new steps are added, so fresh steps are
    // not drained in the frame they arrive. With the default scrollStepToAnalog of 0.1, three
    // steps add 0.3 and hold the target at full deflection for about 0.3 s.
    scrollAccumulator = QuarnEngine::Mathf::MoveTowards(scrollAccumulator, 0.0f, dt);
    scrollAccumulator += static_cast<float>(scrollSteps) * scrollStepToAnalog;
    const float smoothTarget = scrollAccumulator > 0.0f ? 1.0f : (scrollAccumulator < 0.0f ? -1.0f : 0.0f);
    // The share of the gap covered per frame is capped at 0.75, so a long frame cannot overshoot.
    // A frame of 0.01 s against a smoothing time of 0.05 covers a fifth of it.
    if (scrollSmoothingTime < 0.001f || std::fabs(smoothTarget - scrollSmoothed) <= 0.001f)
        scrollSmoothed = smoothTarget;
    else
        scrollSmoothed += (smoothTarget - scrollSmoothed) * std::min(0.75f, dt / scrollSmoothingTime);
    if (scrollAccumulator != 0.0f || scrollSmoothed != 0.0f)
        combined = KitMath::MergeDelta(combined, scrollSmoothed);

    // Taken from the inputs and not from the smoothed value, so the button reacts at once while
    // value may still be ramping.
    button = positivePressed || negativePressed || analogNegative || analogPositive || scrollAccumulator != 0.0f;
    if (kind == AxisKind::AnalogOneWay && combined < 0.0f)
        combined = 0.0f;
    rawValue = RigAxisSmooth(rawVelocity, rawValue, combined, rawSmoothingTime, ut, 0.001f);
    value = RigAxisSmooth(valueVelocity, value, combined, smoothingTime, ut, 0.001f);
}

void RigAxis::UpdateDigital()
{
    // Scroll steps are queued and played as separate presses, one frame on and one frame off, so
    // that each can give its own GetButtonDown edge. Three steps with no other input take five
    // frames: on, off, on, off, on.
    pendingPulses = RigAxisSaturatingAdd(pendingPulses, scrollSteps);
    if (pulseOn)
        pulseOn = false;
    else if (pendingPulses != 0)
    {
        pulseOn = true;
        if (pendingPulses > 0)
        {
            positivePressed = true;
            --pendingPulses;
        }
        else
        {
            negativePressed = true;
            ++pendingPulses;
        }
    }
    button = positivePressed || negativePressed || analogNegative || analogPositive;
    value = rawValue = button ? 1.0f : 0.0f;
}

void RigAxis::UpdateScroll(float dt)
{
    const bool positiveHeld = positivePressed || analogPositive;
    const bool negativeHeld = negativePressed || analogNegative;
    const int32_t direction = (positiveHeld ? 1 : 0) - (negativeHeld ? 1 : 0);
    if (scrollSteps == 0 && positiveHeld == heldPositive && negativeHeld == heldNegative)
    {
        if (direction != 0 && scrollRepeat)
        {
            repeatTimer += dt;
            // With the defaults, a held side steps at once, again just after 1 s and then about
            // every 0.5 s. The timer restarts from 0, so a frame adds one repeat at most.
            if (repeatTimer > (firstRepeatPending ? scrollRepeatDelay : scrollRepeatInterval))
            {
                firstRepeatPending = false;
                repeatTimer = 0.0f;
                scrollSteps = KitMath::MergeDelta(scrollSteps, direction);
            }
        }
    }
    else
    {
        firstRepeatPending = true;
        repeatTimer = 0.0f;
        // A press steps at once only if neither side was held in the frame before; switching
        // straight from one side to the other just restarts the delay.
        if (direction != 0 && !heldPositive && !heldNegative)
            scrollSteps = KitMath::MergeDelta(scrollSteps, direction);
    }
    heldPositive = positiveHeld;
    heldNegative = negativeHeld;
    stepTotal = RigAxisSaturatingAdd(stepTotal, scrollSteps);
    value = rawValue = static_cast<float>(scrollSteps);
    button = scrollSteps != 0;
}

void RigAxis::UpdateDelta(InputRig& rig, float combined, float ut)
{
    const InputRig::DeltaScales& scales = rig.GetDeltaScales();
    float touch = sourceMax[2] + sourceMin[2];
    float mouse = sourceMax[1] + sourceMin[1];
    float normalized = sourceMax[3] + sourceMin[3];
    float scroll = static_cast<float>(scrollSteps);
    float analogFactor = scales.analogToPixels;
    switch (deltaMode)
    {
    case DeltaMode::Normalized:
        touch *= scales.pixelsToNormalized;
        mouse *= scales.mouseToNormalized;
        scroll *= scales.scrollToNormalized;
        analogFactor = scales.analogToNormalized;
        break;
    case DeltaMode::MouseUnits:
        touch *= scales.pixelsToMouse;
        normalized *= rig.mouseDeltaRange;
        scroll *= scales.scrollToMouse;
        analogFactor = scales.analogToMouse;
        break;
    default:
        normalized *= rig.mouseDeltaRange;
        scroll *= scales.scrollToMouse;
        break;
    }
    float delta = KitMath::MergeDelta(touch, mouse);
    delta = KitMath::MergeDelta(delta, normalized);
    delta = KitMath::MergeDelta(delta, scroll);
    const FixedStepTicker& ticker = rig.GetTicker();
    const float perStep = combined * ticker.GetStepInterval() * analogFactor;
    for (int32_t i = 0; i < ticker.GetStepsThisUpdate(); ++i)
        delta = KitMath::MergeDelta(delta, perStep);

    // Smoothing works on the running position, and the output is how far the smoothed position
    // moved this frame. A movement of 10 may come out as 4, 3, 2 and 1, but it still adds up to
    // 10.
    deltaPosition += delta;
    prevDeltaSmoothed = deltaSmoothed;
    prevDeltaRawSmoothed = deltaRawSmoothed;
    deltaSmoothed = RigAxisSmooth(valueVelocity, deltaSmoothed, deltaPosition, smoothingTime, ut, 0.00001f);
    deltaRawSmoothed = RigAxisSmooth(rawVelocity, deltaRawSmoothed, deltaPosition, rawSmoothingTime, ut, 0.00001f);
    value = deltaSmoothed - prevDeltaSmoothed;
    rawValue = deltaRawSmoothed - prevDeltaRawSmoothed;
}

int32_t RigAxis::FirstKey(const scripting::Ref<scripting::Array<int32_t>>& keys) const
{
    return keys && keys->Length() > 0 ? (*keys)[0] : 0;
}

void RigAxis::EmitKeys(InputRig* rig)
{
    if (rig == nullptr)
        return;
    if (analogNegative || negativePressed)
        rig->PressKey(emitKeysFromKeyLists ? FirstKey(negativeKeys) : negativeEmulatedKey);
    if (analogPositive || positivePressed)
        rig->PressKey(emitKeysFromKeyLists ? FirstKey(positiveKeys) : positiveEmulatedKey);
}

void RigAxis::ClearContributions()
{
    positivePressed = negativePressed = false;
    scrollSteps = 0;
    std::fill(std::begin(sourceMax), std::end(sourceMax), 0.0f);
    std::fill(std::begin(sourceMin), std::end(sourceMin), 0.0f);
}

// Keeps the configuration, the step totals and ignoreUntilReleased, so an axis told to wait for a
// release still waits after a reset.
void RigAxis::ResetState()
{
    value = rawValue = valueVelocity = rawVelocity = 0.0f;
    // The button state and the digital ramp go too, though a reset of values alone would keep them:
    // a disabled rig updates no axis, so a button held when it was disabled would read held for as
    // long as it stays disabled, and a kept ramp would put a released axis back near 1 in the first
    // frame after the reset that cleared its value.
    button = prevButton = false;
    digitalValue = 0.0f;
    analogNegative = analogPositive = false;
    heldPositive = heldNegative = false;
    repeatTimer = 0.0f;
    firstRepeatPending = true;
    scrollAccumulator = scrollSmoothed = 0.0f;
    pendingPulses = 0;
    pulseOn = false;
    // The position and its smoothed copies must return to 0 together; a leftover gap between them
    // would be reported as movement in the next frames.
    deltaPosition = deltaSmoothed = deltaRawSmoothed = prevDeltaSmoothed = prevDeltaRawSmoothed = 0.0f;
    ClearContributions();
}

scripting::Ref<RigAxis> RigAxisCollection::Add(const std::string& name, AxisKind kind)
{
    // An existing axis comes back unchanged, even if its kind differs from the one asked for.
    // Append makes no such name check.
    if (scripting::Ref<RigAxis> existing = Find(name))
        return existing;
    scripting::Ref<RigAxis> axis = scripting::MakeRef<RigAxis>();
    axis->name = name;
    axis->kind = kind;
    list->Add(axis);
    return axis;
}

void RigAxisCollection::ReadKeysAll()
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if (scripting::Ref<RigAxis> axis = (*list)[i])
            axis->ReadKeys();
}

void RigAxisCollection::IgnoreAllUntilReleased()
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if (scripting::Ref<RigAxis> axis = (*list)[i])
            axis->IgnoreUntilReleased();
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AxisKind, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AxisKind")
{
    using Ruskel2::Internal::AxisKind;
    c.Item("AnalogOneWay", AxisKind::AnalogOneWay).Item("Analog", AxisKind::Analog).Item("Digital", AxisKind::Digital);
    c.Item("Scroll", AxisKind::Scroll).Item("Delta", AxisKind::Delta);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DeltaMode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "DeltaMode")
{
    using Ruskel2::Internal::DeltaMode;
    c.Item("Normalized", DeltaMode::Normalized).Item("MouseUnits", DeltaMode::MouseUnits).Item("Pixels", DeltaMode::Pixels);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AxisSource, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AxisSource")
{
    using Ruskel2::Internal::AxisSource;
    c.Item("Digital", AxisSource::Digital).Item("Analog", AxisSource::Analog).Item("MouseDelta", AxisSource::MouseDelta);
    c.Item("TouchDelta", AxisSource::TouchDelta).Item("NormalizedDelta", AxisSource::NormalizedDelta);
    c.Item("ScrollSteps", AxisSource::ScrollSteps);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::RigAxis, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "RigAxis")
{
    using Ruskel2::Internal::RigAxis;
    c.Flags(scripting::kClassSerializable);
    c.Field("name", &RigAxis::name);
    c.Field("kind", &RigAxis::kind);
    c.Field("deltaMode", &RigAxis::deltaMode);
    c.Field("snapOnReverse", &RigAxis::snapOnReverse);
    c.Field("scale", &RigAxis::scale);
    c.Field("emitKeysFromKeyLists", &RigAxis::emitKeysFromKeyLists);
    c.Field("positiveEmulatedKey", &RigAxis::positiveEmulatedKey);
    c.Field("negativeEmulatedKey", &RigAxis::negativeEmulatedKey);
    c.Field("positiveKeys", &RigAxis::positiveKeys);
    c.Field("negativeKeys", &RigAxis::negativeKeys);
    c.Field("analogToDigitalThreshold", &RigAxis::analogToDigitalThreshold);
    c.Field("rawSmoothingTime", &RigAxis::rawSmoothingTime);
    c.Field("smoothingTime", &RigAxis::smoothingTime);
    c.Field("digitalPressTime", &RigAxis::digitalPressTime);
    c.Field("digitalReleaseTime", &RigAxis::digitalReleaseTime);
    c.Field("scrollRepeat", &RigAxis::scrollRepeat);
    c.Field("scrollRepeatInterval", &RigAxis::scrollRepeatInterval);
    c.Field("scrollRepeatDelay", &RigAxis::scrollRepeatDelay);
    c.Field("scrollSmoothingTime", &RigAxis::scrollSmoothingTime);
    c.Field("scrollStepToAnalog", &RigAxis::scrollStepToAnalog);
    c.Field("spareTuning", &RigAxis::spareTuning);
    c.Method<&RigAxis::IsIgnoredUntilReleased>("IsIgnoredUntilReleased");
    c.Method<&RigAxis::GetValue>("GetValue");
    c.Method<&RigAxis::GetButton>("GetButton");
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::RigAxisCollection, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "RigAxisCollection")
{
    using Ruskel2::Internal::RigAxisCollection;
    c.Flags(scripting::kClassSerializable);
    // The list is inherited from NamedConfigCollection, so its address has that base's member
    // type; the cast makes it a member pointer of RigAxisCollection.
    c.Field("list", static_cast<scripting::Ref<scripting::List<scripting::Ref<Ruskel2::Internal::RigAxis>>> RigAxisCollection::*>(
                        &RigAxisCollection::list));
}
