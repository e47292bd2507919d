#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Scripting/ScriptingWrapper.h"

namespace scripting
{
template<class T>
class Array;
template<class K, class V>
class Dictionary;
} // namespace scripting
namespace System::Text
{
class Encoding;
}

namespace QuarnEngine
{
class AudioClip;
class Texture2D;
class WebForm;

// Request and response headers: names and values compared exactly.
using WWWHeaderDictionary = scripting::Dictionary<std::string, std::string>;

// One HTTP transfer, started when the object is made; the native request lives in handlePtr until
// Dispose (or the object's end). Script code polls isDone, then reads the error or the result.
// Nothing is cached on this side: the response headers are parsed anew on every read.
class WWW : public ScriptingHandleObject
{
public:
    // The key of the first line when it is a raw status line.
    static constexpr const char* kStatusKey = "STATUS";

    // A GET of the address.
    static scripting::Ref<WWW> New(const std::string& url);
    // A POST of the form's body with its headers; a null form raises System.NullReferenceException
    // before any request exists.
    static scripting::Ref<WWW> New(const std::string& url, const scripting::Ref<WebForm>& form);
    // A POST of the bytes (a GET when there are none).
    static scripting::Ref<WWW> New(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData);
    static scripting::Ref<WWW> New(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData,
                                   const scripting::Ref<WWWHeaderDictionary>& headers);
    WWW() = default;
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;
    // Releases the native request without cancelling it.
    ~WWW() override;

    void InitWWW(const std::string& url);
    // Body or null, flattened headers or null; starts the transfer.
    void InitWWW(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData,
                 const scripting::Ref<scripting::Array<std::string>>& headers);
    void DestroyWWW(bool cancel);
    // Cancels an unfinished transfer and releases the request; a second call does nothing.
    void Dispose() { DestroyWWW(true); }

    // The native members raise System.NullReferenceException once the request is disposed.
    bool get_isDone();
    // Empty when the transfer had no error.
    std::string get_error();
    std::string get_responseHeadersString();
    // Raises QuarnException until the request is done.
    scripting::Ref<WWWHeaderDictionary> get_responseHeaders();
    // Empty while the transfer runs without an error, then a copy of what arrived.
    scripting::Ref<scripting::Array<uint8_t>> get_bytes();
    // The whole body decoded by the response's charset; raises QuarnException until the request is done.
    std::string get_text();
    scripting::Ref<Texture2D> GetTexture(bool markNonReadable);
    scripting::Ref<Texture2D> get_texture();
    scripting::Ref<AudioClip> GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType);
    // The clip forms: not three-dimensional unless asked, never streamed nor compressed unless asked,
    // audio type 0 unless given.
    scripting::Ref<AudioClip> get_audioClip();
    scripting::Ref<AudioClip> GetAudioClip(bool threeD);
    scripting::Ref<AudioClip> GetAudioClip(bool threeD, bool stream);
    scripting::Ref<AudioClip> GetAudioClip(bool threeD, bool stream, int32_t audioType);

    // The text escaped for a URL through its UTF-8 bytes.
    static std::string EscapeForURL(const std::string& text);
    // A null encoding gives the empty text (script strings cannot be null in this runtime).
    static std::string EscapeForURL(const std::string& text, const scripting::Ref<System::Text::Encoding>& encoding);

    // Name, value, name, value, ... in the dictionary's order; null for a null dictionary.
    static scripting::Ref<scripting::Array<std::string>> FlattenHeaders(const scripting::Ref<WWWHeaderDictionary>& headers);
    // Lines end at LF, CR or CRLF. A first line starting "HTTP" is kept whole under kStatusKey; every
    // other line splits at its first ": " into an upper-cased name and the untrimmed rest (a later
    // line wins); lines without ": " are skipped.
    static scripting::Ref<WWWHeaderDictionary> ParseResponseHeaders(std::string_view text);
    // The encoding the Content-Type header's charset names; UTF-8 without one, and UTF-8 with one
    // log line for a name no encoding has.
    static scripting::Ref<System::Text::Encoding> GetTextEncoding(const scripting::Ref<WWWHeaderDictionary>& responseHeaders);
    // US-ASCII: turns escaped bytes back into text and gives the form's separators.
    static scripting::Ref<System::Text::Encoding> MarkerEncoding();
};
} // namespace QuarnEngine
