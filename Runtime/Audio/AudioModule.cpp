/*
 * Publishes a single AudioModule as the engine's IAudio and forwards its calls to the audio
 * manager, the clip class and the script filters. Initialize builds the module, then installs the
 * player loop hooks; Cleanup takes the hooks out before it destroys the module. Each hook looks
 * the interface up again at every call, so it does nothing while none is published. The forwarding
 * methods fetch the audio manager in the same way and tolerate its absence. Apart from the
 * registry list, the module holds no state of its own.
 */
#include "Runtime/Audio/AudioModule.h"

#include <new>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

QUARN_IMPLEMENT_MODULE(Audio, &AudioModule::Initialize, &AudioModule::Cleanup);

namespace
{
// The downcast relies on the published interface being the AudioModule that Initialize created;
// with nothing published it yields null.
AudioModule* PublishedAudioModule() { return static_cast<AudioModule*>(GetIAudio()); }

void AudioFixedUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void AudioRenderUpdateHook()
{
    if (IAudio* audio = GetIAudio())
        audio->RenderUpdate();
}

void AudioPauseHook(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(paused);
}

void AudioApplicationQuitHook()
{
    if (IAudio* audio = GetIAudio())
        audio->ApplicationQuit();
}
} // namespace

void AudioModule::Initialize()
{
    // The module lives in labelled memory through placement new, so Cleanup must call the
    // destructor and free with the same label instead of using delete.
    void* memory = AllocateWithLabel(sizeof(AudioModule), kMemAudio, alignof(AudioModule), "", __LINE__);
    SetIAudio(new (memory) AudioModule());
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.audioFixedUpdate = &AudioFixedUpdateHook;
    hooks.audioUpdate = &AudioUpdateHook;
    hooks.audioRenderUpdate = &AudioRenderUpdateHook;
    hooks.audioSetPause = &AudioPauseHook;
    hooks.audioApplicationQuit = &AudioApplicationQuitHook;
}

void AudioModule::Cleanup()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // A hook is cleared only while it still points to this file's function, so a replacement
    // installed by other code survives the cleanup.
    if (hooks.audioFixedUpdate == &AudioFixedUpdateHook)
        hooks.audioFixedUpdate = nullptr;
    if (hooks.audioUpdate == &AudioUpdateHook)
        hooks.audioUpdate = nullptr;
    if (hooks.audioRenderUpdate == &AudioRenderUpdateHook)
        hooks.audioRenderUpdate = nullptr;
    if (hooks.audioSetPause == &AudioPauseHook)
        hooks.audioSetPause = nullptr;
    if (hooks.audioApplicationQuit == &AudioApplicationQuitHook)
        hooks.audioApplicationQuit = nullptr;
    if (AudioModule* module = PublishedAudioModule())
    {
        module->~AudioModule();
        FreeWithLabel(module, kMemAudio);
    }
    // From here on GetIAudio returns null, which is the case the hooks and PublishedAudioModule
    // test for.
    SetIAudio(nullptr);
}

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetPlayerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPlayerPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

// The manager updates before its sound manager, and either may be absent without stopping the
// frame.
void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

// The registry walks: nothing registers objects with the module, so each walks an empty list.
void AudioModule::ApplicationQuit()
{
    for (void* registered : m_Registered)
        (void)registered;
}

void AudioModule::RenderUpdate()
{
    for (void* registered : m_Registered)
        (void)registered;
}

void AudioModule::UnloadObjects()
{
    for (void* registered : m_Registered)
        (void)registered;
}

void AudioModule::RegistryWalk4()
{
    for (void* registered : m_Registered)
        (void)registered;
}

void AudioModule::RegistryWalk5()
{
    for (void* registered : m_Registered)
        (void)registered;
}

// Returns a new clip fed by the download, or null when the object cannot be produced or its stream
// cannot be opened.
Object* AudioModule::CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, int32_t audioType)
{
    auto* clip = static_cast<AudioClip*>(ProduceObject(ClassIDs::AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    // The object comes straight from ProduceObject, so its legacy data and defaults are set up
    // before InitStream works on it.
    clip->MakeLegacyData();
    clip->ResetToDefaults();
    if (!clip->InitStream(&download, stream, compressed, audioType))
    {
        // The half-built clip has not been handed to the caller yet, so it is destroyed here.
        DestroyObjectNow(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsSupportedAudioExtension(const char* extension)
{
    return extension != nullptr && AudioClip::IsSupportedAudioExtension(extension);
}

SoundKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter) { return filter != nullptr ? filter->GetOrCreateDSP() : nullptr; }

// The caller must give the filter back through DestroyCustomFilter, which matches this placement
// allocation and its label.
AudioCustomFilter* AudioModule::CreateCustomFilter(ScriptBehaviour* behaviour)
{
    void* memory = AllocateWithLabel(sizeof(AudioCustomFilter), kMemAudio, alignof(AudioCustomFilter), "", __LINE__);
    return new (memory) AudioCustomFilter(behaviour);
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    if (filter == nullptr)
        return;
    filter->~AudioCustomFilter();
    FreeWithLabel(filter, kMemAudio);
}

// Unlike GetCustomFilterDSP, this asks for the unit without requesting its creation, so callers
// must expect null.
SoundKit::DSP* AudioModule::GetExistingCustomFilterDSP(AudioCustomFilter* filter) { return filter != nullptr ? filter->GetDSP() : nullptr; }

// A null unit is reported as an invalid parameter, in the same result code the kit call returns.
int32_t AudioModule::SetDSPBypass(SoundKit::DSP* dsp, bool bypass) { return dsp != nullptr ? dsp->SetBypass(bypass) : SoundKit::kErrInvalidParam; }

void AudioModule::ReapplySettings(int32_t loadMode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->PostLoad(loadMode);
}
