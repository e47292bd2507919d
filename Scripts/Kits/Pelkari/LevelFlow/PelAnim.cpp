/*
 * Runs named, timed animations on a game object, advancing each one frame by frame and handing its
 * progress to the subclass's Apply. Play either starts a run or puts it into its delay; Update
 * then moves the delay or the animation time forward, calls OnAnimationStart once, and maps the
 * time to progress by wrap mode. A single run ends in Finish, which can start others by name.
 * Animations on one object affect each other through isPlaying and playNext: a starting one either
 * stops a playing one of its own class or leaves its name there to follow it.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnim.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Glidra/GlidraEasing.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

// Each call makes a new key array and curve, so callers do not share one object.
Ref<QuarnEngine::AnimationCurve> PelDefaultAnimCurve()
{
    Ref<QuarnEngine::KeyframeArray> keys = QuarnEngine::KeyframeArray::New(2);
    (*keys)[0] = QuarnEngine::Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
    (*keys)[1] = QuarnEngine::Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
    return scripting::MakeRef<QuarnEngine::AnimationCurve>(keys);
}

PelAnim::PelAnim() = default;
PelAnim::~PelAnim() = default;

void PelAnim::Start()
{
    // The origin is saved before Play, so a run begun here cannot change the property first.
    if (!originSaved)
        SaveOrigin();
    if (playOnStart)
        Play();
}

// Play continues from the stored times and does not rewind. Once the delay has been served,
// delayElapsed stays at or above delay, so a later Play starts at once unless Reset came first.
void PelAnim::Play()
{
    if (isPlaying)
        return;
    if (delayElapsed >= delay)
        StartAnimation();
    else
        isWaiting = true;
    // The next Update adds no time, so the frame in which Play was called does not count towards
    // the delay or the run.
    skipNextUpdate = true;
}

// Starts without serving the delay, and also ends a wait that is already under way.
void PelAnim::PlayNow()
{
    if (isPlaying)
        return;
    isWaiting = false;
    skipNextUpdate = true;
    StartAnimation();
}

// Rewinds the times without touching isPlaying or isWaiting, so a running animation goes on from
// its beginning. The offset is a share of the duration: offset 0.25 with duration 2 starts at time
// 0.5. Clearing startHandled makes the next playing Update call OnAnimationStart again.
void PelAnim::Reset()
{
    delayElapsed = 0.0f;
    animationTime = offset * duration;
    startHandled = false;
}

PelEasingFunction PelAnim::GetEasingFunction()
{
    if (useCustomCurve)
    {
        // The lambda holds its own reference to the curve and not to this animation, so it can
        // outlive it. Without a curve it falls back to linear: start 10, end 20, t 0.25 gives
        // 12.5.
        const Ref<QuarnEngine::AnimationCurve> curve = customCurve;
        return [curve](float start, float end, float t) { return start + (end - start) * (curve ? curve->Evaluate(t) : t); };
    }
    const int32_t code = easing;
    return [code](float start, float end, float t) { return GlidraKit::GlidraEase(code, start, end, t); };
}

// On real time, the step is measured from the end of the previous Update, where lastRealtime is
// stored. Before the first Update there is no such moment and the step is 0, not the whole time
// since startup.
float PelAnim::GetDeltaTime()
{
    if (!ignoreTimeScale)
        return QuarnEngine::Time::get_deltaTime();
    if (QuarnEngine::Mathf::NearlyEqual(lastRealtime, 0.0f))
        return 0.0f;
    return QuarnEngine::Time::get_realtimeSinceStartup() - lastRealtime;
}

Ref<PelAnim> PelAnim::FindPlayingOfOwnClass()
{
    // Never itself: an animation flagged playing while it waited would queue behind itself and not run.
    const scripting::ScriptClass* own = GetClass();
    const auto all = get_gameObject()->GetComponents<PelAnim>();
    for (int32_t i = 0; i < all->Length(); ++i)
        if (const Ref<PelAnim>& other = (*all)[i]; other && other.Get() != this && other->isPlaying && other->GetClass()->IsSubclassOf(own))
            return other;
    return nullptr;
}

// Decides between this animation and one of its class already playing on the object. With queue
// set, this one gives way and Finish of the other starts it by name; otherwise the other is
// stopped where it is, without its Finish.
void PelAnim::StartAnimation()
{
    if (const Ref<PelAnim> other = FindPlayingOfOwnClass())
    {
        if (queue)
        {
            if (!playNext.empty())
                PelLog::Write(1, Texts::kAnimQueuedTwice + animationName);
            other->playNext = animationName;
            isPlaying = false;
            return;
        }
        other->isPlaying = false;
    }
    isPlaying = true;
}

float PelAnim::Progress(float time) const { return duration != 0.0f ? time / duration : 1.0f; }

void PelAnim::Update()
{
    if (skipNextUpdate)
        skipNextUpdate = false;
    else if (isWaiting)
    {
        // The part of the step beyond the delay goes into the run: delay 0.5 and 0.53 elapsed puts
        // 0.03 into animationTime. The block below then applies that progress in the same Update.
        delayElapsed += GetDeltaTime();
        if (delayElapsed >= delay)
        {
            isWaiting = false;
            animationTime += delayElapsed - delay;
            StartAnimation();
        }
    }
    else if (isPlaying)
        animationTime += GetDeltaTime();

    if (isPlaying)
    {
        // The start value is recorded before the first Apply of a run, because Apply would already
        // have changed the property.
        if (!startHandled)
        {
            OnAnimationStart();
            startHandled = true;
        }
        switch (wrapMode)
        {
        // At exactly the duration neither branch runs, and a later step past it finishes. This
        // also keeps a duration of 0 at time 0 from dividing 0 by 0.
        case PelAnimWrapMode::Once:
            if (animationTime < duration)
                Apply(animationTime / duration);
            else if (animationTime > duration)
                Finish();
            break;
        case PelAnimWrapMode::Loop:
            // A duration of 0 has no cycle: the remainder by 0 would apply NaN to the property.
            Apply(duration != 0.0f ? std::fmod(animationTime, duration) / duration : 1.0f);
            break;
        case PelAnimWrapMode::PingPong:
            if (duration != 0.0f)
            {
                // x runs from 0 to 2 over a there-and-back cycle, and its second half is mirrored.
                // With duration 2 and time 3, x is 1.5 and the progress 0.5.
                const float x = std::fmod(animationTime, 2.0f * duration) / duration;
                Apply(x > 1.0f ? 2.0f - x : x);
            }
            else
                Apply(1.0f);
            break;
        // Holds progress 1 after the end but stays playing. Like Loop and PingPong, it does not
        // reach Finish from here.
        case PelAnimWrapMode::ClampForever: Apply(std::clamp(Progress(animationTime), 0.0f, 1.0f)); break;
        default: PelLog::Write(2, Texts::kAnimBadWrapMode + std::to_string(static_cast<int32_t>(wrapMode))); break;
        }
    }
    lastRealtime = QuarnEngine::Time::get_realtimeSinceStartup();
}

void PelAnim::Finish()
{
    // The last step has usually passed the end, so the exact final value is written here.
    Apply(1.0f);
    const Ref<QuarnEngine::GameObject> own = get_gameObject();
    if (sendMessageOnFinish)
    {
        const Ref<QuarnEngine::GameObject> receiver = Object::OperatorBool(Ref<Object>(messageReceiver)) ? messageReceiver : own;
        receiver->SendMessage(messageName, scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
    }
    // This animation still counts as playing here. If it names itself, Play returns without
    // effect; one that queues behind it writes its name into playNext and is started at the bottom
    // of this method.
    if (playAnimationOnFinish && !animationOnFinish.empty())
        PlayAll(own, animationOnFinish, resetAnimationOnFinish);
    if (destroyObjectOnFinish)
        PelObjectUtil::DestroyObject(Ref<Object>(own));
    // Must be cleared before the queued animation starts, or that one would find this still
    // playing and queue again.
    isPlaying = false;
    if (!playNext.empty())
        PlayAllNow(own, playNext, false);
}

// ---- By name ----

Ref<PelAnimList> PelAnim::FindAll(const Ref<QuarnEngine::GameObject>& object)
{
    // An object that tests false gives an empty list, so the statics built on this answer 0 for it
    // and do nothing.
    Ref<PelAnimList> found = PelAnimList::New();
    if (!Object::OperatorBool(Ref<Object>(object)))
        return found;
    const auto all = object->GetComponents<PelAnim>();
    for (int32_t i = 0; i < all->Length(); ++i)
        if ((*all)[i])
            found->Add((*all)[i]);
    return found;
}

Ref<PelAnimList> PelAnim::FindAll(const Ref<QuarnEngine::GameObject>& object, const std::string& name)
{
    Ref<PelAnimList> found = PelAnimList::New();
    const Ref<PelAnimList> all = FindAll(object);
    for (int32_t i = 0; i < all->Count(); ++i)
        if ((*all)[i]->animationName == name)
            found->Add((*all)[i]);
    return found;
}

// Reset comes before Play because Play compares delayElapsed with delay; a reset animation serves
// its delay again. The count includes animations that were already playing.
int32_t PelAnim::PlayAll(const Ref<QuarnEngine::GameObject>& object, const std::string& name, bool reset)
{
    const Ref<PelAnimList> named = FindAll(object, name);
    for (int32_t i = 0; i < named->Count(); ++i)
    {
        if (reset)
            (*named)[i]->Reset();
        (*named)[i]->Play();
    }
    return named->Count();
}

int32_t PelAnim::PlayAllNow(const Ref<QuarnEngine::GameObject>& object, const std::string& name, bool reset)
{
    const Ref<PelAnimList> named = FindAll(object, name);
    for (int32_t i = 0; i < named->Count(); ++i)
    {
        const Ref<PelAnim>& anim = (*named)[i];
        if (reset)
            anim->Reset();
        // The reset above has already applied, so a playing animation is rewound and continues,
        // while the others start without their delay.
        if (anim->isPlaying)
            continue;
        anim->isWaiting = false;
        anim->skipNextUpdate = true;
        anim->StartAnimation();
    }
    return named->Count();
}

int32_t PelAnim::StopAll(const Ref<QuarnEngine::GameObject>& object, const std::string& name)
{
    const Ref<PelAnimList> named = FindAll(object, name);
    for (int32_t i = 0; i < named->Count(); ++i)
        (*named)[i]->isPlaying = false;
    return named->Count();
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelAnimWrapMode, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "WrapMode")
{
    using E = PelLevelManager::PelAnimWrapMode;
    c.NestedIn<PelLevelManager::PelAnim>();
    c.Item("Once", E::Once).Item("Loop", E::Loop).Item("PingPong", E::PingPong).Item("ClampForever", E::ClampForever);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAnim, PelLevelManager::kPelLevelFlowLibrary, "PelAnim", PEL_ANIM_FIELDS)
{
    using A = PelLevelManager::PelAnim;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Abstract because Apply and OnAnimationStart have no body here; only subclasses can be
    // created.
    c.Flags(scripting::kClassAbstract);
    c.Method<&A::Start>("Start").Method<&A::Update>("Update").Method<&A::Play>("Play").Method<&A::PlayNow>("PlayNow");
    c.Method<&A::Stop>("Stop").Method<&A::Reset>("Reset").Method<&A::StartAnimation>("StartAnimation").Method<&A::Finish>("Finish");
    c.Property<&A::get_isPlaying, &A::set_isPlaying>("isPlaying").Property<&A::get_isWaiting, &A::set_isWaiting>("isWaiting");
}
