/*
 * Describes as data how an event is answered: a response holds filters, a retrigger limit and a
 * list of actions, and an action holds the settings of one function. The classes carry out nothing
 * themselves; the code that performs a response reads their fields. An action has the fields of
 * all functions side by side, and its function number tells which kind it is. Modes and commands
 * are stored as plain int32_t, so comparing them with the enums here takes a cast.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"

namespace Sonvane
{
// Where played sounds are placed: without a position, at the object's position when playing, or
// following the object.
enum class SoundPlacement : int32_t
{
    NoPosition = 0,
    AtTransform = 1,
    FollowTransform = 2,
};

// How soon a response may answer again. EventResponse stores the choice in repeatLimitMode and
// keeps a limit and a last-played mark for frames and another pair for time.
enum class RepeatLimitMode : int32_t
{
    // Zero is also the default of repeatLimitMode, so a new response is not limited.
    NoLimit = 0,
    FrameBased = 1,
    TimeBased = 2,
};

// The events an event-sounds component answers; the number travels with every performed response.
enum class EventKind : int32_t
{
    // The numbers have gaps: 6, 7 and 19 to 21 have no enumerator, so counting from Start to
    // ToggleChanged meets values without a name. Each value is written out, so inserting an
    // enumerator leaves the others unchanged.
    Start = 0,
    BecameVisible = 1,
    BecameInvisible = 2,
    Collision = 3,
    TriggerEnter = 4,
    TriggerExit = 5,
    Spawned = 8,
    Despawned = 9,
    Enabled = 10,
    Disabled = 11,
    Collision2D = 12,
    TriggerEnter2D = 13,
    TriggerExit2D = 14,
    ParticleCollision = 15,
    // The enum is scoped, so this name clashes neither with the class CustomEvent nor with the
    // enumerator of the same name in ResponseFunction.
    CustomEvent = 16,
    CollisionEnd = 17,
    CollisionEnd2D = 18,
    Click = 22,
    Press = 23,
    Release = 24,
    HoverIn = 25,
    HoverOut = 26,
    AnimatorState = 27,
    SliderChanged = 28,
    ButtonClicked = 29,
    UIPointerClick = 30,
    UIPointerDown = 31,
    UIPointerUp = 32,
    UIPointerEnter = 33,
    UIPointerExit = 34,
    UIDrag = 35,
    UIDrop = 36,
    UIScroll = 37,
    UISelect = 38,
    UIDeselect = 39,
    UIMove = 40,
    UIPrepareDrag = 41,
    UIBeginDrag = 42,
    UIEndDrag = 43,
    UISubmit = 44,
    UICancel = 45,
    ToggleChanged = 46,
};

// What one entry of a response does.
enum class ResponseFunction : int32_t
{
    // Zero is the default of an action's function field, so a new action plays a sound until it is
    // set otherwise.
    PlaySound = 0,
    GroupCommand = 1,
    BusCommand = 2,
    PlaylistCommand = 3,
    CustomEvent = 4,
    MixCommand = 5,
    MixerSnapshot = 6,
    PersistentSetting = 7,
};

// Each row gives a field's access, type, name and default; an empty last column means no default
// is named. The class body expands the table, so a field is added by adding a row. A new entry has
// no snapshot, which readers must allow for, and a weight of 1.
#define SNAPSHOT_WEIGHT_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<QuarnEngine::Audio::AudioMixerSnapshot>, snapshot, ) \
    FIELD(public, float, weight, 1.0f)

// One snapshot of a blend, with its weight.
class SnapshotWeight final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SnapshotWeight, SNAPSHOT_WEIGHT_FIELDS);
    SnapshotWeight() = default;
    // Declared without a body, so it needs one definition in a source file; the same holds for the
    // other two classes.
    ~SnapshotWeight() override;
};
using SnapshotWeightList = scripting::List<scripting::Ref<SnapshotWeight>>;

// The defaults describe a plain sound: volume 1, no fixed pitch and no delay. The three "all"
// switches start off, so a command is aimed at a named target at first. The label and clip name
// defaults are constants from SonvaneTexts.h, which is why this header includes it.
#define EVENT_RESPONSE_ACTION_FIELDS(FIELD)                                                               \
    FIELD(public, std::string, label, Texts::kActionLabel)                                                \
    FIELD(public, bool, isExpanded, true)                                                                 \
    FIELD(public, std::string, soundGroupName, )                                                          \
    FIELD(public, bool, allPlaylistControllers, false)                                                    \
    FIELD(public, bool, allSoundGroups, false)                                                            \
    FIELD(public, bool, allBuses, false)                                                                  \
    FIELD(public, float, volume, 1.0f)                                                                    \
    FIELD(public, bool, useFixedPitch, false)                                                             \
    FIELD(public, float, pitch, 1.0f)                                                                     \
    FIELD(public, float, delaySeconds, 0.0f)                                                              \
    FIELD(public, int32_t, function, 0)                                                                   \
    FIELD(public, int32_t, playlistOperation, 0)                                                          \
    FIELD(public, int32_t, groupCommand, 0)                                                               \
    FIELD(public, int32_t, busOperation, 0)                                                               \
    FIELD(public, int32_t, customEventOperation, 0)                                                       \
    FIELD(public, int32_t, mixOperation, 0)                                                               \
    FIELD(public, int32_t, snapshotOperation, 0)                                                          \
    FIELD(public, scripting::Ref<QuarnEngine::Audio::AudioMixerSnapshot>, snapshot, )                     \
    FIELD(public, float, snapshotTransitionTime, 1.0f)                                                    \
    FIELD(public, scripting::Ref<SnapshotWeightList>, snapshotBlend, DefaultSnapshotBlend())              \
    FIELD(public, int32_t, savedSettingOperation, 0)                                                      \
    FIELD(public, std::string, busName, )                                                                 \
    FIELD(public, std::string, playlistName, )                                                            \
    FIELD(public, std::string, playlistControllerName, )                                                  \
    FIELD(public, bool, startPlaylist, true)                                                              \
    FIELD(public, float, fadeVolume, 0.0f)                                                                \
    FIELD(public, float, fadeTime, 1.0f)                                                                  \
    FIELD(public, int32_t, sliderVolumeMode, 0)                                                           \
    FIELD(public, std::string, clipName, Texts::kNoneName)                                                \
    FIELD(public, int32_t, variationMode, 1)                                                              \
    FIELD(public, std::string, variationName, )                                                           \
    FIELD(public, std::string, customEventToFire, )

// One entry of a response: play a sound group, or send one command to groups, buses, playlist
// controllers, the whole mix, the engine's mixer or the persistent settings, or fire a custom event.
class EventResponseAction final : public scripting::ScriptObject
{
    // Expands the table above into the members. The snapshotBlend row calls DefaultSnapshotBlend,
    // so a change to that function changes what new actions start with.
    SCRIPT_DECLARE_FIELDS(EventResponseAction, EVENT_RESPONSE_ACTION_FIELDS);
    EventResponseAction() = default;
    ~EventResponseAction() override;
    // The fade commands; an editor aid.
    bool IsFadeCommand() const;
    // May be declared after the field table that calls it, because default member initializers see
    // the whole class. It is static, since it is called while the object is still being built.
    static scripting::Ref<SnapshotWeightList> DefaultSnapshotBlend();
};
using EventResponseActionList = scripting::List<scripting::Ref<EventResponseAction>>;
using LayerList = scripting::List<int32_t>;
using TagList = scripting::List<std::string>;

// The last-played marks start at -100 so that a response that has never played looks long past: at
// frame 0 the distance is already 100 frames, more than a limit of, say, 10. Starting them at 0
// would make the first moments of a run look like a recent play. The actions row makes a new list,
// so a response starts with an empty list to add to and not with a null reference.
#define EVENT_RESPONSE_FIELDS(FIELD)                                                              \
    FIELD(public, bool, isExpanded, true)                                                         \
    FIELD(public, bool, useLayerFilter, false)                                                    \
    FIELD(public, bool, useTagFilter, false)                                                      \
    FIELD(public, scripting::Ref<LayerList>, matchingLayers, DefaultLayers()) \
    FIELD(public, scripting::Ref<TagList>, matchingTags, DefaultTags()) \
    FIELD(public, bool, customEventActive, false)                                                 \
    FIELD(public, bool, isCustomEvent, false)                                                     \
    FIELD(public, std::string, customEventName, )                                                 \
    FIELD(public, bool, animatorStateActive, false)                                               \
    FIELD(public, bool, animatorStateExpanded, false)                                             \
    FIELD(public, std::string, animatorStateName, )                                               \
    FIELD(public, bool, stateWasCurrent, false)                                                   \
    FIELD(public, scripting::Ref<EventResponseActionList>, actions, EventResponseActionList::New()) \
    FIELD(public, int32_t, editorSelection, 0)                                                    \
    FIELD(public, float, editorScale, 1.0f)                                                       \
    FIELD(public, int32_t, repeatLimitMode, 0)                                                    \
    FIELD(public, int32_t, limitPerFrames, 0)                                                     \
    FIELD(public, float, limitPerSeconds, 0.0f)                                                   \
    FIELD(public, int32_t, lastPlayedFrame, -100)                                                 \
    FIELD(public, float, lastPlayedTime, -100.0f)                                                 \
    FIELD(public, float, sliderValue, 0.0f)

// What an event-sounds component does for one kind of event: filters, a retrigger limit and the
// ordered entries to perform.
scripting::Ref<LayerList> DefaultLayers();
// Both default functions must be declared before the class: its field table calls them without
// arguments, and such a call finds only namespace functions declared earlier.
scripting::Ref<TagList> DefaultTags();
// Both filters are off by default, although the layer and tag lists are filled in from the start,
// so the lists can be edited before their switch is turned on.
class EventResponse final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(EventResponse, EVENT_RESPONSE_FIELDS);
    EventResponse() = default;
    ~EventResponse() override;
};
} // namespace Sonvane
