/*
 * Builds a small audio scene in code and plays it in fixed time steps. A test gets a started
 * player and scripted audio from SetUp, makes a manager object with groups and variations beneath
 * it, and activates it last, so that start-up finds everything in place. Frames then alternates
 * one player step with one mix of equal length, which is what moves clip positions forward. The
 * lookup helpers read the running manager's class-wide state, so that state is reset both before
 * and after each test.
 */
#include "SonvaneTestSupport.h"

#include <cmath>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace sonvanetest
{
using namespace Sonvane;
using QuarnEngine::AudioSource;
using QuarnEngine::GameObject;

void MixAndTellEnds(ScriptedAudio& audio, uint32_t frames)
{
    // The mix has to come first: it moves the channels to their ends, and the update after it
    // reports the ends reached in this same block.
    audio.Render(frames);
    audio.Manager().GetFMODSystem()->Update();
}

void SonvaneSceneTest::SetUp()
{
    // The manager's state belongs to the class, not to the fixture, so it would otherwise carry
    // over from an earlier test in the same process.
    SonvaneManager::ResetClassState();
    // A failed start leaves SetUp here with audio still empty; TearDown runs all the same, and
    // resetting an empty optional does nothing.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    harness.SetFrameTime(kFrameTime);
    audio.emplace();
    QuarnEngine::PlayerPrefs::DeleteAll();
}

void SonvaneSceneTest::TearDown()
{
    // The scene's sources go before the audio they play on, and the audio before the player.
    if (const auto sources = QuarnEngine::Object::FindObjectsOfType<AudioSource>())
        for (const SourceRef& source : *sources)
            if (QuarnEngine::Object::OperatorBool(source))
                QuarnEngine::Object::DestroyImmediate(source->get_gameObject());
    audio.reset();
    harness.Stop();
    // Removes what the test saved, because a later manager would take stored volumes and mutes at
    // its start-up.
    QuarnEngine::PlayerPrefs::DeleteAll();
    SonvaneManager::ResetClassState();
}

ClipRef SonvaneSceneTest::Clip(float seconds, float level)
{
    // Rounds to the nearest sample count, since a product such as 0.1f times the rate can fall
    // just below the whole number and truncation would drop a sample.
    const auto frames = static_cast<size_t>(std::lround(seconds * ScriptedAudio::kRate));
    ::AudioClip& clip = audio->MakeClip(std::vector<float>(frames, level));
    return ClipRef(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip)));
}

GameObjectRef SonvaneSceneTest::NewManagerObject(const std::string& name)
{
    GameObjectRef object = GameObject::New(name);
    object->SetActive(false);
    return object;
}

Ref<SoundGroup> SonvaneSceneTest::AddGroup(const GameObjectRef& managerObject, const std::string& name, const std::vector<VariationSpec>& variations,
                                           const std::function<void(SoundGroup&)>& configure)
{
    GameObjectRef groupObject = GameObject::New(name);
    // Manager, group and variations form three levels of parent and child; passing false keeps
    // local positions, so each child sits at its parent's origin.
    groupObject->get_transform()->SetParent(managerObject->get_transform(), false);
    for (const VariationSpec& spec : variations)
    {
        GameObjectRef variationObject = GameObject::New(spec.name);
        variationObject->get_transform()->SetParent(groupObject->get_transform(), false);
        SourceRef source = variationObject->AddComponent<AudioSource>();
        source->set_playOnAwake(false);
        source->set_spatialBlend(0.0f);
        source->set_volume(spec.volume);
        // A length of zero or less leaves the source without a clip.
        if (spec.seconds > 0.0f)
            source->set_clip(Clip(spec.seconds));
        variationObject->AddComponent<VariationUpdater>()->set_enabled(false);
        Ref<SoundGroupVariation> variation = variationObject->AddComponent<SoundGroupVariation>();
        variation->weight = spec.weight;
        // Runs after the settings above, so a test can override the clip, volume or weight as well
        // as add to them.
        if (spec.configure)
            spec.configure(*variation, *source);
    }
    Ref<SoundGroup> group = groupObject->AddComponent<SoundGroup>();
    // A flat default; a test that needs distance sets 1 in its configure function, which runs
    // next.
    group->spatialBlendType = 0;
    if (configure)
        configure(*group);
    return group;
}

Ref<SonvaneManager> SonvaneSceneTest::StartManager(const GameObjectRef& managerObject, const std::function<void(SonvaneManager&)>& configure)
{
    Ref<SonvaneManager> manager = managerObject->AddComponent<SonvaneManager>();
    // Set ahead of configure so that a test can still replace it.
    manager->groupSpatialBlendMode = 3;
    if (configure)
        configure(*manager);
    managerObject->SetActive(true);
    return manager;
}

Ref<SonvaneManager> SonvaneSceneTest::ManagerWith(const std::vector<std::pair<std::string, std::vector<VariationSpec>>>& groups,
                                                  const std::function<void(SonvaneManager&)>& configure,
                                                  const std::function<void(const std::string&, SoundGroup&)>& configureGroup)
{
    GameObjectRef object = NewManagerObject();
    for (const auto& [groupName, variations] : groups)
        AddGroup(object, groupName, variations, [&, name = groupName](SoundGroup& group) {
            // The group's name is passed on so that one function can treat groups differently. The
            // lambda copies the name because C++17 does not let it capture a structured binding
            // directly.
            if (configureGroup)
                configureGroup(name, group);
        });
    return StartManager(object, configure);
}

Ref<PlaylistController> SonvaneSceneTest::AddController(const std::string& name, const std::string& firstPlaylist,
                                                        const std::function<void(PlaylistController&)>& configure)
{
    GameObjectRef object = GameObject::New(name);
    object->SetActive(false);
    // Both sources are added before the controller, and the object stays inactive until its
    // settings are made.
    for (int i = 0; i < 2; ++i)
    {
        SourceRef source = object->AddComponent<AudioSource>();
        source->set_playOnAwake(false);
        source->set_spatialBlend(0.0f);
    }
    Ref<PlaylistController> controller = object->AddComponent<PlaylistController>();
    controller->firstPlaylistName = firstPlaylist;
    if (configure)
        configure(*controller);
    object->SetActive(true);
    return controller;
}

void SonvaneSceneTest::Frames(int count)
{
    // One frame's worth of samples: 0.02 s times the rate. A 0.1 s clip therefore lasts five mixed
    // frames.
    const auto frames = static_cast<uint32_t>(std::lround(kFrameTime * ScriptedAudio::kRate));
    for (int i = 0; i < count; ++i)
    {
        // Stepping before mixing lets a source started by this frame's scripts be heard in this
        // frame's mix.
        harness.StepFrame();
        MixAndTellEnds(*audio, frames);
    }
}

std::vector<std::string> SonvaneSceneTest::PlayingVariations(const std::string& groupName)
{
    std::vector<std::string> names;
    const Ref<VariationSourceInfoList> entries = SonvaneManager::VariationsOfGroup(groupName, false);
    // A group without an entry list gives an empty result, not a failure.
    if (!entries)
        return names;
    // Asks the source, not the variation: a play still waiting to start, or one in its effect
    // tail, is not listed.
    for (const Ref<VariationSourceInfo>& entry : *entries)
        if (entry->source && entry->source->get_isPlaying())
            names.push_back(entry->source->get_gameObject()->get_name());
    return names;
}

Ref<SoundGroupVariation> SonvaneSceneTest::VariationNamed(const std::string& groupName, const std::string& variationName)
{
    const Ref<VariationSourceInfoList> entries = SonvaneManager::VariationsOfGroup(groupName, false);
    if (entries)
        for (const Ref<VariationSourceInfo>& entry : *entries)
            if (entry->source && entry->source->get_gameObject()->get_name() == variationName)
                return entry->variation;
    // Gives null for an unknown group or name, so a caller that dereferences the result must name
    // an existing variation.
    return nullptr;
}

SourceRef SonvaneSceneTest::SourceNamed(const std::string& groupName, const std::string& variationName)
{
    const Ref<SoundGroupVariation> variation = VariationNamed(groupName, variationName);
    return variation ? variation->VariationSource() : SourceRef();
}
} // namespace sonvanetest
