#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "SoundFixtures.h"
#include "Tests/Support/TemporaryFolder.h"

class Component;
class TimeManager;

// The audio layer as the engine starts it, on the scripted device: the module, then the audio classes;
// each test gets a time manager and an audio manager whose kit mixes blocks of kBlock frames at kRate
// (the device's rate), and a temporary data folder that relative resource paths resolve in. Everything
// a test made is destroyed afterwards, the manager last.
class AudioTest : public ::testing::Test
{
protected:
    static constexpr int32_t kRate = 48000;
    static constexpr uint32_t kBlock = 256;

    void SetUp() override;
    void TearDown() override;

    // A new audio manager with the settings applied before its post-load (the kit starts in it); the old
    // one is destroyed first.
    AudioManager& StartAudio(const std::function<void(AudioManager&)>& configure = nullptr);
    AudioManager& Manager() { return *GetAudioManagerPtr(); }
    SoundKit::ScriptedSoundDevice& Device() { return m_Device; }

    // A clip over a sound file written into the data folder: decoded on load unless told otherwise.
    AudioClip& MakeClip(const std::vector<uint8_t>& bytes, int32_t loadType = kAudioClipDecompressOnLoad, bool preload = true,
                        int32_t channels = 1, int32_t frequency = kRate);
    // A clip of a mono 16-bit WAV of the samples.
    AudioClip& MakeWavClip(const std::vector<float>& samples, int32_t loadType = kAudioClipDecompressOnLoad);
    GameObject& MakeObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    // A source added as a script's AddComponent adds it (reset, then attached), flat (spatial blend 0).
    AudioSource& AddSource(GameObject& gameObject, AudioClip* clip = nullptr);
    AudioListener& AddListener(GameObject& gameObject);
    template<class T>
    T& AddComponent(GameObject& gameObject);

    // The manager's frame update and the sound manager's, as the module runs them.
    void AudioFrame();
    // Mixes the frames through the device: interleaved stereo samples.
    std::vector<float> Render(uint32_t frames);
    // The left sample of an output frame.
    static float Left(const std::vector<float>& mixed, uint32_t frame) { return mixed[frame * 2]; }
    static float Right(const std::vector<float>& mixed, uint32_t frame) { return mixed[frame * 2 + 1]; }
    // A constant level as a 16-bit file stores it.
    static float Stored16(float level);

    TimeManager* m_Time = nullptr;
    TemporaryFolder m_Data{"audio"};
    std::string m_PreviousDirectory;

private:
    SoundKit::ScriptedSoundDevice m_Device;
    int m_Files = 0;
};

template<class T>
T& AudioTest::AddComponent(GameObject& gameObject)
{
    Component* component = AddComponentOfClass(gameObject, T::kClassID);
    return *static_cast<T*>(component);
}

// Adds a component of the class as a script's AddComponent does.
Component* AddComponentOfClass(GameObject& gameObject, int32_t classID);
