/*
 * Declares the state machine actions that drive the audio manager, from buses and the whole mix
 * through sound groups and single sounds to playlists. An action's fields are written once as a
 * list macro taking FIELD, and a class macro hands that list to SCRIPT_DECLARE_FIELDS and declares
 * the methods that go with it. Shared attribute macros and field groups build the lists, so one
 * edit can change many actions. Work starts in Enter; the types that go on working while their
 * state is active also override Tick. Two classes are written out by hand because they need a
 * different set of methods from what the class macros give. The methods are only declared here, so
 * a new action also needs their definitions.
 */
#pragma once
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions over the audio manager kit. Each forwards to one operation of the manager (or reads
// one of its records); the operations do the work and report unknown names. Actions that act on one
// bus, sound group or playlist controller or on all of them share one shape: with the all-option
// clear and no name they log that a name is needed and stay unfinished in their state; otherwise they
// call the operation for every name (or the one given) and finish.
namespace Quarn::StateMachine::Actions
{
// The messages the actions report.
inline constexpr const char* kSonvaneBusNameNeeded = "A bus name is needed: give one or check the option for all buses.";
// Names both ways to satisfy the check, and so fits the allSoundGroups and soundGroupName pair
// from SONVANE_ALL_GROUPS. For lists built on SONVANE_GROUP_NAME, which have no all-option for
// groups, the wording would mislead.
inline constexpr const char* kSonvaneGroupNameNeeded = "A sound group name is needed: give one or check the option for all sound groups.";
// Belongs with the allVariations and variationName pair, which appears only in the fields of
// SetGroupPitchAction. Elsewhere variationName is either optional or marked required, with no
// option beside it.
inline constexpr const char* kSonvaneVariationNameNeeded = "A variation name is needed: give one or check the option for all variations.";
// Unlike the bus and group messages, this one depends on the scene: a blank controller name is
// acceptable while there is a single controller and becomes an error with a second one. The
// controller tooltips below promise the same thing, so change them together.
inline constexpr const char* kSonvaneControllerNameNeeded = "A playlist controller name is needed when the scene has more than one.";
// Ends in a colon and a space because the name that was looked up goes straight after it, as in
// "No bus is named: Music". Keep that ending in this and the following messages, or the name runs
// into the text.
inline constexpr const char* kSonvaneNoBusNamed = "No bus is named: ";
// For a name that was given but matches no controller, as opposed to kSonvaneControllerNameNeeded,
// where no name was given although one is needed.
inline constexpr const char* kSonvaneNoControllerNamed = "No playlist controller is named: ";
// The name to append here is the sound group's, while kSonvaneNoVariationNamed takes the
// variation's. Keeping the two apart tells a designer whether the group has nothing to search or
// the variation name is the part that did not match.
inline constexpr const char* kSonvaneNoVariationsInGroup = "No variations are known for the sound group: ";
// Says nothing of the group, so a variation name that exists in one group and was looked up in
// another reads the same as one that exists nowhere.
inline constexpr const char* kSonvaneNoVariationNamed = "No variation is named: ";

// Expands to a chained call that starts with a dot, so several attribute macros can stand side by
// side with no comma between them and still form the single last argument of FIELD. A comma
// between two of them would give FIELD an extra argument.
#define SONVANE_TIP(text) .Attr<FsmTooltipAttribute>(text)
// Goes on fields that have no valid blank state. The names in the all-option groups leave it off,
// since a blank name is right when the option is checked, and the playlist controller names leave
// it off because one controller needs no name.
#define SONVANE_REQUIRED .Attr<FsmRequiredFieldAttribute>()
// Attaches a range to the field's attributes; nothing declared in this header clamps a value to
// it. The lists use 0 to 1 for volumes, 0 to 10 for fade times and delays and -3 to 3 for pitch.
// The comma between the limits stays inside the attribute's own parentheses, so FIELD still sees
// one argument.
#define SONVANE_SLIDER(low, high) .Attr<FsmFloatRangeAttribute>(low, high)
// Marks the fields whose names end in Out, which take a result instead of supplying an input. Most
// of them are not required, so a designer can bind just the values that are wanted; clipNameOut is
// required because it is the sole result of its action.
#define SONVANE_VARIABLE .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)
// Use this only in lists given to SONVANE_EVERY_FRAME_ACTION, because SONVANE_ACTION declares no
// Tick to do the repeating. The field is a plain bool and not a Ref<FsmBool> like the other
// switches, so it holds its value directly instead of through a state machine variable object. It
// starts as false, which means the work is done once.
#define SONVANE_EVERY_FRAME(FIELD) FIELD(public, bool, everyFrame, false, SONVANE_TIP("Repeat every frame while the state is active."))

// FIELD takes access, type, name, initial value and attributes, in that order; the empty fourth
// argument here means that the list gives no initial value. The pair can serve as a whole list, as
// in SONVANE_ACTION(MuteBusAction, SONVANE_ALL_BUSES), or open a longer one, as in FadeBusAction.
// Renaming a field here renames it in all of those actions, and their method bodies must follow.
#define SONVANE_ALL_BUSES(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, allBuses, , SONVANE_TIP("Check this to perform action on all Buses"))                 \
    FIELD(public, scripting::Ref<FsmString>, busName, , SONVANE_TIP("Name of Sonvane Bus"))
// The group counterpart of SONVANE_ALL_BUSES. It declares soundGroupName, as SONVANE_GROUP_NAME
// does, so a list may use one or the other but not both: the class would then have two members of
// the same name and fail to compile.
#define SONVANE_ALL_GROUPS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, allSoundGroups, , SONVANE_TIP("Check this to perform action on all Sound Groups"))    \
    FIELD(public, scripting::Ref<FsmString>, soundGroupName, , SONVANE_TIP("Name of Sonvane Sound Group"))
// For actions that work on exactly one group, where the name has no all-option to replace it and
// is therefore required. RemoveDuckingGroupAction uses this macro as its entire field list.
#define SONVANE_GROUP_NAME(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, soundGroupName, , SONVANE_REQUIRED SONVANE_TIP("Name of Sonvane Sound Group"))
// The tooltip parameter lets actions share the fields and differ in wording. Because of it the
// macro cannot be passed to SONVANE_ACTION directly, as a field list there takes FIELD alone;
// SONVANE_CONTROLLERS_A below fixes the tooltip and gives a list of the right form.
#define SONVANE_ALL_CONTROLLERS(FIELD, tooltip)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, allPlaylistControllers, , SONVANE_TIP("Check this to perform action on all Playlist Controllers")) \
    FIELD(public, scripting::Ref<FsmString>, playlistControllerName, , SONVANE_TIP(tooltip))

// Reaches its actions through SONVANE_CONTROLLERS_A, so an edit shows up in all the actions that
// use that list, from skipping to the next clip to stopping the playlist. It is a pointer constant
// and not a literal, so it cannot be joined to another string just by writing the two side by
// side.
inline constexpr const char* kSonvaneControllerTipA =
    "Name of Playlist Controller containing the Playlist. Not required if you only have one Playlist Controller.";
// Used where an action has a further playlist setting next to the controller: the clip to play,
// the playlist to start, or the fade's target and time.
inline constexpr const char* kSonvaneControllerTipB = "Name of Playlist Controller to use. Not required if you only have one.";
// Used by the two actions that read from a controller into variables, GetPlaylistPropertiesAction
// and GetPlaylistClipNameAction.
inline constexpr const char* kSonvaneControllerTipC = "Name of Playlist Controller. Not required if you only have one Playlist Controller.";

// FIELDS is the bare name of a list macro. Without parentheses after it the preprocessor leaves it
// unexpanded, so SCRIPT_DECLARE_FIELDS receives the name and can apply it with a FIELD of its own.
// The destructor, RestoreDefaults and Enter each need a definition for every type made this way,
// or the program fails to link. There is no Tick, so this macro suits work that is complete after
// one call. It is undefined at the end of the header, which keeps its use local.
#define SONVANE_ACTION(Type, FIELDS)                 \
    class Type : public FsmAction                    \
    {                                                \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);         \
        ~Type() override;                            \
        void RestoreDefaults() override;             \
        void Enter() override;                       \
    };
// Actions with everyFrame: the work once on entering, and again each frame when asked.
#define SONVANE_EVERY_FRAME_ACTION(Type, FIELDS)     \
    class Type : public FsmAction                    \
    {                                                \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);         \
        ~Type() override;                            \
        void RestoreDefaults() override;             \
        void Enter() override;                       \
        void Tick() override;                        \
                                                     \
    private:                                         \
        bool Apply();                                \
        bool m_Repeats = false;                      \
    };

// Buses.
#define FADE_BUS_ACTION_FIELDS(FIELD)                                                                                              \
    SONVANE_ALL_BUSES(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, targetVolume, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Target Bus volume")) \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 10.0f) SONVANE_TIP("Amount of time to complete fade (seconds)"))
// No Tick is declared, so the action does not step the fade itself: Enter hands over the target
// volume and the time, and the manager carries the fade on after the action has finished. With a
// fadeTime of 3, the state can therefore be left long before the bus reaches its target. Neither
// number has an initial value in the list, unlike the volume of SetBusVolumeAction, which starts
// at 1.
SONVANE_ACTION(FadeBusAction, FADE_BUS_ACTION_FIELDS)

#define GET_BUS_PROPERTIES_ACTION_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, busName, , SONVANE_REQUIRED SONVANE_TIP("Name of Sonvane Bus"))                      \
    FIELD(public, scripting::Ref<FsmFloat>, busVolumeOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus volume name in.")) \
    FIELD(public, scripting::Ref<FsmBool>, busMutedOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus muted status in.")) \
    FIELD(public, scripting::Ref<FsmBool>, busSoloedOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus soloed status in.")) \
    FIELD(public, scripting::Ref<FsmInteger>, voiceLimitOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus voice limit in.")) \
    FIELD(public, scripting::Ref<FsmInteger>, activeVoicesOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus active voice count in.")) \
    FIELD(public, scripting::Ref<FsmBool>, voiceLimitReachedOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the bus voice limit reached status in."))
SONVANE_ACTION(GetBusPropertiesAction, GET_BUS_PROPERTIES_ACTION_FIELDS)

SONVANE_ACTION(MuteBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(PauseBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(SoloBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(StopBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(UnmuteBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(UnpauseBusAction, SONVANE_ALL_BUSES)
SONVANE_ACTION(UnsoloBusAction, SONVANE_ALL_BUSES)

#define SET_BUS_VOLUME_ACTION_FIELDS(FIELD)                                                                                        \
    SONVANE_ALL_BUSES(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f))       \
    SONVANE_EVERY_FRAME(FIELD)
SONVANE_EVERY_FRAME_ACTION(SetBusVolumeAction, SET_BUS_VOLUME_ACTION_FIELDS)

// Music ducking and the whole mix.
#define ADD_DUCKING_GROUP_ACTION_FIELDS(FIELD)                                                                                     \
    SONVANE_GROUP_NAME(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, unduckStart, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Percentage of time length to start unducking.")) \
    FIELD(public, scripting::Ref<FsmFloat>, duckedVolume, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Percentage of original volume.")) \
    FIELD(public, scripting::Ref<FsmFloat>, riseSeconds, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Amount of time to return music to original volume."))
SONVANE_ACTION(AddDuckingGroupAction, ADD_DUCKING_GROUP_ACTION_FIELDS)
SONVANE_ACTION(RemoveDuckingGroupAction, SONVANE_GROUP_NAME)

#define SET_DUCKING_ACTION_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmBool>, enableDucking, , SONVANE_REQUIRED SONVANE_TIP("Check this to enable ducking, uncheck it to disable ducking."))
SONVANE_ACTION(SetDuckingAction, SET_DUCKING_ACTION_FIELDS)

#define SONVANE_NO_FIELDS(FIELD)
SONVANE_ACTION(MuteEverythingAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(PauseEverythingAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(StopEverythingAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(UnmuteEverythingAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(UnpauseEverythingAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(PauseSoundEffectsAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(StopSoundEffectsAction, SONVANE_NO_FIELDS)
SONVANE_ACTION(UnpauseSoundEffectsAction, SONVANE_NO_FIELDS)

#define SET_MASTER_VOLUME_ACTION_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f))       \
    SONVANE_EVERY_FRAME(FIELD)
SONVANE_EVERY_FRAME_ACTION(SetMasterVolumeAction, SET_MASTER_VOLUME_ACTION_FIELDS)

// Sound groups.
#define FADE_OUT_GROUP_ACTION_FIELDS(FIELD)                                                                                        \
    SONVANE_ALL_GROUPS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 10.0f) SONVANE_TIP("Amount of time to complete fade (seconds)"))
SONVANE_ACTION(FadeOutGroupAction, FADE_OUT_GROUP_ACTION_FIELDS)

#define FADE_GROUP_ACTION_FIELDS(FIELD)                                                                                            \
    SONVANE_ALL_GROUPS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, targetVolume, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Target Sound Group volume")) \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 10.0f) SONVANE_TIP("Amount of time to complete fade (seconds)"))
SONVANE_ACTION(FadeGroupAction, FADE_GROUP_ACTION_FIELDS)

SONVANE_ACTION(MuteGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(PauseGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(SoloGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(UnmuteGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(UnpauseGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(UnsoloGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(StopGroupAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(ToggleGroupMuteAction, SONVANE_ALL_GROUPS)
SONVANE_ACTION(ToggleGroupSoloAction, SONVANE_ALL_GROUPS)

#define SET_GROUP_VOLUME_ACTION_FIELDS(FIELD)                                                                                      \
    SONVANE_ALL_GROUPS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f))       \
    SONVANE_EVERY_FRAME(FIELD)
SONVANE_EVERY_FRAME_ACTION(SetGroupVolumeAction, SET_GROUP_VOLUME_ACTION_FIELDS)

#define SET_GROUP_PITCH_ACTION_FIELDS(FIELD)                                                                                       \
    SONVANE_GROUP_NAME(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmBool>, allVariations, , SONVANE_TIP("Check this to perform action on all variations in Sound Group")) \
    FIELD(public, scripting::Ref<FsmString>, variationName, , SONVANE_TIP("Name of variation in Sound Group. Leave blank if using all.")) \
    FIELD(public, scripting::Ref<FsmFloat>, pitch, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(-3.0f, 3.0f) SONVANE_TIP("New pitch value to use.")) \
    SONVANE_EVERY_FRAME(FIELD)
SONVANE_EVERY_FRAME_ACTION(SetGroupPitchAction, SET_GROUP_PITCH_ACTION_FIELDS)

#define CHECK_GROUP_PLAYING_ACTION_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmString>, soundGroupName, , SONVANE_REQUIRED)                                                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, playingEvent, , SONVANE_TIP("Event to send when the AudioClip is playing."))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notPlayingEvent, , SONVANE_TIP("Event to send when the AudioClip is not playing."))

// Keeps its fields when defaults are restored. Sends playingEvent (or else notPlayingEvent) and finishes
// while the group has a playing voice; while it is silent it sends nothing and waits in its state.
class CheckGroupPlayingAction : public FsmAction
{
    // Written out by hand because SONVANE_ACTION would also declare RestoreDefaults, which this
    // action does not override. The list names soundGroupName itself instead of using
    // SONVANE_GROUP_NAME, so a change to that macro does not reach this action.
    SCRIPT_DECLARE_FIELDS(CheckGroupPlayingAction, CHECK_GROUP_PLAYING_ACTION_FIELDS);
    // Declared without a body, as the class macros do for their types, so it needs a definition of
    // its own even if that does nothing special.
    ~CheckGroupPlayingAction() override;
    // The one working method this class overrides. The group is looked at when the state is
    // entered, and with no Tick here the class adds no check of its own on later frames.
    void Enter() override;
};

// Two separate choices meet in this list: whose sounds to stop, and which groups they may come
// from. The object is required even when allSoundGroups is checked, since that option widens the
// groups and not the objects.
#define STOP_TRANSFORM_SOUNDS_ACTION_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , SONVANE_REQUIRED SONVANE_TIP("The Game Object to stop sounds made by")) \
    SONVANE_ALL_GROUPS(FIELD)
// With allSoundGroups clear and soundGroupName set to "Steps", only sounds of that group made by
// the chosen object are meant, and the same group played by other objects is left alone.
// StopGroupAction has no object field and is the one to use when the source does not matter.
SONVANE_ACTION(StopTransformSoundsAction, STOP_TRANSFORM_SOUNDS_ACTION_FIELDS)

#define GET_VARIATION_PROPERTIES_ACTION_FIELDS(FIELD)                                                                              \
    SONVANE_GROUP_NAME(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, variationName, , SONVANE_REQUIRED SONVANE_TIP("Name of a Variation in the Sound Group above")) \
    FIELD(public, scripting::Ref<FsmFloat>, variationPitchOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the Variation's current pitch in.")) \
    FIELD(public, scripting::Ref<FsmFloat>, variationVolumeOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the Variation's current volume in."))
SONVANE_ACTION(GetVariationPropertiesAction, GET_VARIATION_PROPERTIES_ACTION_FIELDS)

// Playing.
#define PLAY_SOUND_ACTION_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , SONVANE_REQUIRED SONVANE_TIP("The GameObject to use for sound position.")) \
    SONVANE_GROUP_NAME(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, variationName, , SONVANE_TIP("Name of specific variation (optional)"))               \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f))       \
    FIELD(public, scripting::Ref<FsmFloat>, delaySeconds, FsmFloat::FromFloat(0.0f), SONVANE_SLIDER(0.0f, 10.0f))                 \
    FIELD(public, scripting::Ref<FsmBool>, positionOption1, FsmBool::FromBool(true), )                                            \
    FIELD(public, scripting::Ref<FsmBool>, positionOption2, FsmBool::FromBool(false), )                                           \
    FIELD(public, scripting::Ref<FsmBool>, useFixedPitch, FsmBool::FromBool(false), )                                             \
    FIELD(public, scripting::Ref<FsmFloat>, fixedPitch, FsmFloat::FromFloat(1.0f), SONVANE_SLIDER(-3.0f, 3.0f) SONVANE_TIP("Fixed Pitch will be used only if 'Use Fixed Pitch' is checked above."))
SONVANE_ACTION(PlaySoundAction, PLAY_SOUND_ACTION_FIELDS)

#define PLAY_SOUND_AND_WAIT_ACTION_FIELDS(FIELD)                                                                                   \
    SONVANE_GROUP_NAME(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, variationName, , SONVANE_TIP("Name of specific variation (optional)"))               \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f))       \
    FIELD(public, scripting::Ref<FsmFloat>, fixedPitch, FsmFloat::FromFloat(1.0f), SONVANE_SLIDER(-3.0f, 3.0f) SONVANE_TIP("Fixed Pitch will be used only if 'Use Fixed Pitch' is checked above.")) \
    FIELD(public, scripting::Ref<FsmFloat>, delaySeconds, FsmFloat::FromFloat(0.0f), SONVANE_SLIDER(0.0f, 10.0f))                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishedEvent, , SONVANE_TIP("Event to send when the AudioClip finishes playing.")) \
    FIELD(private, scripting::Ref<Sonvane::PlayResult>, playResult, )

// Waits in its state until the variation it started stops playing, then sends finishedEvent; without
// that event it waits until the state is left.
class PlaySoundAndWaitAction : public FsmAction
{
    // The list ends with playResult, the only private field in these lists: it is working state
    // and not a setting for the designer. There is no gameObject field and none of the position
    // options that PlaySoundAction has, so this action cannot be told where to play the sound.
    SCRIPT_DECLARE_FIELDS(PlaySoundAndWaitAction, PLAY_SOUND_AND_WAIT_ACTION_FIELDS);
    ~PlaySoundAndWaitAction() override;
    // The field list gives volume and fixedPitch an initial value of 1 and delaySeconds one of 0.
    // When changing a default, look at both the list and this method, or a fresh action and a
    // restored one may differ.
    void RestoreDefaults() override;
    // Starts the sound but cannot finish the action when that succeeds, because the wait has only
    // begun. What was started has to outlive this call, and playResult is the field that carries
    // it over to Tick.
    void Enter() override;
    // Looks at the started variation once a frame, so finishedEvent goes out on the first frame
    // that finds it stopped and not at the exact end of the clip. At 60 frames a second that can
    // be up to about 17 ms late. A looping variation that nothing stops would keep the action
    // waiting for as long as the state lasts.
    void Tick() override;
};

// The name must match a custom event set up in the manager, so renaming the event there means
// updating the states that fire it. The origin is not marked required and has no initial value in
// the list, so an action may be left without one.
#define FIRE_CUSTOM_EVENT_ACTION_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, customEventName, , SONVANE_REQUIRED SONVANE_TIP("The Custom Event (defined in Sonvane prefab) to fire.")) \
    FIELD(public, scripting::Ref<FsmVector3>, origin, , SONVANE_TIP("The origin point of the Custom Event"))
// Has no all-option and thus falls outside the shared shape of the bus, group and controller
// actions: one entry fires one named event, and a name the manager does not know is reported by
// the manager's operation.
SONVANE_ACTION(FireCustomEventAction, FIRE_CUSTOM_EVENT_ACTION_FIELDS)

// Playlists.
#define PLAY_PLAYLIST_CLIP_ACTION_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, playlistControllerName, , SONVANE_TIP(kSonvaneControllerTipB))                       \
    FIELD(public, scripting::Ref<FsmString>, clipName, , SONVANE_REQUIRED SONVANE_TIP("Name of playlist clip to play."))
SONVANE_ACTION(PlayPlaylistClipAction, PLAY_PLAYLIST_CLIP_ACTION_FIELDS)

#define SONVANE_CONTROLLERS_A(FIELD) SONVANE_ALL_CONTROLLERS(FIELD, kSonvaneControllerTipA)
SONVANE_ACTION(NextPlaylistClipAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(RandomPlaylistClipAction, SONVANE_CONTROLLERS_A)

#define FADE_PLAYLIST_ACTION_FIELDS(FIELD)                                                                                         \
    SONVANE_ALL_CONTROLLERS(FIELD, kSonvaneControllerTipB)                                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, targetVolume, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Target Playlist Volume")) \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 10.0f))
SONVANE_ACTION(FadePlaylistAction, FADE_PLAYLIST_ACTION_FIELDS)

SONVANE_ACTION(MutePlaylistAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(UnmutePlaylistAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(TogglePlaylistMuteAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(PausePlaylistAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(UnpausePlaylistAction, SONVANE_CONTROLLERS_A)
SONVANE_ACTION(StopPlaylistAction, SONVANE_CONTROLLERS_A)

#define START_PLAYLIST_ACTION_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmString>, playlistControllerName, , SONVANE_TIP(kSonvaneControllerTipB))                       \
    FIELD(public, scripting::Ref<FsmString>, playlistName, , SONVANE_REQUIRED SONVANE_TIP("Name of playlist to start"))
SONVANE_ACTION(StartPlaylistAction, START_PLAYLIST_ACTION_FIELDS)

#define SET_PLAYLIST_MASTER_VOLUME_ACTION_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, volume, , SONVANE_REQUIRED SONVANE_SLIDER(0.0f, 1.0f) SONVANE_TIP("Playlist New Volume")) \
    SONVANE_EVERY_FRAME(FIELD)
SONVANE_EVERY_FRAME_ACTION(SetPlaylistMasterVolumeAction, SET_PLAYLIST_MASTER_VOLUME_ACTION_FIELDS)

#define GET_PLAYLIST_PROPERTIES_ACTION_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, playlistControllerName, , SONVANE_TIP(kSonvaneControllerTipC))                       \
    FIELD(public, scripting::Ref<FsmFloat>, playlistVolumeOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the controller volume name in.")) \
    FIELD(public, scripting::Ref<FsmFloat>, clipPitchOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the controller's current audio clip pitch in.")) \
    FIELD(public, scripting::Ref<FsmFloat>, clipVolumeOut, , SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the controller's current audio clip volume in."))
SONVANE_ACTION(GetPlaylistPropertiesAction, GET_PLAYLIST_PROPERTIES_ACTION_FIELDS)

#define GET_PLAYLIST_CLIP_NAME_ACTION_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmString>, playlistControllerName, , SONVANE_TIP(kSonvaneControllerTipC))                       \
    FIELD(public, scripting::Ref<FsmString>, clipNameOut, , SONVANE_REQUIRED SONVANE_VARIABLE SONVANE_TIP("Name of Variable to store the current clip name in."))
SONVANE_ACTION(GetPlaylistClipNameAction, GET_PLAYLIST_CLIP_NAME_ACTION_FIELDS)

#undef SONVANE_ACTION
#undef SONVANE_EVERY_FRAME_ACTION
} // namespace Quarn::StateMachine::Actions
