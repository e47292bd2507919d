/*
 * Implements six audio filter components, each driving one SoundKit effect. The constructor picks
 * the effect type, Transfer reads and writes the settings, CheckConsistency brings them into
 * range, and Update sends them to the effect by parameter number. Those numbers are meaningful
 * only for the type chosen in the constructor, so the two must be changed together. The low-pass
 * filter also owns a curve over distance, which it converts when old data is loaded, and the
 * reverb filter can overwrite its settings from a table of presets.
 */
#include "Runtime/Audio/AudioBuiltinFilters.h"

#include <algorithm>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioHighPassFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioEchoFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioChorusFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioReverbFilter, kConcreteClass);

namespace
{
// Clamps in place, both ends included: with the range 10 to 22000, 5 becomes 10 and 30000 becomes
// 22000. The low end must not be above the high end.
template<class T>
void FilterClamp(T& value, T low, T high)
{
    value = std::min(std::max(value, low), high);
}

// The standard reverb environments as room-effect records: room, room HF, decay time, decay HF ratio,
// reflections, reverb, reverb delay, diffusion and density (levels in millibels). Row 0 is "off".
struct ReverbPreset
{
    // The table rows are filled by position, so the order of these fields must match the columns.
    // The integer levels are turned into floats when a preset is applied.
    int32_t room;
    int32_t roomHF;
    float decayTime;
    float decayHFRatio;
    int32_t reflections;
    int32_t reverb;
    float reverbDelay;
    float diffusion;
    float density;
};

// AudioReverbFilter::Update uses m_ReverbPreset directly as the row number, so 4 is the bathroom.
// Moving a row changes the sound of stored filters, and kNoPreset must not be larger than the
// number of rows.
constexpr ReverbPreset kReverbPresets[27] = {
    {-10000, -10000, 1.0f, 1.0f, -2602, 200, 0.011f, 0.0f, 0.0f},    // off
    {-1000, -100, 1.49f, 0.83f, -2602, 200, 0.011f, 100.0f, 100.0f},  // generic
    {-1000, -6000, 0.17f, 0.10f, -1204, 207, 0.002f, 100.0f, 100.0f}, // padded cell
    {-1000, -454, 0.40f, 0.83f, -1646, 53, 0.003f, 100.0f, 100.0f},   // room
    {-1000, -1200, 1.49f, 0.54f, -370, 1030, 0.011f, 100.0f, 60.0f},  // bathroom
    {-1000, -6000, 0.50f, 0.10f, -1376, -1104, 0.004f, 100.0f, 100.0f}, // living room
    {-1000, -300, 2.31f, 0.64f, -711, 83, 0.017f, 100.0f, 100.0f},    // stone room
    {-1000, -476, 4.32f, 0.59f, -789, -289, 0.030f, 100.0f, 100.0f},  // auditorium
    {-1000, -500, 3.92f, 0.70f, -1230, -2, 0.029f, 100.0f, 100.0f},   // concert hall
    {-1000, 0, 2.91f, 1.30f, -602, -302, 0.022f, 100.0f, 100.0f},     // cave
    {-1000, -698, 7.24f, 0.33f, -1166, 16, 0.030f, 100.0f, 100.0f},   // arena
    {-1000, -1000, 10.05f, 0.23f, -602, 198, 0.030f, 100.0f, 100.0f}, // hangar
    {-1000, -4000, 0.30f, 0.10f, -1831, -1630, 0.030f, 100.0f, 100.0f}, // carpeted hallway
    {-1000, -300, 1.49f, 0.59f, -1219, 441, 0.011f, 100.0f, 100.0f},  // hallway
    {-1000, -237, 2.70f, 0.79f, -1214, 395, 0.020f, 100.0f, 100.0f},  // stone corridor
    {-1000, -270, 1.49f, 0.86f, -1204, -4, 0.011f, 100.0f, 100.0f},   // alley
    {-1000, -3300, 1.49f, 0.54f, -2560, -229, 0.088f, 79.0f, 100.0f}, // forest
    {-1000, -800, 1.49f, 0.67f, -2273, -1691, 0.011f, 50.0f, 100.0f}, // city
    {-1000, -2500, 1.49f, 0.21f, -2780, -1434, 0.100f, 27.0f, 100.0f}, // mountains
    {-1000, -1000, 1.49f, 0.83f, -10000, 500, 0.025f, 100.0f, 100.0f}, // quarry
    {-1000, -2000, 1.49f, 0.50f, -2466, -1926, 0.100f, 21.0f, 100.0f}, // plain
    {-1000, 0, 1.65f, 1.50f, -1363, -1153, 0.012f, 100.0f, 100.0f},   // parking lot
    {-1000, -1000, 2.81f, 0.14f, 429, 1023, 0.021f, 80.0f, 60.0f},    // sewer pipe
    {-1000, -4000, 1.49f, 0.10f, -449, 1700, 0.011f, 100.0f, 100.0f}, // underwater
    {-1000, 0, 8.39f, 1.39f, -115, 985, 0.030f, 100.0f, 100.0f},      // drugged
    {-1000, -400, 17.23f, 0.56f, -1713, -613, 0.030f, 100.0f, 100.0f}, // dizzy
    {-1000, -151, 7.56f, 0.91f, -626, 774, 0.030f, 100.0f, 100.0f},   // psychotic
};
} // namespace

// Low-pass.

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = SoundKit::kDSPTypeLowPass;
    // Before the first key and after the last one the curve holds the end value, so a curve with a
    // single key is constant.
    lowpassLevelCustomCurve.SetPreInfinityInternal(kCurveWrapClamp);
    lowpassLevelCustomCurve.SetPostInfinityInternal(kCurveWrapClamp);
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    // Marks the current layout as version 3. Data of version 2 or less has its curve over plain
    // distance and is recognised by this number below.
    transfer.SetFieldVersion(3);
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(lowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if (transfer.IsReading() && transfer.VersionAtMost(2))
    {
        // The distance to divide by belongs to another component, so the read only notes the work;
        // PostLoad does it and clears the pending flag.
        m_NeedsNormalization = true;
        m_NormalizationPending = true;
    }
}
IMPLEMENT_TRANSFER_PASSES(AudioLowPassFilter)

void AudioLowPassFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_NeedsNormalization = false;
    m_NormalizationPending = false;
    // An emptied curve makes CheckConsistency add a fresh key from the cutoff, which is why the
    // cutoff is set before. The default of 5000 gives 1 - 5000 / 22000, about 0.77.
    lowpassLevelCustomCurve.RemoveKeys(0, lowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Has to come before the curve is filled: a cutoff within 10 to 22000 keeps the new key's
    // value between 0 and just under 1.
    FilterClamp(m_CutoffFrequency, 10.0f, 22000.0f);
    FilterClamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // An empty curve gets one key derived from the cutoff: 11000 gives 0.5 and 22000 gives 0. A
    // curve that has keys is left alone, even if the cutoff no longer matches it.
    if (lowpassLevelCustomCurve.GetKeyCount() == 0)
        lowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f, 0.0f, 0.0f));
}

void AudioLowPassFilter::PostLoad(int32_t loadMode)
{
    AudioFilter::PostLoad(loadMode);
    // The curve of old data is over plain distance; it is brought to the normalised distance once per read.
    // The old-data flag itself stays set, but the scaling is not repeated: animated properties run
    // PostLoad after every change, and each run would divide the key times by the distance again. A
    // source without a maximum distance leaves the curve as read rather than scaled to infinite times.
    if (!m_NormalizationPending || GetGameObjectPtr() == nullptr)
        return;
    const auto* source = static_cast<const AudioSource*>(GetGameObject().FindComponentOfClass(ClassIDs::AudioSource));
    // Returning here leaves the pending flag set, so a later PostLoad can still scale the curve
    // once a usable source is there.
    if (source == nullptr || source->GetMaxDistance() <= 0.0f)
        return;
    // With a maximum distance of 500, a key at distance 250 moves to 0.5 and one at 500 to 1. The
    // flag is cleared only after the scaling.
    lowpassLevelCustomCurve.ScaleTime(1.0f / source->GetMaxDistance());
    m_NormalizationPending = false;
}

// Only the cutoff and the resonance are sent here; the level curve is not part of this call.
void AudioLowPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}

// High-pass.

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // The high-pass settings have the same ranges and parameter numbers as the low-pass ones, but
    // go to a different effect type.
    m_DSPType = SoundKit::kDSPTypeHighPass;
}

// Unlike the low-pass filter, this one sets no field version and converts nothing. The order of
// the calls is the stored order.
template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
IMPLEMENT_TRANSFER_PASSES(AudioHighPassFilter)

void AudioHighPassFilter::ResetToDefaults()
{
    // No consistency check is needed at the end, as it is for the low-pass filter: no value is
    // derived from another, and both defaults lie within their ranges.
    AudioFilter::ResetToDefaults();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    FilterClamp(m_CutoffFrequency, 10.0f, 22000.0f);
    FilterClamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// Echo.

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = SoundKit::kDSPTypeEcho; }

// The wet mix is stored before the dry mix, the reverse of their parameter numbers in Update. The
// two orders are independent and must not be aligned with each other.
template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
IMPLEMENT_TRANSFER_PASSES(AudioEchoFilter)

void AudioEchoFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The type is given explicitly because the delay is unsigned and the plain literals are int;
    // the compiler could not settle on one type by itself. A delay of 0 becomes 10.
    FilterClamp<uint32_t>(m_Delay, 10, 5000);
    FilterClamp(m_DecayRatio, 0.0f, 1.0f);
    FilterClamp(m_WetMix, 0.0f, 1.0f);
    FilterClamp(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    // Parameters are sent as floats, so the whole-number delay is converted first.
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    // The numbering jumps from 1 to 3: this filter does not set parameter 2. Closing the gap would
    // send the mixes to the wrong parameters.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// Distortion.

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // The distortion effect is driven by a single value, parameter 0.
    m_DSPType = SoundKit::kDSPTypeDistortion;
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
IMPLEMENT_TRANSFER_PASSES(AudioDistortionFilter)

void AudioDistortionFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // The level is a fraction: 1.5 becomes 1 and a negative level becomes 0. The default of 0.5 is
    // the middle of the range.
    FilterClamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update() { SetParameter(0, m_DistortionLevel); }

// Chorus.

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode) { m_DSPType = SoundKit::kDSPTypeChorus; }

// The seven values are stored in the same order as their parameter numbers in Update, the dry mix
// first and the depth last.
template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}
IMPLEMENT_TRANSFER_PASSES(AudioChorusFilter)

void AudioChorusFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DryMix = 0.5f;
    m_WetMix1 = 0.5f;
    m_WetMix2 = 0.5f;
    m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // Looping over pointers lets the clamp change the members themselves. The depth is no mix but
    // shares the range 0 to 1, so it is handled here as well.
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        FilterClamp(*mix, 0.0f, 1.0f);
    // The delay may not reach zero, its smallest value being 0.1, whereas a rate of 0 is allowed.
    FilterClamp(m_Delay, 0.1f, 100.0f);
    FilterClamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Update()
{
    SetParameter(0, m_DryMix);
    SetParameter(1, m_WetMix1);
    SetParameter(2, m_WetMix2);
    SetParameter(3, m_WetMix3);
    SetParameter(4, m_Delay);
    SetParameter(5, m_Rate);
    SetParameter(6, m_Depth);
}

// Reverb.

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = SoundKit::kDSPTypeSFXReverb;
}

// The stored order is not the parameter order: the reflections delay, for instance, is stored near
// the end but sent as parameter 6. A field moved here changes the data layout, not the sound.
template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    AudioFilterBasePart base{this};
    transfer.Transfer(base, "Base");
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
IMPLEMENT_TRANSFER_PASSES(AudioReverbFilter)

void AudioReverbFilter::ResetToDefaults()
{
    AudioFilter::ResetToDefaults();
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    // Without a preset, Update sends the fields as they stand; with one, it would replace most of
    // the defaults set above.
    m_ReverbPreset = kNoPreset;
}

void AudioReverbFilter::CheckConsistency()
{
    AudioFilter::CheckConsistency();
    // These levels end at 0, so 200 becomes 0, while the reflections and the reverb level may rise
    // to 1000 and 2000.
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomRolloff, &m_RoomLF})
        FilterClamp(*level, -10000.0f, 0.0f);
    // Update copies preset values into these fields without clamping them again, so the table rows
    // must stay within the ranges here. The present rows do: the longest decay, 17.23, is below
    // 20.
    FilterClamp(m_DecayTime, 0.1f, 20.0f);
    FilterClamp(m_DecayHFRatio, 0.1f, 2.0f);
    FilterClamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    FilterClamp(m_ReverbLevel, -10000.0f, 2000.0f);
    FilterClamp(m_ReverbDelay, 0.0f, 0.1f);
    FilterClamp(m_Diffusion, 0.0f, 100.0f);
    FilterClamp(m_Density, 0.0f, 100.0f);
    FilterClamp(m_HFReference, 20.0f, 20000.0f);
    FilterClamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Update()
{
    // The test guards the table access; a preset number outside the range acts like kNoPreset. A
    // valid preset overwrites the members themselves, so custom values are lost, and switching
    // back to kNoPreset keeps the last preset's values. The dry level and the reflections delay
    // are not touched by a preset.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < kNoPreset)
    {
        const ReverbPreset& preset = kReverbPresets[m_ReverbPreset];
        m_Room = static_cast<float>(preset.room);
        m_RoomHF = static_cast<float>(preset.roomHF);
        // The low-frequency room level and the two reference frequencies are the same for all
        // presets, so they are set here and have no column in the table.
        m_RoomLF = 0.0f;
        m_DecayTime = preset.decayTime;
        m_DecayHFRatio = preset.decayHFRatio;
        m_ReflectionsLevel = static_cast<float>(preset.reflections);
        m_ReverbLevel = static_cast<float>(preset.reverb);
        m_ReverbDelay = preset.reverbDelay;
        m_Diffusion = preset.diffusion;
        m_Density = preset.density;
        m_HFReference = 5000.0f;
        m_LFReference = 250.0f;
    }
    // The position in the array is the parameter number: the decay time is 3 and the low-frequency
    // reference 13. Swapping two entries would send each value to the other's parameter.
    const float values[14] = {m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                              m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference};
    for (int32_t i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}
