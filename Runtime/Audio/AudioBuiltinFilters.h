#pragma once
#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Math/AnimationCurve.h"

// The six built-in filter components. Each maps its fields onto its unit's parameters (in increasing
// parameter order at every Update), clamps them only in CheckConsistency, and serializes a node "Base"
// with the Behaviour part before its fields.

class AudioLowPassFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void PostLoad(int32_t loadMode) override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
    // The low-pass level over the distance to the listener (÷ the source's maximum distance); the audio
    // source evaluates it when it has more than one key.
    AnimationCurve lowpassLevelCustomCurve;
    // Set when the filter was read from data of version 2 or older, whose curve is over plain distance.
    bool m_NeedsNormalization = false;

private:
    bool m_NormalizationPending = false;
};

class AudioHighPassFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

class AudioEchoFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    uint32_t m_Delay = 500; // milliseconds
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};

class AudioDistortionFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel = 0.5f;
};

class AudioChorusFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f; // milliseconds
    float m_Rate = 0.8f;   // hertz
    float m_Depth = 0.03f;
};

class AudioReverbFilter : public AudioFilter
{
    QUARN_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void ResetToDefaults() override;
    void CheckConsistency() override;
    // A preset of 0 to 26 first overrides twelve of the fields, at every update.
    void Update() override;

    static constexpr int32_t kNoPreset = 27;
    float m_DryLevel = 0.0f; // millibels
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f; // seconds
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f; // seconds
    float m_Diffusion = 100.0f;  // percent
    float m_Density = 100.0f;    // percent
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    float m_ReflectionsDelay = 0.0f;
    int32_t m_ReverbPreset = kNoPreset;
};
