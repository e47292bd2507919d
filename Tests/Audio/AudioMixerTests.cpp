// Mixers: their constant data, the run-time graph, snapshot transitions and evaluation, mute and solo,
// suspension, and the mixer's own units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "AudioTestSupport.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"

namespace fx = sound_fixtures;

namespace
{
// Values of the test mixers: 0 master volume (dB), 1 master pitch, 2 child volume, 3 child pitch,
// 4 the child's low-pass wet level (dB), 5 its cutoff.
constexpr uint32_t kValueCount = 6;

// Copies the terminating zero along with the text, so names stay separate in one flat buffer:
// "Master" takes 7 bytes and "Music" starts at offset 7. Names have to be added in the order of
// the array they belong to.
void AddName(MixerVector<char>& buffer, const char* name)
{
    buffer.insert(buffer.end(), name, name + std::strlen(name) + 1);
}

// Stores just the hash of the name; the readable text goes into snapshotNameBuffer separately. The
// values must follow the index order listed above, kValueCount of them. AudioMixerTest has a
// member of the same name that hides this one, so fixture code reaches it as ::MakeSnapshot.
SnapshotConstant MakeSnapshot(const char* name, std::vector<float> values)
{
    SnapshotConstant snapshot;
    snapshot.nameHash = MixerNameHash(name);
    snapshot.values.assign(values.begin(), values.end());
    return snapshot;
}

// Two groups (master and a child) and a low-pass effect on the child; snapshots "A" and "B".
AudioMixerConstant* MakeConstant()
{
    AudioMixerConstant* constant = NewAudioMixerConstant();
    GroupConstant master;
    master.volumeIndex = 0;
    master.pitchIndex = 1;
    GroupConstant child;
    // Index 0 is the master in the groups array assigned below, so the child hangs under it. The
    // master keeps its default parent index.
    child.parentConstantIndex = 0;
    child.volumeIndex = 2;
    child.pitchIndex = 3;
    constant->groups = {master, child};
    constant->groupGUIDs.resize(2);
    // These first words, 11 and 22, are the ids MakeMixer gives its group objects. A group object
    // finds its data by GUID, so the two places must agree.
    constant->groupGUIDs[0].value.data[0] = 11;
    constant->groupGUIDs[1].value.data[0] = 22;
    AddName(constant->groupNameBuffer, "Master");
    AddName(constant->groupNameBuffer, "Music");
    EffectConstant lowPass;
    lowPass.type = SoundKit::kDSPTypeLowPass;
    lowPass.groupConstantIndex = 1;
    // Groups and effects hold indices into the value array of a snapshot, not the values
    // themselves. Slot 4 is the wet level and slot 5 the cutoff.
    lowPass.wetMixLevelIndex = 4;
    lowPass.parameterIndices = {5};
    constant->effects = {lowPass};
    constant->effectGUIDs.resize(1);
    // B differs from A in three slots: child volume 0 to -6, child pitch 1 to 2 and cutoff 22000
    // to 500. The transition tests below read those slots, since the master's values would show no
    // movement.
    constant->snapshots = {MakeSnapshot("A", {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 22000.0f}),
                           MakeSnapshot("B", {0.0f, 1.0f, -6.0f, 2.0f, 0.0f, 500.0f})};
    constant->snapshotGUIDs.resize(2);
    AddName(constant->snapshotNameBuffer, "A");
    AddName(constant->snapshotNameBuffer, "B");
    // Name and index are paired by position: entry 0 exposes value 2, the child's volume.
    constant->exposedParameterNames = {MixerNameHash("MusicVolume")};
    constant->exposedParameterIndices = {2};
    return constant;
}
} // namespace

// Builds mixers whose objects match MakeConstant by GUID for groups and by name for snapshots. The
// four pointers describe the latest MakeMixer call; a second call overwrites them, so a test with
// two mixers sees the second one's groups and snapshots through them.
class AudioMixerTest : public AudioTest
{
protected:
    // A mixer over the test constant with its groups and snapshots, post-loaded into the manager's list.
    AudioMixer& MakeMixer(bool enableSuspend = false)
    {
        auto* mixer = static_cast<AudioMixer*>(ProduceObject(ClassIDs::AudioMixer, 0, kMemBaseObject, kCreateObjectDefault));
        mixer->SetName("Mix");
        mixer->SetConstant(MakeConstant());
        mixer->SetSuspension(enableSuspend, -80.0f);
        m_Master = MakeGroup(*mixer, "Master", 11);
        m_Music = MakeGroup(*mixer, "Music", 22);
        m_A = MakeSnapshot(*mixer, "A");
        m_B = MakeSnapshot(*mixer, "B");
        mixer->SetMasterGroup(m_Master);
        mixer->SetSnapshots({m_A, m_B}, m_A);
        // Comes last, when the constant, the groups, the snapshots and the start snapshot are all
        // in place.
        mixer->PostLoad(kPostLoadDefault);
        return *mixer;
    }
    AudioMixerGroup* MakeGroup(AudioMixer& mixer, const char* name, uint32_t id)
    {
        auto* group = static_cast<AudioMixerGroup*>(ProduceObject(ClassIDs::AudioMixerGroup, 0, kMemBaseObject, kCreateObjectDefault));
        group->SetName(name);
        group->SetAudioMixer(&mixer);
        GUID guid;
        guid.data[0] = id;
        group->SetGroupID(guid);
        return group;
    }
    // Takes no id, unlike MakeGroup: a snapshot object is tied to its data by name, so a name
    // absent from the constant gives an object that matches nothing.
    AudioMixerSnapshot* MakeSnapshot(AudioMixer& mixer, const char* name)
    {
        auto* snapshot = static_cast<AudioMixerSnapshot*>(ProduceObject(ClassIDs::AudioMixerSnapshot, 0, kMemBaseObject, kCreateObjectDefault));
        snapshot->SetName(name);
        snapshot->SetAudioMixer(&mixer);
        return snapshot;
    }
    // Reads the runtime without a null check, so something must have built it first, such as
    // EnsureRuntime or playing into a group.
    static float Value(AudioMixer& mixer, uint32_t index) { return mixer.GetRuntime()->currentValues[index]; }

    AudioMixerGroup* m_Master = nullptr;
    AudioMixerGroup* m_Music = nullptr;
    AudioMixerSnapshot* m_A = nullptr;
    AudioMixerSnapshot* m_B = nullptr;
};

TEST_F(AudioMixerTest, TheFastDecibelConversionsMatchTheirDefinitions)
{
    // -80 dB is the floor and gives exactly 0, where the plain formula 10^(dB/20) would still give
    // 0.0001. Hence the exact comparison here and the tolerances for the approximated values
    // below.
    EXPECT_EQ(DecibelToGain(-80.0f), 0.0f);
    EXPECT_EQ(DecibelToGain(-100.0f), 0.0f);
    EXPECT_NEAR(DecibelToGain(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(DecibelToGain(-6.0206f), 0.5f, 0.01f);
    EXPECT_NEAR(FastLog2(8.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(FastExp2(-1.0f), 0.5f, 1e-6f);
    // Both results agree with raising 0.99 to the second argument: power 0 gives 1 and power 1
    // gives 0.99.
    EXPECT_EQ(SmoothingCoefficient(0.99f, 0.0f), 1.0f);
    EXPECT_NEAR(SmoothingCoefficient(0.99f, 1.0f), 0.99f, 0.01f);
}

TEST_F(AudioMixerTest, ASourceRoutedToAMixerGroupPlaysThroughItsGroupAndEffects)
{
    AudioMixer& mixer = MakeMixer();
    // The clip has to outlast the whole test. One block is rendered under snapshot A and twelve
    // after B, whose child pitch is 2, so up to 1 + 12 * 2 = 25 of the 32 blocks may be used.
    AudioSource& source = AddSource(MakeObject("Speaker"), &MakeWavClip(fx::Constant(0.5f, kBlock * 32)));
    source.SetOutputAudioMixerGroup(m_Music);
    source.Play(0.0);
    ASSERT_NE(mixer.GetRuntime(), nullptr) << "playing into the group built the mixer";
    SoundKit::ChannelGroup* parent = nullptr;
    source.GetWetGroup()->GetParentGroup(&parent);
    EXPECT_EQ(parent, mixer.GetGroupChannelGroup(m_Music->GetGroupID()));
    // Runtime channel groups share the indices of the constant's groups, so 0 is the master.
    SoundKit::ChannelGroup* master = mixer.GetRuntime()->groupChannelGroups[0];
    master->GetParentGroup(&parent);
    EXPECT_EQ(parent, Manager().GetChannelGroup_FX_UseVolume()) << "connected to the device's output";
    AudioFrame();
    // The last frame of the block is read, which gives the low-pass time to settle after the sound
    // starts.
    EXPECT_NEAR(Left(Render(kBlock), kBlock - 1), Stored16(0.5f), 1e-3f) << "snapshot A: gain 1 and a low-pass open wide";

    // Snapshot B: the child at -6 dB ramps down within a block and then holds.
    mixer.ApplySnapshot(m_B);
    AudioFrame();
    EXPECT_EQ(Value(mixer, 2), -6.0f);
    // The mixer sets a target gain for the fader and the fader moves there while blocks are
    // processed. This checks the target; the renders below check the sound that results.
    EXPECT_NEAR(mixer.GetRuntime()->vuFaderStates[1].targetGain.load(), DecibelToGain(-6.0f), 1e-6f);
    Render(kBlock * 8);
    const float level = Left(Render(kBlock), 0);
    // -6 dB is a gain of about 0.501, so 0.55 leaves some room for the approximated conversion and
    // the filter.
    EXPECT_LT(level, Stored16(0.5f) * 0.55f);
    EXPECT_GT(level, 0.0f);

    // -80 dB is exactly silent.
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -80.0f));
    AudioFrame();
    EXPECT_EQ(mixer.GetRuntime()->vuFaderStates[1].targetGain.load(), 0.0f);
    // The two discarded blocks let the fader finish its ramp down to 0, so that the next one can
    // be compared with exact silence.
    Render(kBlock * 2);
    EXPECT_EQ(Left(Render(kBlock), 0), 0.0f);
}

TEST_F(AudioMixerTest, TransitionsMoveTheValuesFromWhereTheyAreToTheTarget)
{
    AudioMixer& mixer = MakeMixer();
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    AudioMixerRuntimeOps::SetTargetSnapshot(runtime, 1, 2.0f);
    // One second of a two-second transition is progress 0.5, and 0 + 0.5 * (0 - 6) gives -3 dB.
    mixer.Update(1.0f);
    EXPECT_FLOAT_EQ(Value(mixer, 2), -3.0f) << "half way";
    AudioMixerRuntimeOps::SetTargetSnapshot(runtime, 1, 4.0f);
    EXPECT_FLOAT_EQ(runtime.transitionProgress, 0.5f) << "the same target keeps the progress";
    // At the new length of four seconds this second adds 0.25 to the kept 0.5. Progress 0.75 puts
    // the volume at 0.75 * -6 = -4.5 dB.
    mixer.Update(1.0f);
    EXPECT_FLOAT_EQ(Value(mixer, 2), -4.5f) << "and finishes at the new rate";
    AudioMixerRuntimeOps::SetTargetSnapshot(runtime, 0, 0.0f);
    // Setting a target does not move the values by itself; an update does, even one with a time
    // step of 0.
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(Value(mixer, 2), 0.0f) << "a time of 0 lands on the target";

    // Weighted mixes: 3 to 1 of A and B; weights at or below 0 move everything to 0.
    std::vector<float> weights = {3.0f, 1.0f};
    mixer.TransitionToSnapshots({m_A, m_B}, weights, 0.0f);
    mixer.Update(0.0f);
    // The weights are divided by their sum of 4, so the cutoff is 16500 + 125 = 16625.
    EXPECT_FLOAT_EQ(Value(mixer, 5), 0.75f * 22000.0f + 0.25f * 500.0f);
    weights = {0.0f, -1.0f};
    mixer.TransitionToSnapshots({m_A, m_B}, weights, 0.0f);
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(Value(mixer, 5), 0.0f);

    // A snapshot name without a match changes nothing, not even for the others.
    AudioMixerSnapshot* unknown = MakeSnapshot(mixer, "Nope");
    LogCapture log;
    mixer.TransitionToSnapshots({m_A, unknown}, {1.0f, 1.0f}, 0.0f);
    mixer.Update(0.0f);
    // Had the matching snapshot A been applied on its own, the cutoff would now be 22000 instead
    // of the 0 left by the previous mix.
    EXPECT_FLOAT_EQ(Value(mixer, 5), 0.0f);
    EXPECT_EQ(log.Count("Snapshot name does not exist: Nope"), 1u);
    // A name read from data is quoted as the loading messages quote names.
    AudioMixerSnapshot* named = MakeSnapshot(mixer, "No\x1b[31m\x07pe");
    mixer.TransitionToSnapshots({named}, {1.0f}, 0.0f);
    // A hex escape in a literal ends at the first character that is no hex digit, here '[' and
    // 'p', so the name holds the single bytes 0x1b and 0x07. The message must show them as
    // printable text, with a real backslash.
    EXPECT_EQ(log.Count("Snapshot name does not exist: No\\x1b[31m\\x07pe"), 1u);
}

TEST_F(AudioMixerTest, InterpolationTypesShapeTheWayToTheTarget)
{
    AudioMixer& mixer = MakeMixer();
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    // The cases edit snapshot B inside the constant the mixer is using, so one runtime serves them
    // all.
    SnapshotConstant& target = const_cast<SnapshotConstant&>(mixer.GetConstant()->snapshots[1]);
    struct Case
    {
        uint32_t type;
        float progress;
        float value; // child pitch from 1 to 2
    };
    // With start 1 and target 2 the expected value is 1 plus the shaped progress. Type 2 squares
    // it (0.5 gives 0.25) and type 3 takes the root (0.25 gives 0.5). Type 4 is at the target from
    // the first step, type 5 stays at the start until the end, and the unknown type 9 gives 0.
    // Types 0 and 1 meet at the midpoint, so these rows do not tell them apart.
    const Case cases[] = {{0, 0.5f, 1.5f}, {1, 0.5f, 1.5f}, {2, 0.5f, 1.25f}, {3, 0.25f, 1.5f}, {4, 1e-6f, 2.0f}, {5, 0.99f, 1.0f}, {9, 0.5f, 0.0f}};
    for (const Case& c : cases)
    {
        target.transitionTypes = {c.type};
        // Types and indices are paired by position, so this shapes value 3, the child's pitch,
        // alone.
        target.transitionIndices = {3};
        // Puts the values back on snapshot A, so that each case starts from a pitch of 1 whatever
        // the previous one left.
        AudioMixerRuntimeOps::SetTargetSnapshot(runtime, 0, 0.0f);
        mixer.Update(0.0f);
        AudioMixerRuntimeOps::SetTargetSnapshot(runtime, 1, 1.0f);
        // The transition lasts one second, so the time step equals the progress.
        mixer.Update(c.progress);
        EXPECT_NEAR(Value(mixer, 3), c.value, 1e-5f) << "type " << c.type;
    }
}

TEST_F(AudioMixerTest, ExposedParametersOverrideUntilCleared)
{
    AudioMixer& mixer = MakeMixer();
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -12.0f));
    // B asks for -6 dB in the exposed slot; the value set by name has to win over it.
    mixer.ApplySnapshot(m_B);
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(Value(mixer, 2), -12.0f);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    mixer.Update(0.0f);
    // Clearing returns the slot to the snapshot in force, B, and not to the 0 dB that A held
    // before.
    EXPECT_FLOAT_EQ(Value(mixer, 2), -6.0f);
    LogCapture log;
    EXPECT_FALSE(mixer.SetFloat("Nothing", 1.0f));
    EXPECT_EQ(log.Count("Exposed name does not exist: Nothing"), 1u);
}

TEST_F(AudioMixerTest, MuteAndSoloChooseWhichGroupsPlaySilently)
{
    AudioMixer& mixer = MakeMixer();
    AudioMixerConstant& constant = *mixer.GetConstant();
    ASSERT_TRUE(mixer.EnsureRuntime());
    SoundKit::ChannelGroup* muteGroup = mixer.GetRuntime()->muteGroup;
    EXPECT_NE(mixer.GetGroupChannelGroup(m_Music->GetGroupID()), muteGroup);
    constant.groups[0].mute = true;
    // Changing a flag in the constant has no effect on the routing checked here until the mute and
    // solo state is applied again.
    mixer.ApplyMuteSolo();
    EXPECT_EQ(mixer.GetGroupChannelGroup(m_Music->GetGroupID()), muteGroup) << "a muted parent mutes its children";
    // The mute is taken back first, so the next result comes from the solo flag alone.
    constant.groups[0].mute = false;
    constant.groups[1].solo = true;
    mixer.ApplyMuteSolo();
    EXPECT_EQ(mixer.GetGroupChannelGroup(m_Master->GetGroupID()), muteGroup) << "a soloed child does not keep its parent audible";
    EXPECT_NE(mixer.GetGroupChannelGroup(m_Music->GetGroupID()), muteGroup);
    GUID unknown;
    unknown.data[0] = 99;
    EXPECT_EQ(mixer.GetGroupChannelGroup(unknown), nullptr);
}

TEST_F(AudioMixerTest, AnIdleMixerIsSuspendedAndWakesWhenSomethingPlays)
{
    AudioMixer& mixer = MakeMixer(true);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    SoundKit::DSP* head = nullptr;
    runtime.groupChannelGroups[0]->GetDSPHead(&head);
    // Starts as true so that the false expected below must come from the call.
    bool active = true;
    head->GetActive(&active);
    EXPECT_FALSE(active) << "nothing plays after the build";
    EXPECT_EQ(runtime.vuFaderStates[0].countdown.load(), -1);
    // Two identical calls follow on purpose. The first finds a suspended head and just activates
    // it, leaving the countdown at -1. The second finds it active and sets the countdown to kRate
    // samples.
    AudioMixerRuntimeOps::SetSuspended(runtime, false);
    head->GetActive(&active);
    EXPECT_TRUE(active);
    EXPECT_EQ(runtime.vuFaderStates[0].countdown.load(), -1) << "waking leaves the countdown";
    AudioMixerRuntimeOps::SetSuspended(runtime, false);
    EXPECT_EQ(runtime.vuFaderStates[0].countdown.load(), kRate) << "an active head restarts the one-second countdown";
    // The countdown runs down by what the master's fader processes; then silence suspends again.
    Render(kRate + kBlock);
    // Rendering one block more than the countdown runs it out, but the head is switched off by the
    // mixer's update, not by the audio processing.
    mixer.Update(0.0f);
    head->GetActive(&active);
    EXPECT_FALSE(active);
}

TEST_F(AudioMixerTest, AMixerFeedingADestroyedMixerLosesItsDataAndSaysSo)
{
    AudioMixer& upstream = MakeMixer();
    AudioMixer& downstream = MakeMixer();
    // After the second MakeMixer call m_Music belongs to the downstream mixer, so this feeds
    // upstream into downstream.
    upstream.SetOutputGroup(m_Music);
    ASSERT_TRUE(upstream.EnsureRuntime());
    DestroyObjectNow(&downstream);
    EXPECT_EQ(upstream.GetConstant(), nullptr);
    LogCapture log;
    upstream.Update(0.02f);
    EXPECT_EQ(log.Count("Mixer is not initialized"), 1u);
}

TEST_F(AudioMixerTest, DamagedConstantsAreRefusedAndDisabledAudioSaysNothing)
{
    AudioMixer& mixer = MakeMixer();
    // Each group now names the other as its parent, a loop with no root. The build must give up
    // with one message.
    mixer.GetConstant()->groups[0].parentConstantIndex = 1;
    mixer.GetConstant()->groups[1].parentConstantIndex = 0;
    LogCapture log;
    EXPECT_FALSE(mixer.EnsureRuntime());
    EXPECT_EQ(log.messages.size(), 1u);

    StartAudio([](AudioManager& m) { m.SetDisableAudio(true); });
    AudioMixer& quiet = MakeMixer();
    LogCapture silent;
    quiet.Update(0.02f);
    // The name is exposed in this constant, so the refusal comes from the disabled audio and not
    // from the lookup.
    EXPECT_FALSE(quiet.SetFloat("MusicVolume", 1.0f));
    quiet.ApplySnapshot(m_B);
    EXPECT_TRUE(silent.messages.empty());
}

TEST_F(AudioMixerTest, CopiesOfGroupsAndSnapshotsGetNewIdentitiesAndAMissingStartSnapshotFallsBack)
{
    AudioMixer& mixer = MakeMixer();
    const GUID before = m_Music->GetGroupID();
    m_Music->PostLoad(kPostLoadCreated);
    EXPECT_NE(m_Music->GetGroupID(), before);
    EXPECT_EQ(mixer.GetGroupChannelGroup(m_Music->GetGroupID()), nullptr) << "the copy matches no group of the data";
    // With no start snapshot given, the consistency check takes the first of the list. B is put
    // first so that the result differs from the A chosen by MakeMixer.
    mixer.SetSnapshots({m_B, m_A}, nullptr);
    mixer.CheckConsistency();
    EXPECT_EQ(mixer.GetStartSnapshotInstanceID(), m_B->GetInstanceID());
}

TEST_F(AudioMixerTest, TheConstantsLookupsAndStoredForm)
{
    AudioMixerConstant* constant = MakeConstant();
    constant->snapshots.push_back(::MakeSnapshot("A", std::vector<float>(kValueCount, 0.0f)));
    // The GUID array runs parallel to the snapshots and has to grow with them.
    constant->snapshotGUIDs.resize(3);
    EXPECT_EQ(constant->FindSnapshotByName("A"), 0) << "the first of two with the name";
    EXPECT_EQ(constant->FindSnapshotByName("Z"), -1);
    EXPECT_EQ(constant->FindExposedParameter("MusicVolume"), 0);
    constant->pluginEffectNameBuffer.clear();
    AddName(constant->pluginEffectNameBuffer, "One");
    AddName(constant->pluginEffectNameBuffer, "Two");
    // Plugin effects are looked up by position in the buffer: 1001 gives the second name, and 1002
    // runs past the end and gives an empty one.
    EXPECT_EQ(constant->GetPluginEffectName(1001), "Two");
    EXPECT_EQ(constant->GetPluginEffectName(1002), "");

    // Written with its mixer and read back unchanged; an empty name buffer is its count alone.
    constant->snapshotNameBuffer.clear();
    auto* source = static_cast<AudioMixer*>(ProduceObject(ClassIDs::AudioMixer, 0, kMemBaseObject, kCreateObjectDefault));
    source->SetConstant(constant);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    auto* copy = static_cast<AudioMixer*>(ProduceObject(ClassIDs::AudioMixer, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    std::vector<uint8_t> again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again));
    // Comparing the second write with the first covers the stored data as a whole. The counts
    // below make sure the two did not agree merely because both were empty.
    EXPECT_EQ(again, bytes);
    ASSERT_NE(copy->GetConstant(), nullptr);
    EXPECT_EQ(copy->GetConstant()->groups.size(), 2u);
    EXPECT_EQ(copy->GetConstant()->effects[0].parameterIndices.size(), 1u);
    EXPECT_EQ(copy->GetConstant()->snapshots.size(), 3u);
    DestroyObjectNow(copy);
    DestroyObjectNow(source);
}

TEST(AudioMixerUnitsTest, FadersRampOverABlockAndPassThroughAtGainOne)
{
    FaderState fader;
    fader.flags.store(FaderState::kApplyGain);
    AudioEffectState state;
    state.effectData = &fader;
    // With an input of ones the output shows the gain applied to each frame.
    float in[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float out[4] = {};
    fader.currentGain.store(0.5f);
    fader.targetGain.store(1.5f);
    AudioMixerUnits::FaderProcess(&state, in, out, 4, 1, 1);
    // The step is (1.5 - 0.5) / 4 = 0.25 and frame i gets 0.5 + i * 0.25. The first frame has the
    // old gain and the last stops one step short of the target.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[3], 1.25f);
    fader.currentGain.store(0.25f);
    fader.targetGain.store(1.0f);
    AudioMixerUnits::FaderProcess(&state, in, out, 4, 1, 1);
    // A ramp would have given 0.25 + 3 * 0.1875 = 0.8125 here, so 1 shows that the input was
    // copied.
    EXPECT_FLOAT_EQ(out[3], 1.0f) << "at gain 1 the block passes untouched";
    EXPECT_FLOAT_EQ(fader.currentGain.load(), 0.25f) << "and the older gain is kept for the next ramp";
}
