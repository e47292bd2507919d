// The built-in filters and their units, and the listener: its 3D attributes and its chain of filters.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"

namespace fx = sound_fixtures;

namespace
{
// Reads the value back from the unit and not from the filter's field, which shows whether a change
// was really pushed. The filter must have a unit. If the read writes nothing, -1 comes back.
float UnitParameter(AudioFilter& filter, int32_t index)
{
    float value = -1.0f;
    filter.GetDSP()->GetParameter(index, &value, nullptr, 0);
    return value;
}

bool UnitBypassed(AudioFilter& filter)
{
    bool bypass = false;
    filter.GetDSP()->GetBypass(&bypass);
    return bypass;
}

// The units a group's chain holds, from the first to process to the last.
std::vector<SoundKit::DSP*> ChainOf(SoundKit::ChannelGroup* group)
{
    std::vector<SoundKit::DSP*> chain;
    SoundKit::DSP* node = nullptr;
    group->GetDSPHead(&node);
    SoundKit::DSP* input = nullptr;
    // Walks from the group's head against the flow of sound, following input 0 of each unit. The
    // head itself is not collected.
    while (node->GetInput(0, &input, nullptr) == SoundKit::kOK && input != nullptr)
    {
        char name[32] = {};
        input->GetInfo(name, nullptr, nullptr, nullptr, nullptr);
        // The group's own mixing unit ends the chain. The check comes before the insertion, so
        // that unit stays out of the result.
        if (std::string(name) == "ChannelGroupMix")
            break;
        // The walk meets the last unit to process first, so inserting at the front restores
        // processing order. For A feeding B, the list grows from B to A, B.
        chain.insert(chain.begin(), input);
        node = input;
        // Cleared so that a call which leaves the pointer alone ends the loop instead of repeating
        // the previous unit.
        input = nullptr;
    }
    return chain;
}
} // namespace

TEST_F(AudioTest, AFilterOwnsAUnitThatItsEnabledFlagBypasses)
{
    GameObject& alone = MakeObject("Alone");
    auto& echo = AddComponent<AudioEchoFilter>(alone);
    ASSERT_NE(echo.GetDSP(), nullptr) << "a unit once enabled, though no chain holds it";
    EXPECT_FALSE(UnitBypassed(echo));
    EXPECT_EQ(UnitParameter(echo, 0), 500.0f);
    echo.SetEnabled(false);
    EXPECT_TRUE(UnitBypassed(echo));
    // Written straight to the field while the filter is off, so the 40 can reach the unit only
    // through the enabling that follows.
    echo.m_Delay = 40;
    echo.SetEnabled(true);
    EXPECT_FALSE(UnitBypassed(echo));
    EXPECT_EQ(UnitParameter(echo, 0), 40.0f) << "enabling pushes the current values";

    // Values outside the ranges reach the unit until CheckConsistency clamps them.
    struct Case
    {
        AudioFilter* filter;
        // Points into the filter, so one loop can store and check fields of different classes.
        float* field;
        float stored;
        float clamped;
        int32_t parameter;
    };
    auto& chorus = AddComponent<AudioChorusFilter>(alone);
    auto& highPass = AddComponent<AudioHighPassFilter>(alone);
    auto& reverb = AddComponent<AudioReverbFilter>(alone);
    // A rate of 25 is above its limit and comes down to 20, and a cutoff of 5 is below its limit
    // and rises to 10. The delay of 0.5 is in range and must stay as it is.
    const Case cases[] = {{&chorus, &chorus.m_Rate, 25.0f, 20.0f, 5},
                          {&highPass, &highPass.m_CutoffFrequency, 5.0f, 10.0f, 0},
                          {&reverb, &reverb.m_ReflectionsDelay, 0.5f, 0.5f, 6}};
    for (const Case& c : cases)
    {
        *c.field = c.stored;
        c.filter->Update();
        // Has to be read before CheckConsistency runs, since this shows that Update passes the
        // stored value on unclamped.
        EXPECT_EQ(UnitParameter(*c.filter, c.parameter), c.stored);
        c.filter->CheckConsistency();
        EXPECT_EQ(*c.field, c.clamped);
    }
    echo.m_Delay = 3;
    echo.CheckConsistency();
    EXPECT_EQ(echo.m_Delay, 10u);

    // The reference is dead after this call, so the check below counts by class ID on the object
    // instead.
    DestroyObjectChecked(&echo, false);
    EXPECT_EQ(alone.CountComponentsDerivedFrom(ClassIDs::AudioEchoFilter), 0);
}

TEST_F(AudioTest, AReverbPresetOverridesItsFieldsAtEveryUpdate)
{
    struct Case
    {
        int32_t preset;
        float decayTime;
        float room;
    };
    // Presets 1 and 0 bring values of their own. For 27, -1 and 40 the expected values are the 3.0
    // and -50.0 the loop has just stored, so those presets leave the fields alone.
    const Case cases[] = {{1, 1.49f, -1000.0f}, {27, 3.0f, -50.0f}, {-1, 3.0f, -50.0f}, {40, 3.0f, -50.0f}, {0, 1.0f, -10000.0f}};
    auto& reverb = AddComponent<AudioReverbFilter>(MakeObject("Room"));
    for (const Case& c : cases)
    {
        // Update writes a preset's values into the fields themselves. Without this reset, the row
        // for 27 would start from the 1.49 that preset 1 left behind.
        reverb.m_DecayTime = 3.0f;
        reverb.m_Room = -50.0f;
        reverb.m_ReverbPreset = c.preset;
        reverb.Update();
        EXPECT_FLOAT_EQ(reverb.m_DecayTime, c.decayTime) << "preset " << c.preset;
        EXPECT_FLOAT_EQ(reverb.m_Room, c.room) << "preset " << c.preset;
        EXPECT_FLOAT_EQ(UnitParameter(reverb, 3), c.decayTime);
    }
}

TEST_F(AudioTest, WithAudioDisabledFiltersWorkWithoutUnits)
{
    StartAudio([](AudioManager& m) { m.SetDisableAudio(true); });
    GameObject& gameObject = MakeObject("Quiet");
    auto& lowPass = AddComponent<AudioLowPassFilter>(gameObject);
    // Switching off, switching on and loading are steps that address the unit when there is one.
    // Here each has to cope with a null unit.
    lowPass.SetEnabled(false);
    lowPass.SetEnabled(true);
    lowPass.PostLoad(kPostLoadFromFile);
    EXPECT_EQ(lowPass.GetDSP(), nullptr);
}

TEST_F(AudioTest, TheListenersFiltersJoinTheListenerEffectsGroupInComponentOrder)
{
    GameObject& ears = MakeObject("Ears");
    AudioListener& listener = AddListener(ears);
    auto& first = AddComponent<AudioLowPassFilter>(ears);
    auto& second = AddComponent<AudioLowPassFilter>(ears);
    auto& third = AddComponent<AudioDistortionFilter>(ears);
    EXPECT_NE(first.GetDSP(), second.GetDSP()) << "two filters of one class each have a unit";
    // Compares the unit pointers themselves, so the checks below fail if applying the filters
    // again duplicates, reorders or replaces a unit.
    const std::vector<SoundKit::DSP*> expected = {first.GetDSP(), second.GetDSP(), third.GetDSP()};
    EXPECT_EQ(ChainOf(Manager().GetChannelGroup_FX_IgnoreVolume()), expected);
    listener.ApplyFilters();
    EXPECT_EQ(ChainOf(Manager().GetChannelGroup_FX_IgnoreVolume()), expected) << "applying again keeps the order";
    listener.SetEnabled(false);
    EXPECT_EQ(ChainOf(Manager().GetChannelGroup_FX_IgnoreVolume()), expected) << "a disabled listener leaves its filters in place";
    EXPECT_EQ(Manager().GetLastListener(), nullptr);
}

TEST_F(AudioTest, TheMostRecentlyEnabledListenerIsHeardFromAndStartsWithoutVelocity)
{
    GameObject& near = MakeObject("Near", Vector3f(10.0f, 0.0f, 0.0f));
    AudioListener& first = AddListener(near);
    GameObject& far = MakeObject("Far", Vector3f(100.0f, 0.0f, 0.0f));
    AudioListener& second = AddListener(far);
    EXPECT_EQ(Manager().GetLastListener(), &second);
    EXPECT_EQ(second.GetLastPosition(), Vector3f(100.0f, 0.0f, 0.0f)) << "enabling records the position, so the first velocity is zero";
    // The first listener was already enabled, so it has to go off and on again to become the most
    // recent one.
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(Manager().GetLastListener(), &first);

    // A source beside the heard listener plays at full level; beside the other it is attenuated.
    AudioSource& source = AddSource(MakeObject("Speaker", Vector3f(10.0f, 0.0f, 0.0f)), &MakeWavClip(fx::Constant(0.5f, kBlock * 8)));
    // Fully spatial, so distance counts: the source is 0 units from the first listener and 90 from
    // the second. The full level below can thus only come from hearing through the first.
    source.SetSpatialBlend(1.0f);
    source.Play(0.0);
    AudioFrame();
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), Stored16(0.5f));
}
