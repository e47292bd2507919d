/*
 * Declares behaviour tree tasks that work on a particle system, each a small class built to one
 * pattern: a macro lists the script-visible fields, SCRIPT_DECLARE_FIELDS takes that list into the
 * class, and Begin, Step and RestoreDefaults override the task base. Values travel through Shared
 * variables held by Ref, so what one task stores can feed a field of the same Shared type in
 * another. Tasks that read, set or drive derive from TreeAction, while the Is tests derive from
 * TreeCondition and have no output field. The classes share no state: each object owns its
 * ComponentCache, which persists from one call to the next.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/ParticleSystem" category: each reads or sets one property of its target's particle
// system, tests its state, or drives its playback (with the systems below it in the hierarchy).
namespace Quarn::BehaviourTree::Tasks::ParticleSystemTasks
{
// The list is an X-macro: whoever expands it passes a FIELD macro that receives access, type,
// name, default value and attribute chain, in that order. The empty fourth argument is legal and
// gives no default. A comma outside parentheses, as in a template with two type arguments, would
// split one argument into two and break the expansion. The backslash must end its line, and a //
// comment placed before it would swallow the rest of the list.
#define PARTICLE_SYSTEM_CLEAR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// The target is the only thing to configure, and there is no output field, so the effect shows on
// the particle system itself.
class Clear : public TreeAction
{
    // The list is passed by name without parentheses, so the preprocessor leaves it unexpanded
    // until the macro applies it to a FIELD of its own. The list must therefore be defined before
    // this line. The first argument names the enclosing class, which a macro cannot find out for
    // itself, so change both arguments when copying a task.
    SCRIPT_DECLARE_FIELDS(Clear, PARTICLE_SYSTEM_CLEAR_FIELDS);
    // Only declared here, so the definition belongs in a single source file. A user-declared
    // destructor also stops the compiler from generating move operations for the class.
    ~Clear() override;
    // There is no access label between the field macro and this line, so the access of the
    // overrides and of GetCache is whatever the macro leaves in force. The override keyword turns
    // a changed base signature into a build error instead of an unrelated function that calls
    // through the base would miss.
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    // Returns a reference to the member rather than a copy: it shows later changes to the cache
    // and must not be kept beyond the life of the task. Callers can inspect the cache but not
    // alter it through this path.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // Held by value, so ComponentCache must be a complete type by this point, supplied through the
    // includes above. Each task object has its own, so two tasks aimed at the same target do not
    // see each other's cache.
    ComponentCache m_Cache;
};

// The second entry is an output: OutputVariableNote is chained after the tooltip to mark
// storeResult as a variable the task writes. Input fields in the lists below carry the tooltip
// alone, so keep the note when copying a getter and drop it when turning one into a setter.
#define PARTICLE_SYSTEM_GET_DURATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The duration of the ParticleSystem").Attr<OutputVariableNote>())

// Duration has no setter among these tasks, so a tree can read it here but not change it.
class GetDuration : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDuration, PARTICLE_SYSTEM_GET_DURATION_FIELDS);
    ~GetDuration() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// storeResult has the same type as the emissionRate input of SetEmissionRate, so both can refer to
// one variable. For example, a tree can save a rate of 10, set 50 for a while, then pass the saved
// variable back to return to 10.
#define PARTICLE_SYSTEM_GET_EMISSION_RATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The emission rate of the ParticleSystem").Attr<OutputVariableNote>())

class GetEmissionRate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetEmissionRate, PARTICLE_SYSTEM_GET_EMISSION_RATE_FIELDS);
    ~GetEmissionRate() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The result is a SharedBool, the type SetEnableEmission takes as its enable input, so a saved
// state can be handed back later.
#define PARTICLE_SYSTEM_GET_ENABLE_EMISSION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("Is the Particle System emitting particles?").Attr<OutputVariableNote>())

// Although the answer is a yes or no, this is an action with an output field and not a condition.
// A tree that wants to branch on it has to look at the stored variable, unlike with the Is tests
// further down.
class GetEnableEmission : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetEnableEmission, PARTICLE_SYSTEM_GET_ENABLE_EMISSION_FIELDS);
    ~GetEnableEmission() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The SharedFloat type matches the gravityModifier input of SetGravityModifier, which allows the
// same save and restore use as the emission rate.
#define PARTICLE_SYSTEM_GET_GRAVITY_MODIFIER_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The gravity modifier of the ParticleSystem").Attr<OutputVariableNote>())

class GetGravityModifier : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetGravityModifier, PARTICLE_SYSTEM_GET_GRAVITY_MODIFIER_FIELDS);
    ~GetGravityModifier() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The tooltip is phrased like a setting, but the output note makes this a value to be filled in.
// The matching input is the loop field of SetLoop.
#define PARTICLE_SYSTEM_GET_LOOP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("Should the ParticleSystem loop?").Attr<OutputVariableNote>())

class GetLoop : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLoop, PARTICLE_SYSTEM_GET_LOOP_FIELDS);
    ~GetLoop() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The result goes into a SharedFloat, whereas SetMaxParticles takes a SharedInt, so one variable
// cannot serve directly as output here and input there. A float represents whole numbers exactly
// up to 16,777,216.
#define PARTICLE_SYSTEM_GET_MAX_PARTICLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The max particles of the ParticleSystem").Attr<OutputVariableNote>())

class GetMaxParticles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMaxParticles, PARTICLE_SYSTEM_GET_MAX_PARTICLES_FIELDS);
    ~GetMaxParticles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The count is a whole number delivered as a SharedFloat, the same type as the GetMaxParticles
// result, so the two can be compared without mixing variable types. For example, 250 against a
// maximum of 1000 is a quarter full.
#define PARTICLE_SYSTEM_GET_PARTICLE_COUNT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The particle count of the ParticleSystem").Attr<OutputVariableNote>())

// Like duration, the particle count can only be read: no task here sets it.
class GetParticleCount : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetParticleCount, PARTICLE_SYSTEM_GET_PARTICLE_COUNT_FIELDS);
    ~GetParticleCount() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The type matches the playbackSpeed input of SetPlaybackSpeed, so a tree can keep the current
// speed before changing it and restore it afterwards.
#define PARTICLE_SYSTEM_GET_PLAYBACK_SPEED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The playback speed of the ParticleSystem").Attr<OutputVariableNote>())

class GetPlaybackSpeed : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetPlaybackSpeed, PARTICLE_SYSTEM_GET_PLAYBACK_SPEED_FIELDS);
    ~GetPlaybackSpeed() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_GET_TIME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The time of the ParticleSystem").Attr<OutputVariableNote>())

class GetTime : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetTime, PARTICLE_SYSTEM_GET_TIME_FIELDS);
    ~GetTime() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_IS_ALIVE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// The first of the conditions. With no storeResult in its field list, the TaskStatus returned by
// Step is what carries the answer to the tree.
class IsAlive : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsAlive, PARTICLE_SYSTEM_IS_ALIVE_FIELDS);
    ~IsAlive() override;
    void Begin() override;
    // Has the same signature as Step in the actions, but overrides it through TreeCondition.
    // Changing the base class would change what kind of node this is to the tree, even though the
    // declarations would look the same.
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_IS_PAUSED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Kept as a test separate from IsStopped, so a tree can tell a paused system from a stopped one
// instead of treating both as merely not playing.
class IsPaused : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsPaused, PARTICLE_SYSTEM_IS_PAUSED_FIELDS);
    ~IsPaused() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// This list has the same content as those of the other conditions, yet each class keeps its own
// macro. A field added here therefore affects IsPlaying alone.
#define PARTICLE_SYSTEM_IS_PLAYING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

class IsPlaying : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsPlaying, PARTICLE_SYSTEM_IS_PLAYING_FIELDS);
    ~IsPlaying() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_IS_STOPPED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Short names such as IsStopped, Play and Stop depend on the enclosing namespace to stay apart
// from equal names elsewhere. The field list macros ignore namespaces, which is why their names
// carry the long PARTICLE_SYSTEM prefix.
class IsStopped : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsStopped, PARTICLE_SYSTEM_IS_STOPPED_FIELDS);
    ~IsStopped() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_PAUSE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Pause and Stop are separate actions, mirrored by the separate IsPaused and IsStopped conditions.
class Pause : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Pause, PARTICLE_SYSTEM_PAUSE_FIELDS);
    ~Pause() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_PLAY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Takes no start time or speed. A tree that needs a particular one sets it through SetTime or
// SetPlaybackSpeed as a separate task.
class Play : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Play, PARTICLE_SYSTEM_PLAY_FIELDS);
    ~Play() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// From here on the second entry of the setter lists is an input, so it carries no
// OutputVariableNote. Being a Ref to a shared variable and not a plain float, it can refer to a
// value that another task produces.
#define PARTICLE_SYSTEM_SET_EMISSION_RATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, emissionRate, , .Attr<TooltipNote>("The emission rate of the ParticleSystem"))

class SetEmissionRate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetEmissionRate, PARTICLE_SYSTEM_SET_EMISSION_RATE_FIELDS);
    ~SetEmissionRate() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// One SharedBool covers both directions, so a single task class turns emission on or off depending
// on the variable. This is separate from Play and Stop, which have no such field.
#define PARTICLE_SYSTEM_SET_ENABLE_EMISSION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, enable, , .Attr<TooltipNote>("Enable the ParticleSystem emissions?"))

class SetEnableEmission : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetEnableEmission, PARTICLE_SYSTEM_SET_ENABLE_EMISSION_FIELDS);
    ~SetEnableEmission() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_SET_GRAVITY_MODIFIER_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, gravityModifier, , .Attr<TooltipNote>("The gravity modifier of the ParticleSystem"))

// The modifier is a single float and so has no direction of its own.
class SetGravityModifier : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetGravityModifier, PARTICLE_SYSTEM_SET_GRAVITY_MODIFIER_FIELDS);
    ~SetGravityModifier() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The input uses the same SharedBool type as the GetLoop result, so a saved loop setting can be
// passed straight back.
#define PARTICLE_SYSTEM_SET_LOOP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, loop, , .Attr<TooltipNote>("Should the ParticleSystem loop?"))

class SetLoop : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLoop, PARTICLE_SYSTEM_SET_LOOP_FIELDS);
    ~SetLoop() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The only SharedInt in these lists. A limit read by GetMaxParticles arrives as a SharedFloat and
// needs converting before it can be used here.
#define PARTICLE_SYSTEM_SET_MAX_PARTICLES_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedInt>, maxParticles, , .Attr<TooltipNote>("The max particles of the ParticleSystem"))

class SetMaxParticles : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetMaxParticles, PARTICLE_SYSTEM_SET_MAX_PARTICLES_FIELDS);
    ~SetMaxParticles() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The only list that fills the fourth argument: the default speed is 1. The field is a Ref to a
// SharedFloat, so the literal goes through FromFloat to become a shared variable. Its parentheses
// hold a single argument, so the preprocessor still sees five arguments for FIELD.
#define PARTICLE_SYSTEM_SET_PLAYBACK_SPEED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, playbackSpeed, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The playback speed of the ParticleSystem"))

class SetPlaybackSpeed : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetPlaybackSpeed, PARTICLE_SYSTEM_SET_PLAYBACK_SPEED_FIELDS);
    ~SetPlaybackSpeed() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_SET_START_COLOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedColor>, startColor, , .Attr<TooltipNote>("The start color of the ParticleSystem"))

// The start properties (color, delay, lifetime, rotation, size and speed) have setters only. A
// tree that wants to restore one must already know the earlier value, as no task here reads it
// back.
class SetStartColor : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartColor, PARTICLE_SYSTEM_SET_START_COLOR_FIELDS);
    ~SetStartColor() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// startDelay is a property of the particle system, not a wait in the tree; the field sets no pause
// between this task and the next.
#define PARTICLE_SYSTEM_SET_START_DELAY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, startDelay, , .Attr<TooltipNote>("The start delay of the ParticleSystem"))

class SetStartDelay : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartDelay, PARTICLE_SYSTEM_SET_START_DELAY_FIELDS);
    ~SetStartDelay() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// Lifetime concerns the particles, while the value read by GetDuration belongs to the system as a
// whole. Both are SharedFloat, so the compiler will not catch a variable wired to the wrong one.
#define PARTICLE_SYSTEM_SET_START_LIFETIME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, startLifetime, , .Attr<TooltipNote>("The start lifetime of the ParticleSystem"))

class SetStartLifetime : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartLifetime, PARTICLE_SYSTEM_SET_START_LIFETIME_FIELDS);
    ~SetStartLifetime() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The rotation is one SharedFloat, so it describes a single angle and cannot hold separate values
// per axis.
#define PARTICLE_SYSTEM_SET_START_ROTATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, startRotation, , .Attr<TooltipNote>("The start rotation of the ParticleSystem"))

class SetStartRotation : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartRotation, PARTICLE_SYSTEM_SET_START_ROTATION_FIELDS);
    ~SetStartRotation() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// A single float, so one size applies to all dimensions; different width and height cannot be
// expressed through this field.
#define PARTICLE_SYSTEM_SET_START_SIZE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, startSize, , .Attr<TooltipNote>("The start size of the ParticleSystem"))

class SetStartSize : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartSize, PARTICLE_SYSTEM_SET_START_SIZE_FIELDS);
    ~SetStartSize() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_SET_START_SPEED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, startSpeed, , .Attr<TooltipNote>("The start speed of the ParticleSystem"))

// Start speed and playback speed are different properties with the same SharedFloat type, so take
// care not to swap this task with SetPlaybackSpeed.
class SetStartSpeed : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetStartSpeed, PARTICLE_SYSTEM_SET_START_SPEED_FIELDS);
    ~SetStartSpeed() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The type matches the GetTime result, so a playback position can be saved and later put back.
// Simulate also has an input called time, but there it is the point to fast-forward to.
#define PARTICLE_SYSTEM_SET_TIME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, time, , .Attr<TooltipNote>("The time of the ParticleSystem"))

class SetTime : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetTime, PARTICLE_SYSTEM_SET_TIME_FIELDS);
    ~SetTime() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_SIMULATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, time, , .Attr<TooltipNote>("Time to fastfoward the Particle System to"))

// Shares its field names and types with SetTime, so swapping one class for the other compiles
// without complaint although the two are distinct operations.
class Simulate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Simulate, PARTICLE_SYSTEM_SIMULATE_FIELDS);
    ~Simulate() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define PARTICLE_SYSTEM_STOP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Stop and Clear are separate actions, so a tree that wants both has to run both tasks and choose
// their order.
class Stop : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Stop, PARTICLE_SYSTEM_STOP_FIELDS);
    ~Stop() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::ParticleSystemTasks
