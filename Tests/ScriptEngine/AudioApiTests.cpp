// The audio script API over the real audio on a scripted sound device: what the shorter forms pass on,
// playing a clip at a position on a temporary object, the notices the native audio sends to scripts by
// name, and script components that filter or make sound.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "BehaviourSceneTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/AudioSettings.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/ScriptedAudio.h"

using scripting::Ref;

namespace AudioApiScripts
{
using Samples = Ref<scripting::Array<float>>;

// Halves what passes through it and keeps what it was called with.
class HalvingFilter : public QuarnEngine::ScriptBehaviour
{
public:
    // Works in place: what is left in the array is what is heard. The two fields let a test see
    // that the filter was called, and not only what it did to the sound.
    void OnAudioFilterRead(Samples data, int32_t channels)
    {
        ++calls;
        lastChannels = channels;
        for (float& sample : *data)
            sample *= 0.5f;
    }
    int calls = 0;
    int32_t lastChannels = 0;
};

// Makes a sound of its own: every sample 0.25.
class ToneFilter : public QuarnEngine::ScriptBehaviour
{
public:
    // Ignores what comes in, so it sounds even on a source that has no clip.
    void OnAudioFilterRead(Samples data, int32_t)
    {
        for (float& sample : *data)
            sample = 0.25f;
    }
};

// Adds 0.1 to every sample.
class RaisingFilter : public QuarnEngine::ScriptBehaviour
{
public:
    // Adding and halving give different results depending on which runs first, which makes the
    // order of two filters audible: 0.5 ends as 0.35 when halved first and as 0.3 when raised
    // first.
    void OnAudioFilterRead(Samples data, int32_t)
    {
        for (float& sample : *data)
            sample += 0.1f;
    }
};

// A script component that filters nothing.
class Bystander : public QuarnEngine::ScriptBehaviour
{
public:
    // Makes this an ordinary script with a method of its own, but not the one the audio looks for.
    void Update() {}
};

class FailingFilter : public QuarnEngine::ScriptBehaviour
{
public:
    // Throws before touching the array, so the block should come out just as it went in.
    void OnAudioFilterRead(Samples, int32_t) { throw System::InvalidOperationException("the filter failed"); }
};
} // namespace AudioApiScripts

// The audio finds the filter method by its registered name. A class registered without it gets no
// audio unit, as Bystander shows.
SCRIPT_REGISTER_CLASS(AudioApiScripts::HalvingFilter, "QuarnEngineTests.dll", "AudioApiScripts", "HalvingFilter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AudioApiScripts::HalvingFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

SCRIPT_REGISTER_CLASS(AudioApiScripts::ToneFilter, "QuarnEngineTests.dll", "AudioApiScripts", "ToneFilter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AudioApiScripts::ToneFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

SCRIPT_REGISTER_CLASS(AudioApiScripts::RaisingFilter, "QuarnEngineTests.dll", "AudioApiScripts", "RaisingFilter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AudioApiScripts::RaisingFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

SCRIPT_REGISTER_CLASS(AudioApiScripts::Bystander, "QuarnEngineTests.dll", "AudioApiScripts", "Bystander")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AudioApiScripts::Bystander::Update>("Update");
}

SCRIPT_REGISTER_CLASS(AudioApiScripts::FailingFilter, "QuarnEngineTests.dll", "AudioApiScripts", "FailingFilter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AudioApiScripts::FailingFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

namespace
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using SourceRef = Ref<QuarnEngine::AudioSource>;
using ClipRef = Ref<QuarnEngine::AudioClip>;

// The context object of every entry whose text holds the marker, beside whatever observer was set.
struct AudioApiEntryContexts
{
    // The observer that was installed before. Observe passes each entry on to it, so it has to be
    // stored before Observe is installed.
    static inline LogEntryObserver previous = nullptr;
    static inline std::vector<int> instanceIDs;
    static void Observe(const char* message, int32_t mode, int instanceID)
    {
        // The marker is the text thrown by the handler in the configuration notice test, so the
        // two have to be changed together.
        if (std::string(message).find("notice handler failed") != std::string::npos)
            instanceIDs.push_back(instanceID);
        if (previous != nullptr)
            previous(message, mode, instanceID);
    }
};
constexpr uint32_t kBlock = 256;
constexpr int32_t kRate = ScriptedAudio::kRate;

// Runs the scene with real audio on a scripted device, where sound is mixed only when a test asks
// for it. The usual pattern is to build a clip and a source, play, and compare Level() with the
// expected sample. The clips have one constant level, so a single sample is enough to judge a
// block.
class AudioApi : public BehaviourSceneTest
{
protected:
    void SetUp() override
    {
        BehaviourSceneTest::SetUp();
        ASSERT_NE(GetIAudio(), nullptr) << "the module is installed as engine start-up does";
        // The time manager installs its own clock; the scene runs on the test's.
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kTimeManagerSlot, m_Time);
        SetEngineClock(&m_Clock);
        m_Audio.emplace();
        // Drops what start-up logged, so that tests can count their own messages.
        ClearLog();
    }
    void TearDown() override
    {
        // The objects PlayClipAtPosition made and left.
        while (GameObjectRef left = QuarnEngine::GameObject::Find(kOneShotName))
            DestroyObjectChecked(static_cast<::GameObject*>(GetWrapperCachedPtr(left.Get())), false);
        // The scene goes before the audio, because its sources and scripts still use the audio
        // while they are destroyed.
        BehaviourSceneTest::TearDown();
        m_Audio.reset();
        // The slot is cleared before the manager is destroyed, and the engine lets go of the
        // test's clock before the fixture ends.
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
        SetEngineClock(nullptr);
    }

    ClipRef Clip(float level, uint32_t frames)
    {
        // One sample per frame, all at the same level. At kRate frames per second, kRate * 2
        // frames last two seconds.
        AudioClip& clip = m_Audio->MakeClip(std::vector<float>(frames, level));
        return ClipRef(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&clip)));
    }
    // A flat source added through the script API, so that every frame of its sound is alike on both sides.
    SourceRef Source(const GameObjectRef& gameObject)
    {
        SourceRef source = gameObject->AddComponent<QuarnEngine::AudioSource>();
        source->set_spatialBlend(0.0f);
        return source;
    }
    template<class T>
    Ref<T> AddScript(const GameObjectRef& gameObject)
    {
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        auto* behaviour = static_cast<::ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        // The class is set before the script is attached and loaded, so that the instance fetched
        // at the end is a T. Otherwise the cast would give an empty reference.
        behaviour->SetClassIdentifier(scripting::ClassOf<T>());
        native->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        return Ref<T>(dynamic_cast<T*>(behaviour->GetInstance()));
    }
    // Dereferences the wrapper's native pointer unchecked, so the source must not have been
    // destroyed.
    static AudioSource& Native(const SourceRef& source) { return *static_cast<AudioSource*>(GetWrapperCachedPtr(source.Get())); }
    // The audio's frame update, then one block mixed: its last left sample.
    float Level()
    {
        GetIAudio()->Update();
        const std::vector<float> mixed = m_Audio->Render(kBlock);
        // Left and right samples alternate, so the left sample of the last of 256 frames is at 255
        // * 2 = 510.
        return mixed[(kBlock - 1) * 2];
    }

    // Has to equal the name PlayClipAtPosition gives its object, as the tests and TearDown find
    // the object by it.
    static constexpr const char* kOneShotName = "One shot audio";
    TimeManager* m_Time = nullptr;
    // Optional so that the audio starts and ends at chosen points of SetUp and TearDown, and not
    // with the fixture object.
    std::optional<ScriptedAudio> m_Audio;
};

TEST_F(AudioApi, TheShorterFormsPlayAtOnceAndAtTheFullScale)
{
    // Sixteen blocks, far more than the test mixes, so the clip doesn't run out between two
    // checks.
    ClipRef clip = Clip(0.5f, kBlock * 16);
    SourceRef source = Source(Make("Speaker"));
    ClearLog(); // the new source's play on awake found nothing to play and said so
    source->set_clip(clip);
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_EQ(Native(source).GetScheduledTime(), 0.0) << "delay 0";
    // The expectation goes through Stored16 and is not the raw 0.5, so that it follows what
    // storing does to a sample.
    EXPECT_FLOAT_EQ(Level(), ScriptedAudio::Stored16(0.5f));
    source->Stop();

    source->PlayOneShot(clip);
    const float full = Level();
    // A shot still playing would add to the next one and spoil the comparison of the two levels.
    source->Stop();
    source->PlayOneShot(clip, 0.5f);
    EXPECT_FLOAT_EQ(full, ScriptedAudio::Stored16(0.5f)) << "volume scale 1";
    EXPECT_FLOAT_EQ(Level(), full * 0.5f);
    // The front message is read only when the check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(AudioApi, PlayingAtAPositionUsesATemporaryObjectForTheScaledLengthOfTheClip)
{
    // Set before the clip is played, since the lifetime of the temporary object is the clip's
    // length times the time scale: 2 s * 0.5 = 1 s, or ten frames of 0.1 s.
    m_Time->SetTimeScale(0.5f);
    ClipRef clip = Clip(0.5f, static_cast<uint32_t>(kRate) * 2);
    QuarnEngine::AudioSource::PlayClipAtPosition(clip, QuarnEngine::Vector3(1.0f, 2.0f, 3.0f), 0.7f);
    GameObjectRef made = QuarnEngine::GameObject::Find(kOneShotName);
    ASSERT_TRUE(made);
    EXPECT_EQ(TransformOf(made)->get_position(), QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
    SourceRef source = made->GetComponent<QuarnEngine::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->get_clip(), clip);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.7f);
    EXPECT_TRUE(source->get_isPlaying());

    // Two seconds at half speed: gone after one second of game time (frames of 0.1 s).
    for (int frame = 0; frame < 9; ++frame)
        Frame();
    // After nine frames, at 0.9 s, the object has to be there still. Two more frames reach 1.1 s,
    // past the end, so the check doesn't depend on how ten steps of 0.1 add up.
    EXPECT_TRUE(QuarnEngine::GameObject::Find(kOneShotName));
    Frame();
    Frame();
    EXPECT_FALSE(QuarnEngine::GameObject::Find(kOneShotName));

    // The shorter form plays at full volume.
    QuarnEngine::AudioSource::PlayClipAtPosition(clip, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // This second object is still alive when the test ends. TearDown destroys it.
    EXPECT_FLOAT_EQ(QuarnEngine::GameObject::Find(kOneShotName)->GetComponent<QuarnEngine::AudioSource>()->get_volume(), 1.0f);
}

TEST_F(AudioApi, PlayingNoClipAtAPositionRaisesAfterTheObjectIsMadeAndLeavesIt)
{
    try
    {
        QuarnEngine::AudioSource::PlayClipAtPosition(nullptr, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f), 1.0f);
        ADD_FAILURE() << "no exception";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Object reference not set to an instance of an object");
    }
    // The missing clip raises only after the object and its source exist, and before a destruction
    // is arranged. The object therefore stays, with a source that has no clip.
    GameObjectRef made = QuarnEngine::GameObject::Find(kOneShotName);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->GetComponent<QuarnEngine::AudioSource>()->get_clip());
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_TRUE(QuarnEngine::GameObject::Find(kOneShotName)) << "nothing destroys it";
}

TEST_F(AudioApi, TheConfigurationNoticeReachesTheHandlerAndStopsNestingAfterTwoCalls)
{
    using Handler = QuarnEngine::AudioSettings::ConfigurationChangeHandler;
    // A reference to the static slot itself, so the assignments below install handlers directly.
    // They capture locals of this test, which is why the slot is set to null before the test
    // returns.
    Ref<Handler>& handler = QuarnEngine::AudioSettings::OnAudioConfigurationChanged;
    // Without a handler nothing happens.
    handler = nullptr;
    QuarnEngine::AudioSettings::InvokeOnAudioConfigurationChanged(true);

    // Listeners run in the order added.
    std::vector<std::string> heard;
    handler = Handler::Combine(Handler::FromFunction([&heard](bool changed) { heard.push_back(changed ? "first changed" : "first"); }),
                               Handler::FromFunction([&heard](bool changed) { heard.push_back(changed ? "second changed" : "second"); }));
    QuarnEngine::AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first changed", "second changed"}));

    // The native audio calls the notice by name after a restart; a handler that changes the settings
    // again restarts the audio inside the notice, and the third notice in a row is refused.
    AudioManager& manager = m_Audio->Manager();
    std::vector<bool> calls;
    // Changes the rate on every call, so each notice causes the next restart: 22050 brings the
    // first call, which sets 24000; that brings the second, which sets 44100; the third notice is
    // refused.
    handler = Handler::FromFunction([&](bool changed) {
        calls.push_back(changed);
        manager.SetSampleRate(manager.GetSampleRateSetting() == 24000 ? 44100 : 24000);
        manager.PostLoad(kPostLoadFromFile);
    });
    manager.SetSampleRate(22050);
    manager.PostLoad(kPostLoadFromFile);
    // Both calls got false, because the restarts came from a change of settings and not of the
    // device.
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
    EXPECT_EQ(log.Count("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted "
                        "after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to "
                        "device changes."),
              1u);
    // The depth has to return to 0 after the refusal, or the notices in the rest of the test would
    // be refused too.
    EXPECT_EQ(manager.GetConfigurationChangedDepth(), 0);

    // A change of the output device says so.
    calls.clear();
    // Replaces the handler that restarts the audio, so that a device change leads to a single
    // notice.
    handler = Handler::FromFunction([&](bool changed) { calls.push_back(changed); });
    m_Audio->Device().NoteDeviceListChanged();
    // The device only notes the change. The notice is sent by the next frame update.
    GetIAudio()->Update();
    EXPECT_EQ(calls, std::vector<bool>{true});

    // A handler's exception is logged against the audio manager.
    handler = Handler::FromFunction([](bool) { scripting::ThrowException("System", "InvalidOperationException", "notice handler failed"); });
    AudioApiEntryContexts::instanceIDs.clear();
    AudioApiEntryContexts::previous = GetLogEntryObserver();
    SetLogEntryObserver(&AudioApiEntryContexts::Observe);
    m_Audio->Device().NoteDeviceListChanged();
    GetIAudio()->Update();
    // The earlier observer goes back before the assertion below, which returns from the test when
    // it fails.
    SetLogEntryObserver(AudioApiEntryContexts::previous);
    handler = nullptr;
    // The first entry is the invocation's own report (the runtime may add its unhandled-exception note).
    ASSERT_FALSE(AudioApiEntryContexts::instanceIDs.empty());
    EXPECT_EQ(AudioApiEntryContexts::instanceIDs.front(), manager.GetInstanceID());
}

TEST_F(AudioApi, ClipHooksRunOnlyWhenSet)
{
    ClipRef clip = Clip(0.5f, kBlock);
    auto data = scripting::Array<float>::New(4);
    // With neither callback set, both calls do nothing. The position 10 must not show up in the
    // list checked at the end.
    clip->InvokePCMReadCallback(data);
    clip->InvokePCMSetPositionCallback(10);

    std::vector<int32_t> positions;
    // The callback writes into the array it is given, and the caller's `data` is that same array,
    // so the new samples show up there.
    clip->pcmReadCallback = QuarnEngine::AudioClip::PCMReadCallback::FromFunction([](Ref<scripting::Array<float>> samples) {
        for (float& sample : *samples)
            sample = 0.75f;
    });
    clip->pcmSetPositionCallback =
        QuarnEngine::AudioClip::PCMSetPositionCallback::FromFunction([&positions](int32_t position) { positions.push_back(position); });
    clip->InvokePCMReadCallback(data);
    clip->InvokePCMSetPositionCallback(1024);
    EXPECT_EQ(std::vector<float>(data->begin(), data->end()), std::vector<float>(4, 0.75f));
    EXPECT_EQ(positions, std::vector<int32_t>{1024});
}

TEST_F(AudioApi, MembersReachTheNativeAudio)
{
    // A quarter of a second of frames, which gives the length of 0.25 and the sample count checked
    // next.
    ClipRef clip = Clip(0.5f, static_cast<uint32_t>(kRate) / 4);
    EXPECT_FLOAT_EQ(clip->get_length(), 0.25f);
    EXPECT_EQ(clip->get_samples(), kRate / 4);
    EXPECT_EQ(clip->get_frequency(), kRate);
    EXPECT_EQ(clip->get_loadType(), QuarnEngine::AudioClipLoadType::DecompressOnLoad);
    EXPECT_TRUE(clip->get_preloadAudioData());

    GameObjectRef gameObject = Make("Speaker");
    SourceRef source = Source(gameObject);
    source->set_rolloffMode(QuarnEngine::AudioRolloffMode::Linear);
    EXPECT_EQ(source->get_rolloffMode(), QuarnEngine::AudioRolloffMode::Linear);
    source->set_velocityUpdateMode(QuarnEngine::AudioVelocityUpdateMode::Fixed);
    // Read from the native source, to show that the script value Fixed arrives as 1.
    EXPECT_EQ(Native(source).GetVelocityUpdateMode(), 1);
    source->set_timeSamples(100);
    source->set_priority(3);
    EXPECT_EQ(source->get_priority(), 3);
    source->set_mute(true);
    EXPECT_TRUE(source->get_mute());

    QuarnEngine::AudioListener::set_pause(true);
    EXPECT_TRUE(QuarnEngine::AudioListener::get_pause());
    QuarnEngine::AudioListener::set_pause(false);
    QuarnEngine::AudioListener::set_volume(0.5f);
    EXPECT_EQ(m_Audio->Manager().GetListenerVolume(), 0.5f);
    // The audio time advances with the sound mixed: kRate / 10 frames are 0.1 s.
    m_Audio->Render(kRate / 10);
    EXPECT_NEAR(QuarnEngine::AudioSettings::get_dspTime(), 0.1, 0.01);

    Ref<QuarnEngine::AudioLowPassFilter> filter = gameObject->AddComponent<QuarnEngine::AudioLowPassFilter>();
    ASSERT_TRUE(filter);
    filter->set_cutoffFrequency(800.0f);
    EXPECT_EQ(static_cast<AudioLowPassFilter*>(GetWrapperCachedPtr(filter.Get()))->m_CutoffFrequency, 800.0f);

    // The mixer classes: a snapshot names its mixer; the arrays cross to the native blend, whose count check
    // speaks for it.
    auto* mixer = static_cast<AudioMixer*>(ProduceObject(ClassIDs::AudioMixer, 0, kMemBaseObject, kCreateObjectDefault));
    auto* snapshot = static_cast<AudioMixerSnapshot*>(ProduceObject(ClassIDs::AudioMixerSnapshot, 0, kMemBaseObject, kCreateObjectDefault));
    // The link is made on the native side, and the script getter then has to return the wrapper of
    // this same mixer.
    snapshot->SetAudioMixer(mixer);
    auto scriptMixer = Ref<QuarnEngine::Audio::AudioMixer>(dynamic_cast<QuarnEngine::Audio::AudioMixer*>(GetOrCreateScriptingWrapper(mixer)));
    auto scriptSnapshot =
        Ref<QuarnEngine::Audio::AudioMixerSnapshot>(dynamic_cast<QuarnEngine::Audio::AudioMixerSnapshot*>(GetOrCreateScriptingWrapper(snapshot)));
    ASSERT_TRUE(scriptMixer && scriptSnapshot);
    EXPECT_EQ(scriptSnapshot->get_audioMixer(), scriptMixer);
    auto snapshots = QuarnEngine::Audio::AudioMixer::SnapshotArray::New(1);
    (*snapshots)[0] = scriptSnapshot;
    // One snapshot against two weights on purpose. The native complaint about unequal counts shows
    // that both arrays arrived with their own lengths.
    scriptMixer->TransitionToSnapshots(snapshots, scripting::Array<float>::New(2), 1.0f);
    EXPECT_EQ(log.Count("Number of items in name and weight lists don't match!"), 1u);
    // These objects belong to no scene object, so the test destroys them itself, the snapshot
    // before the mixer it refers to.
    DestroyObjectNow(snapshot);
    DestroyObjectNow(mixer);
}

TEST_F(AudioApi, AScriptFilterChangesTheSoundOfItsSourceWhileEnabled)
{
    GameObjectRef gameObject = Make("Speaker");
    SourceRef source = Source(gameObject);
    Ref<AudioApiScripts::HalvingFilter> filter = AddScript<AudioApiScripts::HalvingFilter>(gameObject);
    source->set_clip(Clip(0.5f, kBlock * 16));
    source->Play();
    EXPECT_FLOAT_EQ(Level(), ScriptedAudio::Stored16(0.5f) * 0.5f);
    EXPECT_GT(filter->calls, 0);
    EXPECT_EQ(filter->lastChannels, 2) << "the filter works on the stereo mix of its source";

    filter->set_enabled(false);
    // Remembered before the next block is mixed. An unchanged count shows that the disabled filter
    // wasn't called at all, beyond the sound being unchanged.
    const int calls = filter->calls;
    EXPECT_FLOAT_EQ(Level(), ScriptedAudio::Stored16(0.5f)) << "a disabled filter is bypassed";
    EXPECT_EQ(filter->calls, calls);
    filter->set_enabled(true);
    EXPECT_FLOAT_EQ(Level(), ScriptedAudio::Stored16(0.5f) * 0.5f);
}

TEST_F(AudioApi, ScriptFiltersRunInComponentOrderAndOnlyScriptsWithTheMethodGetOne)
{
    struct Case
    {
        bool halvingFirst;
        float expected;
    };
    const float level = ScriptedAudio::Stored16(0.5f);
    // The expected values follow the order in which the scripts are added. Starting from 0.5 they
    // are 0.5 * 0.5 + 0.1 = 0.35 and (0.5 + 0.1) * 0.5 = 0.3.
    for (const Case& c : {Case{true, level * 0.5f + 0.1f}, Case{false, (level + 0.1f) * 0.5f}})
    {
        GameObjectRef gameObject = Make("Speaker");
        SourceRef source = Source(gameObject);
        // Comes before both filters on the object, to show that a script without the method
        // neither gets a unit nor disturbs those after it.
        Ref<AudioApiScripts::Bystander> bystander = AddScript<AudioApiScripts::Bystander>(gameObject);
        if (c.halvingFirst)
        {
            AddScript<AudioApiScripts::HalvingFilter>(gameObject);
            AddScript<AudioApiScripts::RaisingFilter>(gameObject);
        }
        else
        {
            AddScript<AudioApiScripts::RaisingFilter>(gameObject);
            AddScript<AudioApiScripts::HalvingFilter>(gameObject);
        }
        source->set_clip(Clip(0.5f, kBlock * 16));
        source->Play();
        EXPECT_NEAR(Level(), c.expected, 1e-6f) << (c.halvingFirst ? "halving first" : "raising first");
        EXPECT_EQ(static_cast<::ScriptBehaviour*>(GetWrapperCachedPtr(bystander.Get()))->GetDSP(), nullptr) << "no method, no unit";
        // The object of this round stays in the scene, so its source has to be silent before the
        // next round measures its level.
        source->Stop();
    }
}

TEST_F(AudioApi, AScriptFilterIsTheSoundOfASourceWithoutAClip)
{
    GameObjectRef gameObject = Make("Synth");
    SourceRef source = Source(gameObject);
    ClearLog(); // the new source's play on awake found nothing to play and said so
    Ref<AudioApiScripts::ToneFilter> tone = AddScript<AudioApiScripts::ToneFilter>(gameObject);
    // There is no clip, so the script filter added just before is what gives the source something
    // to play.
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    EXPECT_NEAR(Level(), 0.25f, 1e-6f);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    // Destroying the script that makes the sound stops the source.
    QuarnEngine::Object::Destroy(tone);
    // Destroy takes effect with the frame, so the source is looked at only after one has run.
    Frame();
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioApi, ASourceAddedWhilePlayingPlaysOnAwakeWhatItHas)
{
    // The text names the object of the source, so it has to match the name given to Make below.
    const std::string nothing = "Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Synth).";
    struct Case
    {
        const char* what;
        bool toneFirst; // a generating script filter on the object before the source is added
        bool playing;
        float level;
        size_t warnings;
    } cases[] = {
        {"a script filter makes the sound", true, true, 0.25f, 0u},
        {"nothing to play", false, false, 0.0f, 1u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearLog();
        GameObjectRef gameObject = Make("Synth");
        // The script has to be there before the source, because a source added while playing
        // starts at once with what it finds on the object.
        if (c.toneFirst)
            AddScript<AudioApiScripts::ToneFilter>(gameObject);
        SourceRef source = Source(gameObject);
        EXPECT_EQ(source->get_isPlaying(), c.playing);
        EXPECT_NEAR(Level(), c.level, 1e-6f);
        EXPECT_EQ(log.Count(nothing), c.warnings);
        // Removed with its source and filter before the next row, where a tone still sounding
        // would break the expected silence.
        QuarnEngine::Object::Destroy(gameObject);
        Frame();
    }
}

TEST_F(AudioApi, AnExceptionInAScriptFilterIsReportedAndMixingGoesOn)
{
    GameObjectRef gameObject = Make("Speaker");
    SourceRef source = Source(gameObject);
    AddScript<AudioApiScripts::FailingFilter>(gameObject);
    source->set_clip(Clip(0.5f, kBlock * 16));
    source->Play();
    // The filter throws in this block, and the clip's sound still arrives at its full level.
    EXPECT_FLOAT_EQ(Level(), ScriptedAudio::Stored16(0.5f)) << "the block passes unchanged";
    // A second block, to show that mixing continues and that the failing filter is called and
    // reported again.
    Level();
    size_t reports = 0;
    for (const std::string& message : log.messages)
        if (message.find("the filter failed") != std::string::npos)
            ++reports;
    // A lower bound, since one exception may leave more than one entry with this text in the log.
    EXPECT_GE(reports, 2u) << "one report per block";
    EXPECT_TRUE(source->get_isPlaying());
}
} // namespace
