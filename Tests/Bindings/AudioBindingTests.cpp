// Audio bindings called through the binding table, over an audio manager on a scripted sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Web/WWW.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/AudioSource.h"
#include "Tests/Support/ScriptedAudio.h"

namespace
{
namespace audiob = audio_bindings;
using NRE = System::NullReferenceException;
using Wrapper = scripting::ScriptObject*;
using WrapperRef = scripting::Ref<scripting::ScriptObject>;

// Sample counts and times in these tests are worked out from the device's rate, so they hold
// whatever that rate is.
constexpr int32_t kRate = ScriptedAudio::kRate;

// Sets up the audio module, the script manager and a scripted sound device, and owns what the
// helpers create. The order matters: module, bindings environment, script manager, then device.
// TearDown releases objects before the device they play on, and the device before the module.
class AudioBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Engine start-up runs the module table before the class initialisers.
        if (GetIAudio() == nullptr)
        {
            AudioModule::Initialize();
            // Remembers that this fixture started the module, so that TearDown shuts it down only
            // then and leaves one that was already running alone.
            m_OwnsModule = true;
        }
        EnsureBindingsTestEnvironment();
        // Naming a member of each script class brings its registration into this program.
        [[maybe_unused]] volatile auto keepSource = &QuarnEngine::AudioSource::get_volume;
        [[maybe_unused]] volatile auto keepClip = &QuarnEngine::AudioClip::get_length;
        [[maybe_unused]] volatile auto keepFilter = &QuarnEngine::AudioLowPassFilter::set_cutoffFrequency;
        [[maybe_unused]] volatile auto keepMixer = &QuarnEngine::Audio::AudioMixerSnapshot::get_audioMixer;
        m_ScriptManager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly names have to be in place before PostLoad, which treats the manager as
        // freshly read from a file.
        m_ScriptManager->SetAssemblyNames({"QuarnEngine.dll"});
        m_ScriptManager->PostLoad(kPostLoadFromFile);

        // The device is built here and not with the fixture's members, because the module and the
        // environment must be up first.
        m_Audio.emplace();
        m_Manager = &m_Audio->Manager();
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, so TearDown must cope with a fixture that holds no objects yet.
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        // Game objects go first and take their sources and filters with them, while clips, mixers
        // and the device still exist.
        for (GameObject* each : m_GameObjects)
            DestroyObjectChecked(each, false);
        // Assets are looked up by ID because a test may have destroyed one itself. The lookup then
        // finds nothing and the entry is skipped, where a stored pointer would dangle.
        for (int32_t id : m_Assets)
            if (Object* object = InstanceIDMapFind(id))
                DestroyObjectNow(object);
        m_Audio.reset();
        DestroyObjectNow(m_ScriptManager);
        // Runs last, after everything that was built on top of the module is gone.
        if (m_OwnsModule)
            AudioModule::Cleanup();
    }

    // The samples are constant, and their number is the length times the rate with any fraction
    // cut off: 0.5 seconds gives half of kRate samples.
    AudioClip& MakeClip(float seconds) { return m_Audio->MakeClip(std::vector<float>(static_cast<size_t>(seconds * kRate), 0.25f)); }
    // The cast is unchecked, so the class ID and T must name the same class. The object's ID is
    // noted for TearDown, and callers may destroy the object earlier.
    template<class T>
    T& MakeAsset(int32_t classID, const char* name)
    {
        auto* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        m_Assets.push_back(object->GetInstanceID());
        return *object;
    }
    GameObject& MakeObject(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // New objects go to the front, so TearDown destroys the newest first.
        m_GameObjects.insert(m_GameObjects.begin(), gameObject);
        return *gameObject;
    }
    // The class ID must match T here too, as the cast does not check it. The component is not
    // recorded, because it is destroyed along with its game object.
    template<class T>
    T& Add(GameObject& gameObject, int32_t classID)
    {
        return *static_cast<T*>(CreateAndAttachComponent(gameObject, classID, nullptr, nullptr));
    }
    AudioSource& AddSource(AudioClip* clip)
    {
        AudioSource& source = Add<AudioSource>(MakeObject("Speaker"), ClassIDs::AudioSource);
        // Playing on awake is turned off so that a source starts only when a test asks for it. The
        // clip may be null.
        source.SetPlayOnAwake(false);
        source.SetAudioClip(clip);
        return source;
    }
    // Returns a plain pointer that does not keep the wrapper alive. A test that still needs the
    // wrapper after destroying its object holds it in a WrapperRef first.
    static Wrapper W(Object* object) { return GetOrCreateScriptingWrapper(object); }
    std::optional<ScriptedAudio> m_Audio;
    // Points into m_Audio, so it is valid only until TearDown resets that.
    AudioManager* m_Manager = nullptr;
    ScriptManager* m_ScriptManager = nullptr;
    std::vector<GameObject*> m_GameObjects;
    // Instance IDs rather than pointers, so an asset that is already gone can be recognised.
    std::vector<int32_t> m_Assets;
    bool m_OwnsModule = false;
};

// The total covers seven classes, so adding or removing a binding in one of them means changing
// the number here; a name registered twice would raise it too.
TEST_F(AudioBindings, EveryMemberIsRegisteredOnce)
{
    size_t count = 0;
    // A reverse search limited to position 0 is a test for "starts with". The two colons end the
    // class name, so "AudioMixer::" does not match a member of AudioMixerSnapshot and no
    // registration is counted twice.
    for (const std::string& registration : CollectRegistrationStrings())
        for (const char* prefix : {"QuarnEngine.AudioSettings::", "QuarnEngine.AudioClip::", "QuarnEngine.AudioListener::",
                                   "QuarnEngine.AudioSource::", "QuarnEngine.AudioLowPassFilter::", "QuarnEngine.Audio.AudioMixer::",
                                   "QuarnEngine.Audio.AudioMixerSnapshot::"})
            if (registration.rfind(prefix, 0) == 0)
                ++count;
    EXPECT_EQ(count, 56u);
    // The count says nothing about lookups, so a few full signatures are resolved as well.
    for (const char* member : {"QuarnEngine.AudioSettings::get_dspTime()", "QuarnEngine.AudioSource::INTERNAL_CALL_Pause(QuarnEngine.AudioSource)",
                               "QuarnEngine.AudioSource::set_rolloffMode(QuarnEngine.AudioRolloffMode)",
                               "QuarnEngine.Audio.AudioMixerSnapshot::get_audioMixer()"})
        EXPECT_NE(scripting::ResolveInternalCall(member), nullptr) << member;
}

// Checks how three ways of playing are folded into the single signed number that the source keeps
// as its scheduled time.
TEST_F(AudioBindings, PlayFormsTurnTheirArgumentsIntoOneStartValue)
{
    auto play = ResolvedBinding<audiob::PlayFn>("QuarnEngine.AudioSource::Play(System.UInt64)");
    auto playDelayed = ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::PlayDelayed(System.Single)");
    auto playScheduled = ResolvedBinding<audiob::SetDouble>("QuarnEngine.AudioSource::PlayScheduled(System.Double)");
    AudioSource& source = AddSource(&MakeClip(0.1f));
    // The reference keeps the wrapper alive past the destruction of the source, for the last check
    // of this test.
    const WrapperRef selfRef(W(&source));
    const Wrapper self = selfRef.Get();

    // Negative: a delay from now; positive: a time on the audio clock; 0: at once.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        double startValue;
        size_t warnings;
    };
    // The argument of Play counts samples at a fixed 44100 Hz: 22050 / 44100 is half a second,
    // stored as -0.5. PlayDelayed flips the sign, so 2 becomes -2, and PlayScheduled keeps its
    // time. Negative input to the last two becomes 0; passed on as it is, a scheduled -1 would be
    // taken for a delay of one second.
    const Case cases[] = {
        {"Play(0)", [&] { play(self, 0); }, 0.0, 0},
        {"Play(44100): one second at 44100 Hz, whatever the output rate", [&] { play(self, 44100); }, -1.0, 1},
        {"Play(22050)", [&] { play(self, 22050); }, -0.5, 1},
        {"PlayDelayed(2)", [&] { playDelayed(self, 2.0f); }, -2.0, 0},
        {"PlayDelayed(-3) plays at once", [&] { playDelayed(self, -3.0f); }, 0.0, 0},
        {"PlayScheduled(5)", [&] { playScheduled(self, 5.0); }, 5.0, 0},
        {"PlayScheduled(-1) plays at once", [&] { playScheduled(self, -1.0); }, 0.0, 0},
    };
    for (const Case& c : cases)
    {
        BindingsLogCapture log;
        c.call();
        // Exact comparison works because all the expected values can be held exactly in binary.
        // The source is not stopped between cases, so a new start must replace the value of the
        // one before.
        EXPECT_EQ(source.GetScheduledTime(), c.startValue) << c.what;
        // Stops the test on a mismatch, because the first message is read next.
        ASSERT_EQ(log.messages.size(), c.warnings) << c.what;
        if (c.warnings != 0)
        {
            EXPECT_EQ(log.messages[0], "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
        }
        EXPECT_TRUE(source.IsPlaying()) << c.what;
    }

    // The warning comes before the source is looked at; a destroyed one then raises.
    DestroyObjectChecked(&source, false);
    // A new capture begins after the source is destroyed, so the one message counted below comes
    // from the call that raises.
    BindingsLogCapture log;
    ExpectThrowsWithMessage<NRE>([&] { play(self, 100); }, "", "Play on a destroyed source");
    EXPECT_EQ(log.messages.size(), 1u);
}

// The pitch is examined before the receiver is resolved. An unusable number therefore ends the
// call with a warning, whatever state the source is in.
TEST_F(AudioBindings, PitchValuesThatAreNotNumbersAreDroppedBeforeTheSourceIsLookedAt)
{
    auto setPitch = ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::set_pitch(System.Single)");
    auto getPitch = ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_pitch()");
    AudioSource& source = AddSource(nullptr);
    const WrapperRef selfRef(W(&source));
    const Wrapper self = selfRef.Get();
    // Gives the source a known pitch that the refused values below must leave in place.
    setPitch(self, 1.5f);
    EXPECT_EQ(getPitch(self), 1.5f);

    // Both infinities share one message, while NaN has its own.
    const std::pair<float, const char*> unusable[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"},
    };
    for (const auto& [value, message] : unusable)
    {
        BindingsLogCapture log;
        setPitch(self, value);
        EXPECT_EQ(log.messages, std::vector<std::string>{message});
        EXPECT_EQ(getPitch(self), 1.5f) << "unchanged";
    }

    // Even for a destroyed or missing source: the warning, no exception.
    DestroyObjectChecked(&source, false);
    // Covers a wrapper whose source is gone and no wrapper at all. NaN only warns for both, while
    // 1.0 passes the number check, reaches the missing source and raises.
    for (Wrapper receiver : {self, static_cast<Wrapper>(nullptr)})
    {
        BindingsLogCapture log;
        setPitch(receiver, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(log.messages.size(), 1u);
        ExpectThrowsWithMessage<NRE>([&] { setPitch(receiver, 1.0f); }, "", "a usable pitch on a missing source");
    }
}

// A missing clip is a valid argument for both calls, but with different effects: assigning it
// clears the source's clip, while playing it once does nothing.
TEST_F(AudioBindings, ClipArgumentsThatAreMissingSetNoClipOrPlayNothing)
{
    auto setClip = ResolvedBinding<audiob::SetObject>("QuarnEngine.AudioSource::set_clip(QuarnEngine.AudioClip)");
    auto getClip = ResolvedBinding<audiob::GetObject>("QuarnEngine.AudioSource::get_clip()");
    auto playOneShot = ResolvedBinding<audiob::PlayOneShotFn>("QuarnEngine.AudioSource::PlayOneShot(QuarnEngine.AudioClip,System.Single)");
    auto isPlaying = ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioSource::get_isPlaying()");
    AudioClip& clip = MakeClip(0.1f);
    AudioClip& other = MakeClip(0.1f);
    AudioSource& source = AddSource(nullptr);
    const WrapperRef selfRef(W(&source));
    const Wrapper self = selfRef.Get();
    const WrapperRef clipWrapperRef(W(&clip));
    const Wrapper clipWrapper = clipWrapperRef.Get();

    setClip(self, clipWrapper);
    EXPECT_EQ(getClip(self), clipWrapper);
    // The source is started directly, so that the next assignment has playback to stop.
    source.Play(0.0);
    ASSERT_EQ(isPlaying(self), 1);
    setClip(self, W(&other));
    EXPECT_EQ(isPlaying(self), 0) << "a different clip stops the source first";

    // A destroyed clip, or none, leaves the source without a clip and raises nothing.
    const WrapperRef otherWrapperRef(W(&other));
    // The wrapper is held before its clip is destroyed, which leaves a wrapper that is not null
    // but has no object behind it.
    const Wrapper otherWrapper = otherWrapperRef.Get();
    DestroyObjectNow(&other);
    setClip(self, otherWrapper);
    EXPECT_EQ(getClip(self), nullptr);
    // A clip is assigned again first, so that the null assignment has something to clear.
    setClip(self, clipWrapper);
    setClip(self, nullptr);
    EXPECT_EQ(source.GetAudioClip(), nullptr);

    // A one-shot of a missing clip returns before the source is looked at, even a destroyed one.
    BindingsLogCapture log;
    // Neither call may count as a one-shot. The usable clip after them brings the count from 0 to
    // 1, which shows that the counter does move.
    playOneShot(self, otherWrapper, 1.0f);
    playOneShot(self, nullptr, 1.0f);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    playOneShot(self, clipWrapper, 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 1);
    DestroyObjectChecked(&source, false);
    playOneShot(self, otherWrapper, 1.0f);
    playOneShot(nullptr, nullptr, 1.0f);
    ExpectThrowsWithMessage<NRE>([&] { playOneShot(self, clipWrapper, 1.0f); }, "", "a usable clip on a destroyed source");
    // The capture spans all the one-shot calls, so a missing clip is passed over without a warning
    // too.
    EXPECT_TRUE(log.messages.empty());
}

// Goes through the plain getters and setters on live objects first, then destroys the source and
// the clip and calls a selection of members again to see them raise.
TEST_F(AudioBindings, SourceAndClipMembersReachTheirObjectsAndRefuseMissingOnes)
{
    AudioClip& clip = MakeClip(0.5f);
    AudioSource& source = AddSource(&clip);
    const WrapperRef selfRef(W(&source));
    const Wrapper self = selfRef.Get();
    const WrapperRef clipWrapperRef(W(&clip));
    const Wrapper clipWrapper = clipWrapperRef.Get();

    // The clip was made 0.5 seconds long, so its length, its sample count of kRate / 2 and its
    // frequency must agree with each other.
    EXPECT_FLOAT_EQ(ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioClip::get_length()")(clipWrapper), 0.5f);
    EXPECT_EQ(ResolvedBinding<audiob::GetInt>("QuarnEngine.AudioClip::get_samples()")(clipWrapper), kRate / 2);
    EXPECT_EQ(ResolvedBinding<audiob::GetInt>("QuarnEngine.AudioClip::get_frequency()")(clipWrapper), kRate);
    EXPECT_EQ(ResolvedBinding<audiob::GetInt>("QuarnEngine.AudioClip::get_loadType()")(clipWrapper), kAudioClipDecompressOnLoad);
    EXPECT_EQ(ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioClip::get_preloadAudioData()")(clipWrapper), 1);

    // The binding passes 3.0 on, and the limit of 1 is applied by the source.
    ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::set_volume(System.Single)")(self, 3.0f);
    EXPECT_EQ(ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_volume()")(self), 1.0f) << "clamped by the source";
    // The flag arrives as a number; 7 is reduced to true and reads back as 1, not 7.
    ResolvedBinding<audiob::SetBool>("QuarnEngine.AudioSource::set_loop(System.Boolean)")(self, 7);
    EXPECT_EQ(ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioSource::get_loop()")(self), 1) << "any non-zero is true";
    // Unlike the volume, the mode is not limited, so 9 comes back as it went in.
    ResolvedBinding<audiob::SetInt>("QuarnEngine.AudioSource::set_rolloffMode(QuarnEngine.AudioRolloffMode)")(self, 9);
    EXPECT_EQ(ResolvedBinding<audiob::GetInt>("QuarnEngine.AudioSource::get_rolloffMode()")(self), 9) << "stored without a check";
    ResolvedBinding<audiob::SetInt>("QuarnEngine.AudioSource::set_velocityUpdateMode(QuarnEngine.AudioVelocityUpdateMode)")(self, 2);
    EXPECT_EQ(source.GetVelocityUpdateMode(), 2);
    ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::set_spread(System.Single)")(self, 90.0f);
    EXPECT_FLOAT_EQ(ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_spread()")(self), 90.0f);
    ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::set_maxDistance(System.Single)")(self, 40.0f);
    EXPECT_EQ(ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_maxDistance()")(self), 40.0f);

    // Play, pause and stop through the bindings.
    ResolvedBinding<audiob::PlayFn>("QuarnEngine.AudioSource::Play(System.UInt64)")(self, 0);
    ResolvedBinding<audiob::Action>("QuarnEngine.AudioSource::INTERNAL_CALL_Pause(QuarnEngine.AudioSource)")(self);
    EXPECT_TRUE(source.IsPausedByScript());
    ResolvedBinding<audiob::Action>("QuarnEngine.AudioSource::Stop()")(self);
    EXPECT_EQ(ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioSource::get_isPlaying()")(self), 0);
    {
        BindingsLogCapture log;
        // Refusing to unload gives 0 and logs one message, but raises nothing, as the clip is
        // still there.
        EXPECT_EQ(ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioClip::UnloadAudioData()")(clipWrapper), 0) << "a pre-loaded clip stays";
        EXPECT_EQ(log.messages.size(), 1u);
    }

    // A destroyed or null receiver raises for every member; so does an object of another class.
    DestroyObjectChecked(&source, false);
    DestroyObjectNow(&clip);
    // The lambdas take both wrappers and use the one they need, so that source and clip members
    // fit into one table.
    const std::pair<const char*, std::function<void(Wrapper, Wrapper)>> members[] = {
        {"get_volume", [](Wrapper s, Wrapper) { ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_volume()")(s); }},
        {"set_time", [](Wrapper s, Wrapper) { ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioSource::set_time(System.Single)")(s, 1.0f); }},
        {"SetScheduledEndTime",
         [](Wrapper s, Wrapper) { ResolvedBinding<audiob::SetDouble>("QuarnEngine.AudioSource::SetScheduledEndTime(System.Double)")(s, 1.0); }},
        {"set_clip", [](Wrapper s, Wrapper) { ResolvedBinding<audiob::SetObject>("QuarnEngine.AudioSource::set_clip(QuarnEngine.AudioClip)")(s, nullptr); }},
        {"get_length", [](Wrapper, Wrapper c) { ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioClip::get_length()")(c); }},
        {"UnloadAudioData", [](Wrapper, Wrapper c) { ResolvedBinding<audiob::GetBool>("QuarnEngine.AudioClip::UnloadAudioData()")(c); }},
    };
    for (const auto& member : members)
    {
        // Named references are used because the lambdas below capture them, and C++17 does not let
        // a lambda capture a structured binding.
        const auto& name = member.first;
        const auto& call = member.second;
        ExpectThrowsWithMessage<NRE>([&] { call(self, clipWrapper); }, "", name);
        ExpectThrowsWithMessage<NRE>([&] { call(nullptr, nullptr); }, "", name);
    }
    AudioClip& live = MakeClip(0.1f);
    // A live object of the wrong class raises a different exception from a missing one: the clip
    // exists but is not a source.
    EXPECT_THROW(ResolvedBinding<audiob::GetFloat>("QuarnEngine.AudioSource::get_volume()")(W(&live)), System::ArgumentException);
}

// Listener volume, pause and the audio clock belong to the audio manager and not to an object, so
// these bindings take no receiver and have to cope with an empty manager slot.
TEST_F(AudioBindings, ListenerStateAndTheClockAreGlobalAndQuietWithoutAManager)
{
    auto setVolume = ResolvedBinding<audiob::SetStaticFloat>("QuarnEngine.AudioListener::set_volume(System.Single)");
    auto getPause = ResolvedBinding<audiob::GetStaticBool>("QuarnEngine.AudioListener::get_pause()");
    auto setPause = ResolvedBinding<audiob::SetStaticBool>("QuarnEngine.AudioListener::set_pause(System.Boolean)");
    auto dspTime = ResolvedBinding<audiob::GetStaticDouble>("QuarnEngine.AudioSettings::get_dspTime()");

    // Any number other than 0 pauses, and the getter reports 1 rather than the 2 that was passed.
    setPause(2);
    EXPECT_TRUE(m_Manager->GetListenerPause());
    EXPECT_EQ(getPause(), 1);
    setPause(0);
    EXPECT_EQ(getPause(), 0);
    setVolume(0.25f);
    EXPECT_EQ(m_Manager->GetListenerVolume(), 0.25f);
    // Rendering half of kRate samples moves the clock on by about half a second. The clock
    // advances with rendered sound and not with real time, so the test need not wait.
    m_Audio->Render(kRate / 2);
    EXPECT_NEAR(dspTime(), 0.5, 0.01);
    EXPECT_EQ(dspTime(), m_Manager->GetDSPTime());

    // This only hides the manager from the bindings; m_Audio still owns it. Setters then do
    // nothing, and getters give 0.
    SetGlobalManager(kAudioManagerSlot, nullptr);
    setVolume(1.0f);
    setPause(1);
    EXPECT_EQ(getPause(), 0);
    EXPECT_EQ(dspTime(), 0.0);
    // The manager goes back into its slot before TearDown. Its volume is still 0.25, so the 1.0
    // set in between was dropped and not kept for later.
    SetGlobalManager(kAudioManagerSlot, m_Manager);
    EXPECT_EQ(m_Manager->GetListenerVolume(), 0.25f);
}

TEST_F(AudioBindings, LowPassCutoffIsStoredAndSentToItsUnitUnclamped)
{
    auto setCutoff = ResolvedBinding<audiob::SetFloat>("QuarnEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)");
    GameObject& gameObject = MakeObject("Filtered");
    Add<AudioSource>(gameObject, ClassIDs::AudioSource);
    AudioLowPassFilter& filter = Add<AudioLowPassFilter>(gameObject, ClassIDs::AudioLowPassFilter);
    // The unit is created before the cutoff is set, so the call has to update a live unit as well
    // as the stored field.
    SoundKit::DSP* unit = filter.GetOrCreateDSP();
    ASSERT_NE(unit, nullptr);

    setCutoff(W(&filter), 30000.0f);
    EXPECT_EQ(filter.m_CutoffFrequency, 30000.0f);
    float sent = 0.0f;
    // Reads parameter 0 back from the unit itself. Getting 30000 there and in the field shows that
    // no limit was applied on the way.
    ASSERT_EQ(unit->GetParameter(0, &sent, nullptr, 0), SoundKit::kOK);
    EXPECT_EQ(sent, 30000.0f);

    DestroyObjectChecked(&filter, false);
    ExpectThrowsWithMessage<NRE>([&] { setCutoff(nullptr, 1.0f); }, "", "set_cutoffFrequency");
}

// Three checks run in order: every snapshot must belong to the receiver, the two lists must be
// equally long, and the mixer must be initialised. The first one that fails logs its message and
// ends the call.
TEST_F(AudioBindings, SnapshotTransitionsCheckOwnershipAndCountsBeforeReachingTheMixer)
{
    auto transition = ResolvedBinding<audiob::TransitionToSnapshotsFn>(
        "QuarnEngine.Audio.AudioMixer::TransitionToSnapshots(QuarnEngine.Audio.AudioMixerSnapshot[],System.Single[],System.Single)");
    auto getMixer = ResolvedBinding<audiob::GetObject>("QuarnEngine.Audio.AudioMixerSnapshot::get_audioMixer()");
    // Mixers without data: a transition that reaches one says it is not initialised.
    AudioMixer& mixer = MakeAsset<AudioMixer>(ClassIDs::AudioMixer, "Music");
    AudioMixer& other = MakeAsset<AudioMixer>(ClassIDs::AudioMixer, "Effects");
    AudioMixerSnapshot& calm = MakeAsset<AudioMixerSnapshot>(ClassIDs::AudioMixerSnapshot, "Calm");
    AudioMixerSnapshot& loud = MakeAsset<AudioMixerSnapshot>(ClassIDs::AudioMixerSnapshot, "Loud");
    AudioMixerSnapshot& foreign = MakeAsset<AudioMixerSnapshot>(ClassIDs::AudioMixerSnapshot, "Elsewhere");
    AudioMixerSnapshot& dead = MakeAsset<AudioMixerSnapshot>(ClassIDs::AudioMixerSnapshot, "Gone");
    calm.SetAudioMixer(&mixer);
    loud.SetAudioMixer(&mixer);
    foreign.SetAudioMixer(&other);
    dead.SetAudioMixer(&mixer);
    // The same wrapper comes back for the same mixer, so comparing pointers is enough.
    EXPECT_EQ(getMixer(W(&calm)), W(&mixer));
    // The wrapper is held before the snapshot is destroyed, to pass an element that is not null
    // but has no object. The snapshot's ID stays in m_Assets, where TearDown finds nothing for it.
    const WrapperRef deadWrapperRef(W(&dead));
    const Wrapper deadWrapper = deadWrapperRef.Get();
    DestroyObjectNow(&dead);

    using SnapshotArray = QuarnEngine::Audio::AudioMixer::SnapshotArray;
    // The array is typed, so the general wrappers are cast to the snapshot class. A null item
    // stays null through the cast, which lets a case include a null element.
    auto snapshots = [](std::vector<Wrapper> items) {
        auto array = SnapshotArray::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = scripting::Ref<QuarnEngine::Audio::AudioMixerSnapshot>(
                dynamic_cast<QuarnEngine::Audio::AudioMixerSnapshot*>(items[i]));
        return array;
    };
    auto weights = [](std::vector<float> items) {
        auto array = scripting::Array<float>::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = items[i];
        return array;
    };
    const std::string ownership = "Snapshot 'Elsewhere' passed to AudioMixer.SetWeightedMix is not a snapshot from AudioMixer 'Music'";
    // The arrays are held by reference so that they live as long as the table, since the binding
    // is handed plain pointers to them.
    struct Case
    {
        const char* what;
        Wrapper receiver;
        scripting::Ref<SnapshotArray> snapshots;
        scripting::Ref<scripting::Array<float>> weights;
        std::string message;
    };
    // The case with "Elsewhere" breaks two rules, two snapshots against one weight and a wrong
    // owner, yet only ownership is reported. Destroyed and null elements count as not owned and
    // appear with an empty name. Two null arrays both have length 0, so they match and the call
    // goes on to the mixer.
    const Case cases[] = {
        {"two snapshots, three weights", W(&mixer), snapshots({W(&calm), W(&loud)}), weights({0.5f, 0.5f, 0.0f}),
         "Number of items in name and weight lists don't match!"},
        {"a snapshot of another mixer, checked before the count", W(&mixer), snapshots({W(&calm), W(&foreign)}), weights({1.0f}), ownership},
        {"a destroyed snapshot", W(&mixer), snapshots({deadWrapper}), weights({1.0f}),
         "Snapshot '' passed to AudioMixer.SetWeightedMix is not a snapshot from AudioMixer 'Music'"},
        {"a null element", W(&mixer), snapshots({nullptr}), weights({1.0f}),
         "Snapshot '' passed to AudioMixer.SetWeightedMix is not a snapshot from AudioMixer 'Music'"},
        {"null arrays: no snapshots, no weights", W(&mixer), nullptr, nullptr, "Mixer is not initialized"},
        {"matching lists reach the mixer", W(&mixer), snapshots({W(&calm), W(&loud)}), weights({0.25f, 0.75f}), "Mixer is not initialized"},
    };
    for (const Case& c : cases)
    {
        BindingsLogCapture log;
        transition(c.receiver, c.snapshots.Get(), c.weights.Get(), 1.0f);
        // Comparing the whole list also shows that no later check added a second message.
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message}) << c.what;
    }

    // A null receiver owns nothing: its snapshots fail the ownership check first; with none, it raises.
    BindingsLogCapture log;
    // The arrays are temporaries, which live until the end of the full statement, so the plain
    // pointers stay valid during the call.
    transition(nullptr, snapshots({W(&calm)}).Get(), weights({1.0f}).Get(), 1.0f);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Snapshot 'Calm' passed to AudioMixer.SetWeightedMix is not a snapshot from AudioMixer ''"});
    // With no snapshots there is nothing to fail the ownership check, so the call gets as far as
    // the null receiver and raises.
    ExpectThrowsWithMessage<NRE>([&] { transition(nullptr, nullptr, nullptr, 1.0f); }, "", "TransitionToSnapshots");
}

// A finished download of fixed bytes.
class FinishedDownload final : public WWW
{
public:
    // Takes its address, content and request kind ready-made and starts no transfer. The members
    // below report a finished download from the first call.
    FinishedDownload(std::string url, std::vector<uint8_t> bytes, int kind)
        : WWW(false, 0, 0, 0), m_Url(std::move(url)), m_Bytes(std::move(bytes)), m_Kind(kind)
    {
    }
    // The bytes never change after construction, so this pointer is valid for the life of the
    // object, and the partial data can be the same block.
    const uint8_t* GetData() override { return m_Bytes.data(); }
    const uint8_t* GetPartialData() override { return m_Bytes.data(); }
    int64_t GetSize() override { return static_cast<int64_t>(m_Bytes.size()); }
    int64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return m_Url; }
    bool IsDataComplete() override { return true; }
    void WaitForStream() override {}
    // The test gives this as 1 or 2; a download of kind 2 is refused as cached data before its
    // type matters.
    int GetRequestKind() override { return m_Kind; }
    bool IsTransferDone() override { return true; }

private:
    std::string m_Url;
    std::vector<uint8_t> m_Bytes;
    int m_Kind;
};

// A script-side handle that adds nothing to its base, so that a test can make one and attach a
// download by hand.
class DownloadHandle : public ScriptingHandleObject
{
};

// With the audio module present the download is examined, and the module makes the clip.
TEST_F(AudioBindings, WebDownloadsBecomeClipsThroughTheAudioModule)
{
    auto getAudioClip = ResolvedBinding<resource_bindings::WWWGetAudioClip>(
        "QuarnEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,QuarnEngine.AudioType)");
    // A tenth of a second of constant sound in a wave file held in memory. All cases use the same
    // bytes, so their results differ only by address, kind and requested type.
    const std::vector<uint8_t> wav = WaveFile16(std::vector<float>(kRate / 10, 0.25f), 1, kRate);
    struct Case
    {
        const char* url;
        int kind;
        int32_t audioType;
        const char* message;
    };
    // Kind 2 is refused even though its address ends in ".wav". With type 0 the format is taken
    // from the extension, so the address without one fails, and the same address works once the
    // type is given.
    const Case cases[] = {
        {"http://example.test/song.wav", 2, 0, "WWWCached data can only be accessed using the assetBundle property!"},
        {"http://example.test/song", 1, 0, "Unable to determine the audio type from the URL (http://example.test/song) . Please specify the type."},
        {"http://example.test/song.wav", 1, 0, nullptr},
        {"http://example.test/song", 1, kAudioTypeWAV, nullptr},
    };
    for (const Case& c : cases)
    {
        // Clips alive before the call are counted, so that a refused download can be shown to
        // leave no half-made clip behind.
        std::vector<int32_t> before;
        FindObjectIDsOfClass(ClassIDs::AudioClip, &before, false);
        auto* download = new FinishedDownload(c.url, wav, c.kind);
        auto self = scripting::MakeRef<DownloadHandle>();
        // The binding reaches the download through this pointer, so it must be set before the
        // call.
        self->handlePtr = download;
        BindingsLogCapture log;
        Wrapper result = getAudioClip(self.Get(), true, false, false, c.audioType);
        std::vector<int32_t> after;
        FindObjectIDsOfClass(ClassIDs::AudioClip, &after, false);
        if (c.message != nullptr)
        {
            EXPECT_EQ(result, nullptr) << c.url;
            EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(after.size(), before.size()) << "no clip is left behind";
        }
        else
        {
            // Goes from the returned wrapper back to the engine object; a null result here stops
            // the test before the clip is used.
            auto* clip = dynamic_cast<AudioClip*>(GetWrapperCachedPtr(result));
            ASSERT_NE(clip, nullptr) << c.url;
            // The front message is read only when the check fails, which is when the list is not
            // empty.
            EXPECT_TRUE(log.messages.empty()) << log.messages.front();
            EXPECT_EQ(clip->GetFrequency(), static_cast<uint32_t>(kRate));
            // The clip was made by the binding and is not in m_Assets, so it has to be destroyed
            // here.
            DestroyObjectNow(clip);
        }
        // Gives up the test's own reference. The download is reference counted and so is not
        // deleted directly.
        download->DropReference();
    }
}
} // namespace
