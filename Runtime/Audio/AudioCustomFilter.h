#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Threads/Mutex.h"

class AudioListener;
class AudioSource;
class ScriptBehaviour;
namespace scripting
{
class Domain;
template<class T>
class Array;
}

// The script filter of a script component whose class defines "OnAudioFilterRead": a custom kit unit
// whose read callback hands each block to the script on the kit's mixing thread. It joins the chain of
// the audio source or the listener on the same game object like a built-in filter's unit; a source
// without a clip can also play it as its only sound. The unit's user data is this record.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(ScriptBehaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void CreateDSP();
    SoundKit::DSP* GetOrCreateDSP();
    SoundKit::DSP* GetDSP() const { return m_DSP; }
    // Stops a source that plays the unit, then releases the unit.
    void ReleaseDSP();

    scripting::Domain* m_Domain = nullptr;
    SoundKit::DSP* m_DSP = nullptr;
    ScriptBehaviour* m_Owner = nullptr;
    bool m_SavedBypassState = false;
    AudioSource* m_AttachedSource = nullptr;
    AudioListener* m_AttachedListener = nullptr;

private:
    static SoundKit::Result ReadCallback(SoundKit::DSPState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                                         int32_t outChannels);
};

// What the script filters share, owned by the audio manager: the float array that carries the samples to
// the scripts and the lock every filter callback holds, so that they run one at a time.
class ScriptAudioBuffers
{
public:
    // Sizes the array from the kit's format; without a kit (audio disabled) there is no array.
    explicit ScriptAudioBuffers(SoundKit::System* system);
    ~ScriptAudioBuffers();
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // The shared array when its length is the count, else a new one of exactly that length (not kept).
    scripting::Ref<scripting::Array<float>> GetFilterArray(int32_t count);
    int32_t GetFilterArrayLength() const { return m_FilterArrayLength; }

    Mutex m_FilterLock;

private:
    scripting::Ref<scripting::Array<float>> m_FilterArray;
    int32_t m_FilterArrayLength = 0;
};
