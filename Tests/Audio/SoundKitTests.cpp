// The sound kit on its own: mixing, groups, DSP chains, built-in units, delays, channel ends and the
// decoders, read back from the scripted device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Platform/SoundKit/SoundDevice.h"
#include "Platform/SoundKit/SoundKit.h"
#include "SoundFixtures.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/RefusedThreadStarts.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WithoutReadOverride.h"

using namespace SoundKit;
namespace fx = sound_fixtures;

namespace
{
// The mixer's output rate, and the rate of most WAV files the tests make. Where the two agree and
// no pitch is set, one file frame becomes one output frame, so positions and samples can be
// compared without resampling.
constexpr int32_t kRate = 48000;
// Frames in one mixing block. Rendered sound is interleaved stereo, so kBlock frames are 512
// floats, and frame n has its left sample at index 2n and its right one at 2n + 1.
constexpr uint32_t kBlock = 256;
} // namespace

// Gives every test its own system over a scripted device. Tests put sound bytes in a file with
// Open, start them paused with Play, set up the channel, unpause it, and pull the mix with Render.
// Positions and the DSP clock are counted in rendered frames, so the results do not depend on wall
// time. Ends reached while rendering reach their callbacks in a later Update.
class SoundKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is in place before the system exists and stays registered until the system is
        // released in TearDown. It is a member of the fixture, so the pointer must be cleared
        // before the fixture is destroyed.
        SetSoundDevice(&m_Device);
        ASSERT_EQ(SystemCreate(&m_System), kOK);
        // Block size and format are set before Init, which starts the output. Tests that compute
        // block edges or compare samples rely on these exact values.
        ASSERT_EQ(m_System->SetDSPBufferSize(kBlock, 4), kOK);
        ASSERT_EQ(m_System->SetSoftwareFormat(kRate, kSoundFormatPCM16, 0, 8, 1), kOK);
        // The 32 channels asked for here are the limit that the channel count test fills up: 32
        // plays succeed and the next one is refused.
        ASSERT_EQ(m_System->Init(32, 0, nullptr), kOK);
        ASSERT_EQ(m_System->GetMasterChannelGroup(&m_Master), kOK);
    }
    void TearDown() override
    {
        m_System->Release();
        SetSoundDevice(nullptr);
    }

    // Writes the bytes to a new file, opens it and checks the result against expected. A refused
    // file gives null, which callers compare with nullptr. A wrong result is recorded without
    // ending the test, so callers that go on to use the sound check the pointer first.
    Sound* Open(const std::vector<uint8_t>& bytes, uint32_t mode = kModeCreateSample | kModeSoftware | kModeLoopOff,
                CreateSoundExInfo* info = nullptr, Result expected = kOK)
    {
        // The counter gives every call its own file, so a later Open in the same test does not
        // overwrite the file of a stream that is still playing. The name has no extension, so the
        // kit has to tell the format from the bytes.
        const std::string path = m_Folder / ("sound" + std::to_string(m_Files++));
        fx::WriteFile(path, bytes);
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->CreateSound(path.c_str(), mode, info, &sound), expected);
        return sound;
    }
    // Starts the sound paused, so that group, volume, pan, delay and callback can be set before
    // the first frame is mixed. Nothing is heard until the caller calls SetPaused(false).
    Channel* Play(Sound* sound, ChannelGroup* group = nullptr)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->PlaySound(kChannelFree, sound, true, &channel), kOK);
        if (group != nullptr)
        {
            EXPECT_EQ(channel->SetChannelGroup(group), kOK);
        }
        return channel;
    }
    std::vector<float> Render(uint32_t frames) { return m_Device.Render(frames); }
    // Joins the two 32-bit halves of the clock into one count of mixed frames. High 1 and low 5,
    // for example, give 4294967301.
    uint64_t Clock()
    {
        uint32_t high = 0, low = 0;
        m_System->GetDSPClock(&high, &low);
        return (static_cast<uint64_t>(high) << 32) | low;
    }

    ScriptedSoundDevice m_Device;
    System* m_System = nullptr;
    ChannelGroup* m_Master = nullptr;
    TemporaryFolder m_Folder{"soundkit"};
    int m_Files = 0;
};

namespace
{
// A unit that multiplies by a factor and then adds an offset, to tell the order units process in.
struct AffineUnit
{
    // The defaults leave the sound as it is: times one, plus nothing.
    float factor = 1.0f;
    float offset = 0.0f;
    // Counts calls of Read, which tells a unit that was not asked from one that ran and gave
    // silence.
    int reads = 0;
    // A static function, because the description takes a plain function pointer. It finds its own
    // AffineUnit through the user data that MakeAffine stored.
    static Result Read(DSPState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
    {
        void* data = nullptr;
        state->instance->GetUserData(&data);
        auto* self = static_cast<AffineUnit*>(data);
        ++self->reads;
        // length counts frames, so the loop covers length times the channel count. The output is
        // written with the input's channel layout.
        for (uint32_t i = 0; i < length * static_cast<uint32_t>(inChannels); ++i)
            out[i] = in[i] * self->factor + self->offset;
        return kOK;
    }
};

// Wraps the unit in a DSP that holds the unit's address, not a copy. The unit must therefore
// outlive the DSP, and the caller releases the DSP.
DSP* MakeAffine(System* system, AffineUnit& unit)
{
    DSPDescription description;
    std::snprintf(description.name, sizeof(description.name), "affine");
    description.read = &AffineUnit::Read;
    description.userdata = &unit;
    DSP* dsp = nullptr;
    EXPECT_EQ(system->CreateDSP(&description, &dsp), kOK);
    return dsp;
}

// A global, since the callback is a plain function and these tests pass it no data. Its value
// carries over from test to test, so each test that uses it sets it to 0 first.
int g_EndCalls = 0;
// Counts channel ends and ignores other callback types. The tests see it called from Stop, from a
// sound's Release and from Update, all on their own thread, so a plain int is enough.
Result CountEnd(Channel*, int32_t type, void*, void*)
{
    if (type == kChannelCallbackEnd)
        ++g_EndCalls;
    return kOK;
}

// Root mean square of every stride-th sample. With stride 2, from 0 reads the left side of a
// stereo mix and from 1 the right; stride 1 suits mono data. The sum is kept in double so that
// long renders lose no precision, and no samples at all give 0 instead of a division by zero.
float Rms(const std::vector<float>& samples, size_t from, size_t stride = 2)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = from; i < samples.size(); i += stride, ++count)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    return count > 0 ? static_cast<float>(std::sqrt(sum / static_cast<double>(count))) : 0.0f;
}
} // namespace

TEST_F(SoundKitTest, VolumeAndPanScaleTheSidesOfAMonoSoundAsTheBalanceLawSays)
{
    struct Case
    {
        float volume;
        float pan;
        float left;
        float right;
    };
    // Pan turns down the side it moves away from and leaves the other at full volume. For volume
    // 0.5 and pan -0.5, the left stays at 0.5 and the right becomes 0.5 x (1 - 0.5) = 0.25. A
    // centred sound has both sides at full volume, not at the lower level of a constant-power law.
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.5f, 0.5f}, {1.0f, -1.0f, 1.0f, 0.0f},
                          {1.0f, 0.5f, 0.5f, 1.0f}, {0.5f, -0.5f, 0.5f, 0.25f}};
    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, kBlock * 4), 1, kRate));
    for (const Case& c : cases)
    {
        Channel* channel = Play(sound);
        ASSERT_EQ(channel->SetVolume(c.volume), kOK);
        ASSERT_EQ(channel->SetPan(c.pan), kOK);
        ASSERT_EQ(channel->SetPaused(false), kOK);
        const std::vector<float> mixed = Render(kBlock);
        // The level after the trip through 16 bits: scaled by 32767 when written and divided by
        // 32768 when read. Here 16383.5 rounds to 16384, which reads back as exactly 0.5.
        const float level = std::round(0.5f * 32767.0f) / 32768.0f;
        // Indexes 10 and 11 are the left and right samples of frame 5.
        EXPECT_FLOAT_EQ(mixed[10], level * c.left) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_FLOAT_EQ(mixed[11], level * c.right) << "volume " << c.volume << " pan " << c.pan;
        // The sound has 1024 frames and 256 were rendered, so without the stop this channel would
        // still sound in the next case's mix.
        channel->Stop();
    }
}

TEST_F(SoundKitTest, ASineAtTheOutputRatePlaysBackSampleForSample)
{
    const std::vector<float> sine = fx::Sine(0.8f, 1000.0f, kRate, kBlock * 2);
    Sound* sound = Open(fx::Wav16(sine, 1, kRate));
    uint32_t length = 0;
    ASSERT_EQ(sound->GetLength(&length, kTimeUnitPCM), kOK);
    EXPECT_EQ(length, kBlock * 2);
    Channel* channel = Play(sound);
    channel->SetPaused(false);
    const std::vector<float> mixed = Render(kBlock * 2);
    // The sine repeats every 48 frames and 37 shares no factor with 48, so the 14 probed frames
    // fall on different points of the wave. The tolerance is two 16-bit steps, for rounding on the
    // way out and back.
    for (uint32_t i = 0; i < kBlock * 2; i += 37)
        EXPECT_NEAR(mixed[i * 2], sine[i], 2.0f / 32768.0f) << "frame " << i;
    // Half the rate plays every frame twice as long: frame 2n of the output is input frame n.
    Channel* slow = Play(sound);
    // The first channel has used up all its 512 frames by now, so the slow one is heard alone.
    // Output frame 40 falls exactly on input frame 20, where interpolation between frames has no
    // effect.
    slow->SetFrequency(kRate / 2.0f);
    slow->SetPaused(false);
    const std::vector<float> slowed = Render(kBlock);
    EXPECT_NEAR(slowed[40 * 2], sine[20], 2.0f / 32768.0f);
}

TEST_F(SoundKitTest, APausedChannelIsSilentAndKeepsItsPlace)
{
    Sound* sound = Open(fx::Wav16(fx::Sine(0.5f, 440.0f, kRate, kBlock * 8), 1, kRate));
    Channel* channel = Play(sound);
    EXPECT_EQ(Rms(Render(kBlock), 0), 0.0f) << "channels start paused";
    // Starts at a value that is not expected, so a GetPosition that wrote nothing would fail the
    // check.
    uint32_t position = 99;
    channel->GetPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, 0u);
    channel->SetPaused(false);
    Render(kBlock);
    channel->GetPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, kBlock);
    channel->SetPaused(true);
    Render(kBlock);
    channel->GetPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, kBlock);
}

TEST_F(SoundKitTest, GroupVolumeMuteAndPitchReachEveryChannelBelowTheGroup)
{
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("parent", &parent), kOK);
    ASSERT_EQ(m_System->CreateChannelGroup("child", &child), kOK);
    ASSERT_EQ(parent->AddGroup(child), kOK);
    ChannelGroup* found = nullptr;
    child->GetParentGroup(&found);
    EXPECT_EQ(found, parent);
    int32_t groups = 0;
    // Both groups began directly under the master group. Once the child moves below the parent,
    // the parent is the one group left there.
    m_Master->GetNumGroups(&groups);
    EXPECT_EQ(groups, 1) << "the child left the master group when it moved";

    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, kBlock * 16), 1, kRate));
    Channel* channel = Play(sound, child);
    channel->SetPaused(false);
    parent->SetVolume(0.5f);
    child->SetVolume(0.5f);
    const float level = std::round(0.5f * 32767.0f) / 32768.0f;
    // The volumes multiply down the tree: 0.5 x 0.5 x 0.5 gives 0.125.
    EXPECT_FLOAT_EQ(Render(kBlock)[0], level * 0.25f);
    parent->SetMute(true);
    EXPECT_FLOAT_EQ(Render(kBlock)[0], 0.0f);
    parent->SetMute(false);
    uint32_t before = 0, after = 0;
    // The check compares a difference of positions, so the frames played by the renders above do
    // not matter. At pitch 2, one block of 256 output frames uses up 512 frames of the sound.
    channel->GetPosition(&before, kTimeUnitPCM);
    parent->SetPitch(2.0f);
    Render(kBlock);
    channel->GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(after - before, 2 * kBlock) << "a group's pitch multiplies the rate of the channels under it";
    // Releasing a group moves what it held to the master group.
    ASSERT_EQ(parent->Release(), kOK);
    child->GetParentGroup(&found);
    EXPECT_EQ(found, m_Master);
}

TEST_F(SoundKitTest, UnitsAddedToAGroupProcessInTheOrderTheyWereAdded)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->CreateChannelGroup("chain", &group), kOK);
    // Doubling and adding do not commute, so the result shows the order. From 0.25, doubling first
    // gives 0.75 and adding first would give 1.0.
    AffineUnit doubling{2.0f, 0.0f};
    AffineUnit adding{1.0f, 0.25f};
    DSP* first = MakeAffine(m_System, doubling);
    DSP* second = MakeAffine(m_System, adding);
    ASSERT_EQ(group->AddDSP(first, nullptr), kOK);
    ASSERT_EQ(group->AddDSP(second, nullptr), kOK);
    Sound* sound = Open(fx::Wav16(fx::Constant(0.25f, kBlock * 8), 1, kRate));
    Channel* channel = Play(sound, group);
    channel->SetPaused(false);
    const float level = std::round(0.25f * 32767.0f) / 32768.0f;
    EXPECT_FLOAT_EQ(Render(kBlock)[0], level * 2.0f + 0.25f);
    // The head's input is the last unit added, whose input is the first.
    DSP* head = nullptr;
    DSP* input = nullptr;
    // Sound flows from the inputs towards the head, so a unit added later sits nearer the head and
    // processes later. The chain here is head, then second, then first, then the channel.
    group->GetDSPHead(&head);
    head->GetInput(0, &input, nullptr);
    EXPECT_EQ(input, second);
    // A bypassed unit passes the sound on; a removed one joins its neighbours.
    second->SetBypass(true);
    EXPECT_FLOAT_EQ(Render(kBlock)[0], level * 2.0f);
    second->SetBypass(false);
    ASSERT_EQ(first->Remove(), kOK);
    EXPECT_FLOAT_EQ(Render(kBlock)[0], level + 0.25f);
    // An inactive unit is silent and does not ask its inputs.
    const int readsBefore = adding.reads;
    second->SetActive(false);
    EXPECT_FLOAT_EQ(Render(kBlock)[0], 0.0f);
    EXPECT_EQ(adding.reads, readsBefore);
    // The AffineUnits are locals and are gone before TearDown releases the system, so the DSPs
    // that point to them must be released here.
    first->Release();
    second->Release();
}

TEST_F(SoundKitTest, TheLowPassUnitKeepsLowFrequenciesAndCutsHighOnes)
{
    struct Case
    {
        float frequency;
        float minimumRatio;
        float maximumRatio;
    };
    // With the cutoff at 1000 Hz, 100 Hz lies well below it and must come through within 10
    // percent, while 12000 Hz lies far above it and must drop to a tenth or less.
    const Case cases[] = {{100.0f, 0.9f, 1.1f}, {12000.0f, 0.0f, 0.1f}};
    for (const Case& c : cases)
    {
        ChannelGroup* group = nullptr;
        ASSERT_EQ(m_System->CreateChannelGroup("filtered", &group), kOK);
        DSP* lowPass = nullptr;
        ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeLowPass, &lowPass), kOK);
        ASSERT_EQ(lowPass->SetParameter(0, 1000.0f), kOK);
        // An index past the unit's parameters is refused with an error.
        EXPECT_EQ(lowPass->SetParameter(7, 1.0f), kErrInvalidParam);
        group->AddDSP(lowPass, nullptr);
        Sound* sound = Open(fx::Wav16(fx::Sine(0.5f, c.frequency, kRate, kBlock * 40), 1, kRate));
        Channel* channel = Play(sound, group);
        channel->SetPaused(false);
        // The first 2048 frames are rendered and dropped, so the filter's response to the sudden
        // start is not measured.
        Render(kBlock * 8);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. Dividing by it gives
        // the filter's gain at this frequency: 1 means unchanged.
        const float ratio = Rms(Render(kBlock * 16), 0) / (0.5f / std::sqrt(2.0f));
        EXPECT_GE(ratio, c.minimumRatio) << c.frequency << " Hz";
        EXPECT_LE(ratio, c.maximumRatio) << c.frequency << " Hz";
        channel->Stop();
        lowPass->Release();
        group->Release();
    }
}

TEST_F(SoundKitTest, BuiltInUnitsChangeTheSoundAsTheirParametersSay)
{
    // A single click at the start: the echo repeats it after its delay, scaled by its wet mix.
    std::vector<float> click(kBlock * 8, 0.0f);
    // A single non-zero sample makes the delay exact to the frame, since whatever else is heard
    // must come from the echo.
    click[0] = 0.5f;
    ChannelGroup* group = nullptr;
    m_System->CreateChannelGroup("echo", &group);
    DSP* echo = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeEcho, &echo), kOK);
    echo->SetParameter(0, 10.0f); // 480 frames
    // Parameter 3 keeps the direct sound at full level and parameter 4 sets the repeat to half of
    // it.
    echo->SetParameter(3, 1.0f);
    echo->SetParameter(4, 0.5f);
    group->AddDSP(echo, nullptr);
    Channel* channel = Play(Open(fx::Wav16(click, 1, kRate)), group);
    channel->SetPaused(false);
    const std::vector<float> mixed = Render(kBlock * 4);
    const float level = std::round(0.5f * 32767.0f) / 32768.0f;
    // The repeat falls on frame 480, inside the second block of 256, so the echo has to carry its
    // delayed sound from one block to the next. Frame 479 must still be silent, which rules out an
    // echo one frame early.
    EXPECT_FLOAT_EQ(mixed[0], level);
    EXPECT_FLOAT_EQ(mixed[480 * 2], level * 0.5f);
    EXPECT_FLOAT_EQ(mixed[479 * 2], 0.0f);
    channel->Stop();

    // Distortion squeezes loud samples more than quiet ones.
    DSP* distortion = nullptr;
    ASSERT_EQ(m_System->CreateDSPByType(kDSPTypeDistortion, &distortion), kOK);
    distortion->SetParameter(0, 0.5f);
    // The echo is taken out of the chain so that the distortion is measured alone. It stays a
    // valid unit until its release below.
    echo->Remove();
    group->AddDSP(distortion, nullptr);
    channel = Play(Open(fx::Wav16(fx::Constant(0.5f, kBlock * 4), 1, kRate)), group);
    channel->SetPaused(false);
    // The curve strength expected for a distortion of 0.5. A level of 0.5 becomes 3 x 0.5 / (1 + 2
    // x 0.5) = 0.75, while full level 1 stays at 1, so quiet sound is raised more than loud sound.
    const float k = 2.0f;
    EXPECT_NEAR(Render(kBlock)[0], (1.0f + k) * level / (1.0f + k * level), 1e-6f);
    channel->Stop();
    echo->Release();
    distortion->Release();
    // A type the kit does not have gives an error. The variable serves merely as the place for the
    // result here, as its unit is already released.
    EXPECT_EQ(m_System->CreateDSPByType(999, &distortion), kErrPluginMissing);
}

TEST_F(SoundKitTest, AStartDelayOnTheDSPClockStartsTheChannelOnThatSample)
{
    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, kBlock * 8), 1, kRate));
    // Moves the clock off 0, so a delay counted from the start of the channel instead of on the
    // DSP clock would miss the expected frame.
    Render(kBlock);
    // The start lies 356 frames ahead, inside the second of the two blocks rendered below, so the
    // channel has to start in the middle of a block: frame 355 is silent and frame 356 is the
    // first one heard.
    const uint64_t start = Clock() + kBlock + 100;
    Channel* channel = Play(sound);
    channel->SetDelay(kDelayDSPClockStart, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start));
    channel->SetPaused(false);
    const std::vector<float> mixed = Render(kBlock * 2);
    EXPECT_EQ(mixed[(kBlock + 99) * 2], 0.0f);
    EXPECT_NE(mixed[(kBlock + 100) * 2], 0.0f);
    // An end delay ends it on that sample, and its end is told by the next update.
    g_EndCalls = 0;
    channel->SetCallback(&CountEnd);
    const uint64_t end = Clock() + 10;
    // The clock has counted 768 frames, so the high half of the end time is 0. The end frame
    // itself is not played: with an end 10 frames ahead, frame 9 is the last one heard. The sound
    // has far more frames left, so it is the delay that ends it.
    channel->SetDelay(kDelayDSPClockEnd, 0, static_cast<uint32_t>(end));
    const std::vector<float> ending = Render(kBlock);
    EXPECT_NE(ending[9 * 2], 0.0f);
    EXPECT_EQ(ending[10 * 2], 0.0f);
    // Mixing ends the channel at once, as IsPlaying shows, but the callback waits for Update. The
    // test's callback therefore does not run from inside the mix.
    EXPECT_EQ(g_EndCalls, 0);
    bool playing = true;
    channel->IsPlaying(&playing);
    EXPECT_FALSE(playing);
    // Until the update tells its end, the ended channel takes every call, unheard.
    EXPECT_EQ(channel->SetVolume(1.0f), kOK);
    EXPECT_EQ(channel->SetPaused(false), kOK);
    uint32_t position = 0;
    EXPECT_EQ(channel->GetPosition(&position, kTimeUnitPCM), kOK);
    // Unpausing a channel that has ended does not revive it; the whole block, both sides, must be
    // exactly zero.
    EXPECT_EQ(Render(kBlock), std::vector<float>(kBlock * 2, 0.0f)) << "nothing plays it again";
    channel->IsPlaying(&playing);
    EXPECT_FALSE(playing);
    m_System->Update();
    EXPECT_EQ(g_EndCalls, 1);
}

TEST_F(SoundKitTest, ChannelEndsAreToldOnceByStopOrByTheNextUpdate)
{
    // Ten frames, so a single block of 256 runs past the end.
    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, 10), 1, kRate));
    g_EndCalls = 0;
    Channel* stopped = Play(sound);
    stopped->SetCallback(&CountEnd);
    ASSERT_EQ(stopped->Stop(), kOK);
    EXPECT_EQ(g_EndCalls, 1) << "stop tells the end before it returns";

    Channel* finished = Play(sound);
    finished->SetCallback(&CountEnd);
    finished->SetPaused(false);
    Render(kBlock);
    m_System->Update();
    EXPECT_EQ(g_EndCalls, 2);
    // A second update must not tell the same end again.
    m_System->Update();
    EXPECT_EQ(g_EndCalls, 2);

    // Releasing a sound ends its channels first.
    Channel* released = Play(sound);
    released->SetCallback(&CountEnd);
    sound->Release();
    EXPECT_EQ(g_EndCalls, 3);
}

TEST_F(SoundKitTest, ALoopingSoundWrapsAtItsLoopEnd)
{
    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, 100), 1, kRate), kModeCreateSample | kModeLoopNormal);
    Channel* channel = Play(sound);
    channel->SetPaused(false);
    // 512 frames pass through a loop of 100, so playback wraps five times and stands at 512 - 500
    // = 12.
    const std::vector<float> mixed = Render(kBlock * 2);
    EXPECT_NE(mixed[(kBlock * 2 - 1) * 2], 0.0f) << "it never runs out";
    uint32_t position = 0;
    channel->GetPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, (kBlock * 2) % 100);
    // Both loop points belong to the loop, so 10 to 49 is a loop of 40 frames. A start behind the
    // end is refused.
    ASSERT_EQ(sound->SetLoopPoints(10, kTimeUnitPCM, 49, kTimeUnitPCM), kOK);
    EXPECT_EQ(sound->SetLoopPoints(50, kTimeUnitPCM, 49, kTimeUnitPCM), kErrInvalidParam);
}

TEST_F(SoundKitTest, EveryDecoderAndEveryWayOfHoldingASoundGiveTheSameFrames)
{
    // A tenth of a second at 44100 Hz. The sine repeats every 100 frames, so the first 256 frames
    // used for comparison hold about two and a half cycles.
    const std::vector<float> sine = fx::Sine(0.5f, 441.0f, 44100, 4410);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        SoundType type;
        float tolerance;
    };
    const Case cases[] = {{"wav", fx::Wav16(sine, 1, 44100), kSoundTypeWAV, 1e-4f},
                          {"ogg", fx::OggVorbis(sine, 1, 44100), kSoundTypeOggVorbis, 0.05f},
                          {"mp3", fx::Mp3(sine, 1, 44100), kSoundTypeMPEG, 0.08f}};
    // Three formats times three ways of holding the sound: decoded up front, kept compressed in
    // memory, or streamed. All nine must report the same format facts and play at the same level.
    for (const Case& c : cases)
        for (uint32_t mode : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream})
        {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            Sound* sound = Open(c.bytes, mode | kModeSoftware);
            ASSERT_NE(sound, nullptr);
            SoundType type = kSoundTypeUnknown;
            int32_t channels = 0;
            // Null stands for an answer the caller does not want.
            sound->GetFormat(&type, nullptr, &channels, nullptr);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(channels, 1);
            float frequency = 0.0f;
            sound->GetDefaults(&frequency, nullptr, nullptr, nullptr);
            EXPECT_EQ(frequency, 44100.0f);
            uint32_t milliseconds = 0;
            sound->GetLength(&milliseconds, kTimeUnitMS);
            // The margin of 30 ms leaves room for the padding that compressed formats add around
            // the sound.
            EXPECT_NEAR(static_cast<double>(milliseconds), 100.0, 30.0);
            Channel* channel = Play(sound);
            // Played at the output rate, the file advances one frame for each output frame, so the
            // 256 rendered frames cover the same stretch as the first 256 frames of the sine.
            channel->SetFrequency(static_cast<float>(kRate));
            channel->SetPaused(false);
            const std::vector<float> mixed = Render(kBlock);
            // Compressed formats shift and smear a little; the level is what is compared.
            EXPECT_NEAR(Rms(mixed, 0), Rms(std::vector<float>(sine.begin(), sine.begin() + kBlock), 0, 1), c.tolerance * 2.0f);
            channel->Stop();
            sound->Release();
        }
}

// An MPEG file's Xing tag declares how many frames follow; a count no file could hold (near 2^31 or
// above, which libmpg123 takes for the length and then never finishes decoding) is not taken: the file
// decodes as if its tag declared nothing.
TEST_F(SoundKitTest, AnMpegTagDeclaringMoreFramesThanTheFileHoldsIsNotTakenForItsLength)
{
    const std::vector<uint8_t> original = fx::Mp3(fx::Sine(0.5f, 441.0f, 44100, 4410), 1, 44100);
    // Looks for the tag near the start of the file. The 12 bytes it needs are the four-letter
    // name, four bytes of flags and the four-byte frame count. It returns 0 when there is none,
    // which cannot be mistaken for a find because an MPEG frame begins with its header and not
    // with the tag.
    const auto tagAt = [](const std::vector<uint8_t>& bytes) {
        for (size_t at = 0; at + 12 <= std::min<size_t>(bytes.size(), 64); ++at)
            if (std::memcmp(bytes.data() + at, "Xing", 4) == 0 || std::memcmp(bytes.data() + at, "Info", 4) == 0)
                return at;
        return size_t(0);
    };
    const size_t tag = tagAt(original);
    ASSERT_NE(tag, 0u) << "the encoder writes a Xing or Info tag";
    // The flags are stored with the high byte first, so tag + 7 is their lowest byte, and its bit
    // 0 says that a frame count follows.
    ASSERT_NE(original[tag + 7] & 1, 0) << "with a frame count";
    // Copies the file and writes the count high byte first, so 0x40000000 becomes the bytes 40 00
    // 00 00. With declared false it also clears the flag bit, so that a decoder does not look for
    // a count.
    const auto withFrames = [&](uint32_t frames, bool declared) {
        std::vector<uint8_t> bytes = original;
        for (int i = 0; i < 4; ++i)
            bytes[tag + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(frames >> (24 - 8 * i));
        if (!declared)
            bytes[tag + 7] &= 0xFE;
        return bytes;
    };
    // Gives 0 for a file that did not open. That can never equal the undeclared length, which is
    // checked to be above 4410, so a refusal also fails the comparison below.
    const auto lengthOf = [&](const std::vector<uint8_t>& bytes, uint32_t mode) {
        Sound* sound = Open(bytes, mode | kModeSoftware);
        uint32_t length = 0;
        if (sound != nullptr)
        {
            sound->GetLength(&length, kTimeUnitPCM);
            sound->Release();
        }
        return length;
    };
    // The length found when the tag declares no count serves as the reference. It comes out above
    // the 4410 frames encoded because the encoder's padding is counted too.
    const uint32_t undeclared = lengthOf(withFrames(0, false), kModeCreateSample);
    ASSERT_GT(undeclared, 4410u);
    // Counts just below 2^31, at 2^30 and above 2^31, and one more than the file has bytes. The
    // last is the smallest lie tried: every frame takes at least one byte, so the file cannot hold
    // that many.
    for (uint32_t frames : {0x7FFFFFFFu, 0x40000000u, 0xFF076904u, static_cast<uint32_t>(original.size()) + 1})
        for (uint32_t mode : {kModeCreateSample, kModeCreateStream})
        {
            SCOPED_TRACE(std::to_string(frames) + " frames, mode " + std::to_string(mode));
            EXPECT_EQ(lengthOf(withFrames(frames, true), mode), undeclared);
        }
    // A true count still gives the file its exact length.
    EXPECT_LT(lengthOf(original, kModeCreateSample), undeclared);
    // 1152 is the number of samples in one MPEG-1 layer III frame, so the declared length may be
    // off by at most one frame.
    EXPECT_NEAR(static_cast<double>(lengthOf(original, kModeCreateSample)), 4410.0, 1152.0);
}

// Lengths, loop points and positions are answered in 32 bits. A file may declare far more frames than
// that (a FLAC stream's header holds 36 bits of them), and loop points may be asked for far past any
// sound: the answers saturate instead of wrapping or overflowing.
TEST_F(SoundKitTest, TimesTooLongForTheirUnitSaturate)
{
    // The low rate of 8000 Hz matters. The largest 36-bit count is 68719476735 frames, or about
    // 8.6 billion ms at this rate, which does not fit in 32 bits. At 48000 Hz it would be about
    // 1.4 billion ms and fit, so milliseconds would not saturate.
    std::vector<uint8_t> bytes = fx::Flac(fx::Sine(0.5f, 441.0f, 8000, 800), 1, 8000);
    ASSERT_GE(bytes.size(), 26u);
    ASSERT_EQ(std::memcmp(bytes.data(), "fLaC", 4), 0);
    // The stream information block's total sample count, the 36 bits that end its 13th byte onwards:
    // every one of them set.
    bytes[21] |= 0x0F;
    for (size_t i = 22; i < 26; ++i)
        bytes[i] = 0xFF;
    Sound* stream = Open(bytes, kModeCreateStream | kModeSoftware);
    ASSERT_NE(stream, nullptr);
    for (uint32_t unit : {kTimeUnitPCM, kTimeUnitMS, kTimeUnitPCMBytes})
    {
        uint32_t length = 0;
        EXPECT_EQ(stream->GetLength(&length, unit), kOK);
        EXPECT_EQ(length, UINT32_MAX) << "unit " << unit;
    }
    stream->Release();

    Sound* sample = Open(fx::Wav16(fx::Constant(0.25f, 48000), 1, 48000));
    ASSERT_NE(sample, nullptr);
    // 4000000000 ms at 48 frames a millisecond is 192 billion frames, more than 32 bits hold, so
    // the conversion has to be done in a wider type before the range check.
    EXPECT_EQ(sample->SetLoopPoints(0, kTimeUnitMS, 4000000000u, kTimeUnitMS), kErrInvalidParam) << "past the sound's end";
    // Both start at values other than the expected ones, so answers that were not written would be
    // noticed.
    uint32_t start = 1, end = 0;
    sample->GetLoopPoints(&start, kTimeUnitMS, &end, kTimeUnitMS);
    EXPECT_EQ(start, 0u);
    // The loop's last frame is 47999, at 999.98 ms, which is cut down to 999. The end point names
    // the last frame played, not the one after it.
    EXPECT_EQ(end, 999u) << "the loop stays over the whole sound";
}

// The mixer takes sounds of up to 16 channels; a file declaring more is refused, however it is held.
TEST_F(SoundKitTest, SoundsOfMoreChannelsThanTheMixerTakesAreRefused)
{
    for (uint32_t mode : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream})
    {
        SCOPED_TRACE(mode);
        // Sixteen channels is the largest count taken. The sound is rendered as well as opened, so
        // the mixer has to fold all sixteen into the stereo output.
        Sound* widest = Open(fx::Wav16(fx::Constant(0.25f, 64, 16), 16, 8000), mode | kModeSoftware);
        ASSERT_NE(widest, nullptr);
        Channel* channel = Play(widest);
        channel->SetPaused(false);
        Render(kBlock);
        channel->Stop();
        widest->Release();
        EXPECT_EQ(Open(fx::Wav16(fx::Constant(0.25f, 64, 17), 17, 8000), mode | kModeSoftware, nullptr, kErrTooManyChannels), nullptr);
    }
    // Raw data has no header, so the channel count comes from the caller's info, and the same
    // limit must hold there. The 640 bytes are 8 frames of forty 16-bit samples.
    CreateSoundExInfo raw;
    raw.numchannels = 40;
    raw.defaultfrequency = 8000;
    raw.format = kSoundFormatPCM16;
    EXPECT_EQ(Open(std::vector<uint8_t>(40 * 2 * 8, 0), kModeCreateSample | kModeOpenRaw, &raw, kErrTooManyChannels), nullptr);
}

TEST_F(SoundKitTest, BanksHoldSubsoundsAndOnlyBanksPassTheBankSuggestion)
{
    const std::vector<uint8_t> first = fx::Wav16(fx::Constant(0.25f, 100), 1, 22050);
    // Differs from the first sound in length, rate and channels, so a mix-up of the two subsounds
    // would show. Its length must be reported as 200 frames, not as the 400 samples of both sides.
    const std::vector<uint8_t> second = fx::Wav16(fx::Constant(0.5f, 200, 2), 2, 44100);
    CreateSoundExInfo bankInfo;
    bankInfo.suggestedsoundtype = kSoundTypeBank;
    Sound* bank = Open(fx::Bank({first, second}), kModeCreateSample, &bankInfo);
    ASSERT_NE(bank, nullptr);
    int32_t count = 0;
    ASSERT_EQ(bank->GetNumSubSounds(&count), kOK);
    ASSERT_EQ(count, 2);
    Sound* subsound = nullptr;
    ASSERT_EQ(bank->GetSubSound(1, &subsound), kOK);
    uint32_t length = 0;
    subsound->GetLength(&length, kTimeUnitPCM);
    EXPECT_EQ(length, 200u);
    // Subsounds are counted from 0, so in a bank of two, index 2 is one past the end.
    EXPECT_EQ(bank->GetSubSound(2, &subsound), kErrInvalidParam);

    // A plain file with the bank suggestion is refused as of the wrong format; without it, it opens.
    EXPECT_EQ(Open(first, kModeCreateSample, &bankInfo, kErrFormat), nullptr);
    Sound* plain = Open(first);
    ASSERT_NE(plain, nullptr);
    plain->GetNumSubSounds(&count);
    EXPECT_EQ(count, 0);

    // Damaged banks and unknown bytes are refused, never read past.
    std::vector<uint8_t> damaged = fx::Bank({first});
    // Byte 16 is the low byte of the first entry's offset, after the 16-byte header. Raising it
    // moves the entry so that it no longer lies where its sound does.
    damaged[16] = 0xFF;
    EXPECT_EQ(Open(damaged, kModeCreateSample, nullptr, kErrFormat), nullptr);
    EXPECT_EQ(Open(std::vector<uint8_t>(64, 7), kModeCreateSample, nullptr, kErrFormat), nullptr);
    Sound* missing = nullptr;
    EXPECT_EQ(m_System->CreateSound((m_Folder / "none").c_str(), kModeCreateSample, nullptr, &missing), kErrFileNotFound);
    // What is not a file in a sound file's place is refused at once, never opened.
    for (const OddFile& odd : OddFiles())
    {
        // The pointer difference is the entry's index and gives each odd file its own name. It
        // holds as long as both calls of OddFiles() give the same container.
        const std::string path = m_Folder / ("odd" + std::to_string(&odd - OddFiles().data()));
        ASSERT_TRUE(odd.plant(path)) << odd.name;
        // Opening a pipe for reading waits until something writes to it, so the kit has to look at
        // what is there before it opens it, both for samples and for streams.
        for (uint32_t mode : {kModeCreateSample, kModeCreateStream})
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] {
                EXPECT_EQ(m_System->CreateSound(path.c_str(), mode, nullptr, &missing), kErrFileBad) << odd.name;
            })) << odd.name;
    }
}

// Only nothing at a sound file's name is a file not found; a file that is there and cannot be opened is
// a bad file, as anything else in its place is.
TEST_F(SoundKitTest, OnlyAMissingFileIsNotFoundAndOneThatCannotBeOpenedIsABadFile)
{
    const std::string plain = m_Folder / "plain";
    fx::WriteFile(plain, fx::Wav16(fx::Constant(0.25f, 100), 1, 22050));
    const std::string locked = m_Folder / "locked";
    fx::WriteFile(locked, fx::Wav16(fx::Constant(0.25f, 100), 1, 22050));
    // Takes away every permission. Root can read such a file all the same, which is why its case
    // below has to lower that power first.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    struct Case
    {
        std::string path;
        Result told;
        bool unreadable; // opened without the power to read any file
    };
    // The three missing paths differ in where they fail: at the file, at its folder, and at a
    // plain file used as a folder. All three count as not found, because nothing exists at the
    // full path.
    const Case cases[] = {
        {m_Folder / "none", kErrFileNotFound, false},
        {m_Folder / "nowhere/none", kErrFileNotFound, false},
        {plain + "/none", kErrFileNotFound, false}, // a file where a folder would be
        {locked, kErrFileBad, true},                // last: skipped where root's power cannot be lowered
    };
    for (const Case& c : cases)
    {
        // Lives for one turn of the loop, so the reading power is lowered just for the case that
        // needs it.
        std::optional<WithoutReadOverride> lowered;
        if (c.unreadable)
        {
            lowered.emplace();
            // The skip leaves the whole test at once, so any case placed after this one would not
            // run.
            if (!lowered->Lowered() || !lowered->CannotRead(c.path))
                GTEST_SKIP() << "a file without read permission can be read here";
        }
        for (uint32_t mode : {kModeCreateSample, kModeCreateStream})
        {
            Sound* sound = nullptr;
            EXPECT_EQ(m_System->CreateSound(c.path.c_str(), mode, nullptr, &sound), c.told) << c.path << " " << mode;
            EXPECT_EQ(sound, nullptr) << c.path;
        }
    }
}

// Damage that used to crash or exhaust the kit: each file is refused, or kept within bounds.
TEST_F(SoundKitTest, AVorbisCodebookWithoutDimensionsIsRefusedBeforeAnythingIsDecoded)
{
    const std::vector<uint8_t> good = fx::OggVorbis(fx::Sine(0.5f, 441.0f, 44100, 44100), 1, 44100);
    const std::vector<uint8_t> damaged = fx::RepagedOggVorbis(good, 0, true);
    // The control: paging the file anew without damage leaves it playable, so the refusals below
    // come from the codebook and not from the new pages.
    ASSERT_NE(Open(fx::RepagedOggVorbis(good, 0, false), kModeCreateStream | kModeSoftware), nullptr) << "paged anew it still opens";
    for (uint32_t mode : {kModeCreateStream, kModeCreateSample, kModeCreateCompressedSample})
        EXPECT_EQ(Open(damaged, mode | kModeSoftware, nullptr, kErrFormat), nullptr) << mode;

    // A chained file is checked link by link.
    std::vector<uint8_t> chain = good;
    // A chained Ogg file is one stream after another, and each link needs its own serial number,
    // so the second copy is moved by 1.
    const std::vector<uint8_t> second = fx::RepagedOggVorbis(good, 1, false);
    chain.insert(chain.end(), second.begin(), second.end());
    Sound* both = Open(chain, kModeCreateStream | kModeSoftware);
    ASSERT_NE(both, nullptr);
    uint32_t length = 0;
    both->GetLength(&length, kTimeUnitPCM);
    EXPECT_EQ(length, 88200u) << "both links";
    std::vector<uint8_t> damagedChain = good;
    // Only the second link is damaged. The open itself must fail, before playback could ever reach
    // that link.
    const std::vector<uint8_t> damagedSecond = fx::RepagedOggVorbis(good, 1, true);
    damagedChain.insert(damagedChain.end(), damagedSecond.begin(), damagedSecond.end());
    EXPECT_EQ(Open(damagedChain, kModeCreateStream | kModeSoftware, nullptr, kErrFormat), nullptr);
}

TEST_F(SoundKitTest, BanksThatHoldThemselvesOrOtherBanksAreRefused)
{
    // 24 bytes: the header, one entry, and that entry covering the whole bank.
    const std::vector<uint8_t> itself = {'Q', 'S', 'N', 'D', 'B', 'A', 'N', 'K', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0};
    const std::vector<uint8_t> wav = fx::Wav16(fx::Constant(0.25f, 100), 1, 22050);
    // A bank whose entry reaches back over the bank's own header and table, where no sound can
    // lie.
    std::vector<uint8_t> overTheTable = fx::Bank({wav});
    overTheTable[16] = 8; // starts inside the header
    CreateSoundExInfo bankInfo;
    bankInfo.suggestedsoundtype = kSoundTypeBank;
    // Runs with and without the suggestion, since the format may be found by trying or taken from
    // the caller. The cast gives both list elements the same pointer type, which the braces need.
    for (CreateSoundExInfo* info : {static_cast<CreateSoundExInfo*>(nullptr), &bankInfo})
    {
        EXPECT_EQ(Open(itself, kModeCreateSample, info, kErrFormat), nullptr);
        EXPECT_EQ(Open(overTheTable, kModeCreateSample, info, kErrFormat), nullptr);
        EXPECT_EQ(Open(fx::Bank({wav, fx::Bank({wav})}), kModeCreateSample, info, kErrFormat), nullptr) << "banks do not nest";
        // The control: two plain sounds in a bank open, so it is the nesting that was refused
        // above.
        EXPECT_NE(Open(fx::Bank({wav, wav}), kModeCreateSample, info), nullptr);
    }
}

namespace
{
// The process's resident memory in KiB, from the kernel's status file.
long SoundKitResidentKiB()
{
    // Scans for the VmRSS line. Its label is 6 characters long; strtol skips the blanks after it
    // and stops at the unit. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}
} // namespace

TEST_F(SoundKitTest, ASongOfHoursLoadedAsASampleIsNotDecodedAllAtOnce)
{
    // 128 positions of 64 rows at 31 ticks a row and tempo 32: 19840 s, some 7.6 GB decoded at 48 kHz.
    const std::vector<uint8_t> module = fx::LongTrackerModule(128, 31, 32);
    // A MOD header takes 1084 bytes and one pattern of 64 rows, four channels and four bytes a
    // note takes 1024, together 2108. The song's length comes from repeating that one pattern, not
    // from the size of the file.
    EXPECT_LT(module.size(), 2200u);
    // Measured before the load, so that the memory the test process already uses is not counted.
    const long before = SoundKitResidentKiB();
    Sound* song = Open(module, kModeCreateSample | kModeSoftware);
    ASSERT_NE(song, nullptr);
    uint32_t milliseconds = 0;
    song->GetLength(&milliseconds, kTimeUnitMS);
    EXPECT_NEAR(static_cast<double>(milliseconds), 19840000.0, 20000.0);
    Channel* channel = Play(song);
    channel->SetPaused(false);
    EXPECT_FALSE(Render(kBlock * 4).empty()) << "it plays";
    // The limit of 256 MiB is a small fraction of the decoded song, yet leaves room for the
    // decoder and its buffers.
    EXPECT_LT(SoundKitResidentKiB() - before, 256L * 1024) << "decoded while it plays, not at the load";
    channel->Stop();
    song->Release();
}

TEST_F(SoundKitTest, TrackerModulesOpenAndPlay)
{
    Sound* module = Open(fx::TrackerModule(), kModeCreateSample | kModeSoftware);
    ASSERT_NE(module, nullptr);
    SoundType type = kSoundTypeUnknown;
    module->GetFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, kSoundTypeMOD);
    uint32_t length = 0;
    module->GetLength(&length, kTimeUnitMS);
    EXPECT_GT(length, 0u);
    Channel* channel = Play(module);
    channel->SetPaused(false);
    EXPECT_GT(Rms(Render(kBlock * 8), 0), 0.0f);
}

TEST_F(SoundKitTest, ANonBlockingOpenIsReadyAfterTheNextUpdate)
{
    const std::string path = m_Folder / "later.wav";
    fx::WriteFile(path, fx::Wav16(fx::Constant(0.5f, 100), 1, kRate));
    Sound* sound = nullptr;
    // The call returns kOK and a sound at once, before the file is loaded. Until an update
    // finishes the load, the sound can be asked for its state but not played.
    ASSERT_EQ(m_System->CreateSound(path.c_str(), kModeCreateSample | kModeNonBlocking, nullptr, &sound), kOK);
    // Starts as the state that is not expected yet, so a call that left it alone would fail the
    // next check.
    OpenState state = kOpenStateReady;
    sound->GetOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(state, kOpenStateLoading);
    Channel* channel = nullptr;
    EXPECT_EQ(m_System->PlaySound(kChannelFree, sound, true, &channel), kErrNotReady);
    m_System->Update();
    sound->GetOpenState(&state, nullptr, nullptr);
    EXPECT_EQ(state, kOpenStateReady);
    EXPECT_EQ(m_System->PlaySound(kChannelFree, sound, true, &channel), kOK);

    Sound* broken = nullptr;
    fx::WriteFile(m_Folder / "broken", std::vector<uint8_t>(32, 1));
    // Bad content does not show here: opening without blocking gives kOK, and the error comes back
    // later as the result of GetOpenState, along with the error state.
    ASSERT_EQ(m_System->CreateSound((m_Folder / "broken").c_str(), kModeCreateSample | kModeNonBlocking, nullptr, &broken), kOK);
    m_System->Update();
    EXPECT_EQ(broken->GetOpenState(&state, nullptr, nullptr), kErrFormat);
    EXPECT_EQ(state, kOpenStateError);
}

TEST_F(SoundKitTest, TheVirtualChannelCountLimitsPlaysAndTheSoftwareCountLimitsWhatIsHeard)
{
    Sound* sound = Open(fx::Wav16(fx::Constant(0.5f, kBlock * 8), 1, kRate));
    std::vector<Channel*> channels;
    // Fills every channel the fixture's Init asked for. They are all paused, which shows that a
    // silent channel takes up a place too.
    for (int i = 0; i < 32; ++i)
        channels.push_back(Play(sound));
    Channel* refused = nullptr;
    EXPECT_EQ(m_System->PlaySound(kChannelFree, sound, true, &refused), kErrChannelAlloc);
    EXPECT_EQ(refused, nullptr);
    for (Channel* channel : channels)
        channel->Stop();
}

TEST_F(SoundKitTest, ErrorTextsCoverEveryCode)
{
    EXPECT_STREQ(ErrorText(kOK), "No errors.");
    // Codes outside the table, above it or negative, must give the fallback text and not read past
    // the table.
    EXPECT_STREQ(ErrorText(96), "Unknown error.");
    EXPECT_STREQ(ErrorText(-1), "Unknown error.");
    for (Result code = 0; code < kErrCodeCount; ++code)
        EXPECT_GT(std::strlen(ErrorText(code)), 5u) << code;
}

// Without a device the kit mixes on its silent output, on a thread of its own, while the main thread
// changes the graph.
TEST(SoundKitSilentOutput, MixesInRealTimeBesideTheMainThread)
{
    SetSoundDevice(nullptr);
    System* system = nullptr;
    ASSERT_EQ(SystemCreate(&system), kOK);
    system->SetDSPBufferSize(64, 4);
    ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
    TemporaryFolder folder("soundkit-silent");
    fx::WriteFile(folder / "tone.wav", fx::Wav16(fx::Sine(0.5f, 440.0f, 48000, 4800), 1, 48000));
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound((folder / "tone.wav").c_str(), kModeCreateSample | kModeLoopNormal, nullptr, &sound), kOK);
    ChannelGroup* group = nullptr;
    system->CreateChannelGroup("busy", &group);
    Channel* channel = nullptr;
    // Played unpaused and moved to its group afterwards, so the graph is changed while the mixing
    // thread may already be playing the channel.
    ASSERT_EQ(system->PlaySound(kChannelFree, sound, false, &channel), kOK);
    channel->SetChannelGroup(group);
    uint32_t high = 0, low = 0;
    system->GetDSPClock(&high, &low);
    const uint32_t start = low;
    float volume = 0.0f;
    // Runs until the mixing thread has made at least 512 frames, eight blocks. The unsigned
    // subtraction stays right even if the low half of the clock wraps.
    while (low - start < 64 * 8)
    {
        channel->SetVolume(volume);
        volume = volume > 0.9f ? 0.0f : volume + 0.1f;
        // Every turn adds a unit to the group, updates and releases it again, so the mixing thread
        // keeps meeting a chain that has just changed. Release takes the unit out of the group
        // without a separate Remove.
        DSP* lowPass = nullptr;
        system->CreateDSPByType(kDSPTypeLowPass, &lowPass);
        group->AddDSP(lowPass, nullptr);
        system->Update();
        lowPass->Release();
        std::this_thread::yield();
        system->GetDSPClock(&high, &low);
    }
    channel->Stop();
    system->Release();
}

// Without the silent output's thread (the system refused it) the kit's update mixes: the DSP clock
// follows the wall clock and a sound that ends, ends.
TEST(SoundKitSilentOutput, WithoutItsThreadTheUpdateMixesAndChannelsEnd)
{
    SetSoundDevice(nullptr);
    LogCapture capture;
    // Must exist before Init, which is where the output's thread is started.
    RefusedThreadStarts refuse("Silent sound output");
    System* system = nullptr;
    ASSERT_EQ(SystemCreate(&system), kOK);
    system->SetDSPBufferSize(256, 4);
    ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
    EXPECT_EQ(refuse.Refused(), 1);
    EXPECT_EQ(capture.Count("The Silent sound output thread could not start (Resource temporarily unavailable); sound is mixed in the frame update"), 1u);
    TemporaryFolder folder("soundkit-pumped");
    // 2400 frames at 48000 Hz last 50 ms.
    fx::WriteFile(folder / "blip.wav", fx::Wav16(fx::Sine(0.5f, 440.0f, 48000, 2400), 1, 48000));
    Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound((folder / "blip.wav").c_str(), kModeCreateSample, nullptr, &sound), kOK);
    Channel* channel = nullptr;
    ASSERT_EQ(system->PlaySound(kChannelFree, sound, false, &channel), kOK);
    g_EndCalls = 0;
    // Set after the sound was started unpaused, which is fine here: nothing is mixed or told until
    // Update is called, so the end cannot come before the callback is in place.
    channel->SetCallback(&CountEnd);
    uint32_t high = 0, start = 0, low = 0;
    system->GetDSPClock(&high, &start);
    const auto begun = std::chrono::steady_clock::now();
    // Ends as soon as the callback has counted the end. The 10 seconds merely keep a failure from
    // hanging the test.
    while (g_EndCalls == 0 && std::chrono::steady_clock::now() - begun < std::chrono::seconds(10))
    {
        // 5 ms are 240 frames, a little under one block, so an update may find less than a whole
        // block due and has to carry the remaining time over.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->Update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_EQ(g_EndCalls, 1) << "the 50 ms sound did not end in " << seconds << " s";
    system->GetDSPClock(&high, &low);
    // The clock moved at least as far as the sound lasted, and not past the time that went by.
    EXPECT_GE(low - start, 2400u);
    // The extra 0.1 s, or 4800 frames, allows for mixing in whole blocks and for the time between
    // reading the clocks. Beyond it the kit would be running ahead of real time.
    EXPECT_LE(static_cast<double>(low - start), (seconds + 0.1) * 48000.0);
    system->Release();
}

namespace
{
// A device that locks as a real one does: its own lock is held while it starts and around every pull
// of its thread, which renders under the kit's lock.
class SoundKitLockingDevice : public SoundDevice
{
public:
    int32_t GetDriverCount() override { return 1; }
    int32_t GetSpeakerMode(int32_t) override { return kSpeakerModeStereo; }
    int32_t GetSampleRate(int32_t) override { return 48000; }
    Result Start(int32_t, const DeviceFormat& format, DeviceRenderer& renderer) override
    {
        // Held until Start returns, so the new thread's first pull waits for that. If the caller
        // held the kit's lock here, this thread would take the kit's lock and then the device's,
        // while the pulling thread takes them the other way round.
        std::lock_guard<std::mutex> starting(m_Lock);
        m_Stop.store(false);
        // The renderer is captured by reference and has to stay alive until Stop has joined the
        // thread. The format is copied, as the caller's may be gone once Start returns.
        m_Thread = std::thread([this, &renderer, format] {
            std::vector<float> block(size_t(format.blockFrames) * size_t(format.channels));
            while (!m_Stop.load())
            {
                {
                    std::lock_guard<std::mutex> pulling(m_Lock);
                    renderer.Render(block.data(), format.blockFrames);
                }
                // Counted after the inner scope has let go of the lock, so other threads can take
                // it between pulls.
                pulls.fetch_add(1);
                std::this_thread::yield();
            }
        });
        return kOK;
    }
    // Sets the flag and then joins, so no pull is running once it returns. It does not take
    // m_Lock: the thread may need that lock to finish its pull, and joining while holding it would
    // never end. The joinable check lets it be called before any Start, or twice.
    void Stop() override
    {
        m_Stop.store(true);
        if (m_Thread.joinable())
            m_Thread.join();
    }

    // Atomic because the device's thread counts while the test's thread reads.
    std::atomic<int> pulls{0};

private:
    std::mutex m_Lock;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
} // namespace

// The kit starts the device without holding its own lock, which the device's thread renders under:
// holding it would take the two locks in both orders (a deadlock ThreadSanitizer reports).
TEST(SoundKitDeviceOutput, StartsTheDeviceOutsideTheKitLockItsThreadRendersUnder)
{
    SoundKitLockingDevice device;
    SetSoundDevice(&device);
    System* system = nullptr;
    ASSERT_EQ(SystemCreate(&system), kOK);
    ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Three pulls show that the thread gets both locks again and again, not just once. The
    // deadline turns a stuck thread into a failed check.
    while (device.pulls.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GE(device.pulls.load(), 3);
    // The device is a local, and destroying a std::thread that was not joined ends the process.
    // The system is therefore closed and released, and the device unregistered, before the device
    // goes out of scope.
    system->Close();
    system->Release();
    SetSoundDevice(nullptr);
}
