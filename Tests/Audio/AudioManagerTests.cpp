// The audio manager: start-up with its fallbacks, the settings and their stored form, the group tree,
// the pause bookkeeping and audio clock, scheduled starts, device changes and the configuration
// notification.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "AudioTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace fx = sound_fixtures;

namespace
{
// Gives "(none)" for a null group or a failed call, so a wrong tree shows up as a readable
// mismatch instead of a crash.
std::string GroupName(SoundKit::ChannelGroup* group)
{
    char name[64] = {};
    if (group == nullptr || group->GetName(name, sizeof(name)) != SoundKit::kOK)
        return "(none)";
    return name;
}

// Returns null when the kit reports no parent. The group passed in must not be null.
SoundKit::ChannelGroup* ParentOf(SoundKit::ChannelGroup* group)
{
    SoundKit::ChannelGroup* parent = nullptr;
    group->GetParentGroup(&parent);
    return parent;
}

// Replaces the command line for one scope.
class CommandLineScope
{
public:
    // Members are initialised in the order they are declared, so the current command line is read
    // before the body replaces it.
    explicit CommandLineScope(std::vector<const char*> arguments)
        : m_Count(GetCommandLineArgumentCount()), m_Previous(GetCommandLineArguments()), m_Arguments(std::move(arguments))
    {
        // The program's own name comes first on a command line, so the options given by a test
        // start at index 1.
        m_Arguments.insert(m_Arguments.begin(), "/tests/audio");
        SetupCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    // Runs before the members are destroyed, so the global command line no longer points into
    // m_Arguments when that array goes away.
    ~CommandLineScope() { SetupCommandLine(m_Count, m_Previous); }

private:
    int m_Count;
    const char* const* m_Previous;
    // Holds the array that SetupCommandLine was given, so it must not change size while the scope
    // lives. The strings are not copied and must outlive the scope, as literals do.
    std::vector<const char*> m_Arguments;
};
} // namespace

TEST_F(AudioTest, StartUpBuildsTheGroupTreeAndStartsTheDevice)
{
    AudioManager& manager = Manager();
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    ASSERT_NE(manager.GetSoundManager(), nullptr);
    EXPECT_TRUE(Device().IsStarted());
    EXPECT_EQ(Device().GetFormat().sampleRate, kRate);
    EXPECT_EQ(Device().GetFormat().channels, 2);
    EXPECT_EQ(Device().GetFormat().blockFrames, kBlock);

    SoundKit::ChannelGroup* master = manager.GetChannelGroup_FMODMaster();
    // Two branches hang under the master, one for sound that passes the listener effects and one
    // for sound that does not. In each, the group that follows the volume sits inside the one that
    // ignores it, so the volume can be applied to the inner group alone.
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_FX_IgnoreVolume()), master);
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_FX_UseVolume()), manager.GetChannelGroup_FX_IgnoreVolume());
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_NoFX_IgnoreVolume()), master);
    EXPECT_EQ(ParentOf(manager.GetChannelGroup_NoFX_UseVolume()), manager.GetChannelGroup_NoFX_IgnoreVolume());
    EXPECT_EQ(GroupName(manager.GetChannelGroup_FX_UseVolume()), "FX_UseVol");

    // The master unit sits on the master group and keeps the shared DSP tick moving.
    SoundKit::DSP* head = nullptr;
    SoundKit::DSP* masterDSP = nullptr;
    master->GetDSPHead(&head);
    // Input 0 of the group's head is the unit nearest the output, which is where the master unit
    // is expected.
    head->GetInput(0, &masterDSP, nullptr);
    char name[32] = {};
    masterDSP->GetInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "MasterDSP");
    // Only the difference is checked, so the value the counter starts from does not matter. Three
    // blocks must move it by exactly three times kBlock.
    const uint64_t before = GetAudioDSPState().dspTick.load();
    Render(kBlock * 3);
    EXPECT_EQ(GetAudioDSPState().dspTick.load() - before, kBlock * 3);
    EXPECT_EQ(GetAudioDSPState().sampleRate.load(), static_cast<uint32_t>(kRate));

    // The system reverb now feeds the unit the master unit hears.
    SoundKit::DSP* target = nullptr;
    masterDSP->GetInput(0, &target, nullptr);
    int32_t inputs = 0;
    target->GetNumInputs(&inputs);
    bool foundReverb = false;
    // The position of the reverb among the inputs is not part of what is tested, so each input is
    // looked at.
    for (int32_t i = 0; i < inputs; ++i)
    {
        SoundKit::DSP* input = nullptr;
        target->GetInput(i, &input, nullptr);
        input->GetInfo(name, nullptr, nullptr, nullptr, nullptr);
        foundReverb = foundReverb || std::strcmp(name, "SFX Reverb") == 0;
    }
    EXPECT_TRUE(foundReverb);
}

TEST_F(AudioTest, DisabledAudioNeverStartsTheKitAndPlaysNothing)
{
    // The fixture has already started the device. Stopping it first means that a started device
    // further down could only be the work of the start with audio disabled.
    Device().Stop();
    AudioManager& manager = StartAudio([](AudioManager& m) { m.SetDisableAudio(true); });
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_FALSE(Device().IsStarted());
    LogCapture log;
    AudioSource& source = AddSource(MakeObject("Speaker"), &MakeWavClip(fx::Constant(0.5f, 100)));
    source.Play(0.0);
    EXPECT_FALSE(source.IsPlaying());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    EXPECT_EQ(manager.GetDSPTime(), 0.0);
}

TEST_F(AudioTest, WithoutAnOutputDriverTheKitRunsOnTheSilentOutput)
{
    // Set before StartAudio, because the drivers are looked up during start-up.
    Device().driverCount = 0;
    LogCapture log;
    AudioManager& manager = StartAudio();
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    EXPECT_FALSE(Device().IsStarted());
    // The notice belongs in the printed text and not among the messages, which the next check
    // requires to be empty.
    EXPECT_NE(log.printed.find("No sound output device was found: sound plays on the silent output"), std::string::npos);
    EXPECT_TRUE(log.messages.empty());
    AudioSource& source = AddSource(MakeObject("Speaker"), &MakeWavClip(fx::Constant(0.5f, kRate)));
    source.Play(0.0);
    // Having no device differs from disabled audio: the kit exists and the source counts as
    // playing, only nothing is sent to a device.
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioTest, TheSpeakerModeFollowsTheDeviceAndFallsBackToStereo)
{
    struct Case
    {
        int32_t configured;
        int32_t device;
        // Modes the device turns down even when it is asked for them. In the last row it reports
        // mode 6, so the configured 4 is requested, refused and replaced by 2.
        std::set<int32_t> refused;
        int32_t expected;
        bool warns;
    };
    const Case cases[] = {
        {5, 2, {}, 2, false}, // the device has fewer speakers: its mode is taken
        {7, 2, {}, 7, false}, // the matrix mode is always asked for
        {4, 6, {4}, 2, true}, // a mode the device refuses falls back to stereo
    };
    for (const Case& c : cases)
    {
        // Both device settings have to be in place before StartAudio, which negotiates the mode.
        Device().speakerMode = c.device;
        Device().refusedSpeakerModes = c.refused;
        // A new capture for each row keeps the warning of one start out of the count for another.
        LogCapture log;
        AudioManager& manager = StartAudio([&c](AudioManager& m) { m.SetSpeakerMode(c.configured); });
        int32_t mode = -1;
        manager.GetFMODSystem()->GetSpeakerMode(&mode);
        EXPECT_EQ(mode, c.expected) << "configured " << c.configured;
        EXPECT_EQ(log.Count("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo."),
                  c.warns ? 1u : 0u);
    }
}

TEST_F(AudioTest, AProfilerThatCannotConnectIsSwitchedOffAndAFailedDeviceFallsBackToTheNullOutput)
{
    {
        // The scope ends with the inner block, so the second start runs without the profiler
        // option.
        CommandLineScope arguments({"-fmodprofiler"});
        LogCapture log;
        AudioManager& manager = StartAudio();
        EXPECT_NE(manager.GetFMODSystem(), nullptr);
        EXPECT_FALSE(manager.IsProfilerEnabled());
        EXPECT_TRUE(log.messages.empty());
    }
    // Queues one failure, which the next attempt to start the device receives. The kit must still
    // come up, but without a started device.
    Device().startResults = {SoundKit::kErrOutputInit};
    LogCapture log;
    AudioManager& manager = StartAudio();
    EXPECT_NE(manager.GetFMODSystem(), nullptr);
    EXPECT_EQ(log.Count("FMOD failed to initialize the output device, attempting to initialize the null output."), 1u);
    EXPECT_FALSE(Device().IsStarted()) << "the kit runs on its silent output";
}

TEST_F(AudioTest, SettingsAreClampedToTheirRangesAndKeepTheirStoredForm)
{
    AudioManager& manager = Manager();
    // Each value lies just or well outside its range: 96001 must end at 96000, a real voice count
    // of 0 at 1, a volume of 2 at 1 and a rolloff of -1 at 0.
    manager.SetSampleRate(96001);
    manager.SetVoiceCounts(0, 0);
    manager.SetVolume(2.0f);
    manager.SetRolloffScale(-1.0f);
    manager.SetSpeakerMode(9);
    manager.CheckConsistency();
    EXPECT_EQ(manager.GetSampleRateSetting(), 96000);
    EXPECT_EQ(manager.GetRealVoiceCountSetting(), 1);
    EXPECT_EQ(manager.GetVolume(), 1.0f);
    EXPECT_EQ(manager.GetRolloffScale(), 0.0f);

    TypeTree tree;
    GenerateTypeTree(manager, tree);
    // Names and order are the stored form, including the three names with spaces and no prefix.
    // Renaming or moving a field changes this list and the data that existing files are matched
    // against.
    const std::vector<std::string> expected = {"m_Volume", "Rolloff Scale", "Doppler Factor", "Default Speaker Mode", "m_SampleRate",
                                               "m_DSPBufferSize", "m_VirtualVoiceCount", "m_RealVoiceCount", "m_DisableAudio"};
    std::vector<std::string> names;
    const TypeTreeIterator root = tree.Root();
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.NameString());
    EXPECT_EQ(names, expected);
    EXPECT_NE(root.FirstChild().Node().m_MetaFlag & 2048u, 0u) << "the volume carries its meta flag";

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(manager, bytes));
    // That makes 36 bytes: 32 for the numeric fields and 4 for the bool, which takes one byte and
    // three of padding.
    EXPECT_EQ(bytes.size(), 8u * 4u + 4u) << "eight 4-byte fields, then the bool aligned to 4";
    // A second manager used only as a target for reading. It is not the one the fixture runs, so
    // the test destroys it itself.
    auto* copy = static_cast<AudioManager*>(ProduceObject(ClassIDs::AudioManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(copy->GetSampleRateSetting(), 96000);
    DestroyObjectNow(copy);
}

TEST_F(AudioTest, ChangedSettingsRestartTheKitAndTellTheScripts)
{
    AudioSource& source = AddSource(MakeObject("Speaker"), &MakeWavClip(fx::Constant(0.5f, kRate)));
    source.Play(0.0);
    ASSERT_TRUE(source.IsPlaying());
    AudioManager& manager = Manager();
    manager.SetSampleRate(24000);
    // The setter only changes the setting. Loading is what applies it, which takes a restart of
    // the kit.
    manager.PostLoad(kPostLoadFromFile);
    EXPECT_EQ(Device().GetFormat().sampleRate, 24000);
    // The fixture's start is the first and the restart the second, so one change of settings must
    // not restart the kit twice.
    EXPECT_EQ(Device().GetStartCount(), 2);
    EXPECT_FALSE(source.IsPlaying()) << "a restart stops what played";
    source.Play(0.0);
    EXPECT_TRUE(source.IsPlaying()) << "the clip's sound was opened again";
    // The depth counts notifications in progress, so it has to be back at zero once the scripts
    // have been told.
    EXPECT_EQ(manager.GetConfigurationChangedDepth(), 0);
}

TEST_F(AudioTest, TheAudioClockStandsStillWhilePausedAndDoesNotJumpOnResume)
{
    AudioManager& manager = Manager();
    Render(kBlock * 4);
    const double before = manager.GetDSPTime();
    EXPECT_DOUBLE_EQ(before, static_cast<double>(kBlock * 4) / kRate);
    manager.SetPlayerPause(true);
    // The device goes on rendering during the pause, so the kit's own tick moves by 8 blocks while
    // the audio clock has to hide them.
    Render(kBlock * 8);
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), before);
    manager.SetPlayerPause(false);
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), before);
    Render(kBlock * 2);
    // Fourteen blocks have been rendered by now, but the clock shows six: the 4 before the pause
    // and the 2 after it. The other 8 are in the accumulated pause ticks.
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), before + static_cast<double>(kBlock * 2) / kRate);
    EXPECT_EQ(manager.GetAccumulatedPauseTicks(), kBlock * 8);
    // Both flags must clear before time moves again.
    manager.SetListenerPause(true);
    manager.SetPlayerPause(true);
    // The player pause is still set, so this must not end the pause, and the block rendered next
    // adds nothing to the clock.
    manager.SetListenerPause(false);
    Render(kBlock);
    EXPECT_TRUE(manager.IsPaused(true));
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), before + static_cast<double>(kBlock * 2) / kRate);
    manager.SetPlayerPause(false);
}

TEST_F(AudioTest, ScheduledStartsAreFixedByTheNextFrameFromOneClockReading)
{
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kRate));
    AudioSource& first = AddSource(MakeObject("First"), &clip);
    AudioSource& second = AddSource(MakeObject("Second"), &clip);
    Render(kBlock);
    // A negative time is a delay counted from now: 0.01 s at 48000 frames per second is 480
    // frames.
    first.Play(-0.01);
    second.Play(-0.01);
    // The start is worked out in this frame and not in Play. Both sources get the one block
    // already rendered plus 480, which keeps them in step to the sample.
    AudioFrame();
    uint32_t high = 0, firstLow = 0, secondLow = 0;
    // The start time comes back as a high and a low word. The times here are small, so only the
    // low word is compared.
    first.GetMainChannelInstance()->getDelay(SoundKit::kDelayDSPClockStart, &high, &firstLow);
    second.GetMainChannelInstance()->getDelay(SoundKit::kDelayDSPClockStart, &high, &secondLow);
    EXPECT_EQ(firstLow, kBlock + 480u);
    EXPECT_EQ(secondLow, firstLow);
    EXPECT_TRUE(first.HasScheduledStart());

    // An absolute time lies on the audio clock, which leaves paused time out; a pause while the start
    // is pending moves it later by the paused time.
    AudioSource& absolute = AddSource(MakeObject("Absolute"), &clip);
    // A positive time is a point on the audio clock and not a delay, so 0.1 s means frame 4800
    // whatever has been rendered so far.
    absolute.Play(0.1);
    Manager().SetPlayerPause(true);
    // Runs while the pause is on, so the source already has its start when the two paused blocks
    // go by and has to be moved by them.
    AudioFrame();
    Render(kBlock * 2);
    Manager().SetPlayerPause(false);
    absolute.GetMainChannelInstance()->getDelay(SoundKit::kDelayDSPClockStart, &high, &firstLow);
    EXPECT_EQ(firstLow, 4800u + kBlock * 2) << "0.1 s on the audio clock, moved on by the pause while it was pending";
}

TEST_F(AudioTest, ListenerVolumeScalesOnlyTheSourcesThatFollowIt)
{
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kRate));
    AddListener(MakeObject("Listener"));
    AudioSource& follows = AddSource(MakeObject("Follows"), &clip);
    follows.Play(0.0);
    Manager().SetListenerVolume(0.5f);
    AudioFrame();
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), Stored16(0.5f) * 0.5f);
    // Without this stop both sources would sound together, and the second level would be about
    // 0.75 instead of 0.5.
    follows.Stop(true);
    AudioSource& ignores = AddSource(MakeObject("Ignores"), &clip);
    // The listener volume is still 0.5 here, so the full level below shows that this source is not
    // scaled by it.
    ignores.SetIgnoreListenerVolume(true);
    ignores.Play(0.0);
    AudioFrame();
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), Stored16(0.5f));
}

TEST_F(AudioTest, ADeviceChangeRestartsWhenTheNewDeviceCannotBeSelectedAndTheNotificationIsNotNestedTooDeep)
{
    // A change with no driver left changes nothing.
    Device().driverCount = 0;
    Device().NoteDeviceListChanged();
    AudioFrame();
    // Still only the fixture's own start, so a change that leaves no driver must not trigger a
    // restart.
    EXPECT_EQ(Device().GetStartCount(), 1);

    Device().driverCount = 1;
    // One failure is queued for selecting the new device. The attempt after it succeeds, which
    // lets the restart open the device.
    Device().startResults = {SoundKit::kErrOutputInit};
    Device().NoteDeviceListChanged();
    LogCapture log;
    AudioFrame();
    // The expected text is put together with the kit's own wording for the error, so the test
    // follows that wording if it changes.
    EXPECT_EQ(log.Count(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                        SoundKit::ErrorText(SoundKit::kErrOutputInit) + "). Attempting to reset sound system."),
              1u);
    // The failure was logged in the frame before. The device is checked only after this second
    // frame, by which time the restart must be complete.
    AudioFrame();
    EXPECT_TRUE(Device().IsStarted()) << "the restart opened the device again";
    EXPECT_EQ(Manager().GetConfigurationChangedDepth(), 0);
}
