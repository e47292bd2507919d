#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine::Audio
{
class AudioMixerSnapshot;

// A mix of groups and effects whose values move between stored snapshots.
class AudioMixer : public Object
{
public:
    using SnapshotArray = scripting::Array<scripting::Ref<AudioMixerSnapshot>>;

    // Blends towards the snapshots by the weights (one per snapshot) over timeToReach seconds. A snapshot
    // of another mixer, or a count of weights that differs, is reported and changes nothing.
    void TransitionToSnapshots(const scripting::Ref<SnapshotArray>& snapshots, const scripting::Ref<scripting::Array<float>>& weights,
                               float timeToReach);
};

// One stored set of a mixer's values.
class AudioMixerSnapshot : public Object
{
public:
    scripting::Ref<AudioMixer> get_audioMixer();
};

// A group of a mixer that sources play into.
class AudioMixerGroup : public Object
{
};
} // namespace QuarnEngine::Audio
