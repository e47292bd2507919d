/*
 * Builds a live graph of channel groups and DSP units from a constant mixer description, then
 * drives it by blending snapshot values and pushing the changed ones to the units. Create links
 * groups, side-chain buffers, effects and faders in that order and ends with a first Evaluate. The
 * snapshot and exposed-parameter setters just store targets and overrides; nothing is heard of
 * them until the next Evaluate. Units hold pointers to the records and fader states inside the
 * runtime, so its memory must outlive them, and the constant must outlive the runtime.
 */
#include "Runtime/Audio/mixer/audiomixerruntime.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Log.h"

namespace
{
constexpr const char* kRuntimeSource = "Runtime/Audio/mixer/audiomixerruntime";
// Serves two arrays: in exposedOverrides it means that no override is set, and in appliedValues
// that nothing has been pushed yet, so that the first Evaluate sees every finite value as changed.
constexpr float kNoOverride = -std::numeric_limits<float>::infinity();

// The runtime prints its kit failures to the console and goes on.
bool RuntimeCheck(SoundKit::Result result, int line)
{
    // The bool lets callers chain checks with && and read out parameters only after the call that
    // fills them has succeeded.
    if (result == SoundKit::kOK)
        return true;
    LogPrintf("FMOD error in %s line %d: code=%s (%d)\n", kRuntimeSource, line, SoundKit::ErrorText(result), result);
    return false;
}
// A macro, so that __LINE__ names the calling line in the log and not a line in RuntimeCheck.
#define MIXER_CHECK(call) RuntimeCheck((call), __LINE__)

// A unit of one of the mixer's own definitions: made through a wrapper that is let go at once (the
// unit keeps the description alive), then bypassed until the build ends.
SoundKit::DSP* RuntimeMakeOwnUnit(const AudioEffectDefinition& definition, SoundKit::System* system, void* effectData, float* sideChain)
{
    AudioEffectWrapper wrapper;
    wrapper.Init(definition, false);
    SoundKit::DSP* unit = wrapper.CreateInstance(system, effectData, sideChain);
    wrapper.Release();
    if (unit != nullptr)
        MIXER_CHECK(unit->SetBypass(true));
    return unit;
}

// Create asks this twice, once to count the buffers and once to hand them out, so both passes must
// get the same answer. Duck volume (-5) and receive (-4) units qualify by type, plugins by their
// definition's flag; a plugin that cannot be found gets no buffer.
bool RuntimeIsSideChainTarget(const AudioMixerConstant& constant, const EffectConstant& effect)
{
    if (effect.type == -5 || effect.type == -4)
        return true;
    if (effect.type < 1000)
        return false;
    const AudioEffectWrapper* wrapper = FindPluginAudioEffect(constant.GetPluginEffectName(effect.type).c_str());
    return wrapper != nullptr && (wrapper->GetDefinition()->flags & AudioEffectDefinition::kFlagSideChainTarget) != 0;
}

float RuntimeInterpolate(uint32_t type, float progress, float start, float target)
{
    // Besides saving work, this returns the exact target and keeps two equal infinities from
    // giving NaN through their difference.
    if (start == target)
        return target;
    switch (type)
    {
    case 0: return start + progress * (target - start);
    case 1:
    {
        // Smoothstep, slow at both ends: progress 0.25 gives 0.1875 - 0.03125 = 0.156 of the way,
        // and 0.5 gives exactly half.
        const float c = std::max(progress, 0.0f);
        return start + (3.0f * c * c - 2.0f * c * c * c) * (target - start);
    }
    case 2: return start + progress * progress * (target - start);
    case 3: return start + std::sqrt(progress) * (target - start);
    // The two step curves are opposites: this one jumps to the target as soon as progress leaves
    // zero, while type 5 holds the start until progress reaches 1.
    case 4: return progress > 1e-9f ? target : start;
    case 5: return progress < 1.0f ? start : target;
    default: return 0.0f;
    }
}

// The rule for an effect's bypass: switched off at zero wet level or when asked, for built-in and
// plugin effects; a send only at zero send level; the other special units never.
bool RuntimeWantsBypass(const AudioMixerConstant& constant, const EffectConstant& effect, float wet)
{
    // The level is a linear gain. The exact comparison with zero works because DecibelToGain
    // returns a true 0 at -80 dB and below.
    const bool off = wet == 0.0f || constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    return off && (effect.type >= 0 || (effect.type == -3 && wet == 0.0f));
}

// Touches the unit only when its state differs from the wanted one; if the state cannot be read,
// the unit is left as it is.
void RuntimeApplyBypass(SoundKit::DSP* unit, bool wanted)
{
    bool bypassed = false;
    if (MIXER_CHECK(unit->GetBypass(&bypassed)) && bypassed != wanted)
        MIXER_CHECK(unit->SetBypass(wanted));
}
} // namespace

float FastExp2(float y)
{
    // The clamp keeps the biased exponent from going negative; at -127 it is 0, all bits are zero
    // and the result is exactly 0.
    y = std::max(y, -127.0f);
    const float whole = std::floor(y);
    const float f = y - whole;
    const int32_t exponent = static_cast<int32_t>(whole) + 127;
    const uint32_t bits = static_cast<uint32_t>(exponent) << 23;
    float power = 0.0f;
    std::memcpy(&power, &bits, sizeof(power));
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * power;
}

// Approximates log2 by adding the unbiased exponent to a cubic in the mantissa. For x = 0.01,
// which is 1.28 * 2^-7, e is -7 and m is 0.28, giving about -6.643. Meant for positive input: the
// sign bit is masked off, and zero gives -127 instead of minus infinity.
float FastLog2(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    const float e = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFF) - 127);
    // Forces the exponent to 0 so that the bits read back as a value from 1 up to just under 2.
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | (127u << 23);
    float m = 0.0f;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    m -= 1.0f;
    return e + 1.4379071f * m + m * m * (0.19438113f * m - 0.6322882f);
}

// Computes 10^(dB/20) through base 2, the constant being close to log2(10): 0 dB gives exactly 1
// and -6 dB about 0.501. The cut at -80 dB gives a true zero, which the bypass rule depends on.
float DecibelToGain(float decibels) { return decibels <= -80.0f ? 0.0f : FastExp2(3.322996f * (0.05f * decibels)); }

// Divides by 10 instead of 20, for power instead of amplitude, so -10 dB gives about 0.1. It has
// no cut at -80 dB.
float DecibelToPower(float decibels) { return FastExp2(3.322996f * (0.1f * decibels)); }

// Solves (1 - c)^samples = 1 - fraction for c, the share of the remaining distance to cover per
// sample. For 0.99 over 14400 samples (0.3 seconds at 48 kHz) c is about 0.0003. A length of zero
// or less gives 1, an immediate jump.
float SmoothingCoefficient(float fraction, float samples)
{
    if (samples <= 0.0f)
        return 1.0f;
    return 1.0f - FastExp2(FastLog2(1.0f - fraction) / samples);
}

namespace AudioMixerRuntimeOps
{
// The constant needs at least one snapshot, since snapshot 0 supplies the start values. A unit or
// group that cannot be made leaves a null entry and the build goes on, so later code must test
// these pointers before use.
AudioMixerRuntime* Create(const AudioMixerConstant& constant, SoundKit::System* system, int32_t startSnapshotIndex, bool enableSuspend)
{
    const size_t groupCount = constant.groups.size();
    const size_t effectCount = constant.effects.size();
    // Clamps into the list: with three snapshots, 7 becomes 2 and -1 becomes 0.
    int32_t target = std::min(startSnapshotIndex, static_cast<int32_t>(constant.snapshots.size()) - 1);
    if (target < 0)
        target = 0;

    // Allocation and construction are separate here, so Destroy has to call the destructor itself
    // and give the memory back to the same kind of allocator.
    void* memory = MixerAllocator<AudioMixerRuntime>().allocate(1);
    auto* runtime = new (memory) AudioMixerRuntime();
    AudioMixerRuntime& r = *runtime;
    r.constant = &constant;
    r.targetSnapshotIndex = target;
    r.groupChannelGroups.Reset(groupCount);
    r.vuFaderUnits.Reset(groupCount);
    r.faderStates.Reset(groupCount);
    r.vuFaderStates.Reset(groupCount);
    r.effects.Reset(effectCount);
    r.mutedFlags.Reset(groupCount);

    MIXER_CHECK(system->CreateChannelGroup("MuteGroup", &r.muteGroup));
    if (r.muteGroup != nullptr)
        MIXER_CHECK(r.muteGroup->SetMute(true));

    int32_t sampleRate = 48000;
    int32_t outputChannels = 8;
    if (!MIXER_CHECK(system->GetSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr, nullptr)))
    {
        sampleRate = 48000;
        outputChannels = 8;
    }
    uint32_t blockLength = 0;
    // With no known block length the slices are empty and no effect gets a side-chain buffer,
    // which also leaves out the sends.
    if (!MIXER_CHECK(system->GetDSPBufferSize(&blockLength, nullptr)))
        blockLength = 0;

    for (size_t g = 0; g < groupCount; ++g)
    {
        // Each group's volume starts with its VU fader; a fader effect (-2) found in the effect
        // loop below takes it over.
        r.vuFaderStates[g].flags.fetch_or(FaderState::kApplyGain);
        const std::string name = constant.GetGroupName(static_cast<uint32_t>(g));
        MIXER_CHECK(system->CreateChannelGroup(name.c_str(), &r.groupChannelGroups[g]));
    }
    // A mixer is silent under the mute group until it is connected.
    for (size_t g = 0; g < groupCount; ++g)
    {
        // Linking waits until all the channel groups exist, so a parent may have a higher index
        // than its child.
        SoundKit::ChannelGroup* parent = g == 0 ? r.muteGroup : r.groupChannelGroups[static_cast<size_t>(constant.groups[g].parentConstantIndex)];
        if (parent != nullptr && r.groupChannelGroups[g] != nullptr)
            MIXER_CHECK(parent->AddGroup(r.groupChannelGroups[g]));
    }

    // The side-chain pool: one slice of a block per side-chain target, in effect order.
    const size_t slice = static_cast<size_t>(blockLength) * static_cast<size_t>(std::max(outputChannels, 1));
    size_t targets = 0;
    for (const EffectConstant& effect : constant.effects)
        targets += RuntimeIsSideChainTarget(constant, effect) ? 1 : 0;
    // Takes the larger of the stored count and the real one, so handing out slices cannot run past
    // the end. With 1024-sample blocks and 8 channels a slice is 8192 floats, and the third target
    // starts at 16384.
    r.sideChainPool.Reset(std::max<size_t>(constant.numSideChainBuffers, targets) * slice);
    size_t nextSlice = 0;
    for (size_t e = 0; e < effectCount; ++e)
        if (RuntimeIsSideChainTarget(constant, constant.effects[e]) && slice > 0)
            r.effects[e].sideChainBuffer = r.sideChainPool.data() + (nextSlice++) * slice;

    const float faderSmoothing = SmoothingCoefficient(0.99f, 0.3f * static_cast<float>(sampleRate));
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = r.effects[e];
        const size_t group = effect.groupConstantIndex;
        SoundKit::DSP* unit = nullptr;
        int32_t askedType = 0;
        bool reportMissing = true;
        if (effect.type == -5)
            unit = RuntimeMakeOwnUnit(AudioMixerUnits::DuckVolumeDefinition(), system, &record, record.sideChainBuffer);
        else if (effect.type == -4)
            unit = RuntimeMakeOwnUnit(AudioMixerUnits::ReceiveDefinition(), system, &record, record.sideChainBuffer);
        else if (effect.type == -3)
        {
            const uint32_t sendTarget = effect.sendTargetEffectIndex;
            // A send has no buffer of its own; it writes through its target's, so several sends
            // can share one. Buffers were handed out in an earlier loop, so the target may come
            // later in effect order. A send without a usable target is left out without an error.
            if (sendTarget == EffectConstant::kNone || r.effects[sendTarget].sideChainBuffer == nullptr)
                reportMissing = false;
            else
            {
                record.sideChainBuffer = r.effects[sendTarget].sideChainBuffer;
                unit = RuntimeMakeOwnUnit(AudioMixerUnits::SendDefinition(), system, &record, record.sideChainBuffer);
            }
        }
        else if (effect.type == -2)
        {
            // An embedded fader applies the group's volume at its own place among the effects.
            // Moving kApplyGain from the VU state to this one stops the gain from being applied
            // twice and makes the VU fader loop skip the group.
            FaderState& fader = r.faderStates[group];
            unit = RuntimeMakeOwnUnit(AudioMixerUnits::FaderDefinition(true), system, &fader, nullptr);
            fader.flags.fetch_or(FaderState::kApplyGain);
            fader.smoothingCoefficient.store(faderSmoothing);
            r.vuFaderStates[group].flags.fetch_and(~FaderState::kApplyGain);
        }
        else if (effect.type >= 1000)
        {
            const std::string name = constant.GetPluginEffectName(effect.type);
            AudioEffectWrapper* wrapper = FindPluginAudioEffect(name.c_str());
            if (wrapper == nullptr)
            {
                ErrorString(FormatToString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                                           "libraries and that the importer settings are set up correctly.",
                                           name.c_str()));
                // The record keeps its null unit, which the later loops, Evaluate and Destroy all
                // skip.
                continue;
            }
            unit = wrapper->CreateInstance(system, nullptr, record.sideChainBuffer);
            if (unit == nullptr)
                ErrorString(FormatToString("Audio effect %s could not be found. Check that the project contains the correct native audio plugin "
                                           "libraries and that the importer settings are set up correctly.",
                                           wrapper->GetDefinition()->name));
        }
        else
        {
            // Types from 1 to 999 go to the sound system as its own DSP type numbers; anything
            // lower that gets here becomes 1.
            askedType = effect.type >= 1 ? effect.type : 1;
            if (!MIXER_CHECK(system->CreateDSPByType(askedType, &unit)) || unit == nullptr)
            {
                unit = nullptr;
                ErrorString("Could not initialise internal audio effect");
            }
        }
        if (unit == nullptr)
        {
            if (reportMissing)
                ErrorString(FormatToString("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support "
                                           "it.\n",
                                           askedType));
            continue;
        }
        record.unit = unit;
        if (r.groupChannelGroups[group] != nullptr)
            MIXER_CHECK(r.groupChannelGroups[group]->AddDSP(unit, nullptr));
    }

    // Groups whose volume no embedded fader takes get a VU fader after all their effects.
    for (size_t g = 0; g < groupCount; ++g)
    {
        if ((r.vuFaderStates[g].flags.load() & FaderState::kApplyGain) == 0)
            continue;
        SoundKit::DSP* unit = RuntimeMakeOwnUnit(AudioMixerUnits::FaderDefinition(false), system, &r.vuFaderStates[g], nullptr);
        r.vuFaderUnits[g] = unit;
        if (unit != nullptr && r.groupChannelGroups[g] != nullptr)
            MIXER_CHECK(r.groupChannelGroups[g]->AddDSP(unit, nullptr));
    }

    // Wet and dry paths: the dry one joins the unit's input straight to what the unit feeds.
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = r.effects[e];
        // Sends, receives and duck volumes have no dry path. This runs after all units are added,
        // because the connections looked up here depend on the finished chain.
        if (effect.type >= -2 && record.unit != nullptr && effect.wetMixLevelIndex != EffectConstant::kNone)
        {
            SoundKit::DSP* input = nullptr;
            SoundKit::DSP* output = nullptr;
            if (MIXER_CHECK(record.unit->GetInput(0, &input, nullptr)) && MIXER_CHECK(record.unit->GetOutput(0, &output, &record.wetConnection)) &&
                input != nullptr && output != nullptr)
                MIXER_CHECK(output->AddInput(input, &record.dryConnection));
        }
        // An effect without a wet level index keeps this 1, so for it just the bypass flags can
        // ask for a bypass.
        record.wetLevel.store(record.unit != nullptr ? 1.0f : 0.0f);
    }

    r.valueCount = constant.GetValueCount();
    r.startValues.Reset(r.valueCount);
    r.currentValues.Reset(r.valueCount);
    r.appliedValues.Reset(r.valueCount);
    r.changedFlags.Reset(r.valueCount);
    r.blendTargetValues.Reset(r.valueCount);
    for (uint32_t i = 0; i < r.valueCount; ++i)
    {
        // The start is snapshot 0 even when another one is the target. With progress at 1, the
        // Evaluate below lands on the target at once.
        r.startValues[i] = constant.snapshots[0].values[i];
        r.currentValues[i] = r.startValues[i];
        r.appliedValues[i] = kNoOverride;
    }
    r.exposedOverrides.Reset(constant.exposedParameterIndices.size());
    for (size_t i = 0; i < r.exposedOverrides.size(); ++i)
        r.exposedOverrides[i] = kNoOverride;
    r.transitionProgress = 1.0f;
    r.transitionTime = 0.0f;
    r.blendFlag = false;

    // Bypass is lifted once the graph is complete; the Evaluate below may set it again for effects
    // whose wet level is zero.
    for (size_t e = 0; e < effectCount; ++e)
        if (r.effects[e].unit != nullptr)
            MIXER_CHECK(r.effects[e].unit->SetBypass(false));
    for (size_t g = 0; g < groupCount; ++g)
        if (r.vuFaderUnits[g] != nullptr)
            MIXER_CHECK(r.vuFaderUnits[g]->SetBypass(false));

    if (enableSuspend && groupCount > 0)
    {
        // Evaluate suspends the mixer only if this flag is set on group 0.
        r.vuFaderStates[0].flags.fetch_or(FaderState::kDetectSilence);
        r.vuFaderStates[0].smoothingCoefficient.store(faderSmoothing);
    }
    // Pushes the whole first set of values. The very high threshold means that the measured level
    // does not hold back a suspend in this call.
    Evaluate(r, system, 0.0f, 10000.0f);
    return runtime;
}

// Releases units first, then their groups, then the mute group. The system is updated before the
// memory goes, since the units were given pointers into it. A null runtime is ignored.
void Destroy(AudioMixerRuntime* runtime, SoundKit::System* system)
{
    if (runtime == nullptr)
        return;
    AudioMixerRuntime& r = *runtime;
    for (size_t e = 0; e < r.effects.size(); ++e)
        if (r.effects[e].unit != nullptr)
            MIXER_CHECK(r.effects[e].unit->Release());
    for (size_t g = 0; g < r.groupChannelGroups.size(); ++g)
    {
        if (r.vuFaderUnits[g] != nullptr)
            MIXER_CHECK(r.vuFaderUnits[g]->Release());
        if (r.groupChannelGroups[g] != nullptr)
            MIXER_CHECK(r.groupChannelGroups[g]->Release());
    }
    if (r.muteGroup != nullptr)
        MIXER_CHECK(r.muteGroup->Release());
    if (system != nullptr)
        system->Update();
    runtime->~AudioMixerRuntime();
    MixerAllocator<AudioMixerRuntime>().deallocate(runtime, 1);
}

// Moving group 0 is enough, as the other groups hang below it. With a null parent the mixer stays
// where it is, under the mute group if it was never connected.
void ConnectTo(AudioMixerRuntime& runtime, SoundKit::ChannelGroup* parent)
{
    if (parent != nullptr && runtime.groupChannelGroups.size() > 0 && runtime.groupChannelGroups[0] != nullptr)
        MIXER_CHECK(parent->AddGroup(runtime.groupChannelGroups[0]));
}

// The answer depends on the group's mute flag, so a caller holding an earlier result must ask
// again after SetGroupMuted. An unknown GUID gives null.
SoundKit::ChannelGroup* GetGroupChannelGroup(AudioMixerRuntime& runtime, const GUID& groupID)
{
    const int32_t index = runtime.constant->FindGroupByGUID(groupID);
    if (index < 0)
        return nullptr;
    if (runtime.mutedFlags[static_cast<size_t>(index)] != 0)
        return runtime.muteGroup;
    return runtime.groupChannelGroups[static_cast<size_t>(index)];
}

void SetGroupMuted(AudioMixerRuntime& runtime, uint32_t groupIndex, bool muted)
{
    runtime.mutedFlags[groupIndex] = muted ? 1 : 0;
    const AudioMixerConstant& constant = *runtime.constant;
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        SoundKit::DSP* unit = runtime.effects[e].unit;
        // Special units with negative types are left out because their effect data is a record or
        // a fader state, not an AudioEffectState, and the cast below would misread it.
        if (effect.groupConstantIndex != groupIndex || effect.type < 0 || unit == nullptr)
            continue;
        void* userData = nullptr;
        // Built-in effects are created here without user data, so a null pointer just means there
        // is no state to flag.
        if (!MIXER_CHECK(unit->GetUserData(&userData)) || userData == nullptr)
            continue;
        auto* state = static_cast<AudioEffectState*>(userData);
        if (muted)
            state->flags.fetch_or(AudioEffectState::kFlagMuted);
        else
            state->flags.fetch_and(~AudioEffectState::kFlagMuted);
    }
}

// Searches the group's own channels first and then its child groups, stopping at the first one
// that plays. A failed query counts as silence and is not logged.
bool IsAnythingPlaying(SoundKit::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int32_t channels = 0;
    if (group->GetNumChannels(&channels) == SoundKit::kOK)
        for (int32_t i = 0; i < channels; ++i)
        {
            SoundKit::Channel* channel = nullptr;
            bool playing = false;
            if (group->GetChannel(i, &channel) == SoundKit::kOK && channel != nullptr && channel->IsPlaying(&playing) == SoundKit::kOK &&
                playing)
                return true;
        }
    int32_t groups = 0;
    if (group->GetNumGroups(&groups) == SoundKit::kOK)
        for (int32_t i = 0; i < groups; ++i)
        {
            SoundKit::ChannelGroup* child = nullptr;
            if (group->GetGroup(i, &child) == SoundKit::kOK && IsAnythingPlaying(child))
                return true;
        }
    return false;
}

void SetSuspended(AudioMixerRuntime& runtime, bool suspend)
{
    if (runtime.groupChannelGroups.size() == 0 || runtime.groupChannelGroups[0] == nullptr)
        return;
    SoundKit::DSP* head = nullptr;
    if (!MIXER_CHECK(runtime.groupChannelGroups[0]->GetDSPHead(&head)) || head == nullptr)
        return;
    bool active = false;
    MIXER_CHECK(head->GetActive(&active));
    // While the mixer is awake and still wanted, each call resets the countdown to one second of
    // samples, 48000 at 48 kHz. A call that wakes a sleeping mixer finds the head inactive, so the
    // countdown is set by the next one.
    if (active && !suspend)
    {
        SoundKit::System* system = nullptr;
        int32_t rate = 0;
        if (MIXER_CHECK(head->GetSystemObject(&system)) && system != nullptr &&
            MIXER_CHECK(system->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr)))
            runtime.vuFaderStates[0].countdown.store(rate);
    }
    MIXER_CHECK(head->SetActive(!suspend));
}

void SetTargetSnapshot(AudioMixerRuntime& runtime, int32_t index, float time)
{
    // Asking again for the current target changes just the time, and a running transition goes on
    // from its present progress. A new target, or a return from a weighted blend, starts over.
    if (index != runtime.targetSnapshotIndex || runtime.blendFlag)
    {
        // Starting from the current values, not the old target, avoids a jump when a transition is
        // interrupted midway.
        for (uint32_t i = 0; i < runtime.valueCount; ++i)
            runtime.startValues[i] = runtime.currentValues[i];
        runtime.transitionProgress = 0.0f;
        runtime.blendFlag = false;
        runtime.targetSnapshotIndex = index;
    }
    runtime.transitionTime = time;
}

// Builds one target array from several snapshots, with weights scaled to add up to 1: weights 1
// and 3 become 0.25 and 0.75. Negative weights count as zero. The indices must be valid, as they
// are used unchecked.
void SetWeightedTarget(AudioMixerRuntime& runtime, const int32_t* indices, const float* weights, int32_t count, float time)
{
    for (uint32_t j = 0; j < runtime.valueCount; ++j)
        runtime.blendTargetValues[j] = 0.0f;
    if (count >= 1)
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < count; ++k)
            sum += std::max(weights[k], 0.0f);
        // If no weight is positive, the scale is 0, which avoids a division by zero and leaves the
        // target array at zeros.
        const float scale = sum > 0.0f ? 1.0f / sum : 0.0f;
        for (int32_t k = 0; k < count; ++k)
        {
            const SnapshotConstant& snapshot = runtime.constant->snapshots[static_cast<size_t>(indices[k])];
            const float weight = scale * std::max(weights[k], 0.0f);
            for (uint32_t j = 0; j < runtime.valueCount; ++j)
                runtime.blendTargetValues[j] += weight * snapshot.values[j];
        }
    }
    for (uint32_t i = 0; i < runtime.valueCount; ++i)
        runtime.startValues[i] = runtime.currentValues[i];
    runtime.transitionProgress = 0.0f;
    runtime.blendFlag = true;
    runtime.transitionTime = time;
}

// The index must be valid. The value replaces the blended one from the next Evaluate until it is
// cleared, with no fade.
void SetExposedParameter(AudioMixerRuntime& runtime, int32_t index, float value) { runtime.exposedOverrides[static_cast<size_t>(index)] = value; }

void ClearExposedParameter(AudioMixerRuntime& runtime, int32_t index) { runtime.exposedOverrides[static_cast<size_t>(index)] = kNoOverride; }

void ClearAllExposedParameters(AudioMixerRuntime& runtime)
{
    for (size_t i = 0; i < runtime.exposedOverrides.size(); ++i)
        runtime.exposedOverrides[i] = kNoOverride;
}

void Evaluate(AudioMixerRuntime& runtime, SoundKit::System*, float deltaTime, float suspendThreshold)
{
    AudioMixerRuntime& r = runtime;
    const AudioMixerConstant& constant = *r.constant;
    // Progress is a fraction, so a new time mid-transition changes just the remaining speed: 0.02
    // seconds of a 0.5 second transition add 0.04. A time of zero or less finishes at once and
    // avoids the division.
    if (r.transitionTime > 0.0f)
        r.transitionProgress += deltaTime / r.transitionTime;
    else
        r.transitionProgress = 1.0f;
    r.transitionProgress = std::min(r.transitionProgress, 1.0f);
    const float p = r.transitionProgress;

    // Weighted blends are linear throughout; the per-value transition curves belong to single
    // snapshots.
    if (r.blendFlag)
        for (uint32_t i = 0; i < r.valueCount; ++i)
        {
            const float start = r.startValues[i];
            const float target = r.blendTargetValues[i];
            r.currentValues[i] = start == target ? target : start + p * (target - start);
        }
    else
    {
        const SnapshotConstant& snapshot = constant.snapshots[static_cast<size_t>(r.targetSnapshotIndex)];
        for (uint32_t i = 0; i < r.valueCount; ++i)
            r.currentValues[i] = RuntimeInterpolate(0, p, r.startValues[i], snapshot.values[i]);
        // The loop above gave every value a linear blend; the listed ones are now computed again
        // with their own curve.
        for (size_t k = 0; k < snapshot.transitionIndices.size(); ++k)
        {
            const uint32_t index = snapshot.transitionIndices[k];
            r.currentValues[index] = RuntimeInterpolate(snapshot.transitionTypes[k], p, r.startValues[index], snapshot.values[index]);
        }
    }
    // Overrides come after the blend so that they win over any snapshot, and before the change
    // test so that they reach the units.
    for (size_t i = 0; i < r.exposedOverrides.size(); ++i)
        if (r.exposedOverrides[i] != kNoOverride)
            r.currentValues[constant.exposedParameterIndices[i]] = r.exposedOverrides[i];
    for (uint32_t i = 0; i < r.valueCount; ++i)
        r.changedFlags[i] = r.currentValues[i] != r.appliedValues[i] ? 1 : 0;

    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        const GroupConstant& group = constant.groups[g];
        SoundKit::ChannelGroup* channelGroup = r.groupChannelGroups[g];
        if (r.changedFlags[group.volumeIndex] != 0)
        {
            // The group's fader carries its volume (a ramp over each block), so the channel group itself
            // stays at gain 1: setting the gain on the channel group as well would apply it twice, and a
            // group at -6 dB would be heard at -12 dB.
            const float gain = DecibelToGain(r.currentValues[group.volumeIndex]);
            // Only the state that holds kApplyGain takes the new gain; Create settled which one
            // that is.
            for (FaderState* state : {&r.vuFaderStates[g], &r.faderStates[g]})
                if ((state->flags.load() & FaderState::kApplyGain) != 0)
                    state->targetGain.store(gain);
        }
        if (r.changedFlags[group.pitchIndex] != 0 && channelGroup != nullptr)
            channelGroup->SetPitch(r.currentValues[group.pitchIndex]);
    }

    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectRecord& record = r.effects[e];
        if (record.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != EffectConstant::kNone && r.changedFlags[effect.wetMixLevelIndex] != 0)
        {
            const float wet = DecibelToGain(r.currentValues[effect.wetMixLevelIndex]);
            record.wetLevel.store(wet);
            if (record.wetConnection != nullptr)
            {
                record.wetConnection->SetMix(wet);
                if (record.dryConnection != nullptr)
                {
                    // The dry path carries the previous effect's output past this unit, so it must
                    // also be scaled by that effect's wet level. With wet at 0.75 and a previous
                    // level of 0.5, the dry mix is 0.25 * 0.5 = 0.125. Without a previous effect
                    // that has a dry path, the factor is 1.
                    float previous = 1.0f;
                    if (effect.prevEffectIndex != EffectConstant::kNone && r.effects[effect.prevEffectIndex].dryConnection != nullptr)
                        previous = r.effects[effect.prevEffectIndex].wetLevel.load();
                    record.dryConnection->SetMix((1.0f - wet) * previous);
                }
            }
            RuntimeApplyBypass(record.unit, RuntimeWantsBypass(constant, effect, wet));
        }
        // The position in the list is the unit's parameter number; the entry there is the index
        // into the value arrays.
        for (size_t j = 0; j < effect.parameterIndices.size(); ++j)
            if (r.changedFlags[effect.parameterIndices[j]] != 0)
                MIXER_CHECK(record.unit->SetParameter(static_cast<int32_t>(j), r.currentValues[effect.parameterIndices[j]]));
    }

    // The next call compares against these, so values that hold still cause no further calls to
    // the sound system.
    for (uint32_t i = 0; i < r.valueCount; ++i)
        r.appliedValues[i] = r.currentValues[i];

    if (r.groupChannelGroups.size() == 0)
        return;
    if (IsAnythingPlaying(r.groupChannelGroups[0]))
        SetSuspended(r, false);
    else
    {
        FaderState& master = r.vuFaderStates[0];
        // Sleep needs all three: suspending enabled, a level below the threshold, and a countdown
        // that has run out since sound was last found playing.
        if ((master.flags.load() & FaderState::kDetectSilence) != 0 && master.smoothedLevel.load() < suspendThreshold &&
            master.countdown.load() == 0)
        {
            // With -1 the test for zero fails, so the suspend is not repeated on every call; the
            // countdown is set again once something plays.
            master.countdown.store(-1);
            SetSuspended(r, true);
        }
    }
}

// Evaluate looks at an effect's bypass only when its wet level changes, so a changed bypass flag
// on a group or effect needs this call to take hold. It uses the wet level stored last.
void RefreshEffectBypass(AudioMixerRuntime& runtime)
{
    const AudioMixerConstant& constant = *runtime.constant;
    for (size_t e = 0; e < constant.effects.size(); ++e)
        if (runtime.effects[e].unit != nullptr)
            RuntimeApplyBypass(runtime.effects[e].unit, RuntimeWantsBypass(constant, constant.effects[e], runtime.effects[e].wetLevel.load()));
}
} // namespace AudioMixerRuntimeOps

#undef MIXER_CHECK
