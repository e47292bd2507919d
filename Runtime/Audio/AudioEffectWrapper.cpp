/*
 * Turns effect definitions into units of the sound kit and keeps a registry of the effects that
 * native plugins offer. Init copies a definition into a reference-counted description whose kit
 * callbacks are the Forward functions. CreateInstance makes a state and hands it to the kit as the
 * unit's user data, from which each callback finds its way back to the definition. The release
 * callback unlinks and frees the state, so a live unit is ended through the kit and its state is
 * not freed directly. GetPluginAudioEffects marks and sweeps the registry at each call, so effects
 * no longer offered lose their units and wrapper.
 */
#include "Runtime/Audio/AudioEffectWrapper.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/NativePluginTable.h"
#include "Runtime/Memory/Allocation.h"

// What all instances of one definition share: the kit's description with the forwarding callbacks,
// copies of the definition and its parameters, and a count of the wrappers and instances using it.
struct AudioEffectDescription
{
    SoundKit::DSPDescription kit;
    AudioEffectDefinition definition;
    // Init stores pointers into these three vectors in the kit description and the definition
    // copy, so they must not be resized afterwards.
    std::vector<AudioEffectParameterDefinition> parameters;
    std::vector<SoundKit::DSPParameterDesc> kitParameters;
    std::vector<std::string> descriptionTexts;
    // Starts at 1 for the wrapper that made it and gains 1 per instance: a wrapper with two live
    // units stands at 3.
    std::atomic<int32_t> references{1};
};

namespace
{
AudioEffectDescription* RetainDescription(AudioEffectDescription* description)
{
    description->references.fetch_add(1);
    return description;
}

void DropDescription(AudioEffectDescription* description)
{
    // fetch_sub returns the value before the subtraction, so 1 means that this caller dropped the
    // last reference.
    if (description != nullptr && description->references.fetch_sub(1) == 1)
    {
        description->~AudioEffectDescription();
        FreeWithLabel(description, kMemAudio);
    }
}

// Leaves the state linked to itself, so unlinking a state that is in no list changes nothing else.
void UnlinkState(AudioEffectState* state)
{
    state->previous->next = state->next;
    state->next->previous = state->previous;
    state->previous = state->next = state;
}

void FreeState(AudioEffectState* state)
{
    state->~AudioEffectState();
    FreeWithLabel(state, kMemAudio);
}

// The state behind a unit: the unit's user data. Its answer and the state come back through the pointers.
SoundKit::Result WrapperStateOf(SoundKit::DSPState* kitState, AudioEffectState*& state)
{
    void* userData = nullptr;
    const SoundKit::Result result = kitState->instance->GetUserData(&userData);
    if (result != SoundKit::kOK)
        return result;
    state = static_cast<AudioEffectState*>(userData);
    // Null is what ForwardRelease leaves behind, so a callback on a released unit gets an error
    // instead of a state.
    return state != nullptr ? SoundKit::kOK : SoundKit::kErrInvalidHandle;
}

// The effect's own error codes do not reach the kit: 0 is success and any other answer becomes
// kErrUnsupported.
SoundKit::Result WrapperAnswer(int32_t result) { return result == 0 ? SoundKit::kOK : SoundKit::kErrUnsupported; }

void RefreshFromShared(AudioEffectState& state)
{
    const AudioDSPState* shared = state.dspState;
    const uint32_t bits = shared->stateBits.load(std::memory_order_relaxed) & 3u;
    uint32_t flags = state.flags.load(std::memory_order_relaxed);
    // Replaces bits 0 and 1 and keeps the others: flags 13 with shared bits 2 become 12 | 2 = 14.
    // The loop is needed because the main thread may change the muted bit meanwhile; a failed
    // exchange reloads flags and the value is built again.
    while (!state.flags.compare_exchange_weak(flags, (flags & ~3u) | bits, std::memory_order_relaxed))
    {
    }
    state.currentDSPTick = shared->dspTick.load(std::memory_order_relaxed);
    state.sampleRate = shared->sampleRate.load(std::memory_order_relaxed);
}

SoundKit::Result ForwardCreate(SoundKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    // Comes before the create callback so that the effect can already read the sample rate and the
    // tick there.
    RefreshFromShared(*state);
    const AudioEffectDefinition& definition = state->description->definition;
    // A callback the definition leaves null counts as success, here and in the other Forward
    // functions.
    const int32_t answer = definition.create != nullptr ? definition.create(state) : 0;
    kitState->plugindata = state;
    return WrapperAnswer(answer);
}

SoundKit::Result ForwardRelease(SoundKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    // Cleared first, so that a later callback finds no state rather than a freed one.
    kitState->instance->SetUserData(nullptr);
    const AudioEffectDefinition& definition = state->description->definition;
    const int32_t answer = definition.release != nullptr ? definition.release(state) : 0;
    // The order matters from here: the definition may be freed with the description, so the answer
    // is taken before, and the state goes last because its description pointer is still read.
    UnlinkState(state);
    DropDescription(state->description);
    FreeState(state);
    return WrapperAnswer(answer);
}

SoundKit::Result ForwardReset(SoundKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    const AudioEffectDefinition& definition = state->description->definition;
    return WrapperAnswer(definition.reset != nullptr ? definition.reset(state) : 0);
}

SoundKit::Result ForwardRead(SoundKit::DSPState* kitState, float* in, float* out, uint32_t length, int32_t inChannels, int32_t outChannels)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    RefreshFromShared(*state);
    bool clearAfter = false;
    // The ticks tell whether this block follows the last one. With blocks of 1024, ticks 4096 and
    // 5120 differ by the length and the buffer is kept for process; 4096 and 8192 show a gap and
    // it is zeroed first. The buffer must hold length * inChannels floats.
    if (state->sideChainBuffer != nullptr && (state->flags.load(std::memory_order_relaxed) & AudioEffectState::kFlagSideChainTarget) != 0)
    {
        // Contiguous blocks hear what was sent for them; after a gap the buffer holds nothing of value.
        if (state->currentDSPTick - state->previousDSPTick == length)
            clearAfter = true;
        else
            std::memset(state->sideChainBuffer, 0, sizeof(float) * length * static_cast<size_t>(inChannels));
    }
    const AudioEffectDefinition& definition = state->description->definition;
    const int32_t answer = definition.process != nullptr ? definition.process(state, in, out, length, inChannels, outChannels) : 0;
    // Moved on only after process has run, so the effect can compare both ticks itself.
    state->previousDSPTick = state->currentDSPTick;
    // Emptied after use, so that this block's side-chain input is not heard again in the next.
    if (clearAfter)
        std::memset(state->sideChainBuffer, 0, sizeof(float) * length * static_cast<size_t>(inChannels));
    return WrapperAnswer(answer);
}

SoundKit::Result ForwardSetPosition(SoundKit::DSPState* kitState, uint32_t position)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    const AudioEffectDefinition& definition = state->description->definition;
    return WrapperAnswer(definition.setPosition != nullptr ? definition.setPosition(state, position) : 0);
}

SoundKit::Result ForwardSetParameter(SoundKit::DSPState* kitState, int32_t index, float value)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    const AudioEffectDefinition& definition = state->description->definition;
    return WrapperAnswer(definition.setFloatParameter != nullptr ? definition.setFloatParameter(state, index, value) : 0);
}

SoundKit::Result ForwardGetParameter(SoundKit::DSPState* kitState, int32_t index, float* value, char* valueText)
{
    AudioEffectState* state = nullptr;
    if (const SoundKit::Result result = WrapperStateOf(kitState, state); result != SoundKit::kOK)
        return result;
    const AudioEffectDefinition& definition = state->description->definition;
    return WrapperAnswer(definition.getFloatParameter != nullptr ? definition.getFloatParameter(state, index, value, valueText) : 0);
}

// The plugin registry: wrappers of the definitions registered plugins offer, found by name.
std::vector<AudioEffectWrapper*>* g_PluginEffects = nullptr;
// Reserved at once and never exceeded, so the array that GetPluginAudioEffects returns does not
// move when effects are added.
constexpr size_t kPluginEffectCapacity = 1024;

void FreePluginRegistry()
{
    if (g_PluginEffects == nullptr)
        return;
    for (AudioEffectWrapper* wrapper : *g_PluginEffects)
    {
        wrapper->Release();
        wrapper->~AudioEffectWrapper();
        FreeWithLabel(wrapper, kMemAudio);
    }
    delete g_PluginEffects;
    g_PluginEffects = nullptr;
}
} // namespace

// Release leaves both pointers null, so nothing is left to do here for a wrapper that was released
// explicitly.
AudioEffectWrapper::~AudioEffectWrapper()
{
    if (m_Description != nullptr || m_Instances != nullptr)
        Release();
}

// Expects a fresh or released wrapper, because both pointers are overwritten without a look at
// their old values. With keepInstances the wrapper lists its units and ends them in Release;
// without it they live until their holders release them.
void AudioEffectWrapper::Init(const AudioEffectDefinition& definition, bool keepInstances)
{
    void* memory = AllocateWithLabel(sizeof(AudioEffectDescription), kMemAudio, alignof(AudioEffectDescription), "", __LINE__);
    m_Description = new (memory) AudioEffectDescription();
    AudioEffectDescription& description = *m_Description;
    description.definition = definition;
    // A null parameter array gives 0 whatever count the definition states.
    const uint32_t count = definition.parameterDefinitions != nullptr ? definition.parameterCount : 0;
    description.parameters.assign(definition.parameterDefinitions, definition.parameterDefinitions + count);
    description.kitParameters.resize(count);
    // Brought to full size before the loop takes c_str() pointers: growing the vector later could
    // move the strings and leave the kit with dangling texts.
    description.descriptionTexts.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& parameter = description.parameters[i];
        SoundKit::DSPParameterDesc& kit = description.kitParameters[i];
        kit.min = parameter.min;
        kit.max = parameter.max;
        kit.defaultval = parameter.defaultValue;
        std::memcpy(kit.name, parameter.name, sizeof(kit.name) - 1);
        std::memcpy(kit.label, parameter.unit, sizeof(kit.label) - 1);
        description.descriptionTexts[i] = parameter.description != nullptr ? parameter.description : "";
        kit.description = description.descriptionTexts[i].c_str();
    }
    // The copied definition still points at the caller's parameter array; this turns it to the
    // copy held here.
    description.definition.parameterDefinitions = description.parameters.empty() ? nullptr : description.parameters.data();
    std::memcpy(description.kit.name, definition.name, sizeof(description.kit.name) - 1);
    description.kit.numparameters = static_cast<int32_t>(count);
    description.kit.paramdesc = description.kitParameters.empty() ? nullptr : description.kitParameters.data();
    description.kit.create = &ForwardCreate;
    description.kit.release = &ForwardRelease;
    description.kit.reset = &ForwardReset;
    description.kit.read = &ForwardRead;
    description.kit.setposition = &ForwardSetPosition;
    description.kit.setparameter = &ForwardSetParameter;
    description.kit.getparameter = &ForwardGetParameter;
    m_Seen = true;
    if (keepInstances)
    {
        void* sentinel = AllocateWithLabel(sizeof(AudioEffectState), kMemAudio, alignof(AudioEffectState), "", __LINE__);
        m_Instances = new (sentinel) AudioEffectState();
        // An empty list is the sentinel linked to itself, which spares inserting and unlinking any
        // null cases.
        m_Instances->previous = m_Instances->next = m_Instances;
    }
}

SoundKit::DSP* AudioEffectWrapper::CreateInstance(SoundKit::System* system, void* effectData, float* sideChainBuffer)
{
    if (m_Description == nullptr || system == nullptr)
        return nullptr;
    void* memory = AllocateWithLabel(sizeof(AudioEffectState), kMemAudio, alignof(AudioEffectState), "", __LINE__);
    auto* state = new (memory) AudioEffectState();
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    // The instance holds its own reference, so its callbacks still have a definition if the
    // wrapper is released before the unit.
    state->description = RetainDescription(m_Description);
    state->dspState = &GetAudioDSPState();
    if ((m_Description->definition.flags & AudioEffectDefinition::kFlagSideChainTarget) != 0)
        state->flags.fetch_or(AudioEffectState::kFlagSideChainTarget);
    // Inserts before the sentinel, which is the end of the list. Without a list the state is
    // linked to itself, so UnlinkState works the same for both.
    if (m_Instances != nullptr)
    {
        state->previous = m_Instances->previous;
        state->next = m_Instances;
        m_Instances->previous->next = state;
        m_Instances->previous = state;
    }
    else
        state->previous = state->next = state;
    // The kit hands the state back as the unit's user data.
    m_Description->kit.userdata = state;
    // The user data in the shared kit description is overwritten for each instance, so two
    // instances must not be created at the same time.
    SoundKit::DSP* unit = nullptr;
    if (system->CreateDSP(&m_Description->kit, &unit) != SoundKit::kOK || unit == nullptr)
    {
        UnlinkState(state);
        DropDescription(state->description);
        FreeState(state);
        return nullptr;
    }
    state->unit = unit;
    return unit;
}

void AudioEffectWrapper::Release()
{
    if (m_Instances != nullptr)
    {
        for (AudioEffectState* state = m_Instances->next; state != m_Instances;)
        {
            // Read now, since the state is gone once its unit has been released.
            AudioEffectState* next = state->next;
            // The kit's release calls the release callback, which unlinks and frees the state.
            state->unit->Release();
            state = next;
        }
        FreeState(m_Instances);
        m_Instances = nullptr;
    }
    // Frees the description only if no instance still holds it, as units of a wrapper without a
    // list may. Null is accepted, so a repeated Release does nothing.
    DropDescription(m_Description);
    m_Description = nullptr;
}

const AudioEffectDefinition* AudioEffectWrapper::GetDefinition() const
{
    return m_Description != nullptr ? &m_Description->definition : nullptr;
}

int32_t AudioEffectWrapper::GetInstanceCount() const
{
    int32_t count = 0;
    if (m_Instances != nullptr)
        for (const AudioEffectState* state = m_Instances->next; state != m_Instances; state = state->next)
            ++count;
    return count;
}

// The returned array is the registry's own: callers must not free it, and a later call may shorten
// or reorder it. A missing manager does not count as disabled audio here.
AudioEffectWrapper** GetPluginAudioEffects(int32_t& count)
{
    count = 0;
    const AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->IsAudioDisabled())
        return nullptr;
    if (g_PluginEffects == nullptr)
    {
        g_PluginEffects = new std::vector<AudioEffectWrapper*>();
        g_PluginEffects->reserve(kPluginEffectCapacity);
        std::atexit(&FreePluginRegistry);
    }
    std::vector<AudioEffectWrapper*>& registry = *g_PluginEffects;
    // Clears the marks; the scan sets them again for names still offered, and the last loop drops
    // the wrappers left unmarked.
    for (AudioEffectWrapper* wrapper : registry)
        wrapper->SetSeen(false);
    const uint32_t plugins = GetNativePluginCount();
    for (uint32_t plugin = 0; plugin < plugins; ++plugin)
    {
        void** definitions = nullptr;
        const int32_t offered = QueryPluginAudioEffects(plugin, &definitions);
        for (int32_t i = 0; i < offered && definitions != nullptr; ++i)
        {
            const auto* definition = static_cast<const AudioEffectDefinition*>(definitions[i]);
            if (definition == nullptr)
                continue;
            AudioEffectWrapper* known = nullptr;
            // Compares the whole 32-byte field, so bytes after the terminator count as well.
            for (AudioEffectWrapper* wrapper : registry)
                if (std::memcmp(wrapper->GetDefinition()->name, definition->name, sizeof(definition->name)) == 0)
                    known = wrapper;
            // A known name is only marked, and its wrapper keeps the definition copied when it was
            // first seen. New names are passed over once the registry is full.
            if (known != nullptr)
                known->SetSeen(true);
            else if (registry.size() < kPluginEffectCapacity)
            {
                void* memory = AllocateWithLabel(sizeof(AudioEffectWrapper), kMemAudio, alignof(AudioEffectWrapper), "", __LINE__);
                auto* wrapper = new (memory) AudioEffectWrapper();
                wrapper->Init(*definition, true);
                registry.push_back(wrapper);
            }
        }
    }
    for (size_t i = 0; i < registry.size();)
    {
        if (registry[i]->IsSeen())
        {
            ++i;
            continue;
        }
        AudioEffectWrapper* gone = registry[i];
        gone->Release();
        gone->~AudioEffectWrapper();
        FreeWithLabel(gone, kMemAudio);
        // The last wrapper fills the hole and i stays, so that it is tested too: with A gone, [A,
        // B, C] becomes [C, B] and C is next.
        registry[i] = registry.back();
        registry.pop_back();
    }
    count = static_cast<int32_t>(registry.size());
    return count > 0 ? registry.data() : nullptr;
}

// Each search refreshes the whole registry first, so a wrapper found earlier is valid only until a
// later call no longer finds its effect among the plugins.
AudioEffectWrapper* FindPluginAudioEffect(const char* name)
{
    int32_t count = 0;
    AudioEffectWrapper** wrappers = GetPluginAudioEffects(count);
    // The bound keeps the comparison inside the field even when a name fills all 32 bytes without
    // a terminator.
    for (int32_t i = 0; i < count; ++i)
        if (std::strncmp(wrappers[i]->GetDefinition()->name, name, sizeof(AudioEffectDefinition::name)) == 0)
            return wrappers[i];
    return nullptr;
}
