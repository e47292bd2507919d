/*
 * Moves a clip's play head, fires the events it passes and fades its weight. An update adds the
 * scaled elapsed time to the unwrapped m_Time, maps the result into the clip's range, sweeps the
 * events between the old and new positions, and then runs the fade, which may stop the state.
 * SetTime and Stop put the event index into its search state: the next sweep then looks the index
 * up afresh, while a sweep already running takes it as a sign that a callback interfered. Curve
 * slots are owned or borrowed, told apart by a flag.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/StrongHandles.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr float kStateInfinity = std::numeric_limits<float>::infinity();
constexpr int kUnknownWrapModeLine = 522;

double StateCurrentTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Zero is a sign of its own, so going from speed 1 to 0 counts as a change of direction in
// SetSpeed and FireEvents.
int StateSign(float v) { return v > 0.0f ? 1 : v < 0.0f ? -1 : 0; }

// floor(q) with negative quotients floored by adding -0.99999994 and truncating.
int64_t StateFloorCycle(double q)
{
    // The cast truncates toward zero: -0.5 becomes -1.49999994 and gives -1, while exactly -1.0
    // becomes -1.99999994 and still gives -1.
    if (q < 0.0)
        return int64_t(q - 0.99999994);
    return int64_t(q);
}

// The ping-pong cycle of an unwrapped time: even cycles run forward, odd ones backward.
int64_t StatePingPongCycle(double x, float start, float length)
{
    // An empty range has no cycles; returning 0 also avoids the division by zero.
    if (!(length > 0.0f))
        return 0;
    return StateFloorCycle((x - double(start)) / double(length));
}

bool StateIsKnownWrapMode(int32_t mode)
{
    return mode == kWrapModeDefault || mode == kWrapModeOnce || mode == kWrapModeLoop || mode == kWrapModePingPong ||
           mode == kWrapModeClampForever;
}
} // namespace

float WrapTime(float start, float stop, int32_t wrapMode, float t)
{
    // A time inside the range is its own wrapped time in every mode. The stop is excluded, so at t
    // == stop a loop returns to the start while ping-pong and the clamped modes give the stop.
    if (start <= t && t < stop)
        return t;
    const float length = stop - start;
    switch (wrapMode)
    {
        case kWrapModeOnce:
        case kWrapModeClampForever:
            return t < start ? start : stop;
        case kWrapModeLoop:
        {
            // A clip whose range is empty has nothing to loop: it stays at its start.
            if (!(length > 0.0f))
                return start;
            const float d = t - start;
            // With range 1 to 3 and t = 6, d is 5 and two whole lengths are taken off, giving 2.
            // The floor makes this work for times before the start too.
            return start + d - length * std::floor(d / length);
        }
        case kWrapModePingPong:
        {
            if (!(length > 0.0f))
                return start;
            const float d = t - start;
            // The period is two lengths, and r is the distance from the turn at the stop. With
            // range 0 to 2 and t = 3, r is |3 - 0 - 2| = 1 and the result is 1, on the way back.
            const float r = std::fabs(d - 2.0f * length * std::floor(d / (2.0f * length)) - length);
            return start + (length - r);
        }
        default: return t;
    }
}

// The link carries a pointer back to its state, which is how OnLegacyClipChanged gets from the
// clip's list to the states.
AnimationState::AnimationState() { m_ClipLink.state = this; }

AnimationState::~AnimationState()
{
    m_MixingTransforms.clear();
    ReleaseCurves();
    // The link is a member, so it has to leave the clip's list before the state's memory goes.
    m_ClipLink.Unlink();
    ReleaseScriptingWrapper();
}

// ReleaseCurves has to run before m_Flags is zeroed, because kOwnsCurves decides whether the array
// is deleted.
void AnimationState::Reset()
{
    ReleaseScriptingWrapper();
    ReleaseCurves();
    m_ClipLink.Unlink();
    m_Clip = nullptr;
    m_Name.clear();
    m_SourceName.clear();
    m_MixingTransforms.clear();
    m_Flags = 0;
}

void AnimationState::ReleaseScriptingWrapper()
{
    if (m_ScriptingHandle == 0)
        return;
    // The managed wrapper can outlive this state, so its pointer is cleared while the handle still
    // leads to it. A handle of 0 means no wrapper is held.
    if (auto* wrapper = dynamic_cast<ScriptingHandleObject*>(scripting::GetHandleTarget(m_ScriptingHandle)))
        wrapper->handlePtr = nullptr;
    scripting::FreeManagedHandle(m_ScriptingHandle);
    m_ScriptingHandle = 0;
}

void AnimationState::ReadClipRange()
{
    const std::pair<float, float> range = m_Clip->GetRange();
    m_StartTime = range.first;
    m_StopTime = range.second;
    SetFlag(kHasEvents, m_Clip->HasEvents());
}

// Without a clip, the name and the range keep their previous values. The speed and the range are
// set before SetWrapMode, which derives the end of play from them.
void AnimationState::Init(const std::string& name, AnimationClip* clip, int32_t wrapMode, bool clone, double referenceTime)
{
    SetFlag(kClone, clone);
    SetFlag(kHasEvents, false);
    m_Clip = clip;
    if (clip != nullptr)
    {
        ReadClipRange();
        m_ClipLink.InsertBefore(clip->GetStateList());
        m_Name = name;
    }
    m_BlendMode = kAnimationBlendModeBlend;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_ReferenceTime = referenceTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    // kOwnsCurves is left out of this mask: clearing it here would make ReleaseCurves drop an
    // owned array without deleting it.
    m_Flags = uint16_t(m_Flags & ~(kFading | kEnabled | kStopWhenFaded | kQueuedClone | kAutomaticFade | kToBeRemoved));
    SetEventIndexState(kEventIndexSearch);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, 0.0f);
    m_DirtyBits = kDirtyBindings | kDirtyOrder;
}

// Default and Once end at the stop, or at the start when playing backward. The other modes never
// end, hence the infinities. Has to follow a change of speed or wrap mode.
void AnimationState::RecomputeEndOfPlay()
{
    if (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce)
        m_EndOfPlay = m_Speed >= 0.0f ? m_StopTime : m_StartTime;
    else
        m_EndOfPlay = m_Speed >= 0.0f ? kStateInfinity : -kStateInfinity;
}

// Events between the old and the new time do not fire. The search state makes the next sweep start
// from the new position.
void AnimationState::SetTime(double t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, float(t));
    SetEventIndexState(kEventIndexSearch);
}

void AnimationState::SetSpeed(float speed)
{
    // A callback that set the speed to 0 left the index on the event that had just fired. Resuming
    // steps past that event in the new direction, so it does not fire twice.
    if (GetEventIndexState() == kEventIndexPaused && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        // In an odd ping-pong cycle a positive speed moves the wrapped time backward, so the index
        // has to step the other way. With range 0 to 2, time 3 is in cycle 1.
        if (m_WrapMode == kWrapModePingPong && (StatePingPongCycle(m_Time, m_StartTime, m_StopTime - m_StartTime) & 1) != 0)
            direction = -direction;
        SetEventIndexState(kEventIndexValid);
        m_EventIndex += direction;
    }
    else if (StateSign(speed) != StateSign(m_Speed))
        SetEventIndexState(kEventIndexSearch);
    m_Speed = speed;
    RecomputeEndOfPlay();
}

void AnimationState::SetWrapMode(int32_t mode)
{
    // The unwrapped time is kept and only mapped anew: with range 0 to 2 and time 5, looping gives
    // 1 and clamping gives 2.
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, mode, float(m_Time));
    RecomputeEndOfPlay();
}

void AnimationState::SetEnabled(bool on)
{
    // A state that is already on keeps its reference time, so the time since its last update is
    // not lost.
    if (on && !IsEnabled())
        m_ReferenceTime = StateCurrentTime();
    SetFlag(kEnabled, on);
}

void AnimationState::Stop()
{
    // Tested before kEnabled is cleared below; afterwards a playing clone could not be told from
    // an idle one.
    if (IsEnabled() && HasFlag(kQueuedClone))
        SetFlag(kToBeRemoved, true);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_StartTime, m_StopTime, m_WrapMode, 0.0f);
    m_Flags = uint16_t(m_Flags & ~(kFading | kEnabled | kStopWhenFaded));
    SetEventIndexState(kEventIndexSearch);
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // Weight units per second: from 0.2 to 1 in 0.4 seconds is 2. Lengths up to 0.001 skip the
    // division and use a very steep slope instead.
    const float newSpeed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A second fade to the same target keeps the faster one.
    const bool keep = IsFading() && std::fabs(m_TargetWeight - target) <= 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keep)
        m_FadeSpeed = newSpeed;
    // A speed near 0 arises when the weight is already at its target. UpdateFade ends a fade only
    // once the weight passes the target, so a speed of 0 would never finish, nor stop the state
    // when asked to.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Flags = uint16_t(m_Flags & ~(kStopWhenFaded | kAutomaticFade));
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetWeightImmediate(float value, bool stopWhenFaded)
{
    // Ends a running fade, so the next update does not pull the weight away from this value.
    m_Weight = value;
    m_Flags = uint16_t(m_Flags & ~(kFading | kStopWhenFaded | kAutomaticFade));
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetLayer(int32_t layer)
{
    m_Layer = layer;
    m_DirtyBits |= kDirtyOrder;
}

bool AnimationState::UpdateAnimation(Animation& owner, double now)
{
    const float elapsed = float(now - m_ReferenceTime);
    // Moves on even at speed 0, so time spent paused is not caught up later.
    m_ReferenceTime = now;
    const float delta = m_Speed * elapsed;
    if (delta != 0.0f)
    {
        const float previous = m_WrappedTime;
        // Summed unwrapped and in double, so cycles can be counted from it; w is the position
        // inside the range.
        m_Time += double(delta);
        const float length = m_StopTime - m_StartTime;
        float w = previous + delta;
        switch (m_WrapMode)
        {
            case kWrapModeDefault: break;
            case kWrapModeOnce:
            case kWrapModeClampForever:
                w = m_Time < double(m_StartTime) ? m_StartTime : m_Time > double(m_StopTime) ? m_StopTime : float(m_Time);
                break;
            case kWrapModeLoop:
                // The modulo is needed only when the step leaves the range. With range 0 to 2 and
                // time going from 3.9 to 4.2, d is 4.2, two lengths come off and w is about 0.2.
                if (previous + delta >= m_StopTime || previous + delta < m_StartTime)
                {
                    if (length > 0.0f)
                    {
                        const double d = m_Time - double(m_StartTime);
                        w = float(double(m_StartTime) + d - double(length) * std::floor(d / double(length)));
                    }
                    else
                        w = m_StartTime;
                }
                break;
            case kWrapModePingPong: w = WrapTime(m_StartTime, m_StopTime, kWrapModePingPong, float(m_Time)); break;
            default: ReportMessage("Unknown wrapMode", 0, "", kUnknownWrapModeLine, kLogModeError, 0); break;
        }
        // Fired before the new position is stored, because FireEvents reads m_WrappedTime as the
        // start of the sweep and compares against it to notice a callback's jump.
        if (HasFlag(kHasEvents) && StateIsKnownWrapMode(m_WrapMode))
            FireEventsForUpdate(owner, previous, delta, m_Time, w);
        // A callback that moved the play head keeps it.
        if (m_WrappedTime == previous)
            m_WrappedTime = w;
    }
    // The fade gets plain elapsed time, unscaled by the speed, and runs even when the play head
    // did not move.
    return UpdateFading(elapsed);
}

// Starts the fade-out of a play-once or unwrapped state near its end, or goes on with a running
// fade. True only when the state stopped.
bool AnimationState::UpdateFading(float elapsed)
{
    if (!HasFlag(kAutomaticFade) && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far the time is past the point where the fade-out begins. With end of play 2, fade
        // length 0.5 and time 1.7, that point is 1.5 and the overshoot 0.2.
        const double overshoot = m_Speed >= 0.0f ? m_Time - (double(m_EndOfPlay) - double(m_FadeOutLength))
                                                 : (double(m_EndOfPlay) + double(m_FadeOutLength)) - m_Time;
        if (float(overshoot) > 0.0f)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            // Set after SetWeightTarget, which clears it. It keeps the following updates from
            // starting the same fade-out again.
            SetFlag(kAutomaticFade, true);
            // The first step covers the overshoot only. From weight 1 with the numbers above, the
            // fade speed is -2 and the weight becomes 0.6. A zero fade length ends at once.
            return UpdateFade(m_FadeOutLength == 0.0f, float(overshoot));
        }
    }
    if (IsFading())
        return UpdateFade(false, elapsed);
    return false;
}

bool AnimationState::UpdateFade(bool endAtOnce, float step)
{
    m_Weight += m_FadeSpeed * step;
    // The weight has to pass the target, not just reach it; it is then set to the exact target.
    const bool ends = endAtOnce || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!ends)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags = uint16_t(m_Flags & ~(kFading | kAutomaticFade));
    if (HasFlag(kStopWhenFaded))
    {
        // Saved before Stop rewinds the play head, for PrepareFinalSample to show the pose at
        // which the state ended.
        m_StopWrappedTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(Transform* transform, bool recursive)
{
    // Keyed by instance ID, with 0 for null. emplace keeps an existing entry, so adding a
    // transform again does not change its recursive flag.
    m_MixingTransforms.emplace(transform != nullptr ? transform->GetInstanceID() : 0, recursive);
    m_DirtyBits |= kDirtyBindings;
}

bool AnimationState::IncludesTransform(const Transform* bound) const
{
    // No mixing transforms means no restriction: the state then drives every target.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
    {
        if (recursive)
        {
            // Looked up by ID each time, so an entry whose transform no longer exists is skipped.
            const Transform* mix = dynamic_cast<const Transform*>(InstanceIDMapFind(instanceID));
            if (mix == nullptr)
                continue;
            // Climbs from the bound transform through its parents, so a recursive entry covers
            // itself and all its descendants.
            for (const Transform* node = bound; node != nullptr; node = node->GetParent())
                if (node == mix)
                    return true;
        }
        else if (bound != nullptr && bound->GetInstanceID() == instanceID)
            return true;
    }
    return false;
}

// Has to be paired with EndFinalSample: the same swap there puts both times back, and the saved
// weight returns.
void AnimationState::PrepareFinalSample()
{
    std::swap(m_WrappedTime, m_StopWrappedTime);
    m_SavedWeight = m_Weight;
    // Just above the contribution threshold: the stopped pose takes over only where nothing else plays.
    m_Weight = 0.0001001f;
    // Sets the flag directly, since SetEnabled would also restart the reference time.
    SetFlag(kEnabled, true);
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_StopWrappedTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

// Borrows the array without taking ownership, so the other state has to keep it alive while this
// one uses it.
void AnimationState::ShareCurvesOf(const AnimationState& other)
{
    ReleaseCurves();
    m_Curves = other.m_Curves;
    m_CurveCount = other.m_CurveCount;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::AllocateCurves(int32_t count)
{
    ReleaseCurves();
    if (count <= 0)
        return;
    m_Curves = new CurveSlot[size_t(count)];
    // Null marks a slot that no curve feeds yet. A count of 0 or less leaves the state without an
    // array.
    for (int32_t i = 0; i < count; ++i)
        m_Curves[i].any = nullptr;
    m_CurveCount = count;
    SetFlag(kOwnsCurves, true);
}

void AnimationState::ReleaseCurves()
{
    // A borrowed array is only forgotten; deleting it would pull it from under its owner.
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::OnLegacyClipChanged(AnimationClip* clip, ClipStateLink& states)
{
    // The list is circular and the clip's own link is its head, so the walk ends on coming back to
    // it. Links are removed only after the walk, which depends on their next pointers.
    for (ClipStateLink* link = states.next; link != &states; link = link->next)
    {
        AnimationState* state = link->state;
        if (clip != nullptr)
        {
            if (state->m_Clip != nullptr)
                state->ReadClipRange();
        }
        else
        {
            state->m_Clip = nullptr;
            state->SetFlag(kHasEvents, false);
        }
        state->m_DirtyBits |= kDirtyBindings;
    }
    if (clip == nullptr)
        while (states.next != &states)
            states.next->Unlink();
}

// ---- events ----

void AnimationState::FireEventsForUpdate(Animation& owner, float previous, float delta, double time, float w)
{
    const bool forward = m_Speed >= 0.0f;
    const float start = m_StartTime;
    const float stop = m_StopTime;
    const float length = stop - start;
    const double T = time;
    // Counted anew at each use, since a callback in the first sweep may change the events or
    // release the clip.
    auto eventCount = [this]() { return m_Clip != nullptr ? int32_t(m_Clip->GetEvents().size()) : 0; };
    switch (m_WrapMode)
    {
        // With base and origin both at the start, an interrupted sweep sets m_Time to the event's
        // own time.
        case kWrapModeDefault: FireEvents(forward, owner, false, previous + delta, start, start); break;
        case kWrapModeOnce:
        case kWrapModeClampForever: FireEvents(forward, owner, false, float(T), start, start); break;
        case kWrapModeLoop:
            if (previous + delta >= stop)
            {
                // The unwrapped start of the cycle before the one that holds T. With range 0 to 2,
                // T = 4.2 and w = 0.2 it is 2, and the second sweep uses 4. However many cycles
                // the step spans, only these two sweeps are made.
                const double b = T - double(w - start) - double(length);
                if (FireEvents(forward, owner, false, stop, start, b))
                {
                    // The index is set by hand because a search would start from m_WrappedTime,
                    // which still holds the position before the step.
                    m_EventIndex = 0;
                    SetEventIndexState(kEventIndexValid);
                    FireEvents(forward, owner, false, w, start, b + double(length));
                }
            }
            else if (previous + delta < start)
            {
                // The backward mirror: with range 0 to 2, T = 1.9 and w = 1.9, the cycle being
                // left starts at 2 and the one entered at 0.
                const double b = T + double(stop - w);
                if (FireEvents(forward, owner, false, start, start, b))
                {
                    m_EventIndex = eventCount() - 1;
                    SetEventIndexState(kEventIndexValid);
                    FireEvents(forward, owner, false, w, start, b - double(length));
                }
            }
            else
                FireEvents(forward, owner, false, w, start, T - double(w - start));
            break;
        case kWrapModePingPong:
        {
            const int64_t before = StatePingPongCycle(T - double(delta), start, length);
            const int64_t after = StatePingPongCycle(T, start, length);
            const bool afterEven = (after % 2) == 0;
            // Whether the wrapped time rises after the step: positive speed in an even cycle, or
            // negative speed in an odd one.
            const bool d = (m_Speed >= 0.0f && afterEven) || (m_Speed < 0.0f && !afterEven);
            if (before == after)
                FireEvents(d, owner, false, w, start, T - double(w - start));
            else if (d)
            {
                // Turned at the start.
                const double b = m_Speed < 0.0f ? T + double(w - start) : T - double(w - start);
                if (FireEvents(false, owner, m_Speed >= 0.0f, start, start, b))
                {
                    const int32_t count = eventCount();
                    // An event exactly at the start already fired in the sweep down to it, so the
                    // way back begins with the next one.
                    m_EventIndex = count > 0 && m_Clip->GetEvents()[0].time == start ? 1 : 0;
                    SetEventIndexState(kEventIndexValid);
                    FireEvents(true, owner, m_Speed < 0.0f, w, stop, b);
                }
            }
            else
            {
                // Turned at the stop.
                const double b = m_Speed < 0.0f ? T + double(stop - w) : T - double(stop - w);
                // With range 0 to 2, T = 2.3 and w = 1.7, b is 2, the unwrapped time of the turn.
                // The first sweep runs up to the stop, the second back down to 1.7.
                if (FireEvents(true, owner, m_Speed < 0.0f, stop, stop, b))
                {
                    const int32_t count = eventCount();
                    // An event exactly at the stop has just fired, so it is skipped. If it is the
                    // only one, the index becomes -1 and the second sweep returns at once.
                    m_EventIndex = count > 0 && m_Clip->GetEvents()[size_t(count - 1)].time == stop ? count - 2 : count - 1;
                    SetEventIndexState(kEventIndexValid);
                    FireEvents(false, owner, m_Speed >= 0.0f, w, start, b);
                }
            }
            break;
        }
        default: break;
    }
}

bool AnimationState::FireEvents(bool forward, Animation& owner, bool reversed, float end, float origin, double base)
{
    if (m_Clip == nullptr)
        return true;
    const float previous = m_WrappedTime;
    {
        const std::vector<AnimationEvent>& events = m_Clip->GetEvents();
        if (GetEventIndexState() == kEventIndexSearch)
        {
            int32_t found = -1;
            // Forward takes the first event at or after the play head, backward the last one at or
            // before it, which relies on the events being ordered by time. An event exactly at the
            // play head counts.
            if (forward)
            {
                for (size_t i = 0; i < events.size(); ++i)
                    if (events[i].time >= previous)
                    {
                        found = int32_t(i);
                        break;
                    }
            }
            else
            {
                for (size_t i = events.size(); i-- > 0;)
                    if (events[i].time <= previous)
                    {
                        found = int32_t(i);
                        break;
                    }
            }
            if (found >= 0)
            {
                m_EventIndex = found;
                SetEventIndexState(kEventIndexValid);
            }
            else
                SetEventIndexState(kEventIndexNoneAhead);
        }
    }
    if (m_EventIndex < 0)
        return true;
    // Clip and event count are read again on each pass, because the callback may have changed
    // either.
    while (m_Clip != nullptr && m_EventIndex < int32_t(m_Clip->GetEvents().size()))
    {
        // A copy: the callback may change the clip's events.
        AnimationEvent event = m_Clip->GetEvents()[size_t(m_EventIndex)];
        // An event exactly at the end still fires. The first one beyond it keeps the index, and
        // the next sweep resumes there.
        if (forward ? event.time > end : event.time < end)
            return true;
        const float speedBefore = m_Speed;
        SendAnimationEventToScripts(event, owner, this, nullptr, nullptr);
        // The lookup above never leaves the search state behind, so finding it here means the
        // callback caused it.
        if (GetEventIndexState() == kEventIndexSearch)
        {
            // The callback set the time, stopped the state or changed the direction.
            if (StateSign(m_Speed) == StateSign(speedBefore) || m_WrappedTime != previous)
                return false;
            // Reversed or paused on the spot: the play head is put on the event.
            const double offset = double(event.time - origin);
            // With base 4, origin 0 and an event at 1, the time becomes 5. In a reversed sweep
            // clip time falls as the unwrapped time rises, so the offset is subtracted.
            m_Time = (reversed ? -offset : offset) + base;
            m_WrappedTime = event.time;
            if (m_Speed == 0.0f)
                SetEventIndexState(kEventIndexPaused);
            else
            {
                // Steps against the sweep, so the event that has just fired is not the first to
                // fire on the way back.
                m_EventIndex += forward ? -1 : 1;
                SetEventIndexState(kEventIndexValid);
            }
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}
