#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// How a clip holds its data; the values are the native clip's.
enum class AudioClipLoadType : int32_t
{
    DecompressOnLoad = 0,
    CompressedInMemory = 1,
    Streaming = 2,
};

// A piece of sound. A clip whose sound is made by script carries the two hooks the sound thread calls.
class AudioClip : public Object
{
public:
    using PCMReadCallback = scripting::Delegate<void(scripting::Ref<scripting::Array<float>>)>;
    using PCMSetPositionCallback = scripting::Delegate<void(int32_t)>;

    // Seconds.
    float get_length();
    int32_t get_samples();
    int32_t get_frequency();
    AudioClipLoadType get_loadType();
    bool UnloadAudioData();
    bool get_preloadAudioData();

    // Called on the sound thread: the hook fills the array with the next samples. Nothing happens without
    // a hook; an exception from it reaches the caller.
    void InvokePCMReadCallback(scripting::Ref<scripting::Array<float>> data);
    // Called on the sound thread when playback moves to the sample position.
    void InvokePCMSetPositionCallback(int32_t position);

    scripting::Ref<PCMReadCallback> pcmReadCallback;
    scripting::Ref<PCMSetPositionCallback> pcmSetPositionCallback;
};
} // namespace QuarnEngine
