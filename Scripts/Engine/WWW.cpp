#include "Scripts/Engine/WWW.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct WWWWrapperSlots
{
    detail::WrapperSlot<resource_bindings::WWWInit> initWWW{"QuarnEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])"};
    detail::WrapperSlot<resource_bindings::WWWDestroy> destroyWWW{"QuarnEngine.WWW::DestroyWWW(System.Boolean)"};
    detail::WrapperSlot<resource_bindings::WWWGetBool> getIsDone{"QuarnEngine.WWW::get_isDone()"};
    detail::WrapperSlot<resource_bindings::WWWGetError> getError{"QuarnEngine.WWW::get_error()"};
    detail::WrapperSlot<resource_bindings::WWWGetAudioClip> getAudioClip{
        "QuarnEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,QuarnEngine.AudioType)"};
};
WWWWrapperSlots g_WWWSlots;
} // namespace

scripting::Ref<WWW> WWW::New(const std::string& url)
{
    scripting::Ref<WWW> request = scripting::MakeRef<WWW>();
    request->InitWWW(url);
    return request;
}

WWW::~WWW()
{
    if (handlePtr == nullptr)
        return;
    // The release must not stop the rest of the object from going; what it raises is reported.
    try
    {
        DestroyWWW(false);
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
    }
}

void WWW::InitWWW(const std::string& url) { g_WWWSlots.initWWW()(this, url.c_str(), nullptr, nullptr); }

void WWW::DestroyWWW(bool cancel) { g_WWWSlots.destroyWWW()(this, cancel); }

bool WWW::get_isDone() { return g_WWWSlots.getIsDone()(this); }

std::string WWW::get_error()
{
    const scripting::Value error = g_WWWSlots.getError()(this);
    return error.IsNull() ? std::string() : scripting::Unbox<std::string>(error);
}

scripting::Ref<AudioClip> WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType)
{
    scripting::ScriptObject* clip = g_WWWSlots.getAudioClip()(this, threeD, stream, compressed, audioType);
    return scripting::Ref<AudioClip>(dynamic_cast<AudioClip*>(clip));
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::WWW, "QuarnEngine.dll", "QuarnEngine", "WWW")
{
    using QuarnEngine::WWW;
    c.Method<&WWW::Dispose>("Dispose");
    c.Property<&WWW::get_isDone>("isDone");
    c.Property<&WWW::get_error>("error");
    c.Property<&WWW::get_audioClip>("audioClip");
}
