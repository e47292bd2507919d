// The audio manager kit's arithmetic: gains and decibels, pitches and semitones, both ways.
#include <gtest/gtest.h>

#include "Scripts/Kits/Sonvane/AudioHelpers.h"

namespace sonvanetest
{
namespace
{
using Sonvane::AudioHelpers;

TEST(SonvaneHelpers, GainsAndPitchesConvertBothWays)
{
    struct Case
    {
        float gain;
        float decibels;
    };
    const Case gains[] = {{1.0f, 0.0f}, {10.0f, 20.0f}, {0.1f, -20.0f}, {0.5f, -6.0206f}};
    for (const Case& c : gains)
    {
        EXPECT_NEAR(AudioHelpers::GainToDecibels(c.gain), c.decibels, 1e-3f) << c.gain;
        EXPECT_NEAR(AudioHelpers::DecibelsToGain(c.decibels), c.gain, 1e-4f) << c.decibels;
    }
    struct PitchCase
    {
        float pitch;
        float semitones;
    };
    // An octave is twelve semitones each way; a pitch below 1 gives a negative count.
    const PitchCase pitches[] = {{1.0f, 0.0f}, {2.0f, 12.0f}, {0.5f, -12.0f}, {1.0594635f, 1.0f}, {4.0f, 24.0f}};
    for (const PitchCase& c : pitches)
    {
        EXPECT_NEAR(AudioHelpers::PitchToSemitones(c.pitch), c.semitones, 1e-3f) << c.pitch;
        EXPECT_NEAR(AudioHelpers::SemitonesToPitch(c.semitones), c.pitch, 1e-4f) << c.semitones;
    }
}
} // namespace
} // namespace sonvanetest
