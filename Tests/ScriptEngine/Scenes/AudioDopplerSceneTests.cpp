// Doppler of sounds on 3D rigid bodies, on the headless player with its 3D physics over the scripted
// audio: the pitch shift a source gets follows its body's velocity, not how far its object was moved.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ScriptedAudio.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
using QuarnEngine::Vector3;
using scripting::Ref;

constexpr float kFrameTime = 0.02f;
// The kit's speed of sound, metres per second, with the default Doppler factor and distance factor.
constexpr float kSpeedOfSound = 340.0f;

class AudioDopplerScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        harness.SetFrameTime(kFrameTime);
        audio.emplace();
        QuarnEngine::GameObject::New("Listener")->AddComponent<QuarnEngine::AudioListener>();
    }
    void TearDown() override
    {
        for (const Ref<QuarnEngine::GameObject>& object : made)
            QuarnEngine::Object::DestroyImmediate(object);
        made.clear();
        audio.reset();
        harness.Stop();
    }

    // A fully positioned source on a body without gravity, playing a long flat clip, the listener at
    // the origin.
    Ref<QuarnEngine::Rigidbody> PlayingBody(const Vector3& position)
    {
        Ref<QuarnEngine::GameObject> speaker = QuarnEngine::GameObject::New("Speaker");
        made.push_back(speaker);
        speaker->get_transform()->set_position(position);
        Ref<QuarnEngine::Rigidbody> body = speaker->AddComponent<QuarnEngine::Rigidbody>();
        body->set_useGravity(false);
        source = speaker->AddComponent<QuarnEngine::AudioSource>();
        source->set_playOnAwake(false);
        source->set_spatialBlend(1.0f);
        source->set_minDistance(100.0f);
        source->set_maxDistance(500.0f);
        ::AudioClip& clip = audio->MakeClip(std::vector<float>(static_cast<size_t>(ScriptedAudio::kRate) * 4, 0.5f));
        source->set_clip(Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip))));
        source->Play();
        return body;
    }

    // Steps the frames, each followed by four of the kit's mixing blocks, calling between before each;
    // answers how many clip samples the source advanced per sample mixed over those frames.
    template<class Between>
    float PlaybackRate(int frames, Between between)
    {
        constexpr uint32_t perFrame = 4 * 256;
        const int32_t before = source->get_timeSamples();
        for (int i = 0; i < frames; ++i)
        {
            between();
            harness.StepFrame();
            audio->Render(perFrame);
        }
        return static_cast<float>(source->get_timeSamples() - before) / static_cast<float>(perFrame * static_cast<uint32_t>(frames));
    }

    SceneHarness harness;
    std::optional<ScriptedAudio> audio;
    std::vector<Ref<QuarnEngine::GameObject>> made;
    Ref<QuarnEngine::AudioSource> source;
};

TEST_F(AudioDopplerScene, ASoundOnARigidBodyShiftsByTheBodysVelocity)
{
    // Moving away from the listener at a tenth of the speed of sound lowers the pitch accordingly.
    const Ref<QuarnEngine::Rigidbody> moving = PlayingBody(Vector3(0.0f, 0.0f, -20.0f));
    moving->set_velocity(Vector3(0.0f, 0.0f, -0.1f * kSpeedOfSound));
    PlaybackRate(3, [] {});
    EXPECT_NEAR(PlaybackRate(10, [] {}), kSpeedOfSound / (kSpeedOfSound + 0.1f * kSpeedOfSound), 0.005f);
}

TEST_F(AudioDopplerScene, ABodyAtRestKeepsItsPitchHoweverFarItsObjectIsMoved)
{
    // Put one metre nearer every frame, while the body itself stands still: a source without a body
    // would take that as 50 metres per second towards the listener.
    const Ref<QuarnEngine::Rigidbody> placed = PlayingBody(Vector3(0.0f, 0.0f, -40.0f));
    const Ref<QuarnEngine::Transform> transform = placed->get_transform();
    const auto nearer = [&transform] { transform->set_position(transform->get_position() + Vector3(0.0f, 0.0f, 1.0f)); };
    PlaybackRate(3, nearer);
    EXPECT_EQ(placed->get_velocity(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(PlaybackRate(10, nearer), 1.0f, 0.002f);
}
} // namespace
