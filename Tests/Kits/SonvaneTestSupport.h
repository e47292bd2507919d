#pragma once
// The audio manager kit on the headless player over the scripted audio: managers with sound groups and
// variations made in code, clips made from samples, and frames that step the player and then mix the
// frame's sound, so that sources advance as they would on a device.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ScriptedAudio.h"

namespace sonvanetest
{
// Mixes the frames and then tells the kit's ended channels at once: a device's mixer ends channels
// between frames and the kit tells those ends at its next update; telling them right after the mix
// keeps a sound that just ended from being read through its dead channel by the next frame's scripts
// and source updates.
void MixAndTellEnds(ScriptedAudio& audio, uint32_t frames);

using scripting::Ref;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using ClipRef = Ref<QuarnEngine::AudioClip>;
using SourceRef = Ref<QuarnEngine::AudioSource>;

// One variation object of a group: its name, its clip (seconds of a flat level) and settings.
struct VariationSpec
{
    std::string name;
    float seconds = 0.5f;
    int32_t weight = 1;
    float volume = 1.0f;
    std::function<void(Sonvane::SoundGroupVariation&, QuarnEngine::AudioSource&)> configure;

    VariationSpec(std::string name_, float seconds_ = 0.5f, int32_t weight_ = 1, float volume_ = 1.0f,
                  std::function<void(Sonvane::SoundGroupVariation&, QuarnEngine::AudioSource&)> configure_ = nullptr)
        : name(std::move(name_)), seconds(seconds_), weight(weight_), volume(volume_), configure(std::move(configure_))
    {
    }
};

class SonvaneSceneTest : public ::testing::Test
{
protected:
    static constexpr float kFrameTime = 0.02f;

    void SetUp() override;
    void TearDown() override;

    // A clip of the seconds at a flat level, as a script object.
    ClipRef Clip(float seconds, float level = 0.5f);
    // The manager's object, inactive until StartManager, so that groups and settings are in place
    // before its start-up runs.
    GameObjectRef NewManagerObject(const std::string& name = "Sonvane");
    Ref<Sonvane::SoundGroup> AddGroup(const GameObjectRef& managerObject, const std::string& name, const std::vector<VariationSpec>& variations,
                                      const std::function<void(Sonvane::SoundGroup&)>& configure = nullptr);
    // Adds the manager, lets the configuration set its fields, then activates its object (start-up).
    Ref<Sonvane::SonvaneManager> StartManager(const GameObjectRef& managerObject,
                                              const std::function<void(Sonvane::SonvaneManager&)>& configure = nullptr);
    // A manager with one group per entry, each of the variations named.
    Ref<Sonvane::SonvaneManager> ManagerWith(const std::vector<std::pair<std::string, std::vector<VariationSpec>>>& groups,
                                             const std::function<void(Sonvane::SonvaneManager&)>& configure = nullptr,
                                             const std::function<void(const std::string&, Sonvane::SoundGroup&)>& configureGroup = nullptr);
    // A playlist controller with its two sources; inactive until the caller activates it, when asked.
    Ref<Sonvane::PlaylistController> AddController(const std::string& name, const std::string& firstPlaylist,
                                                   const std::function<void(Sonvane::PlaylistController&)>& configure = nullptr);

    // Steps the player one frame and mixes that frame's sound, count times.
    void Frames(int count);
    // The sources of the group's entries that are playing, by object name, in entry order.
    static std::vector<std::string> PlayingVariations(const std::string& groupName);
    static Ref<Sonvane::SoundGroupVariation> VariationNamed(const std::string& groupName, const std::string& variationName);
    static SourceRef SourceNamed(const std::string& groupName, const std::string& variationName);

    SceneHarness harness;
    std::optional<ScriptedAudio> audio;
};
} // namespace sonvanetest
