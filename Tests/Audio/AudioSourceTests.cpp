// Audio sources playing through the audio manager's groups, read back from the scripted device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace fx = sound_fixtures;

TEST_F(AudioTest, ASourcePlaysItsClipAtItsVolumeAndPan)
{
    struct Case
    {
        float volume;
        float pan;
        float left;
        float right;
    };
    // Pan lowers the side it turns away from and leaves the other at the full volume. In the last
    // case the left is 0.25 * (1 - 0.5) = 0.125 and the right stays at 0.25; in the centre both
    // sides are at full volume.
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, -1.0f, 0.5f, 0.0f}, {0.25f, 0.5f, 0.125f, 0.25f}};
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kBlock * 16));
    AddListener(MakeObject("Listener"));
    for (const Case& c : cases)
    {
        AudioSource& source = AddSource(MakeObject("Speaker"), &clip);
        source.SetVolume(c.volume);
        source.SetPan(c.pan);
        source.Play(0.0);
        EXPECT_TRUE(source.IsPlaying());
        AudioFrame();
        const std::vector<float> mixed = Render(kBlock);
        // The clip holds 16-bit samples, so the expected level starts from the stored form of 0.5
        // rather than from 0.5 itself.
        EXPECT_FLOAT_EQ(Left(mixed, 10), Stored16(0.5f) * c.left) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_FLOAT_EQ(Right(mixed, 10), Stored16(0.5f) * c.right) << "volume " << c.volume << " pan " << c.pan;
        // Each case adds another source on the same clip. Stopping this one keeps it out of the
        // next case's mix.
        source.Stop(true);
        EXPECT_FALSE(source.IsPlaying());
    }
}

namespace
{
// The 3D rigid body the audio layer looks for, standing in for the physics module's class.
class Rigidbody : public Component
{
    // Declared under the engine's class id, so that ProduceObject can create it from
    // ClassIDs::Rigidbody as the velocity test below does.
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(Rigidbody, Component, ClassIDs::Rigidbody)
    explicit Rigidbody(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
};
} // namespace
QUARN_IMPLEMENT_OBJECT_CLASS(Rigidbody, kConcreteClass);

TEST_F(AudioTest, PlayRestartsAPlayingSourceAndResumesAPausedOne)
{
    std::vector<float> ramp(kBlock * 16);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 1000) / 2000.0f;
    AudioClip& clip = MakeWavClip(ramp);
    AudioSource& source = AddSource(MakeObject("Speaker"), &clip);
    // The source is idle, so this stores a start position instead of seeking. The value 100
    // differs from 0 to show that a restart goes back to the stored position and not to the
    // beginning of the clip.
    source.SetTimeSamples(100);
    source.Play(0.0);
    EXPECT_TRUE(source.IsPlaying()) << "playing before any block is mixed";
    EXPECT_EQ(source.GetTimeSamples(), 100u) << "an idle source's sample position starts the next play";
    Render(kBlock);
    EXPECT_EQ(source.GetTimeSamples(), 100u + kBlock);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // A block mixed during the pause must not move the position, which the check after the next
    // Play confirms.
    Render(kBlock);
    source.Play(0.0);
    EXPECT_EQ(source.GetTimeSamples(), 100u + kBlock) << "resumed where it paused";
    Render(kBlock);
    source.Play(0.0);
    // Before this call the position was 100 + 2 * kBlock, so Play on a running source does not
    // simply carry on.
    EXPECT_EQ(source.GetTimeSamples(), 100u) << "a playing source starts over from its stored position";
    source.SetAudioClip(&clip);
    EXPECT_TRUE(source.IsPlaying()) << "the same clip again changes nothing";
}

TEST_F(AudioTest, OneShotsPlayBesideTheMainChannelAndStopOnlyWithStop)
{
    AudioClip& clip = MakeWavClip(fx::Constant(0.5f, kBlock * 8));
    AudioSource& source = AddSource(MakeObject("Speaker"), &clip);
    source.SetVolume(0.5f);
    source.PlayOneShot(clip, 0.5f);
    source.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 2);
    // Each one-shot has the gain 0.5 * 0.5 = 0.25 and the two add up, which gives half of the
    // stored sample value.
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), 2.0f * Stored16(0.5f) * 0.25f) << "each one-shot at the source volume times its scale";
    // Starts and stops the main channel while the one-shots exist, to show that Stop(false) leaves
    // them and Stop(true) ends them.
    source.Play(0.0);
    source.Stop(false);
    EXPECT_EQ(source.GetOneShotCount(), 2) << "stopping the main channel leaves the one-shots";
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_FLOAT_EQ(Left(Render(kBlock), 0), 0.0f);
}

TEST_F(AudioTest, ASourceWithNothingToPlayWarnsWithItsGameObjectsName)
{
    AudioSource& source = AddSource(MakeObject("Empty Speaker"));
    LogCapture log;
    source.Play(0.0);
    EXPECT_EQ(log.Count("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (Empty Speaker)."),
              1u);
    EXPECT_FALSE(source.IsPlaying());
    // The source still has no clip, but being disabled is now what the warning reports.
    source.SetEnabled(false);
    source.Play(0.0);
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 1u);
}

TEST_F(AudioTest, RolloffGainFollowsTheModeAndTheDistances)
{
    struct Case
    {
        int32_t mode;
        float minDistance;
        float maxDistance;
        float rolloffScale;
        float distance;
        float gain;
    };
    // Mode 0 gives min / (min + scale * (distance - min)): at distance 2 that is 1/2 with scale 1
    // and 1/3 with scale 2, and 1 inside the minimum. Mode 1 falls in a straight line between the
    // distances, (10 - 5) / 10 = 0.5, and gives 1 when they are equal. Mode 2 reads the custom
    // curve at distance / maximum, 5 / 10 here, and gives 1 for a maximum of 0. The unknown mode 7
    // does not attenuate.
    const Case cases[] = {
        {0, 1.0f, 500.0f, 1.0f, 1.0f, 1.0f},  {0, 1.0f, 500.0f, 1.0f, 2.0f, 0.5f},  {0, 1.0f, 500.0f, 1.0f, 0.5f, 1.0f},
        {0, 1.0f, 500.0f, 2.0f, 2.0f, 1.0f / 3.0f}, {1, 10.0f, 10.0f, 1.0f, 50.0f, 1.0f}, {1, 0.0f, 10.0f, 1.0f, 5.0f, 0.5f},
        {2, 1.0f, 10.0f, 1.0f, 5.0f, 0.5f},  {2, 1.0f, 0.0f, 1.0f, 5.0f, 1.0f},   {7, 1.0f, 10.0f, 1.0f, 5.0f, 1.0f},
    };
    AudioSource& source = AddSource(MakeObject("Speaker"));
    for (const Case& c : cases)
    {
        Manager().SetRolloffScale(c.rolloffScale);
        source.SetRolloffMode(c.mode);
        // The minimum is set first because the maximum is held at or above it.
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        // With the table's minimum of 1 the maximum could not reach 0, so this case gives up that
        // minimum to get a zero range.
        if (c.maxDistance == 0.0f)
        {
            // The setters keep the maximum at or above the minimum; data can hold less.
            source.SetMinDistance(0.0f);
            source.SetMaxDistance(0.0f);
        }
        EXPECT_NEAR(source.GetRolloffGain(c.distance), c.gain, 1e-6f) << "mode " << c.mode << " at " << c.distance;
    }
    // The custom curve a reset gives falls linearly to 0 at the maximum distance.
    EXPECT_EQ(source.GetCustomRolloffCurve().GetKeyCount(), 2);
}

TEST_F(AudioTest, ADistantSourceIsAttenuatedAndPannedTowardsItsSide)
{
    AddListener(MakeObject("Listener"));
    AudioSource& source = AddSource(MakeObject("Right", Vector3f(2.0f, 0.0f, 0.0f)), &MakeWavClip(fx::Constant(0.5f, kBlock * 8)));
    source.SetSpatialBlend(1.0f);
    source.Play(0.0);
    AudioFrame();
    const std::vector<float> mixed = Render(kBlock);
    // The source stands directly to the right of the listener, so with a full spatial blend
    // nothing is left for the left side.
    EXPECT_FLOAT_EQ(Left(mixed, 0), 0.0f);
    EXPECT_FLOAT_EQ(Right(mixed, 0), Stored16(0.5f) * 0.5f) << "logarithmic rolloff at twice the minimum distance";
}

TEST_F(AudioTest, PitchValuesThatCannotPlayAreRefused)
{
    AudioClip& compressed = MakeWavClip(fx::Constant(0.5f, 100), kAudioClipStreaming);
    // Streaming together with this compression format makes the clip one that cannot play
    // backwards, which the negative pitch case needs.
    compressed.SetCompressionFormat(2);
    AudioSource& source = AddSource(MakeObject("Speaker"), &compressed);
    // The value that must survive each refusal. It differs from 1, so a reset to normal pitch
    // would show up as well.
    source.SetPitch(1.5f);
    struct Case
    {
        float pitch;
        const char* warning;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
        {-1.0f, "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are "
                "stored in an uncompressed format or will be decompressed at load time."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, because both infinities give the same message and a shared
        // one would count it twice.
        LogCapture log;
        source.SetPitch(c.pitch);
        EXPECT_EQ(log.Count(c.warning), 1u) << c.pitch;
        EXPECT_EQ(source.GetPitch(), 1.5f);
    }
    source.SetAudioClip(&MakeWavClip(fx::Constant(0.5f, 100)));
    source.SetPitch(-1.0f);
    EXPECT_EQ(source.GetPitch(), -1.0f) << "a clip decompressed on load plays backwards";
}

TEST_F(AudioTest, TheThreeDUpdateSendsTheDistanceCurvesToTheChannel)
{
    AddListener(MakeObject("Listener"));
    GameObject& speaker = MakeObject("Speaker", Vector3f(0.0f, 0.0f, 250.0f));
    AudioSource& source = AddSource(speaker, &MakeWavClip(fx::Constant(0.5f, kBlock * 64)));
    struct Case
    {
        float mix;
        bool bypassZones;
        int32_t room;
    };
    // The level is in hundredths of a decibel: a mix of 0.1 is -20 dB, or -2000, and 0 gives the
    // floor of -10000. Above 1 the mix boosts, up to +10 dB at 1.1. The third case has a mix of 1,
    // so its floor value comes from the bypass flag.
    const Case cases[] = {{1.1f, false, 1000}, {0.0f, false, -10000}, {1.0f, true, -10000}, {0.1f, false, -2000}};
    source.Play(0.0);
    for (const Case& c : cases)
    {
        // The old keys go first, so that the single key added next makes the curve constant and
        // the distance of 250 plays no part in the result.
        source.GetReverbZoneMixCurve().RemoveKeys(0, source.GetReverbZoneMixCurve().GetKeyCount());
        source.GetReverbZoneMixCurve().AddKey(Keyframe(0.0f, c.mix, 0.0f, 0.0f));
        source.SetBypassReverbZones(c.bypassZones);
        AudioFrame();
        SoundKit::ReverbChannelProperties reverb;
        source.GetMainChannelInstance()->getReverbProperties(&reverb);
        EXPECT_EQ(reverb.room, c.room) << "mix " << c.mix;
    }
    // A low-pass filter with a distance curve follows the normalised distance (250 / 500 here).
    auto& lowPass = AddComponent<AudioLowPassFilter>(speaker);
    // Two keys with slope 1 make a straight line from 0 to 1, so the curve returns the normalised
    // distance unchanged.
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
    lowPass.lowpassLevelCustomCurve.Assign(keys, keys + 2);
    AudioFrame();
    // Level 0 stands for 22000 Hz and level 1 for 10 Hz. Half way gives 22000 - 10995 = 11005.
    EXPECT_NEAR(lowPass.m_CutoffFrequency, 0.5f * -21990.0f + 22000.0f, 0.5f);
    // Without a maximum distance any distance is past the curve's end; at the listener it is its start.
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(0.0f);
    AudioFrame();
    // The speaker is still 250 away, so the level is 1 and the cutoff is at its lowest.
    EXPECT_NEAR(lowPass.m_CutoffFrequency, 10.0f, 0.5f);
    QueryTransform(speaker)->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AudioFrame();
    EXPECT_NEAR(lowPass.m_CutoffFrequency, 22000.0f, 0.5f);
}

TEST_F(AudioTest, TheVelocityUpdateModeFollowsARigidBodyOnTheObjectOrAnAncestor)
{
    GameObject& parent = MakeObject("Body");
    parent.AttachComponent(static_cast<Component*>(ProduceObject(ClassIDs::Rigidbody, 0, kMemBaseObject, kCreateObjectDefault)));
    GameObject& child = MakeObject("Child");
    QueryTransform(child)->SetParent(QueryTransform(parent));
    // The body sits on the parent alone, so mode 1 for the child shows that the search climbs the
    // hierarchy. An object without a body gets 2.
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(child), 1);
    EXPECT_EQ(AudioManager::ResolveVelocityUpdateMode(MakeObject("Free")), 2);
    AudioListener& listener = AddListener(child);
    // The listener works out its mode during its update, so the update has to run before the mode
    // is read.
    listener.Update();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), 1);
}

TEST_F(AudioTest, RoutingPlacesTheGroupsAndTheBypassesMoveThem)
{
    AudioManager& manager = Manager();
    GameObject& speaker = MakeObject("Speaker");
    AudioSource& source = AddSource(speaker, &MakeWavClip(fx::Constant(0.5f, kBlock * 8)));
    auto& lowPass = AddComponent<AudioLowPassFilter>(speaker);
    source.Play(0.0);
    const auto parentOf = [](SoundKit::ChannelGroup* group) {
        SoundKit::ChannelGroup* parent = nullptr;
        group->GetParentGroup(&parent);
        return parent;
    };
    EXPECT_EQ(parentOf(source.GetDryGroup()), source.GetWetGroup());
    EXPECT_EQ(parentOf(source.GetWetGroup()), manager.GetChannelGroup_FX_UseVolume());
    // The four target groups are the combinations of two switches: ignoring the listener volume
    // selects UseVolume or IgnoreVolume, and bypassing the listener effects selects FX or NoFX.
    // Changing one switch at a time visits all four while the source plays.
    source.SetIgnoreListenerVolume(true);
    EXPECT_EQ(parentOf(source.GetWetGroup()), manager.GetChannelGroup_FX_IgnoreVolume());
    source.SetBypassListenerEffects(true);
    EXPECT_EQ(parentOf(source.GetWetGroup()), manager.GetChannelGroup_NoFX_IgnoreVolume());
    source.SetIgnoreListenerVolume(false);
    EXPECT_EQ(parentOf(source.GetWetGroup()), manager.GetChannelGroup_NoFX_UseVolume());

    // The filter's unit sits in the wet group; bypassing effects takes the dry group past it.
    SoundKit::DSP* head = nullptr;
    SoundKit::DSP* first = nullptr;
    source.GetWetGroup()->GetDSPHead(&head);
    // Input 0 of the head is the unit that processes just before it, so it is the last one in the
    // chain.
    head->GetInput(0, &first, nullptr);
    EXPECT_EQ(first, lowPass.GetDSP());
    source.SetBypassEffects(true);
    // The listener effects are still bypassed from the step above, which is why the dry group
    // lands in a NoFX group. Its way past the wet group also leaves the filter's unit inactive.
    EXPECT_EQ(parentOf(source.GetDryGroup()), manager.GetChannelGroup_NoFX_UseVolume());
    bool active = true;
    lowPass.GetDSP()->GetActive(&active);
    EXPECT_FALSE(active);
    source.SetBypassEffects(false);
    EXPECT_EQ(parentOf(source.GetDryGroup()), source.GetWetGroup());
    lowPass.GetDSP()->GetActive(&active);
    EXPECT_TRUE(active);

    // A filter added while playing joins the chain at once; disabling the source releases its groups.
    auto& echo = AddComponent<AudioEchoFilter>(speaker);
    head->GetInput(0, &first, nullptr);
    EXPECT_EQ(first, echo.GetDSP()) << "the newest unit is the last to process";
    source.SetEnabled(false);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(source.GetWetGroup(), nullptr);
    source.SetEnabled(true);
    // The groups were released when the source was disabled, and the next play has to create them
    // again.
    source.Play(0.0);
    EXPECT_NE(source.GetDryGroup(), nullptr);
}

TEST_F(AudioTest, AFilterOnTheSourceChangesWhatIsHeard)
{
    GameObject& speaker = MakeObject("Speaker");
    AudioSource& source = AddSource(speaker, &MakeWavClip(fx::Sine(0.5f, 12000.0f, kRate, kBlock * 64)));
    auto& lowPass = AddComponent<AudioLowPassFilter>(speaker);
    lowPass.m_CutoffFrequency = 500.0f;
    // The cutoff is set directly in the field, so an update is needed to pass it on to the
    // filter's unit.
    lowPass.Update();
    source.Play(0.0);
    // These blocks are thrown away, so that the filter's response to the sudden start does not
    // count towards the peak.
    Render(kBlock * 4);
    std::vector<float> filtered = Render(kBlock * 8);
    float peak = 0.0f;
    for (float sample : filtered)
        peak = std::max(peak, std::fabs(sample));
    // The tone lies at 24 times the cutoff, so little of its 0.5 amplitude may remain.
    EXPECT_LT(peak, 0.02f) << "12 kHz through a 500 Hz low-pass";
    // No update follows: disabling has to take effect in the blocks rendered next.
    lowPass.SetEnabled(false);
    filtered = Render(kBlock * 2);
    peak = 0.0f;
    for (float sample : filtered)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.4f) << "a disabled filter passes the sound through";
}

TEST_F(AudioTest, AChannelTheMixEndedIsQuietlyOverUntilTheSoundManagerHearsOfIt)
{
    AddListener(MakeObject("Ears"));
    AudioSource& source = AddSource(MakeObject("Speaker", Vector3f(3.0f, 0.0f, 0.0f)), &MakeWavClip(fx::Constant(0.1f, 10)));
    // A full spatial blend gives the audio frames 3D work to do for this source, also after its
    // channel has ended.
    source.SetSpatialBlend(1.0f);
    source.Play(0.0);
    AudioFrame();
    LogCapture log;
    // The ten frames end inside the first block; the source's channel still holds the ended kit channel.
    Render(kBlock);
    // These setters and the two frames after them all run while the source still refers to the
    // ended channel. None of them may log a failed call.
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    AudioFrame();
    AudioFrame();
    // Searches for a part of the text, since such a message may carry further details around it.
    for (const std::string& message : log.messages)
        EXPECT_EQ(message.find("Error executing"), std::string::npos) << message;
    EXPECT_FALSE(source.IsPlaying());
}
