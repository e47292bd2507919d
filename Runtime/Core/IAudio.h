#pragma once
#include <cstdint>

class AudioCustomFilter;
class Object;
class ScriptBehaviour;
class WWW;
namespace SoundKit
{
class DSP;
}

// What the rest of the engine asks of the audio module (published with SetIAudio; null while the
// module is absent, and every caller then skips audio). The player loop drives the updates and the
// pause through it, the script bridge the script filters of script components, the web binding the
// clips made from downloads. Main thread.
class IAudio
{
public:
    virtual void SetListenerPause(bool pause) = 0;
    // True while the player is paused.
    virtual void SetPlayerPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    // Once per frame, after the scripts' late update.
    virtual void Update() = 0;
    // Walks over the module's registry of objects, which nothing in this engine fills: player shutdown,
    // the rendering part of the frame, the unloading of objects, and two more.
    virtual void ApplicationQuit() = 0;
    virtual void RenderUpdate() = 0;
    virtual void UnloadObjects() = 0;
    virtual void RegistryWalk4() = 0;
    virtual void RegistryWalk5() = 0;
    // A clip that plays the download; null (reported) when it cannot. audioType 0: from the URL.
    virtual Object* CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, int32_t audioType) = 0;
    virtual bool IsSupportedAudioExtension(const char* extension) = 0;
    // The script filters of script components: the record's unit (made on first request), a new record,
    // its destruction, the unit only when it exists, and a unit's bypass.
    virtual SoundKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(ScriptBehaviour* behaviour) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual SoundKit::DSP* GetExistingCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual int32_t SetDSPBypass(SoundKit::DSP* dsp, bool bypass) = 0;
    // The audio manager's settings applied again (its post-load with the mode).
    virtual void ReapplySettings(int32_t loadMode) = 0;

protected:
    ~IAudio() = default;
};
