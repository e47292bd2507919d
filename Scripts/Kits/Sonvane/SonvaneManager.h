/*
 * Declares the audio manager through which sounds, groups, buses, playlists, music ducking and
 * custom events are controlled, mostly by name and through static calls. A play call's arguments
 * fit a PlaySoundRequest, which PlaySoundInternal takes and answers with a PlayResult;
 * PlayVariation and AfterVariationPlayed handle a single variation and the group's pool once it
 * has played. Settings live as fields on the manager object, while the static calls also work on
 * class-wide state that ResetClassState puts back. Fades and pool refills run over time, so a call
 * that starts one returns before its effect is complete.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/Playlist.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
// These four types appear below just as references, as Ref arguments or as a friend, so their full
// definitions are not pulled into each includer. Code that uses their members has to include their
// own headers.
class PlaylistController;
class RuntimeGroupDefinition;
class SoundGroup;
class SoundGroupVariation;

using SoundBusList = scripting::List<scripting::Ref<SoundBus>>;
using LanguageList = scripting::List<int32_t>;
using AudioSourceList = scripting::List<scripting::Ref<QuarnEngine::AudioSource>>;
using StringList = scripting::List<std::string>;
using GameObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;
using PlayingVariationList = scripting::List<scripting::Ref<SoundGroupVariation>>;
using DuckingMap = scripting::Dictionary<std::string, scripting::Ref<MusicDuckingEntry>>;
using ChangeHandler = scripting::Delegate<void()>;

// One request to play a sound group, as the public entries pass it down the play road.
struct PlaySoundRequest
{
    // Held by value, so the request owns its text and stays valid after the string the caller
    // passed has gone.
    std::string groupName;
    // Starts at 1.0, the same default as the volumePercentage argument of the play entries, so
    // leaving it alone and omitting the argument ask for the same thing. It is a float around 1.0,
    // not a number out of 100.
    float volumePercentage = 1.0f;
    // An empty optional means that the caller gave no pitch. It has to stay distinct from a
    // number, since 0.0 and 1.0 are both values a caller could ask for; test has_value before
    // reading it.
    std::optional<float> pitch;
    scripting::Ref<QuarnEngine::Transform> sourceTransform;
    // Empty: the group chooses.
    std::string variationName;
    // Matters together with sourceTransform: the same transform can be a place to play at or an
    // object to move along with, and the reference alone cannot tell the two apart.
    bool followSource = false;
    // Says whether position is meant. A Vector3 has no empty state, and the origin is a real
    // place, so (0, 0, 0) could not serve as a mark for no position.
    bool usePosition = false;
    // Lets the void entries and those ending in WithResult share one road: the request records
    // whether the caller is going to look at a PlayResult.
    bool returnResult = false;
    QuarnEngine::Vector3 position;
    float delay = 0.0f;
    // The three flags from here on describe who asks, not how it should sound. They default to
    // false, so a plain request needs to set none of them.
    bool isChainStep = false;
    bool callerWaitsForEnd = false;
    bool isLinkedPlay = false;
};

// What the operations on a group's variations started from a transform do.
enum class TransformSoundsOperation : int32_t
{
    // Numbering starts at 1, so a zeroed value matches no operation. The underlying type is fixed
    // to int32_t, which means that a cast integer outside 1 to 3 is still a legal value; a switch
    // over this type has to cope with one.
    Stop = 1,
    Pause = 2,
    Unpause = 3,
};

// One row per setting: access, type, name, default. The list takes a macro and applies it to each
// row, so a setting added here reaches every expansion of the list. Rows are joined by trailing
// backslashes; a row added at the end needs one on the row before it, and a line comment between
// rows would swallow the rest. The preprocessor splits arguments at commas, so a type such as a
// two-argument template needs an alias first. The two prefab rows leave the default empty and get
// whatever an empty Ref is.
#define SONVANE_MANAGER_FIELDS(FIELD)                                                                   \
    FIELD(public, bool, allGroupsMuted, false)                                                          \
    FIELD(public, bool, allPlaylistsMuted, false)                                                       \
    FIELD(public, int32_t, languageChoice, 0)                                                           \
    FIELD(public, int32_t, fixedLanguage, 10)                                                           \
    FIELD(public, int32_t, fallbackLanguage, 10)                                                        \
    FIELD(public, scripting::Ref<LanguageList>, supportedLanguages, LanguageList::New())                \
    FIELD(public, bool, keepResourceClipsOnPause, false)                                                \
    FIELD(public, bool, loadResourceClipsAsync, true)                                                   \
    FIELD(public, bool, persistAcrossScenes, false)                                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, groupPrefab, )                               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, variationPrefab, )                           \
    FIELD(public, scripting::Ref<SoundBusList>, buses, SoundBusList::New())                             \
    FIELD(public, bool, showGizmos, true)                                                               \
    FIELD(public, int32_t, musicSpatialBlendMode, 0)                                                    \
    FIELD(public, float, musicSpatialBlend, 0.0f)                                                       \
    FIELD(public, int32_t, groupSpatialBlendMode, 1)                                                    \
    FIELD(public, float, groupSpatialBlend, 1.0f)                                                       \
    FIELD(public, scripting::Ref<PlaylistList>, playlists, PlaylistList::New())                         \
    FIELD(public, float, masterVolume, 1.0f)                                                            \
    FIELD(public, bool, ignoreTimeScale, false)                                                         \
    FIELD(public, bool, followAudioListener, true)                                                      \
    FIELD(public, bool, gaplessMusic, false)                                                            \
    FIELD(public, bool, prioritizeByDistance, false)                                                    \
    FIELD(public, int32_t, priorityIntervalSetting, 1)                                                  \
    FIELD(public, bool, useOcclusion, false)                                                            \
    FIELD(public, int32_t, occlusionScope, 0)                                                           \
    FIELD(public, int32_t, occlusionIntervalSetting, 1)                                                 \
    FIELD(public, float, occlusionMinCutoff, 0.0f)                                                      \
    FIELD(public, float, occlusionMaxCutoff, 22000.0f)                                                  \
    FIELD(public, int32_t, occlusionRayMode, 0)                                                         \
    FIELD(public, bool, occlusionLayerFilterOn, false)                                                  \
    FIELD(public, int32_t, occlusionLayerMask, 0)                                                       \
    FIELD(public, bool, drawOcclusionRays, false)                                                       \
    FIELD(public, bool, showOcclusionDebug, false)                                                      \
    FIELD(public, bool, stopAfterEarlyFadeOut, true)                                                    \
    FIELD(public, bool, stopGroupAtSilence, false)                                                      \
    FIELD(public, bool, stopBusAtSilence, false)                                                        \
    FIELD(public, bool, stopPlaylistAtSilence, false)                                                   \
    FIELD(public, bool, prioritizeAllGroupsByDistance, false)                                           \
    FIELD(public, bool, logEverySound, false)                                                           \
    FIELD(public, bool, logCustomEvents, false)                                                         \
    FIELD(public, bool, loggingOff, false)                                                              \
    FIELD(public, bool, musicDuckingOn, true)                                                           \
    FIELD(public, scripting::Ref<MusicDuckingList>, duckingGroups, MusicDuckingList::New())             \
    FIELD(public, float, defaultRiseStartFraction, 0.5f)                                                \
    FIELD(public, float, defaultRiseSeconds, 1.0f)                                                      \
    FIELD(public, float, defaultDuckDecibels, -6.0f)                                                    \
    FIELD(public, float, defaultCrossfadeSeconds, 1.0f)                                                 \
    FIELD(public, float, musicMasterVolume, 1.0f)                                                       \
    FIELD(public, scripting::Ref<CustomEventList>, customEvents, CustomEventList::New())

// The audio manager: one per scene. Its child objects are the sound groups, and under each group its
// variations. Start-up builds the class-wide tables through which every kit operation finds a group
// by name; the per-frame update follows the listener, steps bus and group fades and refills the pools
// of groups that were idle. Nearly every operation is class-wide and reaches the one manager through
// Instance(). Main thread only.
class SonvaneManager final : public QuarnEngine::ScriptBehaviour
{
    // Turns the list above into members. A class starts out private and the sole access label
    // written in this body is the later private one, so the access of the methods in between is
    // whatever this macro leaves in force. Keep it first.
    SCRIPT_DECLARE_FIELDS(SonvaneManager, SONVANE_MANAGER_FIELDS);
    SonvaneManager();
    // Marked override, which compiles just because the base destructor is virtual; destroying the
    // manager through a base handle therefore reaches this one.
    ~SonvaneManager() override;

    // Engine messages.
    void Awake();
    // These handlers carry no override, so the compiler does not check their names or signatures
    // against the base class. A misspelt one still compiles.
    void Start();
    void Update();
    void OnDisable();
    void OnDestroy();
    void OnApplicationQuit();

    // The manager, and its state.
    static scripting::Ref<SonvaneManager> Instance();
    // Can come back null, which is what Exists tests. Use it where a missing manager is an
    // ordinary case.
    static scripting::Ref<SonvaneManager> InstanceOrNull();
    // Asks through InstanceOrNull rather than Instance. The answer holds for the moment of the
    // call; code that goes on to use the manager does better to fetch the Ref once and test that.
    static bool Exists() { return static_cast<bool>(InstanceOrNull()); }
    static bool IsReady();
    static bool IsWarmingUp();
    static bool IsQuitting();
    // The quitting state is set through a static call and has no field on the manager, so it is
    // not tied to the life of one manager object.
    static void SetIsQuitting(bool value);
    static scripting::Ref<QuarnEngine::Transform> OwnTransform();
    static scripting::Ref<QuarnEngine::Transform> ListenerTransform();
    static void SetListenerTransform(const scripting::Ref<QuarnEngine::Transform>& listener);
    static void ResetInstance();
    // Lines through the manager: dropped while its loggingOff is set.
    static void LogWarning(const std::string& text);
    // The text is built by the caller before the call, so its cost is paid even when loggingOff
    // makes the line disappear. Guard expensive messages at the call site.
    static void LogError(const std::string& text);
    static void LogInfo(const std::string& text);
    // The shared waits of the kit's coroutines.
    static const scripting::Ref<QuarnEngine::WaitForEndOfFrame>& EndOfFrame();
    // Hands out a reference to one shared handle, so coroutines can yield the same object instead
    // of creating a wait on every step. Copy the Ref to keep it for longer than the current
    // expression.
    static const scripting::Ref<QuarnEngine::WaitForSeconds>& ShortWait();
    // The occlusion debug lists: the objects of occluded sounds in range of the listener, out of its
    // range, and occluded. They are kept only in the editor while showOcclusionDebug is on; elsewhere
    // every change is skipped and they stay empty.
    static const scripting::Ref<GameObjectList>& OcclusionInRangeObjects();
    // The const covers the handle, while the list type behind it is not const. Treat the list as
    // read-only and make changes through the Mark and Remove calls, which keep the three lists in
    // agreement.
    static const scripting::Ref<GameObjectList>& OcclusionOutOfRangeObjects();
    static const scripting::Ref<GameObjectList>& OccludedObjects();
    // In range (and so not out of range); out of range (and so neither in range nor occluded).
    static void MarkOcclusionInRange(const scripting::Ref<QuarnEngine::GameObject>& object);
    // Example: an object marked in range and then occluded is in two lists; marking it out of
    // range takes it off both and leaves it in the out-of-range list alone.
    static void MarkOcclusionOutOfRange(const scripting::Ref<QuarnEngine::GameObject>& object);
    // One call serves both directions: the flag says whether the object is to count as occluded,
    // so a caller can pass the result of its test straight in.
    static void MarkOccluded(const scripting::Ref<QuarnEngine::GameObject>& object, bool occluded);
    static void RemoveFromOcclusionLists(const scripting::Ref<QuarnEngine::GameObject>& object);
    // Puts every class-wide table back as a fresh program has it (tests run one scene after another).
    static void ResetClassState();
    // Reads the flag of this one object and needs a manager in hand, whereas the static IsReady
    // can be asked without one.
    bool get_isReady() const { return isReady; }
    int32_t get_updateCount() const { return updateCount; }

    // Playing (the road from a request to a started variation).
    static void PlaySound(const std::string& groupName, float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                          float delay = 0.0f, const std::string& variationName = "");
    // The third argument is pitch and the fourth is delay, and a plain float converts silently to
    // the optional pitch. With the arguments ("Steps", 1.0f, 0.5f) the caller asks for pitch 0.5;
    // half a unit of delay takes ("Steps", 1.0f, std::nullopt, 0.5f).
    static void PlaySoundAndForget(const std::string& groupName, float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                   float delay = 0.0f, const std::string& variationName = "");
    // The position has no default and comes second, ahead of the volume, so the numeric arguments
    // sit one place further along than in PlaySound.
    static void PlaySoundAtPosition(const std::string& groupName, QuarnEngine::Vector3 position, float volumePercentage = 1.0f,
                                    std::optional<float> pitch = std::nullopt, float delay = 0.0f, const std::string& variationName = "");
    // The forms that return a PlayResult are for callers that need to know what came of the
    // request; the void forms give them nothing to look at.
    static scripting::Ref<PlayResult> PlaySoundAtPositionWithResult(const std::string& groupName, QuarnEngine::Vector3 position,
                                                                    float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                                                    float delay = 0.0f, const std::string& variationName = "");
    static void PlaySoundAtTransform(const std::string& groupName, const scripting::Ref<QuarnEngine::Transform>& sourceTransform,
                                     float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                     const std::string& variationName = "");
    // Takes exactly the arguments of the at-transform form, so swapping the two compiles without a
    // word. The difference is whether the sound stays tied to the source as it moves.
    static void PlaySoundFollowTransform(const std::string& groupName, const scripting::Ref<QuarnEngine::Transform>& sourceTransform,
                                         float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                         const std::string& variationName = "");
    // The two flags at the end are neighbours of the same type, so the compiler cannot notice them
    // exchanged. A bool given too early is accepted as well: true in second place becomes a volume
    // of 1.0.
    static scripting::Ref<PlayResult> PlaySoundWithResult(const std::string& groupName, float volumePercentage = 1.0f,
                                                          std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                                          const std::string& variationName = "", bool isChaining = false,
                                                          bool singleListenerPlay = false);
    static scripting::Ref<PlayResult> PlaySoundAtTransformWithResult(const std::string& groupName,
                                                                     const scripting::Ref<QuarnEngine::Transform>& sourceTransform,
                                                                     float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                                                     float delay = 0.0f, const std::string& variationName = "",
                                                                     bool isChaining = false, bool singleListenerPlay = false);
    static scripting::Ref<PlayResult> PlaySoundFollowTransformWithResult(const std::string& groupName,
                                                                         const scripting::Ref<QuarnEngine::Transform>& sourceTransform,
                                                                         float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                                                         float delay = 0.0f, const std::string& variationName = "",
                                                                         bool isChaining = false, bool singleListenerPlay = false);
    // Coroutines the caller starts on a component of its own: they play, then wait until the variation
    // that plays has finished.
    static scripting::Ref<scripting::IEnumerator> PlaySoundAndWaitUntilFinished(std::string groupName, float volumePercentage = 1.0f,
                                                                                std::optional<float> pitch = std::nullopt, float delay = 0.0f,
                                                                                std::string variationName = "");
    // Strings and the transform are taken by value here, unlike in the plain entries. The
    // enumerator goes on living after this call has returned, and a reference to a temporary
    // argument would dangle by its first resume.
    static scripting::Ref<scripting::IEnumerator> PlaySoundAtTransformAndWaitUntilFinished(std::string groupName,
                                                                                           scripting::Ref<QuarnEngine::Transform> sourceTransform,
                                                                                           float volumePercentage = 1.0f,
                                                                                           std::optional<float> pitch = std::nullopt,
                                                                                           float delay = 0.0f, std::string variationName = "");
    // Needs the same by-value arguments for the same reason. Holding its own Ref also keeps the
    // handle itself available through every wait.
    static scripting::Ref<scripting::IEnumerator> PlaySoundFollowTransformAndWaitUntilFinished(std::string groupName,
                                                                                               scripting::Ref<QuarnEngine::Transform> sourceTransform,
                                                                                               float volumePercentage = 1.0f,
                                                                                               std::optional<float> pitch = std::nullopt,
                                                                                               float delay = 0.0f, std::string variationName = "");
    // Reads the request through a const reference, so it may be built as a temporary in the call.
    // Putting a new option into the struct with a default leaves existing callers as they are.
    static scripting::Ref<PlayResult> PlaySoundInternal(const PlaySoundRequest& request);
    static void RefillGroupPool(const std::string& groupName);
    // Takes the group by reference, so the caller must have found it first; a null result of a
    // lookup has to be dealt with before this call.
    static float GetBusVolume(SoundGroup& group);
    static void StopOldestVoice(const scripting::Ref<SoundBus>& bus);
    static bool IsLoggingFor(SoundGroup& group);
    static void LogPlaybackEvent(const std::string& text);

    // One group.
    static scripting::Ref<SoundGroup> FindGroup(const std::string& name, bool logIfMissing = true);
    // Has no logIfMissing switch, unlike the lookups around it, because asking whether a name
    // exists is a question and a no is a normal answer.
    static bool SoundGroupExists(const std::string& name);
    // Reports a missing name unless told otherwise. Pass false when probing for a group that may
    // not be there.
    static scripting::Ref<VariationSourceInfoList> VariationsOfGroup(const std::string& name, bool logIfMissing = true);
    static scripting::Ref<SoundGroupRuntimeInfo> FindGroupRuntimeInfo(const std::string& name);
    static float GetGroupVolume(const std::string& name);
    static void SetGroupVolume(const std::string& name, float volume);
    // Starts a fade and returns; the steps come with the per-frame update. Code that depends on
    // the final volume belongs in completionCallback, not after the call. Leaving the callback out
    // passes null, meaning that nobody is told.
    static void FadeSoundGroupToVolume(const std::string& name, float targetVolume, float fadeTime,
                                       const scripting::Ref<SonvaneCallback>& completionCallback = nullptr);
    static void StopAllOfSoundGroup(const std::string& name);
    static void FadeOutAllOfSoundGroup(const std::string& name, float fadeTime);
    static void PauseSoundGroup(const std::string& name);
    static void UnpauseSoundGroup(const std::string& name);
    static void MuteGroup(const std::string& name);
    static void UnmuteGroup(const std::string& name);
    static void SoloGroup(const std::string& name);
    static void UnsoloGroup(const std::string& name);
    // Takes the group already resolved together with its name. The two must belong to the same
    // group, which nothing in the signature enforces.
    static void SetGroupMuted(SoundGroup& group, const std::string& name, bool muted);
    // changeAll chooses between the whole group and the one variation named. variationName has no
    // default, so a caller that changes all of them still has to pass some string.
    static void SetGroupPitch(const std::string& name, bool changeAll, const std::string& variationName, float pitch);
    static void SetVariationVolume(const std::string& name, bool changeAll, const std::string& variationName, float volume);
    static void SetVariationClip(const std::string& name, bool changeAll, const std::string& variationName,
                                 const scripting::Ref<QuarnEngine::AudioClip>& clip);
    // The last two strings are the variation and then the resource. Both have the same type, so
    // exchanging them compiles.
    static void SetVariationClipFromResource(const std::string& name, bool changeAll, const std::string& variationName,
                                             const std::string& resourceName);
    // Seconds, or -1 with an error when it cannot be known.
    static float GetVariationLength(const std::string& name, const std::string& variationName);
    static void RouteGroupToMixerGroup(const std::string& name, const scripting::Ref<QuarnEngine::Audio::AudioMixerGroup>& mixerGroup);
    static void ApplyGroupSpatialBlend(const std::string& name);
    static void ApplyAllSpatialBlends();
    static void StopTransformSounds(const scripting::Ref<QuarnEngine::Transform>& transform);
    static void StopGroupOfTransform(const scripting::Ref<QuarnEngine::Transform>& transform, const std::string& name);
    static void PauseTransformSounds(const scripting::Ref<QuarnEngine::Transform>& transform);
    static void PauseGroupOfTransform(const scripting::Ref<QuarnEngine::Transform>& transform, const std::string& name);
    static void UnpauseTransformSounds(const scripting::Ref<QuarnEngine::Transform>& transform);
    static void UnpauseGroupOfTransform(const scripting::Ref<QuarnEngine::Transform>& transform, const std::string& name);
    static void FadeOutGroupOfTransform(const scripting::Ref<QuarnEngine::Transform>& transform, const std::string& name, float fadeTime);
    // Shared ground for the stop, pause and unpause calls above, both for a single group and for
    // everything a transform started. The caller supplies the list to go through. Fading out is
    // not among the operations because it needs a fadeTime, which this signature has no room for.
    static void ApplyToVariationsOfTransform(const scripting::Ref<QuarnEngine::Transform>& transform, const scripting::Ref<VariationSourceInfoList>& list,
                                             TransformSoundsOperation operation);
    static scripting::Ref<PlayingVariationList> PlayingVariations();
    static scripting::Ref<PlayingVariationList> PlayingVariationsOfBus(const std::string& busName);
    static void ClearAllFinishedListeners();

    // Everything at once.
    static void PauseAllSoundEffects();
    static void UnpauseAllSoundEffects();
    static void StopAllSoundEffects();
    static void PauseAllPlaylists();
    static void UnpauseAllPlaylists();
    static void StopAllPlaylists();
    static void MuteAllPlaylists();
    static void UnmuteAllPlaylists();
    static void ToggleMuteAllPlaylists();
    static void PauseAll();
    static void UnpauseAll();
    static void StopAll();
    static void MuteAll();
    static void UnmuteAll();
    static bool GetAllGroupsMuted();
    // Pairs with the allGroupsMuted field. That field is public, but writing it directly bypasses
    // this call and anything it does for the groups.
    static void SetAllGroupsMuted(bool muted);

    // Run-time groups and the audio-source registry.
    static void RegisterSoundGroup(const std::string& name, const scripting::Ref<SoundGroupRuntimeInfo>& info);
    // Sources come in batches as a plain vector, while the registry itself is a scripting list, so
    // the caller's vector and the registry are separate containers.
    static void AddToAudioSourceRegistry(const std::vector<scripting::Ref<QuarnEngine::AudioSource>>& sources);
    static void RemoveFromAudioSourceRegistry(const std::vector<scripting::Ref<QuarnEngine::AudioSource>>& sources);
    static const scripting::Ref<AudioSourceList>& AudioSourceRegistry();
    // Handlers receive no arguments: they are told that something changed, not what. A handler
    // that needs the current sources reads AudioSourceRegistry itself. Keep the Ref passed here so
    // that the same handler can be given to the remove call.
    static void AddAudioSourcesChanged(const scripting::Ref<ChangeHandler>& handler);
    static void RemoveAudioSourcesChanged(const scripting::Ref<ChangeHandler>& handler);
    static void RemoveSoundGroupFromLookups(const std::string& name);
    static void RebuildVariationList(SoundGroup& group);
    // errorOnDuplicate has no default, so each caller states whether an existing name is a mistake
    // or an expected case. CreateBus, CreateCustomEvent and CreatePlaylist ask the same question.
    static scripting::Ref<QuarnEngine::Transform> CreateSoundGroup(const scripting::Ref<RuntimeGroupDefinition>& definition, bool errorOnDuplicate);
    static void DeleteSoundGroup(const std::string& name);
    // Volume comes before pitch here, while AddClipToPlaylist takes pitch before volume. A closing
    // pair of 0.5f, 1.0f means half volume at normal pitch in this call, and pitch 0.5 at full
    // volume in that one.
    static void CreateVariation(const std::string& groupName, const scripting::Ref<QuarnEngine::AudioClip>& clip, const std::string& variationName,
                                float volume, float pitch);
    static scripting::Ref<QuarnEngine::Transform> FindGroupTransform(const std::string& name);
    static scripting::Ref<StringList> AllClipNames();

    // Buses and the master volume. A group names its bus by index: list position + 2.
    static scripting::Ref<SoundBus> FindBusByName(const std::string& name);
    // With the offset of 2, the first bus in the list has index 2 and the fourth has index 5.
    // Indexes 0 and 1 correspond to no list position, so do not use the result on the list without
    // subtracting 2.
    static int32_t GetBusIndex(const std::string& name, bool logIfMissing);
    // The way back from the number stored in a group: index 5 stands for list position 3. Anything
    // below 2 would give a negative position.
    static scripting::Ref<SoundBus> GetBusByIndex(int32_t index);
    static bool CreateBus(const std::string& name, bool errorOnDuplicate);
    static void DeleteBusByName(const std::string& name);
    // Takes the group-style index, not the list position. Removing a list entry moves the later
    // ones down: with buses at 2, 3 and 4, dropping 3 leaves the old 4 at 3. Indexes held by
    // groups must follow, or they name a different bus.
    static void DeleteBusByIndex(int32_t index);
    static void SetBusVolumeLevel(const std::string& name, float volume);
    static void SetBusVolume(const scripting::Ref<SoundBus>& bus, float volume);
    // Works like the group fade: the volume moves with later frames, and completionCallback is the
    // place for work that has to wait for the end.
    static void FadeBusToVolume(const std::string& name, float targetVolume, float seconds,
                                const scripting::Ref<SonvaneCallback>& completionCallback = nullptr);
    static void MuteBus(const std::string& name);
    static void UnmuteBus(const std::string& name);
    static void ToggleMuteBus(const std::string& name);
    static void SoloBus(const std::string& name);
    static void UnsoloBus(const std::string& name);
    static void PauseBus(const std::string& name);
    static void UnpauseBus(const std::string& name);
    static void StopBus(const std::string& name);
    static void RouteBusToMixerGroup(const std::string& name, const scripting::Ref<QuarnEngine::Audio::AudioMixerGroup>& mixerGroup);
    static void SetBusPitch(const std::string& name, float pitch);
    static scripting::Ref<StringList> AllBusNames();
    static scripting::Ref<StringList> AllGroupNames();
    static float GetMasterLevel();
    static void SetMasterLevel(float volume);

    // Music ducking.
    static void AddDuckingGroup(const std::string& groupName, float riseStartFraction, float duckDecibels, float riseSeconds);
    static void RemoveDuckingGroup(const std::string& groupName);
    static void SetMusicDuckingOn(bool on);
    static void DuckMusicFor(const std::string& groupName, const scripting::Ref<QuarnEngine::AudioSource>& source);
    // Looks up by group name, whereas the duckingGroups setting is a list. The const protects the
    // handle and not the map behind it, so callers should treat the entries as shared.
    const scripting::Ref<DuckingMap>& DuckingByGroup() const { return duckingByGroup; }

    // Custom events.
    static void FireCustomEvent(const std::string& eventName, QuarnEngine::Vector3 origin, bool warnOnRepeat = true);
    // The mode, the flag and the threshold convert into one another without an error, so a wrong
    // order compiles. Check it against this line: mode, duplicate flag, distance.
    static void CreateCustomEvent(const std::string& name, int32_t receiveMode, bool errorOnDuplicate, float distanceThreshold);
    static void DeleteCustomEvent(const std::string& name);
    static scripting::Ref<CustomEvent> GetCustomEventByName(const std::string& name);
    static bool CustomEventExists(const std::string& name);
    // The receiver is passed by reference, which gives no ownership. Whoever adds one should
    // remove it before it is destroyed; the receiver alone identifies it on removal, without its
    // transform.
    static void AddCustomEventReceiver(CustomEventReceiver& receiver, const scripting::Ref<QuarnEngine::Transform>& receiverTransform);
    static void RemoveCustomEventReceiver(CustomEventReceiver& receiver);
    // Returns its own vector, so the caller can walk the result while receivers are added or
    // removed.
    static std::vector<scripting::Ref<QuarnEngine::Transform>> ReceiversForEvent(const std::string& name);
    static scripting::Ref<StringList> CustomEventNames();

    // Playlists. The nameless forms act on the scene's only controller.
    static bool CheckSingleController(const char* methodName);
    static void MutePlaylist();
    // The named overloads pick a controller, so scenes with several use these; in such a scene the
    // nameless ones have no single target.
    static void MutePlaylist(const std::string& controllerName);
    static void UnmutePlaylist();
    static void UnmutePlaylist(const std::string& controllerName);
    static void ToggleMutePlaylist();
    static void ToggleMutePlaylist(const std::string& controllerName);
    static void PausePlaylist();
    static void PausePlaylist(const std::string& controllerName);
    static void UnpausePlaylist();
    static void UnpausePlaylist(const std::string& controllerName);
    static void StopPlaylist();
    static void StopPlaylist(const std::string& controllerName);
    static void PlayNextPlaylistClip();
    static void PlayNextPlaylistClip(const std::string& controllerName);
    static void PlayNextPlaylistClipAll();
    static void PlayRandomPlaylistClip();
    static void PlayRandomPlaylistClip(const std::string& controllerName);
    static void PlayRandomPlaylistClipAll();
    static void RestartPlaylist();
    static void RestartPlaylist(const std::string& controllerName);
    static void RestartPlaylistAll();
    static void EndLoopOfCurrentClip();
    static void EndLoopOfCurrentClip(const std::string& controllerName);
    static void EndLoopOfCurrentClipAll();
    static void StartPlaylist(const std::string& playlistName);
    // The meaning of the first string depends on the overload: alone it is the playlist, but with
    // a second string it is the controller and the playlist follows.
    static void StartPlaylist(const std::string& controllerName, const std::string& playlistName);
    static void SwitchPlaylistByName(const std::string& playlistName, bool playFirstClip);
    // The second name must already be a std::string to reach this form. A string literal converts
    // to bool in preference to std::string, so two literals select the overload above, with the
    // first as the playlist and the flag true.
    static void SwitchPlaylistByName(const std::string& controllerName, const std::string& playlistName, bool playFirstClip = true);
    static void EnqueueClip(const std::string& clipName);
    static void EnqueueClip(const std::string& controllerName, const std::string& clipName);
    // Returns a bool, unlike EnqueueClip, so the caller can react when the clip could not be
    // started.
    static bool PlayPlaylistClipByName(const std::string& clipName);
    static bool PlayPlaylistClipByName(const std::string& controllerName, const std::string& clipName);
    static void FadePlaylistToVolume(float targetVolume, float seconds);
    static void FadePlaylistToVolume(const std::string& controllerName, float targetVolume, float seconds);
    static void FadeAllPlaylistsToVolume(float targetVolume, float seconds);
    static scripting::Ref<Playlist> FindPlaylist(const std::string& name, bool logIfMissing);
    static scripting::Ref<PlaylistList> AllPlaylists();
    static void CreatePlaylist(const scripting::Ref<Playlist>& playlist, bool errorOnDuplicate);
    static void DeletePlaylist(const std::string& name);
    // Mind the order at the end, loop, pitch, volume, since it differs from CreateVariation. A
    // bool and two floats convert freely, so the compiler catches no exchange.
    static void AddClipToPlaylist(const std::string& playlistName, const scripting::Ref<QuarnEngine::AudioClip>& clip, bool loop, float pitch,
                                  float volume);
    // Here the pitch stands before the clip name and there is no changeAll flag, unlike in
    // SetGroupPitch.
    static void SetPlaylistPitch(const std::string& playlistName, float pitch, const std::string& clipName);
    static float GetMusicMasterVolume();
    static void SetMusicMasterVolume(float volume);
    static bool GetAllPlaylistsMuted();
    static void SetAllPlaylistsMuted(bool muted);
    static scripting::Ref<PlaylistController> SinglePlaylistController();
    static void LogNoPlaylist(const std::string& controllerName, const std::string& methodName);

    // Utilities.
    scripting::Ref<StringList> GroupNames();
    // Member forms that need a manager object; AllBusNames and AllGroupNames are the static
    // counterparts for code without one.
    scripting::Ref<StringList> BusNames();
    scripting::Ref<StringList> PlaylistNames();
    static scripting::Ref<QuarnEngine::GameObject> CreateManagerFromPrefab();
    static scripting::Ref<QuarnEngine::GameObject> CreatePlaylistControllerFromPrefab();
    static scripting::Ref<QuarnEngine::GameObject> CreateEventSoundsFromPrefab();
    static scripting::Ref<QuarnEngine::GameObject> CreateRuntimeGroupCreatorFromPrefab();
    static void RedownloadVariations();
    static bool GetLogEverySound();
    static void SetLogEverySound(bool value);
    static float GetDefaultCrossfadeSeconds();
    // Returns a reference to the shared string, so a later SetSharedText can show through it. Copy
    // the text to keep the old value.
    static const std::string& GetSharedText();
    static void SetSharedText(const std::string& text);
    // Constant true, so a branch on it takes the same way each time.
    static bool CanPlayVariations() { return true; }
    static int32_t GetRuntimeLanguage();
    // Uses the same int32_t form as the entries of supportedLanguages, so values from that list
    // can be passed without conversion.
    static void SetRuntimeLanguage(int32_t language);

private:
    // Gives the controller access to everything below, including the helpers and the ducking map,
    // so a change to these private members can break code outside this class.
    friend class PlaylistController;
    // Entry and group are references and must have been found beforehand. Success comes back
    // through its own argument, so the caller judges by that flag and need not read it out of the
    // returned Ref.
    static scripting::Ref<PlayResult> PlayVariation(VariationSourceInfo& entry, bool& success, const PlaySoundRequest& request, SoundGroup& group);
    // poolPosition is optional because 0 is a real position and cannot double as none. Test
    // whether it holds a value, not whether the value is non-zero.
    static void AfterVariationPlayed(SoundGroupRuntimeInfo& info, std::optional<int32_t> poolPosition, const std::string& groupName,
                                     int32_t index, bool logging, bool singleChainStep);
    // Timers go by group name rather than by object, so a deleted or renamed group needs its timer
    // considered too. CheckPoolRefillTimers takes no name, since it looks at whichever are
    // running.
    static void StartPoolRefillTimer(const std::string& groupName, float period);
    static void CheckPoolRefillTimers();
    static void RecordGroupPlayed(SoundGroupRuntimeInfo& info);
    // Takes no elapsed time and no bus: one call moves the running bus fades on by a step. Calling
    // it twice in a frame would advance them twice.
    static void StepBusFades();
    static void StepGroupFades();
    static void BuildPool(const std::string& name, int32_t count, bool topToBottom);
    // A template can be instantiated just where its body is visible, so callers must sit where the
    // definition can be seen. The callable runs once per matching group; it must not be moved from
    // inside the loop.
    template<class Function>
    static void ForEachGroupOnBus(const std::string& busName, Function&& function);
    // Adds form to the arguments of the wait entries above, which lets one body serve the three of
    // them. By-value parameters are required here too, because they are read again after the
    // coroutine has been suspended.
    static scripting::Ref<scripting::IEnumerator> WaitUntilFinished(int form, std::string groupName, scripting::Ref<QuarnEngine::Transform> source,
                                                                    float volumePercentage, std::optional<float> pitch, float delay,
                                                                    std::string variationName);
    // Common step for the four public FromPrefab creators, which take no arguments; the path and
    // the object name are what sets one apart from another.
    static scripting::Ref<QuarnEngine::GameObject> FromPrefab(const char* path, const char* objectName);
    // Not static, so it works on one manager and can reach its warmingUp flag. The variations
    // arrive as a vector of Refs.
    void WarmUp(const std::string& firstGroupName, const std::vector<scripting::Ref<SoundGroupVariation>>& variations);

    // Begins as an empty map rather than null, so a lookup made before any ducking group is added
    // simply finds nothing.
    scripting::Ref<DuckingMap> duckingByGroup = DuckingMap::New();
    int32_t updateCount = 0;
    // Empty until it is assigned, so code that reads it has to allow for null.
    scripting::Ref<QuarnEngine::Transform> cachedTransform;
    // False from construction on. An existing manager is therefore not necessarily a ready one,
    // and Exists does not stand in for IsReady.
    bool isReady = false;
    // Kept apart from isReady because the two answer different questions, each with its own static
    // query.
    bool warmingUp = false;
};
} // namespace Sonvane
