// The mixer's own units: the two faders, send, receive and the duck-volume compressor. They process on
// the kit's mixing thread and read only their own records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// What one duck-volume instance keeps between blocks. DuckCreate makes it, DuckSetFloatParameter
// fills the parameters and DuckProcess reads them.
struct DuckVolumeState
{
    // Smoothed power, that is squared amplitude, which is why thresholds are converted with a
    // factor of 0.1 and not 0.05.
    float detectorLevel = 0.0f;
    float currentGain = 0.0f;
    float parameters[7] = {};
};

// Positions in DuckVolumeState::parameters and in g_DuckParameters; all three must keep the same
// order.
enum DuckParameter
{
    kDuckThreshold = 0,
    kDuckRatio = 1,
    kDuckAttack = 2,
    kDuckRelease = 3,
    kDuckMakeUp = 4,
    kDuckKnee = 5,
    kDuckSidechainMix = 6,
};

void CopyIfDistinct(const float* in, float* out, size_t count)
{
    // The units may run in place, and memcpy must not be given overlapping blocks.
    if (in != out)
        std::memcpy(out, in, count * sizeof(float));
}

AudioEffectDefinition UnitDefinition(const char* name)
{
    AudioEffectDefinition definition;
    // The last byte is never written, so a name that fills the field relies on the definition's
    // initial contents for its terminator.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

// Passes the signal through unchanged and mixes a copy, scaled by the effect's wet level, into the
// side chain. The level is read once and holds for the whole block; without a record it is 0.
int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    auto* record = static_cast<MixerEffectRecord*>(state->effectData);
    const float level = record != nullptr ? record->wetLevel.load(std::memory_order_relaxed) : 0.0f;
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(inChannels);
    float* sideChain = state->sideChainBuffer;
    for (size_t i = 0; i < count; ++i)
    {
        // The sample is read before out is written, so in and out may be the same buffer.
        const float x = in[i];
        out[i] = x;
        // Adds instead of storing, so that several sends can feed one buffer.
        if (sideChain != nullptr)
            sideChain[i] += level * x;
    }
    return 0;
}

// Adds the side chain to the input at full level; the scaling was already done by the sends.
// Without a buffer the input passes unchanged.
int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(inChannels);
    const float* sideChain = state->sideChainBuffer;
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + (sideChain != nullptr ? sideChain[i] : 0.0f);
    return 0;
}

int32_t DuckCreate(AudioEffectState* state)
{
    void* memory = AllocateWithLabel(sizeof(DuckVolumeState), kMemAudio, alignof(DuckVolumeState), "", __LINE__);
    state->effectData = new (memory) DuckVolumeState();
    return 0;
}

int32_t DuckRelease(AudioEffectState* state)
{
    if (state->effectData != nullptr)
    {
        // The object was built in place by DuckCreate, so it is destroyed by hand before its block
        // is freed under the same label.
        static_cast<DuckVolumeState*>(state->effectData)->~DuckVolumeState();
        FreeWithLabel(state->effectData, kMemAudio);
        // Clearing the pointer makes a second release do nothing and lets DuckProcess fall back to
        // a plain copy.
        state->effectData = nullptr;
    }
    return 0;
}

int32_t DuckSetFloatParameter(AudioEffectState* state, int32_t index, float value)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    // An index outside the seven parameters is ignored, and the call still reports 0.
    if (duck != nullptr && index >= 0 && index < 7)
        duck->parameters[index] = value;
    return 0;
}

// Follows the power of a blend of input and side chain, compares it with the threshold and turns
// the input down by the resulting gain. The curve has three parts: make-up gain alone below the
// knee, a soft bend within it, and a power law above.
int32_t DuckProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(inChannels);
    if (duck == nullptr)
    {
        CopyIfDistinct(in, out, count);
        return 0;
    }
    const float* p = duck->parameters;
    const float rate = static_cast<float>(state->sampleRate);
    // Turns a time into the share of the gap closed per sample, leaving about 1% of it after that
    // time. One detector runs over the interleaved samples, hence the factor for channels: 0.1 s
    // in stereo at 48000 Hz gives 9600 samples, or 4800 frames. A time of 0 gives 1, so the
    // detector jumps straight to its input.
    const auto coefficient = [inChannels, rate](float seconds) {
        const float product = static_cast<float>(inChannels) * seconds * rate;
        return product <= 0.0f ? 1.0f : 1.0f - std::pow(0.00999999f, 1.0f / product);
    };
    const float attack = coefficient(p[kDuckAttack]);
    const float release = coefficient(p[kDuckRelease]);
    const float makeUp = std::pow(10.0f, 0.05f * p[kDuckMakeUp]);
    // Amplitude uses a twentieth of the decibels, power a tenth. A threshold of -10 dB gives 10
    // here, so a detector level of 0.1 lands exactly on a ratio of 1.
    const float inverseThreshold = std::pow(10.0f, -0.1f * p[kDuckThreshold]);
    // The knee spreads equally to both sides of the threshold: 10 dB gives 0.1, so it covers
    // ratios from 0.1 to 10.
    const float kneeStart = std::pow(10.0f, -0.1f * p[kDuckKnee]);
    // The parameters are 0 until the mixer's first evaluation sets them: a ratio of 0 would make the
    // exponent infinite and every sample above the knee infinite or NaN, so it counts as no compression.
    const float exponent = p[kDuckRatio] != 0.0f ? (1.0f / p[kDuckRatio] - 1.0f) * 0.5f : 0.0f;
    // Scaled so that the bend meets the power law at the upper edge. With ratio 2 and knee 10 the
    // exponent is -0.25 and the factor -0.000625; at a ratio of 10, w is 20 and both formulas give
    // 10 to the power -0.25, about 0.56. A knee of 0 leaves no range for the bend, and the divisor
    // 1 merely avoids dividing by zero.
    const float kneeFactor = exponent * 0.025f / (p[kDuckKnee] > 0.0f ? p[kDuckKnee] : 1.0f);
    const float* sideChain = state->sideChainBuffer;
    for (size_t i = 0; i < count; ++i)
    {
        const float input = in[i];
        const float side = sideChain != nullptr ? sideChain[i] : 0.0f;
        // A mix of 0 listens to the input alone, 1 to the side chain alone. At 1 without a buffer,
        // the detector hears silence.
        const float x = input + (side - input) * p[kDuckSidechainMix];
        const float d = x * x + 1e-11f;
        // Rising power uses the attack rate, falling power the release rate. The tiny constants
        // keep the level above zero, away from very small denormal numbers.
        duck->detectorLevel += (d - duck->detectorLevel) * (d > duck->detectorLevel ? attack : release) + 1e-16f;
        const float r = inverseThreshold * duck->detectorLevel;
        float gain = makeUp;
        if (r >= kneeStart)
        {
            if (r >= 1.0f / kneeStart)
                gain = makeUp * std::pow(r, exponent);
            else
            {
                // Decibels above the lower edge of the knee, from 0 there to twice the knee width
                // at the upper edge.
                const float w = 10.0f * std::log10(r) + p[kDuckKnee];
                gain = makeUp * std::pow(10.0f, w * w * kneeFactor);
            }
        }
        duck->currentGain = gain;
        // The gain acts on the input itself, not on the blend that the detector heard.
        out[i] = input * gain;
    }
    return 0;
}

AudioEffectParameterDefinition DuckParameterDefinition(const char* name, const char* unit, const char* description, float min, float max,
                                                       float defaultValue, float scale, float exponent)
{
    AudioEffectParameterDefinition definition;
    // Name and unit are cut to one byte less than their fields.
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    std::strncpy(definition.unit, unit, sizeof(definition.unit) - 1);
    definition.description = description;
    definition.min = min;
    definition.max = max;
    definition.defaultValue = defaultValue;
    definition.displayScale = scale;
    definition.displayExponent = exponent;
    return definition;
}

// Listed in the order of DuckParameter. The defaults here are not what a new DuckVolumeState
// holds, whose parameters start at 0.
AudioEffectParameterDefinition g_DuckParameters[7] = {
    DuckParameterDefinition("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f),
    DuckParameterDefinition("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f),
    DuckParameterDefinition("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Sidechain Mix", "%",
                            "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f,
                            100.0f, 1.0f),
};
} // namespace

namespace AudioMixerUnits
{
// Applies the group's gain and, if asked, tracks how loud the result is. The two flags work
// independently, and the level is measured on the output after the gain.
int32_t FaderProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    auto* fader = static_cast<FaderState*>(state->effectData);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(outChannels);
    if (fader == nullptr)
    {
        CopyIfDistinct(in, out, count);
        return 0;
    }
    const uint32_t flags = fader->flags.load(std::memory_order_relaxed);
    const float target = fader->targetGain.load(std::memory_order_relaxed);
    // A target within 0.001 of unity takes the copy path, and an empty block must not reach the
    // division by length.
    if ((flags & FaderState::kApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        // A ramp over the block from the gain reached before to the target.
        float gain = fader->currentGain.load(std::memory_order_relaxed);
        // From 1 to 0.5 over four frames the step is -0.125: the frames get 1, 0.875, 0.75 and
        // 0.625, and 0.5 is stored for the next block to start from.
        const float step = (target - gain) / static_cast<float>(length);
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            // Channels of one frame share a gain, so the ramp does not shift the balance between
            // them.
            for (int32_t channel = 0; channel < outChannels; ++channel)
            {
                const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(outChannels) + static_cast<size_t>(channel);
                out[at] = gain * in[at];
            }
            gain += step;
        }
        fader->currentGain.store(gain, std::memory_order_relaxed);
    }
    else
        CopyIfDistinct(in, out, count);
    if ((flags & FaderState::kDetectSilence) != 0)
    {
        const float coefficient = fader->smoothingCoefficient.load(std::memory_order_relaxed);
        float level = fader->smoothedLevel.load(std::memory_order_relaxed);
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            float peak = 0.0f;
            for (int32_t channel = 0; channel < outChannels; ++channel)
                peak = std::max(peak, std::fabs(out[static_cast<size_t>(frame) * static_cast<size_t>(outChannels) + static_cast<size_t>(channel)]));
            // Smooths the square of the loudest channel's sample, so the level is a power and not
            // an amplitude.
            level = level + (peak * peak - level) * coefficient + 1e-16f;
        }
        fader->smoothedLevel.store(level, std::memory_order_relaxed);
        // Counted in frames, and only while silence detection is on. It stops at 0: 1000 falls to
        // 488 after a block of 512, then to 0.
        const int32_t countdown = fader->countdown.load(std::memory_order_relaxed);
        if (countdown > 0)
            fader->countdown.store(std::max(countdown - static_cast<int32_t>(length), 0), std::memory_order_relaxed);
    }
    return 0;
}

// Both faders run the same code and differ only in the name they are registered under.
AudioEffectDefinition FaderDefinition(bool embedded)
{
    AudioEffectDefinition definition = UnitDefinition(embedded ? "EmbeddedFader" : "VUFader");
    definition.process = &FaderProcess;
    return definition;
}

AudioEffectDefinition SendDefinition()
{
    AudioEffectDefinition definition = UnitDefinition("Send");
    definition.process = &SendProcess;
    return definition;
}

AudioEffectDefinition ReceiveDefinition()
{
    AudioEffectDefinition definition = UnitDefinition("Receive");
    // Marks the unit as one that sends can aim at; SendDefinition leaves the flag out because a
    // send writes to the side chain.
    definition.flags = AudioEffectDefinition::kFlagSideChainTarget;
    definition.process = &ReceiveProcess;
    return definition;
}

AudioEffectDefinition DuckVolumeDefinition()
{
    AudioEffectDefinition definition = UnitDefinition("Duck Volume");
    definition.flags = AudioEffectDefinition::kFlagSideChainTarget;
    // Must match the length of g_DuckParameters, the parameter array in DuckVolumeState and the
    // bound in DuckSetFloatParameter.
    definition.parameterCount = 7;
    definition.parameterDefinitions = g_DuckParameters;
    definition.create = &DuckCreate;
    definition.release = &DuckRelease;
    definition.process = &DuckProcess;
    definition.setFloatParameter = &DuckSetFloatParameter;
    return definition;
}
} // namespace AudioMixerUnits
