/*
 * Drives a GameObject's Animation component from behaviour-tree tasks and registers those tasks
 * with the script runtime. The tasks share one shape: Begin refreshes the task's own component
 * cache from targetGameObject, then Step asks that cache for the Animation, returns Failure when
 * it gets null, and otherwise makes one engine call with the field values. Begin has to run before
 * Step, since Step does no lookup of its own. Apart from IsPlaying, which turns the engine's
 * answer into a status, a Step that finds the component returns Success whatever the engine made
 * of the request. The tasks share no mutable state.
 */
#include "Scripts/BehaviourTree/Tasks/Animation/AnimationTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::AnimationTasks
{
namespace
{
// Handed to RequireAs by each Step for the case in which the cache has no Animation to give, so
// the message is the same whichever task met the problem.
constexpr const char* kAnimationMissingWarning = "The target GameObject has no Animation.";

// An empty or absent name addresses every animation of the component.
bool IsBlank(const scripting::Ref<SharedString>& name)
{
    // The reference must point to a variable, because it is dereferenced untested; absent means
    // that the variable holds a null string. The null test stands first so that the short circuit
    // skips ReadValue for such a string. A name of "" gives true through the second test, "Walk"
    // gives false.
    return name->IsValueNull() || name->ReadValue().empty();
}
}

Blend::~Blend() = default;

void Blend::Begin()
{
    // The task is passed along with the target because a null targetGameObject stands for the
    // task's own GameObject. The target is looked up here and not in Step, so a change of target
    // takes effect at the next Begin.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

// Puts the fields back to their declared defaults. The numbers 1.0 and 0.3 repeat those in
// ANIMATION_BLEND_FIELDS and have to be changed together with them. The cache is left as it is,
// since the next Begin refreshes it.
void Blend::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Points the field at the variable that FromString returns instead of writing into the one
    // held so far, so another task that shares the old variable keeps its text.
    animationName = SharedString::FromString("");
    targetWeight = 1.0f;
    fadeLength = 0.3f;
}

TaskStatus Blend::Step()
{
    // The pointer is fetched anew in each Step and not kept in a member, so the null test below
    // always applies to the pointer that is used.
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The name goes to the engine as it is, even when empty: unlike Play, Rewind and Stop, this
    // task has no separate meaning for a blank name. With the default numbers it asks for a blend
    // to weight 1.0 over a length of 0.3.
    animation->Blend(animationName->ReadValue(), targetWeight, fadeLength);
    return TaskStatus::Success;
}

CrossFade::~CrossFade() = default;

void CrossFade::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void CrossFade::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
    // Repeats the default in ANIMATION_CROSS_FADE_FIELDS; if only one of the two is changed, a
    // reset task behaves differently from a new one.
    fadeLength = 0.3f;
    playMode = 0;
}

TaskStatus CrossFade::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The cast carries the number over unchanged, so playMode has to hold the value of a PlayMode
    // enumerator; after a reset it is 0.
    animation->CrossFade(animationName->ReadValue(), fadeLength, static_cast<QuarnEngine::PlayMode>(playMode));
    return TaskStatus::Success;
}

CrossFadeQueued::~CrossFadeQueued() = default;

void CrossFadeQueued::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void CrossFadeQueued::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
    fadeLength = 0.3f;
    // Both modes go back to 0, the number that Step then casts to QueueMode and to PlayMode.
    queueMode = 0;
    playMode = 0;
}

TaskStatus CrossFadeQueued::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The two modes are plain int32_t fields, so the casts decide which is which. Swapping the
    // finished arguments would not compile, but putting queueMode inside the PlayMode cast would,
    // and would go unnoticed.
    animation->CrossFadeQueued(animationName->ReadValue(), fadeLength, static_cast<QuarnEngine::QueueMode>(queueMode), static_cast<QuarnEngine::PlayMode>(playMode));
    return TaskStatus::Success;
}

GetAnimatePhysics::~GetAnimatePhysics() = default;

void GetAnimatePhysics::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void GetAnimatePhysics::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The field is a reference to a variable and not a bool, so the plain false has to go through
    // RestoreInto.
    RestoreInto(storeResult, false);
}

TaskStatus GetAnimatePhysics::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // Writes through the variable the task holds, so everything that shares it sees the new value.
    // When the component is absent this line is not reached and the variable keeps its earlier
    // content.
    storeResult->WriteValue(animation->get_animatePhysics());
    // Success says that the property was read, not that it is true: a stored false ends in Success
    // too.
    return TaskStatus::Success;
}

IsPlaying::~IsPlaying() = default;

void IsPlaying::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void IsPlaying::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
}

TaskStatus IsPlaying::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // A blank name asks whether the component is playing anything, a given name asks about that
    // animation alone. So "" leads to get_isPlaying, and "Walk" to IsPlaying("Walk").
    const bool playing = IsBlank(animationName) ? animation->get_isPlaying() : animation->IsPlaying(animationName->ReadValue());
    // Failure can mean that nothing matching plays or, from the return above, that there is no
    // Animation; the status alone does not tell the two apart.
    return playing ? TaskStatus::Success : TaskStatus::Failure;
}

Play::~Play() = default;

void Play::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void Play::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
    playMode = 0;
}

TaskStatus Play::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // A blank name selects the component's default animation instead of looking for a clip called
    // "". The play mode applies on both branches.
    if (IsBlank(animationName))
        animation->PlayDefaultAnimation(static_cast<QuarnEngine::PlayMode>(playMode));
    else
        animation->Play(animationName->ReadValue(), static_cast<QuarnEngine::PlayMode>(playMode));
    return TaskStatus::Success;
}

PlayQueued::~PlayQueued() = default;

void PlayQueued::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void PlayQueued::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
    queueMode = 0;
    playMode = 0;
}

TaskStatus PlayQueued::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // Takes the name without a blank test, so an empty one reaches the engine. There is no fade
    // length here, which is what separates this task from CrossFadeQueued.
    animation->PlayQueued(animationName->ReadValue(), static_cast<QuarnEngine::QueueMode>(queueMode), static_cast<QuarnEngine::PlayMode>(playMode));
    return TaskStatus::Success;
}

Rewind::~Rewind() = default;

void Rewind::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void Rewind::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animationName, "");
}

TaskStatus Rewind::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The overload without arguments acts on all animations, the other on the named one, so the
    // blank case must be split off before the name is used.
    if (IsBlank(animationName))
        animation->Rewind();
    else
        animation->Rewind(animationName->ReadValue());
    return TaskStatus::Success;
}

Sample::~Sample() = default;

void Sample::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void Sample::RestoreDefaults()
{
    targetGameObject = nullptr;
}

TaskStatus Sample::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // No name is passed: sampling concerns the component as a whole, in the state that earlier
    // calls have left it in.
    animation->Sample();
    return TaskStatus::Success;
}

SetAnimatePhysics::~SetAnimatePhysics() = default;

void SetAnimatePhysics::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void SetAnimatePhysics::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(animatePhysics, false);
}

TaskStatus SetAnimatePhysics::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The variable is read when the step runs, so a value that an earlier task wrote into it is
    // the one applied.
    animation->set_animatePhysics(animatePhysics->ReadValue());
    return TaskStatus::Success;
}

SetWrapMode::~SetWrapMode() = default;

void SetWrapMode::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void SetWrapMode::RestoreDefaults()
{
    targetGameObject = nullptr;
    wrapMode = 0;
}

TaskStatus SetWrapMode::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // The mode is set on the component and not on a single clip, which is why the task has no
    // animation name. The number in wrapMode must be that of a WrapMode enumerator.
    animation->set_wrapMode(static_cast<QuarnEngine::WrapMode>(wrapMode));
    return TaskStatus::Success;
}

Stop::~Stop() = default;

void Stop::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Animation>());
}

void Stop::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Replaces the held variable as Blend does; it does not empty the text of a variable that
    // others may share.
    animationName = SharedString::FromString("");
}

TaskStatus Stop::Step()
{
    QuarnEngine::Animation* animation = m_Cache.RequireAs<QuarnEngine::Animation>(kAnimationMissingWarning);
    if (animation == nullptr)
        return TaskStatus::Failure;
    // Blank stops everything on the component, a name stops that animation only. The status is
    // Success even if nothing was playing.
    if (IsBlank(animationName))
        animation->Stop();
    else
        animation->Stop(animationName->ReadValue());
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::AnimationTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kAnimationTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list is the macro that also declares the members in the header, so declared and
// registered fields stay in step. The registered name is a literal of its own: renaming the C++
// class does not change it.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::Blend, Quarn::BehaviourTree::Tasks::kAnimationTasks, "Blend", ANIMATION_BLEND_FIELDS)
{
    // The base given here has to agree with the C++ base class in the header, TreeAction for this
    // task.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Blends the animation. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::CrossFade, Quarn::BehaviourTree::Tasks::kAnimationTasks, "CrossFade", ANIMATION_CROSS_FADE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Fades the animation over a period of time and fades other animations out. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::CrossFadeQueued, Quarn::BehaviourTree::Tasks::kAnimationTasks, "CrossFadeQueued", ANIMATION_CROSS_FADE_QUEUED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Cross fades an animation after previous animations has finished playing. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::GetAnimatePhysics, Quarn::BehaviourTree::Tasks::kAnimationTasks, "GetAnimatePhysics", ANIMATION_GET_ANIMATE_PHYSICS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Stores the animate physics value. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::IsPlaying, Quarn::BehaviourTree::Tasks::kAnimationTasks, "IsPlaying", ANIMATION_IS_PLAYING_FIELDS)
{
    // TreeCondition here, as in the class declaration: this task tests something and changes
    // nothing. The other registrations in this group use TreeAction.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Returns Success if the animation is currently playing.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::Play, Quarn::BehaviourTree::Tasks::kAnimationTasks, "Play", ANIMATION_PLAY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Plays animation without any blending. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::PlayQueued, Quarn::BehaviourTree::Tasks::kAnimationTasks, "PlayQueued", ANIMATION_PLAY_QUEUED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Plays an animation after previous animations has finished playing. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::Rewind, Quarn::BehaviourTree::Tasks::kAnimationTasks, "Rewind", ANIMATION_REWIND_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    // The rule for a blank name in this text is carried out by IsBlank in Rewind::Step, so the two
    // have to be changed together.
    c.ClassAttr<DescriptionNote>("Rewinds an animation. Rewinds all animations if animationName is blank. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::Sample, Quarn::BehaviourTree::Tasks::kAnimationTasks, "Sample", ANIMATION_SAMPLE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Samples animations at the current state. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::SetAnimatePhysics, Quarn::BehaviourTree::Tasks::kAnimationTasks, "SetAnimatePhysics", ANIMATION_SET_ANIMATE_PHYSICS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Sets animate physics to the specified value. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::SetWrapMode, Quarn::BehaviourTree::Tasks::kAnimationTasks, "SetWrapMode", ANIMATION_SET_WRAP_MODE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    c.ClassAttr<DescriptionNote>("Sets the wrap mode to the specified value. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AnimationTasks::Stop, Quarn::BehaviourTree::Tasks::kAnimationTasks, "Stop", ANIMATION_STOP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Animation");
    // As with Rewind, the promise about a blank name depends on the branch in Stop::Step.
    c.ClassAttr<DescriptionNote>("Stops an animation. Stops all animations if animationName is blank. Returns Success.");
}
