// The event-sounds component: a response's retrigger limit by seconds or frames, silenced sounds that
// still record their play, the contact filters, custom events answered by every response of the name,
// and the group commands, slider fades and saved settings of its entries.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/PhysicsShapes.h"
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

class SonvaneEventSounds : public SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        ManagerWith({{"Pop", {VariationSpec("P1", 2.0f), VariationSpec("P2", 2.0f), VariationSpec("P3", 2.0f), VariationSpec("P4", 2.0f)}},
                     {"Bang", {VariationSpec("B1", 2.0f)}}});
        Frames(1);
        sounds = QuarnEngine::GameObject::New("Prop")->AddComponent<EventSounds>();
        Frames(1);
    }

    static Ref<EventResponse> Response(const std::string& group)
    {
        Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
        Ref<Sonvane::EventResponseAction> action = scripting::MakeRef<Sonvane::EventResponseAction>();
        action->soundGroupName = group;
        response->actions->Clear();
        response->actions->Add(action);
        return response;
    }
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
    const std::vector<Case> cases = {
        {"no limit", 0, 0, 0.0f, {0, 0}, 2},
        {"half a second: 0.3 s is too soon, 0.5 s is not", 2, 0, 0.5f, {0, 15, 25}, 2},
        {"one frame: the same frame once, the next again", 1, 1, 0.0f, {0, 0, 1}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SonvaneManager::StopAllSoundEffects();
        Frames(1);
        Ref<EventResponse> response = Response("Pop");
        response->repeatLimitMode = c.mode;
        response->limitPerFrames = c.frames;
        response->limitPerSeconds = c.seconds;
        int at = 0;
        float lastTime = response->lastPlayedTime;
        for (int frame : c.eventFrames)
        {
            if (frame > at)
                Frames(frame - at);
            at = frame;
            const bool passes = EventSounds::PassesRetriggerLimit(*response);
            sounds->PlayResponse(response, EventKind::Start);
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
    sounds->disableSounds = true;
    Ref<EventResponse> response = Response("Pop");
    response->repeatLimitMode = 1;
    response->limitPerFrames = 5;
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 0u);
    EXPECT_GT(response->lastPlayedFrame, 0);
    sounds->disableSounds = false;
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 0u) << "the silenced play counted for the limit";
    Frames(5);
    sounds->PlayResponse(response, EventKind::Start);
    Frames(1);
    EXPECT_EQ(Plays("Pop"), 1u);
}

// A custom event plays every active response of its name; an inactive one and one without a name never.
TEST_F(SonvaneEventSounds, ACustomEventPlaysEveryActiveResponseOfItsName)
{
    SonvaneManager::CreateCustomEvent("Boom", static_cast<int32_t>(Sonvane::CustomEventReceiveMode::Always), true, 1.0f);
    GameObjectRef object = QuarnEngine::GameObject::New("Listener");
    object->SetActive(false);
    Ref<EventSounds> listener = object->AddComponent<EventSounds>();
    struct Entry
    {
        const char* event;
        bool active;
        const char* group;
    };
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
        SonvaneManager::StopAllSoundEffects();
        Frames(1);
        Ref<EventResponse> response = Response("Bang");
        response->useLayerFilter = c.useLayers;
        response->matchingLayers->Clear();
        for (int32_t layer : c.layers)
            response->matchingLayers->Add(layer);
        response->useTagFilter = c.useTags;
        response->matchingTags->Clear();
        response->matchingTags->Add("Player");
        sounds->triggerSound = response;
        sounds->useTriggerSound = true;
        other->set_layer(c.layer);
        other->set_tag(c.tag);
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
        sounds->PerformResponseAction(nullptr, action, EventKind::Start);
        EXPECT_EQ(SonvaneManager::FindGroup("Pop")->isMuted, c.popMuted);
        EXPECT_EQ(SonvaneManager::FindGroup("Bang")->isMuted, c.bangMuted);
    }
    SonvaneManager::UnmuteGroup("Pop");
    SonvaneManager::UnmuteGroup("Bang");

    // Stopping this object's sounds of a group, asked for all groups, stops only the named one.
    const Ref<QuarnEngine::Transform> own = sounds->get_transform();
    SonvaneManager::PlaySoundFollowTransform("Pop", own);
    SonvaneManager::PlaySoundFollowTransform("Bang", own);
    Frames(1);
    ASSERT_EQ(Plays("Pop"), 1u);
    ASSERT_EQ(Plays("Bang"), 1u);
    Ref<Sonvane::EventResponseAction> stop = scripting::MakeRef<Sonvane::EventResponseAction>();
    stop->function = static_cast<int32_t>(Sonvane::ResponseFunction::GroupCommand);
    stop->groupCommand = 13;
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
    Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
    Ref<Sonvane::EventResponseAction> fade = scripting::MakeRef<Sonvane::EventResponseAction>();
    fade->function = static_cast<int32_t>(Sonvane::ResponseFunction::GroupCommand);
    fade->groupCommand = 1;
    fade->soundGroupName = "Bang";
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
    sounds->PlayResponse(response, EventKind::Start);
    Frames(15);
    EXPECT_NEAR(SonvaneManager::FindGroup("Bang")->groupVolume, 0.6f, 1e-3f) << "the slider value is ignored for other kinds";
}
// Saved-setting entries: a slider stores its value as the volume; the two toggles turn an absent setting
// into muted and then flip it, applying it to the running manager.
TEST_F(SonvaneEventSounds, SavedSettingEntriesStoreVolumesAndToggleMutes)
{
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
    perform(2, EventKind::SliderChanged, 0.3f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::GetGroupVolume("Pop"), std::optional<float>(0.3f));
    EXPECT_FLOAT_EQ(SonvaneManager::FindGroup("Pop")->groupVolume, 0.3f);
    perform(3, EventKind::Start, 0.3f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::SavedMasterVolume(), std::optional<float>(0.9f)) << "other kinds use the entry's volume";

    ASSERT_FALSE(Sonvane::SavedAudioSettings::AllGroupsMuted().has_value());
    perform(5, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::AllGroupsMuted(), std::optional<bool>(true));
    EXPECT_TRUE(SonvaneManager::GetAllGroupsMuted());
    perform(5, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::AllGroupsMuted(), std::optional<bool>(false));
    EXPECT_FALSE(SonvaneManager::GetAllGroupsMuted());
    ASSERT_FALSE(Sonvane::SavedAudioSettings::SavedMusicMuted().has_value());
    perform(6, EventKind::Start, 0.0f);
    EXPECT_EQ(Sonvane::SavedAudioSettings::SavedMusicMuted(), std::optional<bool>(true));
}
} // namespace
} // namespace sonvanetest
