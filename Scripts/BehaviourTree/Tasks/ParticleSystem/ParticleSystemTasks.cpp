/*
 * Wraps single operations on a particle system as behaviour tree tasks: reading a property,
 * testing a state, changing a property or giving a command. They share one flow. Begin refreshes
 * the component cache from targetGameObject, then Step takes the particle system out of that
 * cache, does its one operation and finishes in the same tick. Begin therefore has to run before
 * Step. A missing particle system gives Failure, and no task here returns Running. Values pass in
 * and out through shared variables, and the registrations in the second half describe the classes
 * to the script runtime.
 */
#include "Scripts/BehaviourTree/Tasks/ParticleSystem/ParticleSystemTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"

namespace Quarn::BehaviourTree::Tasks::ParticleSystemTasks
{
namespace
{
// One text serves all the tasks here, so it names the problem but not the task that met it.
constexpr const char* kParticleSystemMissingWarning = "The target GameObject has no ParticleSystem.";
}

Clear::~Clear() = default;

// Prepares the cache that Step relies on. Step does not look at targetGameObject itself, so a new
// target takes effect through the next Begin.
void Clear::Begin()
{
    // The class passed here has to agree with the type asked for by RequireAs in Step; change both
    // together.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void Clear::RestoreDefaults()
{
    // Drops the reference to the target, so the task no longer names an object of its own.
    targetGameObject = nullptr;
}

TaskStatus Clear::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    // The cache can come back empty-handed, so this check must stay ahead of the first use of the
    // pointer.
    if (particles == nullptr)
        return TaskStatus::Failure;
    // This is the engine component's Clear, not the task class of the same name that encloses the
    // call.
    particles->Clear();
    return TaskStatus::Success;
}

GetDuration::~GetDuration() = default;

void GetDuration::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetDuration::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Puts a new variable in the field instead of writing 0 into the old one, so a variable that
    // was bound here keeps its value.
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Copies one reading into storeResult, where other tasks bound to the same variable can pick it
// up. On Failure nothing is written, so storeResult still holds whatever it had before; check the
// status before relying on it.
TaskStatus GetDuration::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_duration());
    return TaskStatus::Success;
}

GetEmissionRate::~GetEmissionRate() = default;

void GetEmissionRate::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetEmissionRate::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Takes a single reading of the rate. If the rate is changed later, storeResult does not follow
// until the task runs again.
TaskStatus GetEmissionRate::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_emissionRate());
    return TaskStatus::Success;
}

GetEnableEmission::~GetEnableEmission() = default;

void GetEnableEmission::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetEnableEmission::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The result is a shared bool here, unlike the float results of the neighbouring tasks, so the
    // bound variable must be of that type.
    storeResult = SharedBool::FromBool(false);
}

// Success means that the flag was read, not that emission is on. If emission is off, the task
// stores false and still succeeds, so a branch on the flag has to test the stored variable.
TaskStatus GetEnableEmission::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_enableEmission());
    return TaskStatus::Success;
}

GetGravityModifier::~GetGravityModifier() = default;

void GetGravityModifier::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetGravityModifier::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Stores the modifier exactly as the component reports it, with no scaling by any gravity setting.
// A reading of 0.5 is stored as 0.5.
TaskStatus GetGravityModifier::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_gravityModifier());
    return TaskStatus::Success;
}

GetLoop::~GetLoop() = default;

void GetLoop::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetLoop::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedBool::FromBool(false);
}

// Reports through storeResult, not through the status: a system that does not loop gives false
// together with Success. Failure is kept for the missing component.
TaskStatus GetLoop::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_loop());
    return TaskStatus::Success;
}

GetMaxParticles::~GetMaxParticles() = default;

void GetMaxParticles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetMaxParticles::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The stored result is a float although the property is a whole number. SetMaxParticles takes
    // a shared int, so one variable cannot serve both tasks directly.
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetMaxParticles::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    // A float holds whole numbers exactly up to 16,777,216; one more, 16,777,217, would be stored
    // as 16,777,216. Ordinary limits such as 1000 come through unchanged.
    storeResult->WriteValue(static_cast<float>(particles->get_maxParticles()));
    return TaskStatus::Success;
}

GetParticleCount::~GetParticleCount() = default;

void GetParticleCount::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetParticleCount::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Gives the count at the moment of the call. The number can change as the effect runs, so a tree
// that waits for a threshold has to run this task again before each comparison.
TaskStatus GetParticleCount::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    // The count is converted because storeResult is a shared float: 120 particles are stored as
    // 120.0.
    storeResult->WriteValue(static_cast<float>(particles->get_particleCount()));
    return TaskStatus::Success;
}

GetPlaybackSpeed::~GetPlaybackSpeed() = default;

void GetPlaybackSpeed::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetPlaybackSpeed::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The result variable starts again at 0, while SetPlaybackSpeed resets its input to 1. This
    // one is only a place for output, so its starting value has no effect on the particle system.
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetPlaybackSpeed::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_playbackSpeed());
    return TaskStatus::Success;
}

GetTime::~GetTime() = default;

void GetTime::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void GetTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Samples the playback position once and finishes. It does not wait for a given time; a tree that
// needs that must repeat the reading and compare the result itself.
TaskStatus GetTime::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(particles->get_time());
    return TaskStatus::Success;
}

IsAlive::~IsAlive() = default;

void IsAlive::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void IsAlive::RestoreDefaults()
{
    // The target is the one setting to reset, since the answer is the returned status and there is
    // no result variable.
    targetGameObject = nullptr;
}

// Answers through the task status, so it can guard a branch directly without a stored bool. The
// question is put to the component on each Step, with no answer remembered from an earlier tick.
TaskStatus IsAlive::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    // A missing particle system gives the same status as one that is not alive. Under an inverting
    // parent, both would therefore count as passing.
    if (particles == nullptr)
        return TaskStatus::Failure;
    return particles->IsAlive() ? TaskStatus::Success : TaskStatus::Failure;
}

IsPaused::~IsPaused() = default;

void IsPaused::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void IsPaused::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Tests the component's own paused flag and does not work it out from the playing or stopped
// flags. Failure means either not paused or no particle system to ask.
TaskStatus IsPaused::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    return particles->get_isPaused() ? TaskStatus::Success : TaskStatus::Failure;
}

IsPlaying::~IsPlaying() = default;

void IsPlaying::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void IsPlaying::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Unlike GetLoop or GetEnableEmission, the flag itself decides the status here: false becomes
// Failure. Nothing is written to a shared variable, so the answer lasts only as long as the
// returned status.
TaskStatus IsPlaying::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    return particles->get_isPlaying() ? TaskStatus::Success : TaskStatus::Failure;
}

IsStopped::~IsStopped() = default;

void IsStopped::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void IsStopped::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Failure from this condition does not prove that the effect is playing: it may be paused, or the
// object may have no particle system. Use IsPlaying where a running effect is what matters.
TaskStatus IsStopped::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    return particles->get_isStopped() ? TaskStatus::Success : TaskStatus::Failure;
}

Pause::~Pause() = default;

void Pause::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void Pause::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Gives the command without first asking whether the system is playing. Success therefore says
// that Pause was called, not that a running effect was interrupted.
TaskStatus Pause::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->Pause();
    return TaskStatus::Success;
}

Play::~Play() = default;

void Play::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void Play::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Starts the effect and finishes in the same tick; it does not wait for the effect to end. To hold
// a sequence until the particles are gone, follow it with a repeated IsAlive check.
TaskStatus Play::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->Play();
    return TaskStatus::Success;
}

SetEmissionRate::~SetEmissionRate() = default;

void SetEmissionRate::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetEmissionRate::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The reset input is 0, so a task left at its defaults sets the emission rate to 0 when it
    // runs.
    emissionRate = SharedFloat::FromFloat(0.0f);
}

// Reads emissionRate at the moment of the step, after Begin, so a value written between the two is
// the one applied. The transfer happens once: later changes to the variable do not reach the
// particle system until the task runs again.
TaskStatus SetEmissionRate::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    // Leaving here skips the input variable as well, so emissionRate is not read when there is
    // nothing to apply it to.
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_emissionRate(emissionRate->ReadValue());
    return TaskStatus::Success;
}

SetEnableEmission::~SetEnableEmission() = default;

void SetEnableEmission::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetEnableEmission::RestoreDefaults()
{
    targetGameObject = nullptr;
    // With this default the task turns emission off. To turn it on, enable has to be set to true.
    enable = SharedBool::FromBool(false);
}

// Covers both switching on and switching off, with the direction taken from enable at step time.
// It touches the emission flag alone and does not call Play or Stop.
TaskStatus SetEnableEmission::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_enableEmission(enable->ReadValue());
    return TaskStatus::Success;
}

SetGravityModifier::~SetGravityModifier() = default;

void SetGravityModifier::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetGravityModifier::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A default of 0 is a real setting and not a sign for leaving the property unchanged; running
    // the task with it overwrites the modifier with 0.
    gravityModifier = SharedFloat::FromFloat(0.0f);
}

// Replaces the modifier instead of adding to it. If the component has 0.5 and the variable holds
// 2, the result is 2, and running the task twice gives the same value as running it once.
TaskStatus SetGravityModifier::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_gravityModifier(gravityModifier->ReadValue());
    return TaskStatus::Success;
}

SetLoop::~SetLoop() = default;

void SetLoop::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetLoop::RestoreDefaults()
{
    targetGameObject = nullptr;
    loop = SharedBool::FromBool(false);
}

// Changes only the loop setting. The task does not start the system, so a tree that wants a
// looping effect to begin needs Play as well.
TaskStatus SetLoop::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_loop(loop->ReadValue());
    return TaskStatus::Success;
}

SetMaxParticles::~SetMaxParticles() = default;

void SetMaxParticles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetMaxParticles::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A shared int, matching the whole-number property, whereas the other numeric inputs here are
    // shared floats.
    maxParticles = SharedInt::FromInt(0);
}

// Passes the limit on without checking its range, so a negative or very large number reaches the
// component as it is. The tree that fills maxParticles is responsible for a sensible value.
TaskStatus SetMaxParticles::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_maxParticles(maxParticles->ReadValue());
    return TaskStatus::Success;
}

SetPlaybackSpeed::~SetPlaybackSpeed() = default;

void SetPlaybackSpeed::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetPlaybackSpeed::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default is 1 and not 0 as for the other float inputs, so a task left untouched asks for
    // a speed factor of 1 instead of bringing playback to zero speed.
    playbackSpeed = SharedFloat::FromFloat(1.0f);
}

// Sets the speed as an absolute value. To double the present speed, a tree has to read it with
// GetPlaybackSpeed, multiply it and pass the product in; running this task again with 2 leaves it
// at 2.
TaskStatus SetPlaybackSpeed::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_playbackSpeed(playbackSpeed->ReadValue());
    return TaskStatus::Success;
}

SetStartColor::~SetStartColor() = default;

void SetStartColor::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartColor::RestoreDefaults()
{
    targetGameObject = nullptr;
    // All four components at 1 make opaque white, so the default is a visible colour and not an
    // all-zero one.
    startColor = SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Copies the whole colour, alpha included, in one assignment. A tree that wants to change only the
// transparency must still supply the red, green and blue it wants to keep.
TaskStatus SetStartColor::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startColor(startColor->ReadValue());
    return TaskStatus::Success;
}

SetStartDelay::~SetStartDelay() = default;

void SetStartDelay::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartDelay::RestoreDefaults()
{
    targetGameObject = nullptr;
    startDelay = SharedFloat::FromFloat(0.0f);
}

// Sets the component's delay; the task itself does not wait. With startDelay at 2 it still returns
// Success in the same tick, and the next task in a sequence can run straight away.
TaskStatus SetStartDelay::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startDelay(startDelay->ReadValue());
    return TaskStatus::Success;
}

SetStartLifetime::~SetStartLifetime() = default;

void SetStartLifetime::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartLifetime::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero is applied like any other number, so set startLifetime before using the task if the
    // particles are meant to last.
    startLifetime = SharedFloat::FromFloat(0.0f);
}

// Writes the start value on the component and does not go through particles one by one. The
// previous lifetime is not saved, so a temporary change needs GetDuration's kind of stored reading
// done elsewhere and a second run to put it back.
TaskStatus SetStartLifetime::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startLifetime(startLifetime->ReadValue());
    return TaskStatus::Success;
}

SetStartRotation::~SetStartRotation() = default;

void SetStartRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    startRotation = SharedFloat::FromFloat(0.0f);
}

// Hands the number over with no conversion between degrees and radians. startRotation must already
// be in the unit that the component's setter expects.
TaskStatus SetStartRotation::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startRotation(startRotation->ReadValue());
    return TaskStatus::Success;
}

SetStartSize::~SetStartSize() = default;

void SetStartSize::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartSize::RestoreDefaults()
{
    targetGameObject = nullptr;
    startSize = SharedFloat::FromFloat(0.0f);
}

// Sets one size from one float, replacing the earlier setting. The value is not multiplied by the
// old size or by the object's scale in this task.
TaskStatus SetStartSize::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startSize(startSize->ReadValue());
    return TaskStatus::Success;
}

SetStartSpeed::~SetStartSpeed() = default;

void SetStartSpeed::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetStartSpeed::RestoreDefaults()
{
    targetGameObject = nullptr;
    startSpeed = SharedFloat::FromFloat(0.0f);
}

// Concerns the start speed of particles, which is a separate property from the playback speed set
// by SetPlaybackSpeed. Changing one here leaves the other as it was.
TaskStatus SetStartSpeed::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_startSpeed(startSpeed->ReadValue());
    return TaskStatus::Success;
}

SetTime::~SetTime() = default;

void SetTime::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void SetTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    // At the default of 0 the task sets the playback position to 0.
    time = SharedFloat::FromFloat(0.0f);
}

// Assigns the position directly, so time is an absolute value: 1.5 means position 1.5 whatever the
// position was before. It neither starts nor pauses the system; the other tasks do that.
TaskStatus SetTime::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->set_time(time->ReadValue());
    return TaskStatus::Success;
}

Simulate::~Simulate() = default;

void Simulate::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void Simulate::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Shares its name and default with the field in SetTime, but here the number is an argument to
    // a command and not a new property value.
    time = SharedFloat::FromFloat(0.0f);
}

// Makes one Simulate call with the value of time and leaves the engine's other options, if any, at
// their defaults. The call is made once per run, not spread over several ticks, so the task
// succeeds at once even for a large value.
TaskStatus Simulate::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->Simulate(time->ReadValue());
    return TaskStatus::Success;
}

Stop::~Stop() = default;

void Stop::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::ParticleSystem>());
}

void Stop::RestoreDefaults()
{
    targetGameObject = nullptr;
}

// Gives only the stop command. Clear is a separate task, so a tree that wants both to stop the
// system and to clear it should run the two in sequence.
TaskStatus Stop::Step()
{
    QuarnEngine::ParticleSystem* particles = m_Cache.RequireAs<QuarnEngine::ParticleSystem>(kParticleSystemMissingWarning);
    if (particles == nullptr)
        return TaskStatus::Failure;
    particles->Stop();
    // Success follows directly from having made the call; the state is not read back. IsStopped
    // can check it afterwards.
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::ParticleSystemTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kParticleSystemTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Ties the C++ class to its script name and field list within the particle system task group. The
// list has to be the one the class declares its fields with, or the registered fields would not
// match the members.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::Clear, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "Clear", PARTICLE_SYSTEM_CLEAR_FIELDS)
{
    // The base given here should match the C++ base class: TreeAction for tasks that do something,
    // TreeCondition for those that only test.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    // The same category text is used across this group, which keeps the tasks together under one
    // heading. The help link below repeats it as its first part.
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Clear the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "Clear"));
}

// This list includes storeResult besides the target, which is how the result variable becomes
// visible for binding.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetDuration, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetDuration", PARTICLE_SYSTEM_GET_DURATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the duration of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetDuration"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetEmissionRate, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetEmissionRate", PARTICLE_SYSTEM_GET_EMISSION_RATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the emission rate of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetEmissionRate"));
}

// Registered as an action although it reads a bool, because the answer goes to a variable and the
// status tells only whether the read took place.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetEnableEmission, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetEnableEmission", PARTICLE_SYSTEM_GET_ENABLE_EMISSION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores if the Particle System is emitting particles.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetEnableEmission"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetGravityModifier, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetGravityModifier", PARTICLE_SYSTEM_GET_GRAVITY_MODIFIER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the gravity modifier of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetGravityModifier"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetLoop, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetLoop", PARTICLE_SYSTEM_GET_LOOP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores if the Particle System should loop.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetLoop"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetMaxParticles, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetMaxParticles", PARTICLE_SYSTEM_GET_MAX_PARTICLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the max particles of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetMaxParticles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetParticleCount, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetParticleCount", PARTICLE_SYSTEM_GET_PARTICLE_COUNT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the particle count of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetParticleCount"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetPlaybackSpeed, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetPlaybackSpeed", PARTICLE_SYSTEM_GET_PLAYBACK_SPEED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the playback speed of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetPlaybackSpeed"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::GetTime, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "GetTime", PARTICLE_SYSTEM_GET_TIME_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stores the time of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "GetTime"));
}

// The first of four conditions. Its bool decides the status, so it is registered with
// TreeCondition, unlike the Get tasks above.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::IsAlive, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "IsAlive", PARTICLE_SYSTEM_IS_ALIVE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Is the Particle System alive?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "IsAlive"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::IsPaused, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "IsPaused", PARTICLE_SYSTEM_IS_PAUSED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Is the Particle System paused?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "IsPaused"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::IsPlaying, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "IsPlaying", PARTICLE_SYSTEM_IS_PLAYING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Is the Particle System playing?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "IsPlaying"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::IsStopped, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "IsStopped", PARTICLE_SYSTEM_IS_STOPPED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Is the Particle System stopped?");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "IsStopped"));
}

// Actions again from here to the end, since these tasks change the particle system.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::Pause, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "Pause", PARTICLE_SYSTEM_PAUSE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Pause the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "Pause"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::Play, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "Play", PARTICLE_SYSTEM_PLAY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Play the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "Play"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetEmissionRate, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetEmissionRate", PARTICLE_SYSTEM_SET_EMISSION_RATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the emission rate of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetEmissionRate"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetEnableEmission, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetEnableEmission", PARTICLE_SYSTEM_SET_ENABLE_EMISSION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Enables or disables the Particle System emission.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetEnableEmission"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetGravityModifier, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetGravityModifier", PARTICLE_SYSTEM_SET_GRAVITY_MODIFIER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the gravity modifier of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetGravityModifier"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetLoop, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetLoop", PARTICLE_SYSTEM_SET_LOOP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets if the Particle System should loop.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetLoop"));
}

// The name is kept in step with the help link's second part; when renaming a task, change both
// strings along with the class.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetMaxParticles, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetMaxParticles", PARTICLE_SYSTEM_SET_MAX_PARTICLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the max particles of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetMaxParticles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetPlaybackSpeed, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetPlaybackSpeed", PARTICLE_SYSTEM_SET_PLAYBACK_SPEED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the playback speed of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetPlaybackSpeed"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartColor, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartColor", PARTICLE_SYSTEM_SET_START_COLOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start color of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartColor"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartDelay, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartDelay", PARTICLE_SYSTEM_SET_START_DELAY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start delay of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartDelay"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartLifetime, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartLifetime", PARTICLE_SYSTEM_SET_START_LIFETIME_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start lifetime of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartLifetime"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartRotation, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartRotation", PARTICLE_SYSTEM_SET_START_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start rotation of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartSize, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartSize", PARTICLE_SYSTEM_SET_START_SIZE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start size of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartSize"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetStartSpeed, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetStartSpeed", PARTICLE_SYSTEM_SET_START_SPEED_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the start speed of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetStartSpeed"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::SetTime, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "SetTime", PARTICLE_SYSTEM_SET_TIME_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Sets the time of the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "SetTime"));
}

// Simulate and SetTime both have a time input, but each is registered with its own field list, so
// their settings can change separately.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::Simulate, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "Simulate", PARTICLE_SYSTEM_SIMULATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Simulate the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "Simulate"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::ParticleSystemTasks::Stop, Quarn::BehaviourTree::Tasks::kParticleSystemTasks, "Stop", PARTICLE_SYSTEM_STOP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/ParticleSystem");
    c.ClassAttr<DescriptionNote>("Stop the Particle System.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/ParticleSystem", "Stop"));
}
