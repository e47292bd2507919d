// The stored forms of sources and filters, and the conversion of older data.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace fx = sound_fixtures;

namespace
{
// A source as the first version stored it: a volume range and a rolloff factor.
struct StoredSourceVersion1
{
    // The type string is that of the real class, so the tree generated from this struct describes
    // an AudioSource.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "AudioSource"; }

    // The conversion test stores these defaults unchanged, so its expected curve follows from a
    // volume range of 0 to 1 and a factor of 1.
    float volume = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 1.0f;
};

template<class TransferFunction>
void StoredSourceVersion1::Transfer(TransferFunction& transfer)
{
    // The version belongs to the stored layout; the conversion test depends on the reader finding
    // 1 here.
    transfer.SetFieldVersion(1);
    // The strings are the field names of the old data and are matched by name on reading, so they
    // must not follow a renaming in the current class.
    transfer.Transfer(volume, "m_Volume");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
}
IMPLEMENT_TRANSFER_PASSES(StoredSourceVersion1)

// A source as the second version stored it: curves over plain distance.
struct StoredSourceVersion2
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "AudioSource"; }

    // This is the divisor of the conversion: a key at 25 ends up at 0.5 and one at 50 at 1.
    float maxDistance = 50.0f;
    AnimationCurve rolloff;
    AnimationCurve spatialBlend;
};

template<class TransferFunction>
void StoredSourceVersion2::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(2);
    transfer.Transfer(maxDistance, "MaxDistance");
    transfer.Transfer(rolloff, "rolloffCustomCurve");
    transfer.Transfer(spatialBlend, "panLevelCustomCurve");
}
IMPLEMENT_TRANSFER_PASSES(StoredSourceVersion2)

// A low-pass filter as the second version stored it.
struct StoredLowPassVersion2
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "AudioLowPassFilter"; }

    // The test adds keys to the curve only and leaves the cutoff at this value.
    float cutoff = 3000.0f;
    AnimationCurve curve;
};

template<class TransferFunction>
void StoredLowPassVersion2::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(2);
    transfer.Transfer(cutoff, "m_CutoffFrequency");
    transfer.Transfer(curve, "lowpassLevelCustomCurve");
}
IMPLEMENT_TRANSFER_PASSES(StoredLowPassVersion2)

template<class Stored, class Target>
void ReadStored(Stored& stored, Target& target)
{
    // The tree comes from the old struct, not from the target. Reading by name needs the layout
    // the bytes were written in to find each field and its version.
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    // ASSERT macros need a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    ASSERT_TRUE(ReadObjectByNameFromVector(target, bytes, tree));
}
} // namespace

// The round trip is checked twice over: writing the copy must give the same bytes, and the getters
// must return the values that were set. The bytes alone would also match if both writes left a
// field out.
TEST_F(AudioTest, ASourceKeepsEveryFieldThroughTheStreamAndItsLayoutIsAligned)
{
    GameObject& speaker = MakeObject("Speaker");
    AudioSource& source = AddSource(speaker, &MakeWavClip(fx::Constant(0.1f, 10)));
    // The fractions here, 0.25 and 0.75, are exact in binary, so the checks below can ask for
    // equality.
    source.SetVolume(0.25f);
    source.SetMute(true);
    source.SetPriority(7);
    source.SetBypassReverbZones(true);
    source.SetSpatialBlend(0.75f);
    source.SetMaxDistance(40.0f);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));
    // The copy sits on the same object: a component's stored form names its game object, so a copy read
    // into a component elsewhere would point at the speaker while another object lists it.
    auto& copy = AddSource(speaker);
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    std::vector<uint8_t> again;
    ASSERT_TRUE(WriteObjectToVector(copy, again));
    // The reverb zone bypass and the maximum distance have no check of their own below; this
    // comparison covers them.
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(copy.GetVolume(), 0.25f);
    EXPECT_TRUE(copy.GetMute());
    EXPECT_EQ(copy.GetPriority(), 7);
    EXPECT_EQ(copy.GetSpatialBlend(), 0.75f);
    EXPECT_FALSE(copy.WasConvertedFromOldData());

    TypeTree tree;
    GenerateTypeTree(source, tree);
    std::vector<std::string> names;
    // Walks only the direct children of the root, in stored order; the fields inside a curve are
    // not listed.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.NameString());
    // Only the last 20 names are compared, so fields stored ahead of the source's own may change
    // without touching this test.
    const std::vector<std::string> tail(names.end() - 20, names.end());
    // The uneven spelling is part of the stored format, and so is the order. A field added to the
    // source's layout has to be added here and to the count of 20.
    EXPECT_EQ(tail, (std::vector<std::string>{"OutputAudioMixerGroup", "m_audioClip", "m_PlayOnAwake", "m_Volume", "m_Pitch", "Loop", "Mute",
                                              "Priority", "DopplerLevel", "MinDistance", "MaxDistance", "Pan2D", "rolloffMode", "BypassEffects",
                                              "BypassListenerEffects", "BypassReverbZones", "rolloffCustomCurve", "panLevelCustomCurve",
                                              "spreadCustomCurve", "reverbZoneMixCustomCurve"}));
}

TEST_F(AudioTest, OlderSourcesAreConvertedOnReading)
{
    // The second version's curves were over plain distance: each key time is divided by the maximum.
    StoredSourceVersion2 second;
    second.rolloff.AddKey(Keyframe(25.0f, 0.5f, 0.25f, 0.5f));
    second.rolloff.AddKey(Keyframe(50.0f, 0.0f, 0.0f, 0.0f));
    second.spatialBlend.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 0.0f));
    AudioSource& converted = AddSource(MakeObject("Second"));
    ReadStored(second, converted);
    ASSERT_EQ(converted.GetCustomRolloffCurve().GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(converted.GetCustomRolloffCurve().GetKey(0).time, 0.5f);
    // Dividing the times by 50 squeezes the curve, so a slope has to grow by the same factor to
    // keep its shape: 0.25 becomes 12.5.
    EXPECT_FLOAT_EQ(converted.GetCustomRolloffCurve().GetKey(0).inSlope, 0.25f * 50.0f);
    EXPECT_TRUE(converted.WasConvertedFromOldData());
    // Old data made every source positional: a clip that is not 3D plays flat after the check.
    converted.SetAudioClip(&MakeWavClip(fx::Constant(0.1f, 10)));
    // The clip has to be assigned before this call, because the result depends on whether the clip
    // is 3D.
    converted.CheckConsistency();
    EXPECT_EQ(converted.GetSpatialBlend(), 0.0f);

    // The first version's rolloff becomes a curve over distance: 1 / x beyond 1 for factor 1.
    StoredSourceVersion1 first;
    AudioSource& legacy = AddSource(MakeObject("First"));
    ReadStored(first, legacy);
    EXPECT_EQ(legacy.GetRolloffMode(), 2);
    const AnimationCurve& curve = legacy.GetCustomRolloffCurve();
    ASSERT_GE(curve.GetKeyCount(), 4);
    EXPECT_FLOAT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 1.0f);
    // At a distance of 0.1 the formula 1 / x would give 10, which the stored maximum volume of 1
    // cuts down.
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.1f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).value, 1.0f) << "limited by the maximum volume";
    // The key times are not fixed by the test; each key is held against its own time, so one at 2
    // must have the value 0.5. Keys below 1 are passed over because the volume limit applies
    // there.
    for (int i = 1; i < curve.GetKeyCount(); ++i)
        if (curve.GetKey(i).time >= 1.0f)
            EXPECT_NEAR(curve.GetKey(i).value, 1.0f / curve.GetKey(i).time, 1e-5f) << curve.GetKey(i).time;
    // The times of this curve are distances running up to the maximum, not fractions of it as
    // after the second version's conversion.
    EXPECT_FLOAT_EQ(curve.GetKey(curve.GetKeyCount() - 1).time, legacy.GetMaxDistance());
}

TEST_F(AudioTest, ALowPassFilterOfOldDataIsNormalisedOnceByItsSourcesMaximumDistance)
{
    GameObject& speaker = MakeObject("Speaker");
    AudioSource& source = AddSource(speaker);
    // The source sits on the same object as the filter, and its maximum distance has to be in
    // place before the filter is post-loaded, as it is the divisor.
    source.SetMaxDistance(500.0f);
    auto& lowPass = AddComponent<AudioLowPassFilter>(speaker);
    ASSERT_EQ(lowPass.lowpassLevelCustomCurve.GetKeyCount(), 1) << "a filter added at run time gets the key of its cutoff";
    // The key's value falls as the cutoff rises: for 5000 it is 1 - 5000 / 22000, about 0.773.
    EXPECT_FLOAT_EQ(lowPass.lowpassLevelCustomCurve.GetKey(0).value, 1.0f - 5000.0f / 22000.0f);
    StoredLowPassVersion2 stored;
    stored.curve.AddKey(Keyframe(250.0f, 0.5f, 0.0f, 0.0f));
    stored.curve.AddKey(Keyframe(500.0f, 1.0f, 0.0f, 0.0f));
    ReadStored(stored, lowPass);
    EXPECT_TRUE(lowPass.m_NeedsNormalization);
    // Two post-loads in a row, as an object may get more than one. A second division would turn
    // the first key's 0.5 into 0.001.
    lowPass.PostLoad(kPostLoadFromFile);
    lowPass.PostLoad(kPostLoadActivated);
    EXPECT_FLOAT_EQ(lowPass.lowpassLevelCustomCurve.GetKey(0).time, 0.5f) << "divided by 500 once, however often it is post-loaded";
    // The mark is still set after both calls, so it cannot be used to tell whether the division
    // has been done.
    EXPECT_TRUE(lowPass.m_NeedsNormalization);
}
