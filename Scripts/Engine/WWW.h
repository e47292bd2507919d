#pragma once
#include <string>

#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
class AudioClip;

// One HTTP transfer, started when the object is made; the native request lives in handlePtr until
// Dispose (or the object's end). Script code polls isDone, then reads the error or the result.
class WWW : public ScriptingHandleObject
{
public:
    // Starts a GET of the address.
    static scripting::Ref<WWW> New(const std::string& url);
    WWW() = default;
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;
    // Releases the native request without cancelling it.
    ~WWW() override;

    void InitWWW(const std::string& url);
    void DestroyWWW(bool cancel);
    // Cancels an unfinished transfer and releases the request; a second call does nothing.
    void Dispose() { DestroyWWW(true); }
    // Each of these raises System.NullReferenceException once the request is disposed.
    bool get_isDone();
    // Empty when the transfer had no error.
    std::string get_error();
    scripting::Ref<AudioClip> GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType);
    scripting::Ref<AudioClip> get_audioClip() { return GetAudioClipInternal(true, false, false, 0); }
    scripting::Ref<AudioClip> GetAudioClip(bool threeD) { return GetAudioClipInternal(threeD, false, false, 0); }
    scripting::Ref<AudioClip> GetAudioClip(bool threeD, bool stream) { return GetAudioClipInternal(threeD, stream, false, 0); }
};
} // namespace QuarnEngine
