// The event-sounds component: a response's retrigger limit by seconds or frames, silenced sounds that
// still record their play, the contact filters, custom events answered by every response of the name,
// and the group commands, slider fades, saved settings, playlist commands, sound placement of going
// objects and snapshot blends of its entries.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "Scripts/Kits/Sonvane/Playlist.h"
#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::EventKind;
using Sonvane::EventResponse;
using Sonvane::EventSounds;
using Sonvane::SonvaneManager;

// Gives each test a manager with two groups and an object "Prop" carrying the component under
// test. "Pop" has four variations, so overlapping plays can be counted; "Bang" has one, so its
// sound can be looked up by name.
class SonvaneEventSounds : public SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        ManagerWith({{"Pop", {VariationSpec("P1", 2.0f), VariationSpec("P2", 2.0f), VariationSpec("P3", 2.0f), VariationSpec("P4", 2.0f)}},
                     {"Bang", {VariationSpec("B1", 2.0f)}}});
        // The manager gets a frame before the component is created, and the component gets one
        // before a test uses it.
        Frames(1);
        sounds = QuarnEngine::GameObject::New("Prop")->AddComponent<EventSounds>();
        Frames(1);
    }

    // A response with exactly one action. The list is cleared first, so the count does not depend
    // on what a new response already holds. The action's function is left at its default, which
    // the tests rely on to play the named group.
    static Ref<EventResponse> Response(const std::string& group)
    {
        Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
        Ref<Sonvane::EventResponseAction> action = scripting::MakeRef<Sonvane::EventResponseAction>();
        action->soundGroupName = group;
        response->actions->Clear();
        response->actions->Add(action);
        return response;
    }
    // Counts the variations playing at this moment, not the plays so far: a sound that has stopped
    // no longer counts.
    static size_t Plays(const std::string& group) { return PlayingVariations(group).size(); }

    Ref<EventSounds> sounds;
};

// Events at frame offsets from the first (frames of 0.02 s); how many perform under the limit.
TEST_F(SonvaneEventSounds, TheRetriggerLimitCountsSecondsOrFrames)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t frames;
        float seconds;
        std::vector<int> eventFrames;
        size_t plays;
    };
    // In the seconds case the event at frame 15 comes after 0.3 s and is refused; the one at frame
    // 25 comes 0.5 s after the first and passes, giving 2 plays. Had the refused event moved the
    // recorded time, frame 25 would be only 0.2 s later and be refused too.
    const std::vector<Case> cases = {
        {"no limit", 0, 0, 0.0f, {0, 0}, 2},
        {"half a second: 0.3 s is too soon, 0.5 s is not", 2, 0, 0.5f, {0, 15, 25}, 2},
        {"one frame: the same frame once, the next again", 1, 1, 0.0f, {0, 0, 1}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sounds of the previous case may still be playing and would be added to this case's
        // count.
        SonvaneManager::StopAllSoundEffects();
        Frames(1);
        // A new response for each case, because the last play is recorded on the response and
        // would carry over into the next limit.
        Ref<EventResponse> response = Response("Pop");
        response->repeatLimitMode = c.mode;
        response->limitPerFrames = c.frames;
        response->limitPerSeconds = c.seconds;
        int at = 0;
        float lastTime = response->lastPlayedTime;
        for (int frame : c.eventFrames)
        {
            // The offsets count from the first event, so only the difference is stepped: 0, 15, 25
            // steps 15 frames and then 10. Equal offsets step none and fall in the same frame.
            if (frame > at)
                Frames(frame - at);
            at = frame;
            // Asked before PlayResponse, which records the play and would change the answer.
            // Asking must not use up the play itself, or the counts below would come out too low.
            const bool passes = EventSounds::PassesRetriggerLimit(*response);
            sounds->PlayResponse(response, EventKind::Start);
            // Applies to the seconds limit only, and there only to the event at frame 15. An
            // accepted event is free to move the time, which is then remembered for the next
            // round.
            if (c.mode == 2 && !passes)
                EXPECT_EQ(response->lastPlayedTime, lastTime) << "a refused event leaves the time alone";
            lastTime = response->lastPlayedTime;
        }
        Frames(1);
        EXPECT_EQ(Plays("Pop"), c.plays);
    }
}

// With sounds disabled a response still records its play, so the limit holds, but performs nothing.
TEST_F(SonvaneEventSounds, SilencedSoundsStillRecordTheirPlay)
{
    // Silences the component as a whole; the response itself stays unchanged and active.
    sounds->disableSounds = true;
    Ref<EventResponse> response = Response("Pop");
    response->repeatLimitMode = 1;
    response->limitPerFrames = 5;
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 0u);
    // The proof that the silenced play was noted, since nothing was audible.
    EXPECT_GT(response->lastPlayedFrame, 0);
    sounds->disableSounds = false;
    // Sounds are on again, but only one frame has passed since the recorded play and the limit is
    // five, so this one is refused.
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 0u) << "the silenced play counted for the limit";
    // With the two single frames above, seven frames now lie between the recorded play and the
    // next attempt, which is past the limit of five.
    Frames(5);
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 1u);
}

// A custom event plays every active response of its name; an inactive one and one without a name never.
TEST_F(SonvaneEventSounds, ACustomEventPlaysEveryActiveResponseOfItsName)
{
    // The event is defined before the listener becomes active, and the test ends by requiring a
    // log free of unexpected errors.
    SonvaneManager::CreateCustomEvent("Boom", static_cast<int32_t>(Sonvane::CustomEventReceiveMode::Always), true, 1.0f);
    GameObjectRef object = QuarnEngine::GameObject::New("Listener");
    // Kept inactive while the responses are added, so that the component wakes with its list
    // complete.
    object->SetActive(false);
    Ref<EventSounds> listener = object->AddComponent<EventSounds>();
    struct Entry
    {
        const char* event;
        bool active;
        const char* group;
    };
    // Three entries name "Pop", but only the first is both active and named, so one play is
    // expected. A second "Pop" would mean that the inactive or the nameless entry had answered.
    // "Bang" shows that the walk does not stop at the first match.
    for (const Entry& e : {Entry{"Boom", true, "Pop"}, Entry{"Boom", true, "Bang"}, Entry{"Boom", false, "Pop"}, Entry{"", true, "Pop"}})
    {
        Ref<EventResponse> response = Response(e.group);
        response->customEventName = e.event;
        response->customEventActive = e.active;
        listener->customEventResponses->Add(response);
    }
    object->SetActive(true);
    Frames(1);
    SonvaneManager::FireCustomEvent("Boom", QuarnEngine::Vector3());
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 1u);
    EXPECT_EQ(Plays("Bang"), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors()) << "the nameless response is not validated";
}

// Trigger contacts: the layer filter, then the tag filter; both must match when both are on.
TEST_F(SonvaneEventSounds, TriggerContactsPassTheLayerAndTagFilters)
{
    GameObjectRef other = QuarnEngine::GameObject::New("Ball");
    other->AddComponent<QuarnEngine::BoxCollider>();
    // Fetched through the base type that the trigger handler takes, though a box was added.
    const Ref<QuarnEngine::Collider> collider = other->GetComponent<QuarnEngine::Collider>();
    ASSERT_TRUE(collider);
    struct Case
    {
        const char* name;
        bool useLayers;
        std::vector<int32_t> layers;
        bool useTags;
        int32_t layer;
        const char* tag;
        bool plays;
    };
    // The tag list holds "Player" in every row, even where the tag filter is off. So "layer
    // listed" with an untagged object also shows that a switched-off filter ignores its list. A
    // switched-on layer filter with an empty list lets nothing through.
    const std::vector<Case> cases = {
        {"no filters", false, {}, false, 0, "Untagged", true},
        {"layer listed", true, {4}, false, 4, "Untagged", true},
        {"no layer listed", true, {}, false, 4, "Untagged", false},
        {"both, tag wrong", true, {4}, true, 4, "Untagged", false},
        {"both match", true, {4}, true, 4, "Player", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // "Bang" has a single variation, so a sound left over from the previous case would be
        // counted as a play of this one.
        SonvaneManager::StopAllSoundEffects();
        Frames(1);
        Ref<EventResponse> response = Response("Bang");
        response->useLayerFilter = c.useLayers;
        // The lists are cleared before filling, so only the case's own layers and the one tag can
        // match.
        response->matchingLayers->Clear();
        for (int32_t layer : c.layers)
            response->matchingLayers->Add(layer);
        response->useTagFilter = c.useTags;
        response->matchingTags->Clear();
        response->matchingTags->Add("Player");
        // The response is replaced for each case, and the flag beside it switches this event on
        // for the component.
        sounds->triggerSound = response;
        sounds->useTriggerSound = true;
        other->set_layer(c.layer);
        other->set_tag(c.tag);
        // The handler is called directly, so no physics step or real overlap is involved; only the
        // filters decide.
        sounds->OnTriggerEnter(collider);
        Frames(1);
        EXPECT_EQ(Plays("Bang"), c.plays ? 1u : 0u);
    }
}
// Group commands: "all groups" reaches every group, except for the commands on this object's sounds of
// one group, which keep to the named group.
TEST_F(SonvaneEventSounds, GroupCommandsReachAllGroupsOrTheNamedOne)
{
    struct Case
    {
        const char* name;
        int32_t command;
        bool all;
        bool popMuted, bangMuted;
    };
    const Case mutes[] = {
        {"mute the named group", 3, false, true, false},
        {"mute every group", 3, true, true, true},
    };
    // Both groups are unmuted first in each pass, because the first case leaves "Pop" muted and
    // the second could then not show that its own command muted it.
    for (const Case& c : mutes)
    {
        SCOPED_TRACE(c.name);
        SonvaneManager::UnmuteGroup("Pop");
        SonvaneManager::UnmuteGroup("Bang");
        Ref<Sonvane::EventResponseAction> action = scripting::MakeRef<Sonvane::EventResponseAction>();
        action->function = static_cast<int32_t>(Sonvane::ResponseFunction::GroupCommand);
        action->groupCommand = c.command;
        action->allSoundGroups = c.all;
        action->soundGroupName = "Pop";
        // No response is passed: for a group command the action alone carries what is needed. The
        // flags are read straight after the call, without stepping a frame.
        sounds->PerformResponseAction(nullptr, action, EventKind::Start);
        EXPECT_EQ(SonvaneManager::FindGroup("Pop")->isMuted, c.popMuted);
        EXPECT_EQ(SonvaneManager::FindGroup("Bang")->isMuted, c.bangMuted);
    }
    // The last case left both groups muted; they are unmuted again before plays are counted below.
    SonvaneManager::UnmuteGroup("Pop");
    SonvaneManager::UnmuteGroup("Bang");

    // Stopping this object's sounds of a group, asked for all groups, stops only the named one.
    const Ref<QuarnEngine::Transform> own = sounds->get_transform();
    // Both sounds are played on the component's own transform, which makes them this object's
    // sounds and so candidates for the stop command.
    SonvaneManager::PlaySoundFollowTransform("Pop", own);
    SonvaneManager::PlaySoundFollowTransform("Bang", own);
    Frames(1);
    // Both must be playing beforehand, or finding no "Pop" after the command would prove nothing.
    ASSERT_EQ(Plays("Pop"), 1u);
    ASSERT_EQ(Plays("Bang"), 1u);
    Ref<Sonvane::EventResponseAction> stop = scripting::MakeRef<Sonvane::EventResponseAction>();
    stop->function = static_cast<int32_t>(Sonvane::ResponseFunction::GroupCommand);
    stop->groupCommand = 13;
    // The flag asks for all groups and the name says "Pop". For this command the name wins, which
    // "Bang" still playing confirms.
    stop->allSoundGroups = true;
    stop->soundGroupName = "Pop";
    sounds->PerformResponseAction(nullptr, stop, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 0u);
    EXPECT_EQ(Plays("Bang"), 1u);
}

// A fade to volume from a slider fades to the slider's value; from another event to the entry's own.
TEST_F(SonvaneEventSounds, ASliderFadesToItsValueAndOtherEventsToTheEntrysVolume)
{
    // The same response serves both events below, so the kind of event is the only thing that can
    // change the target volume.
    Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
    Ref<Sonvane::EventResponseAction> fade = scripting::MakeRef<Sonvane::EventResponseAction>();
    fade->function = static_cast<int32_t>(Sonvane::ResponseFunction::GroupCommand);
    fade->groupCommand = 1;
    fade->soundGroupName = "Bang";
    // The entry's 0.6 and the slider's 0.25 are far enough apart to tell which one was used. The
    // fade takes 0.1 s, five frames of 0.02 s, and the 15 frames stepped after each event leave
    // room for it to finish.
    fade->fadeVolume = 0.6f;
    fade->fadeTime = 0.1f;
    response->actions->Clear();
    response->actions->Add(fade);
    sounds->sliderChangedSound = response;
    sounds->useSliderChangedSound = true;
    sounds->startSound = response;
    sounds->HandleSliderChanged(0.25f);
    Frames(15);
    EXPECT_NEAR(SonvaneManager::FindGroup("Bang")->groupVolume, 0.25f, 1e-3f);
    // Played right after the slider event with the same response: a slider value still in force
    // would leave the volume at 0.25 instead of bringing it to 0.6.
    sounds->PlayResponse(response, EventKind::Start);
    Frames(15);
    EXPECT_NEAR(SonvaneManager::FindGroup("Bang")->groupVolume, 0.6f, 1e-3f) << "the slider value is ignored for other kinds";
}
// Saved-setting entries: a slider stores its value as the volume; the two toggles turn an absent setting
// into muted and then flip it, applying it to the running manager.
TEST_F(SonvaneEventSounds, SavedSettingEntriesStoreVolumesAndToggleMutes)
{
    // Performs one saved-setting action on fresh objects. The slider value sits on the response
    // and the entry's volume, fixed at 0.9, on the action, so the stored number tells which of the
    // two was taken. The response must be passed here, unlike for the group commands.
    auto perform = [this](int32_t operation, EventKind kind, float sliderValue) {
        Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
        response->sliderValue = sliderValue;
        Ref<Sonvane::EventResponseAction> action = scripting::MakeRef<Sonvane::EventResponseAction>();
        action->function = static_cast<int32_t>(Sonvane::ResponseFunction::PersistentSetting);
        action->savedSettingOperation = operation;
        action->soundGroupName = "Pop";
        action->volume = 0.9f;
        sounds->PerformResponseAction(response, action, kind);
    };
    // Operation 2 with a slider event stores 0.3, not the entry's 0.9, for the group, and the
    // running group takes it at once.
    perform(2, EventKind::SliderChanged, 0.3f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::GetGroupVolume("Pop"), std::optional<float>(0.3f));
    EXPECT_FLOAT_EQ(SonvaneManager::FindGroup("Pop")->groupVolume, 0.3f);
    // The slider value is again 0.3, but the kind is Start, so operation 3 stores the entry's 0.9
    // as the master volume.
    perform(3, EventKind::Start, 0.3f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::SavedMasterVolume(), std::optional<float>(0.9f)) << "other kinds use the entry's volume";

    // Absent is a state of its own, distinct from a stored false. Operation 5 then goes from
    // absent to true and from true to false, and the manager's flag follows both times.
    ASSERT_FALSE(Sonvane::SavedAudioSettings::AllGroupsMuted().has_value());
    perform(5, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::AllGroupsMuted(), std::optional<bool>(true));
    EXPECT_TRUE(SonvaneManager::GetAllGroupsMuted());
    perform(5, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::AllGroupsMuted(), std::optional<bool>(false));
    EXPECT_FALSE(SonvaneManager::GetAllGroupsMuted());
    // The music setting is still absent although the group setting has been toggled twice, so the
    // two are stored separately.
    ASSERT_FALSE(Sonvane::SavedAudioSettings::SavedMusicMuted().has_value());
    perform(6, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::SavedMusicMuted(), std::optional<bool>(true));
}
// Playlist entries: an empty controller name is stored back as the single controller's no-name text,
// which reaches the scene's one controller; the reserved none name reaches nothing.
TEST_F(SonvaneEventSounds, AnEmptyControllerNameBecomesTheSingleControllerInTheEntry)
{
    // The smallest playlist that can play: a name and one clip.
    Ref<Sonvane::Playlist> tune = scripting::MakeRef<Sonvane::Playlist>();
    tune->playlistName = "Tune";
    Ref<Sonvane::PlaylistClip> song = scripting::MakeRef<Sonvane::PlaylistClip>();
    song->clip = Clip(20.0f);
    tune->clips->Add(song);
    // The controller refers to the playlist by name only, so the playlist is put into the
    // manager's list before the controller is added.
    SonvaneManager::InstanceOrNull()->playlists->Add(tune);
    Ref<Sonvane::PlaylistController> music = AddController("Music", "Tune");
    Frames(2);
    // The controller must be playing first, so that the paused state seen later can only come from
    // the command.
    ASSERT_EQ(music->State(), Sonvane::ControllerState::Playing);

    Ref<Sonvane::EventResponseAction> pause = scripting::MakeRef<Sonvane::EventResponseAction>();
    pause->function = static_cast<int32_t>(Sonvane::ResponseFunction::PlaylistCommand);
    pause->playlistOperation = 6;
    // The case under test starts from an entry without a controller name; a default name would
    // bypass the replacement.
    ASSERT_TRUE(pause->playlistControllerName.empty());
    // The action object itself is changed by performing it, so whoever holds the same entry sees
    // the new name afterwards.
    sounds->PerformResponseAction(nullptr, pause, EventKind::Start);
    EXPECT_EQ(pause->playlistControllerName, Sonvane::Texts::kSingleControllerName) << "stored back in the entry";
    EXPECT_EQ(music->State(), Sonvane::ControllerState::Paused);

    Ref<Sonvane::EventResponseAction> unpause = scripting::MakeRef<Sonvane::EventResponseAction>();
    unpause->function = static_cast<int32_t>(Sonvane::ResponseFunction::PlaylistCommand);
    unpause->playlistOperation = 7;
    // The none name is kept as it stands, not replaced like an empty one. Had it been treated as
    // empty, the command would have reached the one controller, and the paused state below checks
    // that it did not.
    unpause->playlistControllerName = Sonvane::Texts::kNoneName;
    sounds->PerformResponseAction(nullptr, unpause, EventKind::Start);
    EXPECT_EQ(unpause->playlistControllerName, Sonvane::Texts::kNoneName);
    EXPECT_EQ(music->State(), Sonvane::ControllerState::Paused) << "no controller was chosen";
}

// Where a played sound goes: the component's placement, except for an object being disabled (or
// despawned), whose sound stays where the object was instead of following it away.
TEST_F(SonvaneEventSounds, AGoingObjectsSoundStaysAtItsPlaceInsteadOfFollowing)
{
    struct Case
    {
        const char* name;
        EventKind kind;
        bool follows;
    };
    const Case cases[] = {
        {"started, following", EventKind::Start, true},
        {"disabled", EventKind::Disabled, false},
        {"despawned", EventKind::Despawned, false},
    };
    // The cases differ only in the event kind and rely on the component following its transform by
    // default. With another placement the first case could not show any following.
    ASSERT_EQ(sounds->spawnMode, static_cast<int32_t>(Sonvane::SoundPlacement::FollowTransform));
    const Ref<QuarnEngine::Transform> own = sounds->get_transform();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again in every pass, because the previous one ended with the object at x = -4.
        own->set_position(QuarnEngine::Vector3(3.0f, 1.0f, 0.0f));
        Ref<Sonvane::EventResponseAction> play = scripting::MakeRef<Sonvane::EventResponseAction>();
        play->soundGroupName = "Bang";
        sounds->PerformResponseAction(nullptr, play, c.kind);
        Frames(1);
        // "Bang" has only this one variation, so the sound just played must be the one found here.
        const Ref<Sonvane::SoundGroupVariation> bang = VariationNamed("Bang", "B1");
        ASSERT_TRUE(bang && bang->IsPlaying());
        // Goes through the engine's own truth test for objects rather than a plain pointer check.
        // A follow target is expected only for the started case.
        EXPECT_EQ(QuarnEngine::Object::OperatorBool(bang->GetFollowTarget()), c.follows);
        EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(bang->OwnTransform()->get_position(), QuarnEngine::Vector3(3.0f, 1.0f, 0.0f)));
        // The object moves away and one frame passes for a follower to catch up. A following sound
        // goes from x = 3 to x = -4, while one that was left behind stays at 3.
        own->set_position(QuarnEngine::Vector3(-4.0f, 0.0f, 0.0f));
        Frames(1);
        const QuarnEngine::Vector3 heard = bang->OwnTransform()->get_position();
        EXPECT_EQ(heard.x, c.follows ? -4.0f : 3.0f);
        // The single variation has to be free again before the next case plays and looks it up.
        SonvaneManager::StopAllOfSoundGroup("Bang");
        Frames(1);
    }
}

namespace
{
// Appends the name with its terminating zero, so the buffer holds the names back to back and
// "Calm" takes five bytes.
void SonvaneBlendAddName(MixerVector<char>& buffer, const char* name) { buffer.insert(buffer.end(), name, name + std::strlen(name) + 1); }

// A mixer of one group (value 0 its volume, value 1 its pitch) with snapshots of these names, the
// n-th at pitch n + 1; starts on the first.
AudioMixer* SonvaneBlendMixer(const char* name, std::initializer_list<const char*> snapshotNames, std::vector<AudioMixerSnapshot*>& made,
                              std::vector<Object*>& groups)
{
    // The constant data comes first, then the mixer, group and snapshot objects that refer to it.
    // The objects are created by hand and collected in the two output lists, and the mixer is
    // returned; the calling test destroys them all.
    AudioMixerConstant* constant = NewAudioMixerConstant();
    GroupConstant master;
    // These are positions in each snapshot's value list, so they must agree with the order in
    // which the values are assigned below.
    master.volumeIndex = 0;
    master.pitchIndex = 1;
    constant->groups = {master};
    constant->groupGUIDs.resize(1);
    // The group object created further down is given the same ID, so that it and this constant
    // entry belong together.
    constant->groupGUIDs[0].value.data[0] = 7;
    SonvaneBlendAddName(constant->groupNameBuffer, "Master");
    float pitch = 1.0f;
    for (const char* snapshotName : snapshotNames)
    {
        SnapshotConstant snapshot;
        // The hash is taken from the same text that later names the snapshot object, which keeps
        // the two matched.
        snapshot.nameHash = MixerNameHash(snapshotName);
        // Volume at position 0 and pitch at position 1, as the group's indices say. For "Calm" and
        // "Battle" the pitches come out as 1 and 2.
        snapshot.values.assign({0.0f, pitch});
        constant->snapshots.push_back(snapshot);
        SonvaneBlendAddName(constant->snapshotNameBuffer, snapshotName);
        pitch += 1.0f;
    }
    // One ID for each snapshot, left at its default value; only the number of entries is made to
    // fit.
    constant->snapshotGUIDs.resize(constant->snapshots.size());
    auto* mixer = static_cast<AudioMixer*>(ProduceObject(ClassIDs::AudioMixer, 0, kMemBaseObject, kCreateObjectDefault));
    mixer->SetName(name);
    mixer->SetConstant(constant);
    auto* group = static_cast<AudioMixerGroup*>(ProduceObject(ClassIDs::AudioMixerGroup, 0, kMemBaseObject, kCreateObjectDefault));
    group->SetName("Master");
    group->SetAudioMixer(mixer);
    GUID guid;
    guid.data[0] = 7;
    group->SetGroupID(guid);
    groups.push_back(group);
    std::vector<AudioMixerSnapshot*> snapshots;
    // Walks the names in the same order as above, so the n-th object stands for the n-th snapshot
    // constant.
    for (const char* snapshotName : snapshotNames)
    {
        auto* snapshot = static_cast<AudioMixerSnapshot*>(ProduceObject(ClassIDs::AudioMixerSnapshot, 0, kMemBaseObject, kCreateObjectDefault));
        snapshot->SetName(snapshotName);
        snapshot->SetAudioMixer(mixer);
        snapshots.push_back(snapshot);
        // The list is shared between calls and only appended to. After both mixers are built,
        // "Calm" is at 0, "Battle" at 1 and "Loud" at 2.
        made.push_back(snapshot);
    }
    mixer->SetMasterGroup(group);
    // The first snapshot is the starting one, so the list of names must not be empty.
    mixer->SetSnapshots(snapshots, snapshots[0]);
    // Comes last, after the constant, the master group and the snapshots have all been set on the
    // mixer.
    mixer->PostLoad(0);
    return mixer;
}

// Gets the script-side object for a native snapshot. The cast is checked, so a wrapper of another
// type would give an empty reference rather than a wrong one.
Ref<QuarnEngine::Audio::AudioMixerSnapshot> SonvaneBlendScriptSnapshot(AudioMixerSnapshot* snapshot)
{
    return Ref<QuarnEngine::Audio::AudioMixerSnapshot>(dynamic_cast<QuarnEngine::Audio::AudioMixerSnapshot*>(GetOrCreateScriptingWrapper(snapshot)));
}
} // namespace

// A blend of snapshots goes to the first snapshot's mixer with the weights of the entries before the
// first snapshot of another mixer, which is reported by name; entries without a snapshot are skipped.
TEST_F(SonvaneEventSounds, ASnapshotBlendStopsAtTheFirstSnapshotOfAnotherMixer)
{
    std::vector<AudioMixerSnapshot*> snapshots;
    std::vector<Object*> groups;
    AudioMixer* music = SonvaneBlendMixer("Music mix", {"Calm", "Battle"}, snapshots, groups);
    AudioMixer* effects = SonvaneBlendMixer("Effects mix", {"Loud"}, snapshots, groups);
    // Both runtimes must exist, because the checks further down read the current values straight
    // from them.
    ASSERT_TRUE(music->EnsureRuntime() && effects->EnsureRuntime());
    // A null snapshot produces an entry that has a weight but no snapshot, the kind that the blend
    // has to skip.
    auto entry = [](AudioMixerSnapshot* snapshot, float weight) {
        Ref<Sonvane::SnapshotWeight> weighted = scripting::MakeRef<Sonvane::SnapshotWeight>();
        weighted->snapshot = snapshot != nullptr ? SonvaneBlendScriptSnapshot(snapshot) : nullptr;
        weighted->weight = weight;
        return weighted;
    };
    Ref<Sonvane::EventResponseAction> blend = scripting::MakeRef<Sonvane::EventResponseAction>();
    blend->function = static_cast<int32_t>(Sonvane::ResponseFunction::MixerSnapshot);
    blend->snapshotOperation = 2;
    // No transition time, so an update by zero seconds is enough to reach the blended values.
    blend->snapshotTransitionTime = 0.0f;
    blend->snapshotBlend->Clear();
    // The entries that count are Calm with 3 and Battle with 1: (3 * 1 + 1 * 2) / 4 = 1.25. Adding
    // the skipped 50 to the total would give 5 / 54, about 0.09.
    blend->snapshotBlend->Add(entry(snapshots[0], 3.0f)); // Calm
    blend->snapshotBlend->Add(entry(nullptr, 50.0f));     // skipped
    blend->snapshotBlend->Add(entry(snapshots[1], 1.0f)); // Battle
    blend->snapshotBlend->Add(entry(snapshots[2], 1.0f)); // Loud, of the other mixer: the walk ends
    // Placed behind the foreign snapshot to show that the walk really ends there. Were it counted,
    // the pitch would be (103 * 1 + 1 * 2) / 104, about 1.01, instead of 1.25.
    blend->snapshotBlend->Add(entry(snapshots[0], 100.0f));
    sounds->PerformResponseAction(nullptr, blend, EventKind::Start);
    // The mixers are updated by hand, since the blended values are read from their runtimes right
    // afterwards without stepping a frame.
    music->Update(0.0f);
    effects->Update(0.0f);
    // Pitch 1 for Calm and 2 for Battle, three to one.
    EXPECT_FLOAT_EQ(music->GetRuntime()->currentValues[1], 1.25f);
    EXPECT_FLOAT_EQ(effects->GetRuntime()->currentValues[1], 1.0f) << "the other mixer is left alone";
    EXPECT_EQ(harness.Log().CountContaining("\"Loud\""), 1u);
    // "Prop" is the object that the fixture put the component on.
    EXPECT_EQ(harness.Log().CountContaining("\"Prop\""), 1u) << "the error names the object";
    // The blend is still carried out with the entries collected so far; the foreign snapshot ends
    // the walk without cancelling the transition.
    EXPECT_EQ(harness.Log().Count("Sonvane transitions the mixer to a blend of snapshots."), 1u);
    harness.Log().ExpectError("belongs to another mixer");
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The test owns these native objects. Snapshots and groups refer to their mixer, so they are
    // destroyed before the mixers.
    for (AudioMixerSnapshot* snapshot : snapshots)
        DestroyObjectNow(snapshot);
    for (Object* group : groups)
        DestroyObjectNow(group);
    DestroyObjectNow(music);
    DestroyObjectNow(effects);
}
} // namespace
} // namespace sonvanetest
