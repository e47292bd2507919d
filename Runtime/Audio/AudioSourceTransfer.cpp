// The audio source's serialized form (version 4), its consistency rules and the conversion of older data.
#include <algorithm>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr int kAudioSourceVersion = 4;
constexpr uint32_t kPlayOnAwakeMetaFlags = 2048;

// Limits a curve only when it is a constant, that is, has one key; curves with several keys keep
// their values.
void TransferClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() != 1)
        return;
    Keyframe key = curve.GetKey(0);
    key.value = std::clamp(key.value, low, high);
    curve.Assign(&key, &key + 1);
}

void TransferSetSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key(0.0f, value, 0.0f, 0.0f);
    curve.Assign(&key, &key + 1);
}
} // namespace

// The same code runs for reading and writing, so the order of the calls, the names and the Align
// calls together are the stored layout. Changing any of them means data already saved needs a
// conversion.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kAudioSourceVersion);
    // Remembered because CheckConsistency later treats converted sources differently when it looks
    // at the spatial blend.
    if (transfer.IsReading() && !transfer.VersionIsCurrent())
        m_ConvertedFromOldData = true;
    // This branch reads its own, shorter layout and returns, so members it does not name keep the
    // values they had. The locals' starting values stand in for fields the data lacks.
    if (transfer.IsReading() && transfer.VersionEquals(1))
    {
        // The first version kept a volume range and a rolloff factor instead of a curve.
        float minVolume = 0.0f;
        float maxVolume = 1.0f;
        float rolloffFactor = 1.0f;
        transfer.Transfer(m_AudioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(m_Loop, "Loop");
        // Has to follow the reading of m_Volume, which the curve is built from. Mode 2 then makes
        // GetRolloffGain use that curve.
        BuildLegacyRolloffCurve(minVolume, maxVolume, rolloffFactor);
        m_RolloffMode = 2;
        return;
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kPlayOnAwakeMetaFlags);
    // Align closes a run of flags before wider values; leaving it out of one direction would shift
    // what follows.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if (transfer.IsReading() && transfer.VersionEquals(2) && m_MaxDistance > 0.0f)
    {
        // The second version's curves were over the distance itself; now they are over distance ÷ maximum.
        // A stored maximum of 0 (or less) is left unscaled: its factor would be infinite, and every key
        // time infinite or NaN, so the stored curves would be lost.
        const float factor = 1.0f / m_MaxDistance;
        // With a maximum of 500 the factor is 0.002, so a key at distance 250 moves to 0.5. This
        // can only run after both the maximum and the curves have been read. The reverb zone mix
        // curve is not in the list and keeps its times.
        for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
            curve->ScaleTime(factor);
    }
}
IMPLEMENT_TRANSFER_PASSES(AudioSource)

void AudioSource::BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor)
{
    const float volume = m_Volume;
    const auto gain = [volume, minVolume, maxVolume, rolloffFactor](float x) {
        // Gain is volume / (1 + (x - 1) * factor), held between the two volumes. With volume 1,
        // factor 1 and limits 0 and 1, x = 2 gives 0.5, while x = 0.5 gives 2 and is cut to 1. At
        // x = 0 the denominator is 0, so the plain volume is used.
        const float denominator = (x - 1.0f) * rolloffFactor + 1.0f;
        const float value = denominator > 0.0f ? volume / denominator : volume;
        return std::max(std::min(value, maxVolume), minVolume);
    };
    m_RolloffCustomCurve.RemoveKeys(0, m_RolloffCustomCurve.GetKeyCount());
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, gain(0.0f), 0.0f, 0.0f));
    // Doubling x puts the keys close together near the source, where the gain changes fastest, and
    // keeps their number small: for a maximum of 500 they run 0.1, 0.2, 0.4 and so on up to 409.6.
    for (float x = 0.1f; x < m_MaxDistance; x *= 2.0f)
    {
        // The slopes are measured separately, a tenth of x to either side, so a key at a bend
        // where a volume limit sets in can have different slopes before and after it.
        const float step = x / 10.0f;
        const float inSlope = (gain(x) - gain(x - step)) / step;
        const float outSlope = (gain(x + step) - gain(x)) / step;
        m_RolloffCustomCurve.AddKey(Keyframe(x, gain(x), inSlope, outSlope));
    }
    m_RolloffCustomCurve.AddKey(Keyframe(m_MaxDistance, gain(m_MaxDistance), 0.0f, 0.0f));
}

// Brings the members into their ranges and gives each empty curve a default, so that code reading
// key 0 of the blend or spread curve finds one.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // With the minimum at least 0, this keeps the maximum above 0, so dividing a distance by it is
    // defined.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // The default falls from full gain at distance 0 to silence at 1.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, 0.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    // The defaults are no spatial blend, no spread and full reverb mix.
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        TransferSetSingleKey(m_PanLevelCustomCurve, 0.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        TransferSetSingleKey(m_SpreadCustomCurve, 0.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        TransferSetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    TransferClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    TransferClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    TransferClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    // Reverb mix may go up to 1.1, because Update3D turns the part above 1 into a boost, about
    // +1000 at this limit.
    TransferClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);
    // Old data made every source positional; a clip that is not marked 3D now plays flat.
    if (m_ConvertedFromOldData && m_PanLevelCustomCurve.GetKeyCount() == 1)
        if (const AudioClip* clip = GetAudioClip(); clip != nullptr && !clip->GetLegacy3D())
        {
            // The reverb mix is set to 0 together with the blend, but only where it is a constant;
            // a curve with several keys is kept.
            TransferSetSingleKey(m_PanLevelCustomCurve, 0.0f);
            if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 1)
                TransferSetSingleKey(m_ReverbZoneMixCustomCurve, 0.0f);
        }
}

void AudioSource::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_Mute = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_Pan2D = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_InsideConeAngle = 360.0f;
    m_OutsideConeAngle = 360.0f;
    m_OutsideConeVolume = 1.0f;
    m_RolloffMode = 0;
    m_PlayOnAwake = true;
    // The curves are only emptied here. CheckConsistency then fills them, so the default keys are
    // defined in one place, and it has to run last.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}
