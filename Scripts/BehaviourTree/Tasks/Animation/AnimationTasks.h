/*
 * Declares each animation task as a pair: a field-list macro and a class that expands it through
 * SCRIPT_DECLARE_FIELDS. The registration of the class expands the same macro again, so a field's
 * type, default and tooltip are written once and serve both. In each class Begin fills the private
 * cache, Step reads it, and RestoreDefaults resets the listed fields but not the cache. GetCache
 * lets outside code read the cache without being able to refresh it.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Animation" category: they play, queue, blend, cross-fade, rewind, stop and sample
// the clips of the target's legacy animation component. None waits for a clip: each finishes in the
// Step that hands its request to the engine.
namespace Quarn::BehaviourTree::Tasks::AnimationTasks
{
// Each entry gives access, type, name, default and attributes. An empty fourth argument states no
// default. The attributes start with a dot because they continue a call chain, so whatever macro
// is passed as FIELD must place them after an expression or drop them.
#define ANIMATION_BLEND_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation")) \
    FIELD(public, float, targetWeight, 1.0f, .Attr<TooltipNote>("The weight the animation should blend to")) \
    FIELD(public, float, fadeLength, 0.3f, .Attr<TooltipNote>("The amount of time it takes to blend"))

// Moves one animation towards a given weight. It has no play mode, so unlike CrossFade it says
// nothing about what happens to the other animations.
class Blend : public TreeAction
{
    // Turns the list above into the data members that Step and RestoreDefaults use by name.
    SCRIPT_DECLARE_FIELDS(Blend, ANIMATION_BLEND_FIELDS);
    ~Blend() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    // Returns a reference into the task, so it must not be kept for longer than the task lives.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // Stands outside the field list and so is not registered as a field; its content is working
    // data that Begin renews.
    ComponentCache m_Cache;
};

// playMode is listed as int32_t and not as the engine's enum; Step casts it. The default of 0.3 is
// written a second time in RestoreDefaults.
#define ANIMATION_CROSS_FADE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation")) \
    FIELD(public, float, fadeLength, 0.3f, .Attr<TooltipNote>("The amount of time it takes to blend")) \
    FIELD(public, int32_t, playMode, , .Attr<TooltipNote>("The play mode of the animation"))

// Starts its fade at once, whereas CrossFadeQueued adds a queue mode that decides when the fade
// begins.
class CrossFade : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CrossFade, ANIMATION_CROSS_FADE_FIELDS);
    ~CrossFade() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// queueMode and playMode are both bare numbers with different meanings, told apart by name alone
// until Step casts them to their enums.
#define ANIMATION_CROSS_FADE_QUEUED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation")) \
    FIELD(public, float, fadeLength, 0.3f, .Attr<TooltipNote>("The amount of time it takes to blend")) \
    FIELD(public, int32_t, queueMode, , .Attr<TooltipNote>("Specifies when the animation should start playing")) \
    FIELD(public, int32_t, playMode, , .Attr<TooltipNote>("The play mode of the animation"))

// Combines the fade of CrossFade with the queueing of PlayQueued, and so needs the settings of
// both.
class CrossFadeQueued : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CrossFadeQueued, ANIMATION_CROSS_FADE_QUEUED_FIELDS);
    ~CrossFadeQueued() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// OutputVariableNote marks storeResult as a variable the task writes to; it is the one field in
// these lists that carries the mark.
#define ANIMATION_GET_ANIMATE_PHYSICS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("Are the if animations are executed in the physics loop?").Attr<OutputVariableNote>())

// Reads the flag that SetAnimatePhysics writes. The result reaches the tree through storeResult
// and not through the status.
class GetAnimatePhysics : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAnimatePhysics, ANIMATION_GET_ANIMATE_PHYSICS_FIELDS);
    ~GetAnimatePhysics() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// A blank animationName is valid here and widens the question to any animation of the component,
// which the tooltip does not mention.
#define ANIMATION_IS_PLAYING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation"))

// Derives from TreeCondition because its answer is the returned status; there is no output
// variable.
class IsPlaying : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsPlaying, ANIMATION_IS_PLAYING_FIELDS);
    ~IsPlaying() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// With animationName left blank the component's default animation is played. There is no fade
// length, since this task does not blend.
#define ANIMATION_PLAY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation")) \
    FIELD(public, int32_t, playMode, , .Attr<TooltipNote>("The play mode of the animation"))

// Starts playback at once; PlayQueued is the counterpart that waits for its place in the queue.
class Play : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Play, ANIMATION_PLAY_FIELDS);
    ~Play() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// Differs from ANIMATION_PLAY_FIELDS by queueMode alone, but a blank name does not select the
// default animation here.
#define ANIMATION_PLAY_QUEUED_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation")) \
    FIELD(public, int32_t, queueMode, , .Attr<TooltipNote>("Specifies when the animation should start playing")) \
    FIELD(public, int32_t, playMode, , .Attr<TooltipNote>("The play mode of the animation"))

// The wait in the queue is the engine's business: the task itself has finished before the queued
// animation starts.
class PlayQueued : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(PlayQueued, ANIMATION_PLAY_QUEUED_FIELDS);
    ~PlayQueued() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// A blank animationName means all animations, as it does for Stop.
#define ANIMATION_REWIND_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation"))

// Sends only a rewind request and does not start or stop anything itself, so it is commonly
// combined with Play or Stop.
class Rewind : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Rewind, ANIMATION_REWIND_FIELDS);
    ~Rewind() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The target is the single setting, so a reset has nothing else to restore.
#define ANIMATION_SAMPLE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

class Sample : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Sample, ANIMATION_SAMPLE_FIELDS);
    ~Sample() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// animatePhysics is a shared variable and not a plain bool, so its value can come from another
// task, for example the storeResult of GetAnimatePhysics.
#define ANIMATION_SET_ANIMATE_PHYSICS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, animatePhysics, , .Attr<TooltipNote>("Are animations executed in the physics loop?"))

class SetAnimatePhysics : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetAnimatePhysics, ANIMATION_SET_ANIMATE_PHYSICS_FIELDS);
    ~SetAnimatePhysics() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// wrapMode is a fixed number held by the task, cast to the engine's WrapMode in Step; it is not a
// shared variable that other tasks could change.
#define ANIMATION_SET_WRAP_MODE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, int32_t, wrapMode, , .Attr<TooltipNote>("How should time beyond the playback range of the clip be treated?"))

class SetWrapMode : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetWrapMode, ANIMATION_SET_WRAP_MODE_FIELDS);
    ~SetWrapMode() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The same two fields as for Rewind, with the same reading of a blank name.
#define ANIMATION_STOP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, animationName, , .Attr<TooltipNote>("The name of the animation"))

// Ends playback by name or for the whole component. A target without the component gives Failure,
// so a tree that stops "just in case" has to allow for that.
class Stop : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Stop, ANIMATION_STOP_FIELDS);
    ~Stop() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::AnimationTasks
