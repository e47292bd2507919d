/*
 * Serializes the constant data of a mixer, creates and frees it, answers lookups by name or GUID
 * and checks that its arrays agree. The lookups scan linearly and return a position, which also
 * indexes the array running parallel to the one searched. That pairing, like the indices held in
 * groups, effects and snapshots, holds only for data that Validate has accepted, so Validate
 * belongs between loading and use. Names live as hashes or in buffers of NUL-terminated text,
 * where a name's position is its index.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"

template<class TransferFunction>
void GroupConstant::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving a line changes how existing data is
    // read.
    transfer.Transfer(parentConstantIndex, "parentConstantIndex");
    transfer.Transfer(volumeIndex, "volumeIndex");
    transfer.Transfer(pitchIndex, "pitchIndex");
    transfer.Transfer(mute, "mute");
    transfer.Transfer(solo, "solo");
    transfer.Transfer(bypassEffects, "bypassEffects");
    // The three bools take an odd number of bytes, so the stream is padded before whatever
    // follows.
    transfer.Align();
}

template<class TransferFunction>
void EffectConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(type, "type");
    transfer.Transfer(groupConstantIndex, "groupConstantIndex");
    transfer.Transfer(sendTargetEffectIndex, "sendTargetEffectIndex");
    transfer.Transfer(wetMixLevelIndex, "wetMixLevelIndex");
    transfer.Transfer(prevEffectIndex, "prevEffectIndex");
    transfer.Transfer(bypass, "bypass");
    // Padding after the lone bool lets the array's length start on an aligned position.
    transfer.Align();
    transfer.Transfer(parameterIndices, "parameterIndices");
}

template<class TransferFunction>
void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(values, "values");
    transfer.Transfer(transitionTypes, "transitionTypes");
    transfer.Transfer(transitionIndices, "transitionIndices");
}

template<class TransferFunction>
void AudioMixerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(groups, "groups");
    transfer.Transfer(groupGUIDs, "groupGUIDs");
    transfer.Transfer(effects, "effects");
    transfer.Transfer(effectGUIDs, "effectGUIDs");
    transfer.Transfer(numSideChainBuffers, "numSideChainBuffers");
    transfer.Transfer(snapshots, "snapshots");
    transfer.Transfer(snapshotGUIDs, "snapshotGUIDs");
    transfer.Transfer(groupNameBuffer, "groupNameBuffer");
    // Character buffers can have any length, so each one is followed by its own padding.
    transfer.Align();
    transfer.Transfer(snapshotNameBuffer, "snapshotNameBuffer");
    transfer.Align();
    transfer.Transfer(pluginEffectNameBuffer, "pluginEffectNameBuffer");
    transfer.Align();
    transfer.Transfer(exposedParameterNames, "exposedParameterNames");
    transfer.Transfer(exposedParameterIndices, "exposedParameterIndices");
}
INSTANTIATE_TRANSFER_ROUTINE(AudioMixerConstant)

uint32_t MixerNameHash(const char* name) { return ComputeCrc32(name, std::strlen(name)); }

// The block comes from the mixer allocator and the object is built in place, so it must go back
// through ReleaseConstant and not through delete.
AudioMixerConstant* NewAudioMixerConstant()
{
    void* memory = MixerAllocator<AudioMixerConstant>().allocate(1);
    return new (memory) AudioMixerConstant();
}

void ReleaseConstant(AudioMixerConstant* constant)
{
    if (constant == nullptr)
        return;
    // The destructor runs first because the vectors free their own storage there; the block that
    // held them is returned afterwards.
    constant->~AudioMixerConstant();
    MixerAllocator<AudioMixerConstant>().deallocate(constant, 1);
}

int32_t AudioMixerConstant::FindSnapshotByName(const char* name) const
{
    // The name must not be null, since its length is taken. Only hashes are compared, so of two
    // names with the same CRC-32 the earlier entry wins.
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i].nameHash == hash)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t AudioMixerConstant::FindExposedParameter(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < exposedParameterNames.size(); ++i)
        if (exposedParameterNames[i] == hash)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t AudioMixerConstant::FindGroupByGUID(const GUID& guid) const
{
    // The result also indexes groups, because Validate demands one GUID per group.
    for (size_t i = 0; i < groupGUIDs.size(); ++i)
        if (groupGUIDs[i].value == guid)
            return static_cast<int32_t>(i);
    return -1;
}

namespace
{
// The name at position index of a buffer of NUL-terminated names; empty when there are fewer.
std::string ConstantNameAt(const MixerVector<char>& buffer, uint32_t index)
{
    size_t at = 0;
    for (uint32_t skipped = 0; skipped < index; ++skipped)
    {
        // Skips one name per round. With the bytes A, NUL, B, C, NUL and index 1, at stops at 1,
        // steps over the NUL to 2, and the name read below is BC.
        while (at < buffer.size() && buffer[at] != '\0')
            ++at;
        // The buffer ended inside the names to skip, so the requested one does not exist.
        if (at >= buffer.size())
            return std::string();
        ++at;
    }
    size_t end = at;
    while (end < buffer.size() && buffer[end] != '\0')
        ++end;
    // A last name without a terminator is returned up to the end of the buffer; at equal to the
    // size means that no name is left.
    return at < buffer.size() ? std::string(buffer.data() + at, end - at) : std::string();
}

size_t ConstantNameCount(const MixerVector<char>& buffer)
{
    // Counts terminators, so an unterminated tail is not a name here although ConstantNameAt would
    // return it.
    size_t count = 0;
    for (char c : buffer)
        count += c == '\0' ? 1 : 0;
    return count;
}
} // namespace

std::string AudioMixerConstant::GetPluginEffectName(int32_t type) const
{
    // Plugin types start at 1000: type 1000 is the first name in the buffer and 1002 the third.
    // Lower types give an empty string.
    return type >= 1000 ? ConstantNameAt(pluginEffectNameBuffer, static_cast<uint32_t>(type - 1000)) : std::string();
}

std::string AudioMixerConstant::GetGroupName(uint32_t index) const { return ConstantNameAt(groupNameBuffer, index); }

bool AudioMixerConstant::Validate(std::string& error) const
{
    // The first failed check ends the validation; error is left untouched when the data passes.
    const auto refuse = [&error](const std::string& why) {
        error = why;
        return false;
    };
    // Lengths are compared before the loops below, which index these arrays.
    if (groups.empty() || groups.size() != groupGUIDs.size())
        return refuse("the groups and their GUIDs differ in number, or there is no group");
    if (effects.size() != effectGUIDs.size() || snapshots.size() != snapshotGUIDs.size())
        return refuse("the effects or snapshots and their GUIDs differ in number");
    if (snapshots.empty())
        return refuse("there is no snapshot");
    if (exposedParameterNames.size() != exposedParameterIndices.size())
        return refuse("the exposed parameters' names and indices differ in number");
    if (ConstantNameCount(groupNameBuffer) < groups.size())
        return refuse("a group has no name");
    // Snapshot 0 sets the number of values, and the loop holds the others to it. An index below
    // this count is therefore valid in whichever snapshot is active.
    const uint32_t values = GetValueCount();
    for (const SnapshotConstant& snapshot : snapshots)
    {
        if (snapshot.values.size() != values || snapshot.transitionTypes.size() != snapshot.transitionIndices.size())
            return refuse("a snapshot's values or transitions do not match the others'");
        for (uint32_t index : snapshot.transitionIndices)
            if (index >= values)
                return refuse("a snapshot's transition names a value it does not have");
    }
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const GroupConstant& group = groups[i];
        if (group.volumeIndex >= values || group.pitchIndex >= values)
            return refuse("a group's volume or pitch names a value there is not");
        // Refuses both a first group with a parent and a later group without one, so index 0 is
        // the single root.
        if ((i == 0) != (group.parentConstantIndex < 0))
            return refuse("only the first group may be the root");
        // Walking to the root must end within as many steps as there are groups.
        int32_t at = group.parentConstantIndex;
        for (size_t steps = 0; at >= 0; ++steps)
        {
            // The range test comes before the array access. In a loop the walk would never reach a
            // negative parent: with three groups where 1 and 2 name each other, it is refused once
            // steps reaches 4.
            if (static_cast<size_t>(at) >= groups.size() || steps > groups.size())
                return refuse("a group's parent does not lead to the root");
            at = groups[static_cast<size_t>(at)].parentConstantIndex;
        }
    }
    for (const EffectConstant& effect : effects)
    {
        if (effect.type == 0)
            return refuse("an effect of type 0 names no effect");
        // Unlike the optional links below, kNone is not exempt here, so an effect has to belong to
        // a group.
        if (effect.groupConstantIndex >= groups.size())
            return refuse("an effect names a group there is not");
        if (effect.sendTargetEffectIndex != EffectConstant::kNone && effect.sendTargetEffectIndex >= effects.size())
            return refuse("a send names an effect there is not");
        if (effect.prevEffectIndex != EffectConstant::kNone && effect.prevEffectIndex >= effects.size())
            return refuse("an effect names a predecessor there is not");
        if (effect.wetMixLevelIndex != EffectConstant::kNone && effect.wetMixLevelIndex >= values)
            return refuse("an effect's wet level names a value there is not");
        for (uint32_t index : effect.parameterIndices)
            if (index >= values)
                return refuse("an effect's parameter names a value there is not");
        // An empty name counts as missing, whether the buffer is too short or holds two
        // terminators in a row.
        if (effect.type >= 1000 && GetPluginEffectName(effect.type).empty())
            return refuse("a plugin effect has no name");
    }
    for (uint32_t index : exposedParameterIndices)
        if (index >= values)
            return refuse("an exposed parameter names a value there is not");
    return true;
}
