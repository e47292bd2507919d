// Native implementations of QuarnEngine.WWW: the script object holds one reference to its request in
// handlePtr from InitWWW until DestroyWWW.
#include <cstring>
#include <string_view>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/TextureBindings.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Web/WWW.h"

using namespace resource_bindings;

namespace
{
constexpr int kWWWRequestCached = 2;
constexpr int kWWWAccessAllowed = 1;

ScriptingHandleObject* WWWHandleObject(scripting::ScriptObject* self)
{
    return dynamic_cast<ScriptingHandleObject*>(self);
}

WWW& ReadWWW(scripting::ScriptObject* self)
{
    ScriptingHandleObject* handle = WWWHandleObject(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        ThrowNullReferenceFormatted("WWW class has already been disposed.");
    return *static_cast<WWW*>(handle->handlePtr);
}

// Cached downloads are reached only as asset bundles.
bool WWWRefusesCachedAccess(WWW& request, int line)
{
    if (request.GetRequestKind() != kWWWRequestCached)
        return false;
    ReportBindingError("WWWCached data can only be accessed using the assetBundle property!", line);
    return true;
}

// A header that could end its line early would let the caller write further headers or a body of
// their own into the request.
bool WWWHeaderTextIsSafe(std::string_view text, bool isName)
{
    for (char c : text)
        if (c == '\r' || c == '\n' || c == '\0' || (isName && c == ':'))
            return false;
    return true;
}

void WWW_InitWWW(scripting::ScriptObject* self, const char* url, scripting::Array<uint8_t>* postData,
                 scripting::Array<std::string>* headers)
{
    ScriptingHandleObject* handle = WWWHandleObject(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("WWW class has already been disposed.");

    WWWHeaders headerMap;
    if (headers != nullptr)
    {
        // A trailing name without a value is ignored; a name given twice keeps its last value.
        for (int32_t i = 0; i + 1 < headers->Length(); i += 2)
        {
            const std::string& name = (*headers)[i];
            const std::string& value = (*headers)[i + 1];
            if (!WWWHeaderTextIsSafe(name, true) || !WWWHeaderTextIsSafe(value, false))
                ThrowArgumentException("A header name or value holds a carriage return, a line feed or a NUL character, or a header "
                                       "name holds ':'; the request is not made.");
            headerMap[name] = value;
        }
    }

    const void* body = nullptr;
    int64_t bodyLength = -1;
    if (postData != nullptr)
    {
        body = postData->Data();
        bodyLength = postData->Length();
    }
    WWW* request = CreateWWW(url != nullptr ? url : "", body, bodyLength, headerMap, false, 0, 0, 0);
    // A second call replaces the request the object held.
    if (auto* previous = static_cast<WWW*>(handle->handlePtr))
        previous->DropReference();
    handle->handlePtr = request;
}

void WWW_DestroyWWW(scripting::ScriptObject* self, bool cancel)
{
    ScriptingHandleObject* handle = WWWHandleObject(self);
    if (handle == nullptr)
        return;
    auto* request = static_cast<WWW*>(handle->handlePtr);
    handle->handlePtr = nullptr;
    if (request == nullptr)
        return;
    if (cancel)
        request->Cancel();
    request->DropReference();
}

std::string WWW_GetResponseHeadersString(scripting::ScriptObject* self) { return ReadWWW(self).GetResponseHeaders(); }

scripting::Value WWW_GetError(scripting::ScriptObject* self)
{
    const char* error = ReadWWW(self).GetError();
    return error != nullptr ? NewManagedString(error) : scripting::Value();
}

scripting::Ref<scripting::Array<uint8_t>> WWW_GetBytes(scripting::ScriptObject* self)
{
    WWW& request = ReadWWW(self);
    if (WWWRefusesCachedAccess(request, __LINE__))
        return nullptr;
    if (request.GetCrossDomainPolicy() != kWWWAccessAllowed)
        ThrowSecurityException("No valid crossdomain policy available to allow access");
    if (request.GetError() == nullptr && !request.IsDone())
        return scripting::Array<uint8_t>::New(0);
    const uint8_t* data = request.GetData();
    const int64_t size = data != nullptr ? request.GetSize() : 0;
    if (size < 0 || size > INT32_MAX)
        ThrowArgumentException("The download is too large for a byte array.");
    auto bytes = scripting::Array<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, static_cast<size_t>(size));
    return bytes;
}

scripting::ScriptObject* WWW_GetTexture(scripting::ScriptObject* self, bool markNonReadable)
{
    WWW& request = ReadWWW(self);
    if (WWWRefusesCachedAccess(request, __LINE__))
        return nullptr;
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // While the download runs the texture loads from no data, which gives the error image.
    const uint8_t* data = request.IsDone() ? request.GetData() : nullptr;
    const int64_t size = data != nullptr ? request.GetSize() : 0;
    LoadImageIntoTexture(*texture, data, size > 0 ? static_cast<size_t>(size) : 0, 0, markNonReadable);
    if (request.GetCrossDomainPolicy() != kWWWAccessAllowed)
    {
        // Data scripts may not read could otherwise be drawn and read back from the screen.
        texture->SetIsReadable(false);
        ClearScreenReadAllowed();
    }
    // Making the texture runs engine code, which may have disposed of the request.
    ScriptingHandleObject* handle = WWWHandleObject(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
    {
        DestroyObjectNow(texture);
        ThrowNullReferenceFormatted("GetRef");
    }
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(texture);
    if (wrapper == nullptr)
    {
        // Nothing could hold the texture: it is not left behind unowned.
        DestroyObjectNow(texture);
        ReportBindingError("WWW.texture: no script class is registered for Texture2D.", __LINE__);
    }
    return wrapper;
}

// Without an audio module the request is not examined. The three-dimensional flag is not passed on.
scripting::ScriptObject* WWW_GetAudioClipInternal(scripting::ScriptObject* self, bool, bool stream, bool compressed, int32_t audioType)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    WWW& request = ReadWWW(self);
    if (WWWRefusesCachedAccess(request, __LINE__))
        return nullptr;
    return GetOrCreateScriptingWrapper(audio->CreateAudioClipFromWWW(request, stream, compressed, audioType));
}

bool WWW_GetIsDone(scripting::ScriptObject* self) { return ReadWWW(self).IsDone(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_WWW)
{
    RegisterBinding<WWWInit>("QuarnEngine.WWW::InitWWW", &WWW_InitWWW);
    RegisterBinding<WWWDestroy>("QuarnEngine.WWW::DestroyWWW", &WWW_DestroyWWW);
    RegisterBinding<WWWGetString>("QuarnEngine.WWW::get_responseHeadersString", &WWW_GetResponseHeadersString);
    RegisterBinding<WWWGetBytes>("QuarnEngine.WWW::get_bytes", &WWW_GetBytes);
    RegisterBinding<WWWGetError>("QuarnEngine.WWW::get_error", &WWW_GetError);
    RegisterBinding<WWWGetTexture>("QuarnEngine.WWW::GetTexture", &WWW_GetTexture);
    RegisterBinding<WWWGetAudioClip>("QuarnEngine.WWW::GetAudioClipInternal", &WWW_GetAudioClipInternal);
    RegisterBinding<WWWGetBool>("QuarnEngine.WWW::get_isDone", &WWW_GetIsDone);
}
