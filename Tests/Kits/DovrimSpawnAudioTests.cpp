// Audio spawns of the object pool over the scripted audio: the instance's source plays at once and the
// watcher despawns the instance when the sound has ended, or only silences it when other code
// despawned it first.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "SonvaneTestSupport.h"
#include "Tests/Support/ScriptedAudio.h"

namespace dovrimtest
{
namespace
{
using AudioSource = QuarnEngine::AudioSource;
using QuarnEngine::Vector3;
using scripting::Ref;

class DovrimSpawnAudio : public DovrimSceneTest
{
protected:
    static constexpr float kFrameTime = 0.02f;

    void SetUp() override
    {
        DovrimSceneTest::SetUp();
        harness.SetFrameTime(kFrameTime);
        audio.emplace();
        Ref<QuarnEngine::GameObject> prefab = MakePrefab("Bang");
        prefabSource = prefab->AddComponent<AudioSource>();
        prefabSource->set_playOnAwake(false);
        ::AudioClip& clip = audio->MakeClip(std::vector<float>(static_cast<size_t>(0.3f * ScriptedAudio::kRate), 0.2f));
        prefabSource->set_clip(Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip))));
        pool = MakePool("Effects");
        AddPrefabPool(pool, prefab, 1);
    }
    void TearDown() override
    {
        if (const auto sources = QuarnEngine::Object::FindObjectsOfType<AudioSource>())
            for (const Ref<AudioSource>& source : *sources)
                if (QuarnEngine::Object::OperatorBool(source))
                    QuarnEngine::Object::DestroyImmediate(source);
        // The sources go before the audio they play on, and the audio before the player.
        audio.reset();
        DovrimSceneTest::TearDown();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            harness.StepFrame();
            sonvanetest::MixAndTellEnds(*audio, static_cast<uint32_t>(kFrameTime * ScriptedAudio::kRate));
        }
    }

    std::optional<ScriptedAudio> audio;
    Ref<AudioSource> prefabSource;
    Ref<ObjectPool::SpawnPool> pool;
};

TEST_F(DovrimSpawnAudio, TheInstancePlaysAtOnceAndIsDespawnedWhenItsSoundEnds)
{
    const Ref<AudioSource> source = pool->SpawnAudio(prefabSource, Vector3(2.0f, 0.0f, 0.0f), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(source);
    EXPECT_NE(source.Get(), prefabSource.Get());
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_TRUE(pool->IsInstanceSpawned(source->get_transform()));
    EXPECT_FLOAT_EQ(source->get_transform()->get_position().x, 2.0f);
    Frames(8);
    EXPECT_TRUE(pool->IsInstanceSpawned(source->get_transform())) << "still sounding";
    Frames(20);
    EXPECT_FALSE(pool->IsInstanceSpawned(source->get_transform()));
    EXPECT_FALSE(source->get_gameObject()->get_activeSelf());

    EXPECT_FALSE(pool->SpawnAudio(nullptr)) << "no source, no spawn";
}

TEST_F(DovrimSpawnAudio, AnInstanceDespawnedWhilePlayingIsOnlyStopped)
{
    const Ref<AudioSource> source = pool->SpawnAudio(prefabSource);
    ASSERT_TRUE(source);
    Frames(2);
    pool->Despawn(source->get_transform());
    Frames(2);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_FALSE(pool->IsInstanceSpawned(source->get_transform()));
    // Spawned again by other code: the old watcher has ended and leaves the new spawn alone.
    const Ref<QuarnEngine::Transform> again = pool->Spawn(prefabSource->get_transform());
    EXPECT_EQ(again.Get(), source->get_transform().Get()) << "the pool hands the same instance out again";
    Frames(30);
    EXPECT_TRUE(pool->IsInstanceSpawned(again));
}
} // namespace
} // namespace dovrimtest
