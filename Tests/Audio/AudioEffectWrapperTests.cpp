// The effect wrapper: definitions as kit units, the plugin registry and the side-chain rule.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioTestSupport.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Core/NativePluginTable.h"

namespace
{
// The create, release, process and parameter callbacks below are plain functions with no test
// object to reach, so they report through one global of this type. SetUp assigns a fresh value,
// which makes the counts start at zero in each test.
struct EffectLog
{
    int creates = 0;
    int releases = 0;
    int processed = 0;
    // Gains one entry per processed block that had a side-chain buffer, so an index is the
    // position among processed blocks, not among rendered ones.
    std::vector<float> sideChainSeen;
    float lastParameter = 0.0f;
};
EffectLog g_Effects;

int32_t LoggedCreate(AudioEffectState*)
{
    ++g_Effects.creates;
    return 0;
}
int32_t LoggedRelease(AudioEffectState*)
{
    ++g_Effects.releases;
    return 0;
}
// Doubles its input; remembers the first side-chain sample it saw.
int32_t LoggedProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    ++g_Effects.processed;
    // The length counts frames, so the samples to copy are frames times input channels: 4 frames
    // of stereo make 8. The output channel count is ignored, so the output needs room for as many
    // channels as the input.
    for (uint32_t i = 0; i < length * static_cast<uint32_t>(inChannels); ++i)
        out[i] = 2.0f * in[i];
    // The pointer is null for a unit created without a side-chain buffer, as in the first test,
    // and then nothing is recorded.
    if (state->sideChainBuffer != nullptr)
        g_Effects.sideChainSeen.push_back(state->sideChainBuffer[0]);
    return 0;
}
int32_t LoggedSetFloat(AudioEffectState*, int32_t, float value)
{
    g_Effects.lastParameter = value;
    return 0;
}

AudioEffectDefinition LoggedDefinition(const char* name, bool sideChainTarget = false)
{
    AudioEffectDefinition definition;
    // A name of this length or longer gets no terminator from strncpy, so the last byte has to be
    // zero already in a fresh definition.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.create = &LoggedCreate;
    definition.release = &LoggedRelease;
    definition.process = &LoggedProcess;
    definition.setFloatParameter = &LoggedSetFloat;
    if (sideChainTarget)
        definition.flags = AudioEffectDefinition::kFlagSideChainTarget;
    return definition;
}

// Two plugins offering effects; what each offers changes between refreshes.
std::vector<AudioEffectDefinition> g_FirstOffers;
std::vector<AudioEffectDefinition> g_SecondOffers;
// One array per plugin: the caller receives a pointer into it that must stay good after the
// callback returns, and a shared array would be overwritten by the second plugin's answer.
std::vector<void*> g_OfferPointers[2];
// Rebuilds the pointer array from the current offers at each call. The pointers lead into the
// offers vector itself, so assigning that vector anew invalidates what was handed out before,
// until the next call.
int32_t Offer(std::vector<AudioEffectDefinition>& offers, std::vector<void*>& pointers, void*** definitions)
{
    pointers.clear();
    for (AudioEffectDefinition& definition : offers)
        pointers.push_back(&definition);
    *definitions = pointers.data();
    return static_cast<int32_t>(pointers.size());
}
int32_t OfferFirst(void*** definitions) { return Offer(g_FirstOffers, g_OfferPointers[0], definitions); }
int32_t OfferSecond(void*** definitions) { return Offer(g_SecondOffers, g_OfferPointers[1], definitions); }
} // namespace

class AudioEffectWrapperTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        g_Effects = EffectLog();
    }
    void TearDown() override
    {
        // The records go first, so that the refresh below finds no plugin offering anything and
        // drops the wrappers a test left behind, all before the base class tears down.
        ClearNativePluginRecordsForTests();
        int32_t count = 0;
        GetPluginAudioEffects(count);
        AudioTest::TearDown();
    }
};

TEST_F(AudioEffectWrapperTest, AUnitOfADefinitionForwardsTheKitsCallsWithItsState)
{
    AudioEffectWrapper wrapper;
    // With true as the second argument, releasing the wrapper at the end also releases its unit.
    // The side-chain test passes false and goes on using its unit after that call.
    wrapper.Init(LoggedDefinition("Doubler"), true);
    int data = 7;
    SoundKit::DSP* unit = wrapper.CreateInstance(Manager().GetFMODSystem(), &data, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(g_Effects.creates, 1);
    EXPECT_EQ(wrapper.GetInstanceCount(), 1);
    void* userData = nullptr;
    unit->GetUserData(&userData);
    auto* state = static_cast<AudioEffectState*>(userData);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->effectData, &data);
    EXPECT_EQ(state->structSize, 64u);
    // Starts at -1 so that a call which writes nothing cannot pass for an answer of 0.
    int32_t parameters = -1;
    unit->GetNumParameters(&parameters);
    EXPECT_EQ(parameters, 0) << "a definition without parameters";
    EXPECT_EQ(unit->SetParameter(0, 1.0f), SoundKit::kErrInvalidParam);

    // Put on the listener-effects group, it processes what the sources play.
    Manager().GetChannelGroup_FX_IgnoreVolume()->AddDSP(unit, nullptr);
    AudioSource& source = AddSource(MakeObject("Speaker"), &MakeWavClip(sound_fixtures::Constant(0.25f, kBlock * 4)));
    source.Play(0.0);
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), 2.0f * Stored16(0.25f));
    EXPECT_EQ(state->sampleRate, static_cast<uint32_t>(kRate));
    wrapper.Release();
    EXPECT_EQ(g_Effects.releases, 1) << "releasing the wrapper releases its units";
}

TEST_F(AudioEffectWrapperTest, TheRegistryKeepsOneWrapperPerNameAndReleasesWhatIsNoLongerOffered)
{
    g_FirstOffers = {LoggedDefinition("Shared"), LoggedDefinition("OnlyFirst")};
    g_SecondOffers = {LoggedDefinition("Shared")};
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, nullptr, &OfferFirst});
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, nullptr, &OfferSecond});
    int32_t count = 0;
    AudioEffectWrapper** wrappers = GetPluginAudioEffects(count);
    // Three definitions are offered, but two carry the name "Shared", so two wrappers remain.
    ASSERT_EQ(count, 2);
    AudioEffectWrapper* onlyFirst = FindPluginAudioEffect("OnlyFirst");
    ASSERT_NE(onlyFirst, nullptr);
    // Two units, so that the release count further down shows that each of them is released and
    // not just one.
    onlyFirst->CreateInstance(Manager().GetFMODSystem(), nullptr, nullptr);
    onlyFirst->CreateInstance(Manager().GetFMODSystem(), nullptr, nullptr);
    EXPECT_EQ(g_Effects.creates, 2);
    (void)wrappers;

    // Replacing the vector alone tells the registry nothing. The next GetPluginAudioEffects asks
    // both plugins again and finds only "Shared".
    g_FirstOffers = {LoggedDefinition("Shared")};
    GetPluginAudioEffects(count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(g_Effects.releases, 2) << "the units of the effect no plugin offers any more went with it";
    EXPECT_EQ(FindPluginAudioEffect("OnlyFirst"), nullptr);
}

TEST_F(AudioEffectWrapperTest, ASideChainTargetHearsWhatWasSentForContiguousBlocksOnly)
{
    AudioEffectWrapper wrapper;
    wrapper.Init(LoggedDefinition("Listener", true), false);
    // The unit reads and clears this very buffer, so the vector has to live for as long as the
    // unit processes.
    std::vector<float> sideChain(kBlock * 2, 0.0f);
    SoundKit::DSP* unit = wrapper.CreateInstance(Manager().GetFMODSystem(), nullptr, sideChain.data());
    wrapper.Release();
    ASSERT_NE(unit, nullptr);
    Manager().GetChannelGroup_FX_IgnoreVolume()->AddDSP(unit, nullptr);
    // This first block gives the next one a predecessor to be contiguous with. A value written
    // before it would not test the contiguous case.
    Render(kBlock);
    sideChain[0] = 1.0f;
    Render(kBlock);
    EXPECT_EQ(sideChain[0], 0.0f) << "cleared after a contiguous block";
    unit->SetActive(false);
    Render(kBlock);
    unit->SetActive(true);
    sideChain[0] = 1.0f;
    Render(kBlock);
    // Four blocks were rendered, but the inactive unit missed the third. Entry 1 is therefore the
    // second block and entry 2 the fourth.
    ASSERT_EQ(g_Effects.sideChainSeen.size(), 3u);
    EXPECT_EQ(g_Effects.sideChainSeen[1], 1.0f) << "a contiguous block hears what was sent";
    EXPECT_EQ(g_Effects.sideChainSeen[2], 0.0f) << "after a gap the buffer is cleared first";
    // The wrapper was released earlier without taking the unit along, so the test has to release
    // it.
    unit->Release();
}
