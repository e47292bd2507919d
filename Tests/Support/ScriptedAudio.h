#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Tests/Support/TemporaryFolder.h"

class AudioClip;
class AudioManager;

// A mono or interleaved 16-bit PCM WAV file of the samples (each clamped to -1..1).
std::vector<uint8_t> WaveFile16(const std::vector<float>& samples, int32_t channels, int32_t rate);

// The audio as engine start-up makes it, over a scripted sound device that mixes only when told: an audio
// manager in the manager table whose kit mixes blocks of 256 frames at kRate, and a temporary data folder
// (the current directory while the object lives) that clips are read from. The audio classes must be
// registered and the audio module installed. Clips made here and the manager are destroyed with it.
class ScriptedAudio
{
public:
    static constexpr int32_t kRate = 48000;

    ScriptedAudio();
    ~ScriptedAudio();
    ScriptedAudio(const ScriptedAudio&) = delete;
    ScriptedAudio& operator=(const ScriptedAudio&) = delete;

    AudioManager& Manager() { return *m_Manager; }
    SoundKit::ScriptedSoundDevice& Device() { return m_Device; }
    // A clip over a mono WAV file of the samples at kRate, decoded when it loads.
    AudioClip& MakeClip(const std::vector<float>& samples);
    // Mixes the frames: interleaved stereo samples.
    std::vector<float> Render(uint32_t frames) { return m_Device.Render(frames); }
    // A level as a 16-bit file stores it.
    static float Stored16(float level);

private:
    TemporaryFolder m_Data{"audio"};
    std::string m_PreviousDirectory;
    SoundKit::ScriptedSoundDevice m_Device;
    AudioManager* m_Manager = nullptr;
    std::vector<int32_t> m_Clips;
};
