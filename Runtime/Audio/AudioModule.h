#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/IAudio.h"

struct ModuleCallbackTable;

// The one implementation of the audio module interface. The player loop drives the audio updates and
// the pause through it, the script bridge the script filters, the web binding the clips of downloads.
// It keeps a registry of objects for its registry walks, which nothing in this engine fills.
class AudioModule final : public IAudio
{
public:
    AudioModule() = default;
    ~AudioModule() = default;

    void SetListenerPause(bool pause) override;
    void SetPlayerPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void ApplicationQuit() override;
    void RenderUpdate() override;
    void UnloadObjects() override;
    void RegistryWalk4() override;
    void RegistryWalk5() override;
    Object* CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, int32_t audioType) override;
    bool IsSupportedAudioExtension(const char* extension) override;
    SoundKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateCustomFilter(ScriptBehaviour* behaviour) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
    SoundKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter* filter) override;
    int32_t SetDSPBypass(SoundKit::DSP* dsp, bool bypass) override;
    void ReapplySettings(int32_t loadMode) override;

    static void Initialize();
    static void Cleanup();

private:
    std::vector<void*> m_Registered;
};

void RegisterAudioModule(ModuleCallbackTable& table);
