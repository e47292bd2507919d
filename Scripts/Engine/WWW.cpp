/*
 * Wraps a native web request as a script object: the New functions create the object and start it,
 * the getters poll it and read its results, and the destructor releases it. Every native call goes
 * through one shared table of slots and passes the object itself, so the wrapper must exist before
 * the request starts. Headers travel to the native side as a flat array of names and values and
 * come back as one block of text that is parsed here. The parsed content type in turn picks the
 * encoding in which the body is decoded.
 */
#include "Scripts/Engine/WWW.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextEncoding.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/WebEscaper.h"
#include "Scripts/Engine/WebForm.h"

namespace QuarnEngine
{
namespace
{
// Each slot pairs a binding type with the signature text of the native function, so the two have
// to change together. Calling a slot yields the function, which is then called with the request
// and its arguments.
struct WWWWrapperSlots
{
    detail::WrapperSlot<resource_bindings::WWWInit> initWWW{"QuarnEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])"};
    detail::WrapperSlot<resource_bindings::WWWDestroy> destroyWWW{"QuarnEngine.WWW::DestroyWWW(System.Boolean)"};
    detail::WrapperSlot<resource_bindings::WWWGetBool> getIsDone{"QuarnEngine.WWW::get_isDone()"};
    detail::WrapperSlot<resource_bindings::WWWGetError> getError{"QuarnEngine.WWW::get_error()"};
    detail::WrapperSlot<resource_bindings::WWWGetString> getResponseHeadersString{"QuarnEngine.WWW::get_responseHeadersString()"};
    detail::WrapperSlot<resource_bindings::WWWGetBytes> getBytes{"QuarnEngine.WWW::get_bytes()"};
    detail::WrapperSlot<resource_bindings::WWWGetTexture> getTexture{"QuarnEngine.WWW::GetTexture(System.Boolean)"};
    detail::WrapperSlot<resource_bindings::WWWGetAudioClip> getAudioClip{
        "QuarnEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,QuarnEngine.AudioType)"};
};
WWWWrapperSlots g_WWWSlots;

// What .NET's Trim() takes from the ends of ASCII text.
bool WWWIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Strips characters from both ends for as long as drop accepts them; text made only of such
// characters ends up empty. The result is a view into the caller's characters and must not outlive
// them.
std::string_view WWWTrim(std::string_view text, bool (*drop)(char))
{
    while (!text.empty() && drop(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && drop(text.back()))
        text.remove_suffix(1);
    return text;
}

bool WWWIsQuote(char c) { return c == '\'' || c == '"'; }

// Changes ASCII letters only and ignores the locale; other bytes pass through as they are.
char WWWUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first place the word appears, letters compared without case.
size_t WWWFindIgnoringCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return std::string_view::npos;
    // The word "charset" is found at index 11 in "text/html; Charset=utf-8". An empty word matches
    // at 0.
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
    {
        size_t k = 0;
        while (k < word.size() && WWWUpper(text[i + k]) == WWWUpper(word[k]))
            ++k;
        if (k == word.size())
            return i;
    }
    return std::string_view::npos;
}
} // namespace

scripting::Ref<WWW> WWW::New(const std::string& url)
{
    // The native call receives the wrapper itself, so the object is made first and filled in by
    // InitWWW.
    scripting::Ref<WWW> request = scripting::MakeRef<WWW>();
    request->InitWWW(url);
    return request;
}

scripting::Ref<WWW> WWW::New(const std::string& url, const scripting::Ref<WebForm>& form)
{
    if (!form)
        throw System::NullReferenceException("The form of the web request is null.");
    // Both are read before the request object exists, so nothing is started when either raises.
    scripting::Ref<scripting::Array<std::string>> headers = FlattenHeaders(form->get_requestHeaders());
    scripting::Ref<scripting::Array<uint8_t>> body = form->get_encodedBody();
    scripting::Ref<WWW> request = scripting::MakeRef<WWW>();
    request->InitWWW(url, body, headers);
    return request;
}

scripting::Ref<WWW> WWW::New(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData)
{
    scripting::Ref<WWW> request = scripting::MakeRef<WWW>();
    request->InitWWW(url, postData, nullptr);
    return request;
}

scripting::Ref<WWW> WWW::New(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData,
                             const scripting::Ref<WWWHeaderDictionary>& headers)
{
    // Flattened before the request object exists, as in the form overload, so a failure here
    // starts nothing. Null headers stay null.
    scripting::Ref<scripting::Array<std::string>> flattened = FlattenHeaders(headers);
    scripting::Ref<WWW> request = scripting::MakeRef<WWW>();
    request->InitWWW(url, postData, flattened);
    return request;
}

WWW::~WWW()
{
    // With no native handle there is nothing to release, and the native side is not called at all.
    if (handlePtr == nullptr)
        return;
    detail::ReleaseFromDestructor([this] { DestroyWWW(false); });
}

// Null for the body and the headers marks a request that has neither.
void WWW::InitWWW(const std::string& url) { g_WWWSlots.initWWW()(this, url.c_str(), nullptr, nullptr); }

void WWW::InitWWW(const std::string& url, const scripting::Ref<scripting::Array<uint8_t>>& postData,
                  const scripting::Ref<scripting::Array<std::string>>& headers)
{
    g_WWWSlots.initWWW()(this, url.c_str(), postData.Get(), headers.Get());
}

void WWW::DestroyWWW(bool cancel) { g_WWWSlots.destroyWWW()(this, cancel); }

bool WWW::get_isDone() { return g_WWWSlots.getIsDone()(this); }

std::string WWW::get_error()
{
    const scripting::Value error = g_WWWSlots.getError()(this);
    // A null error turns into an empty string, so callers test for emptiness and cannot tell the
    // two apart.
    return error.IsNull() ? std::string() : scripting::Unbox<std::string>(error);
}

std::string WWW::get_responseHeadersString() { return g_WWWSlots.getResponseHeadersString()(this); }

scripting::Ref<WWWHeaderDictionary> WWW::get_responseHeaders()
{
    // The header text is parsed anew on each call, and only once the request has finished; earlier
    // calls raise instead of returning a partial set.
    if (!get_isDone())
        throw QuarnException("WWW is not finished downloading yet");
    return ParseResponseHeaders(get_responseHeadersString());
}

scripting::Ref<scripting::Array<uint8_t>> WWW::get_bytes() { return g_WWWSlots.getBytes()(this); }

std::string WWW::get_text()
{
    // Checked here as well as in get_responseHeaders, so that early callers of the text get this
    // message.
    if (!get_isDone())
        throw QuarnException("WWW is not ready downloading yet");
    const scripting::Ref<System::Text::Encoding> encoding = GetTextEncoding(get_responseHeaders());
    const scripting::Ref<scripting::Array<uint8_t>> bytes = get_bytes();
    // A request without a body array reads as empty text, not as an error.
    if (!bytes)
        return std::string();
    return encoding->Decode(bytes->Data(), static_cast<size_t>(bytes->Length()));
}

scripting::Ref<Texture2D> WWW::GetTexture(bool markNonReadable)
{
    scripting::ScriptObject* texture = g_WWWSlots.getTexture()(this, markNonReadable);
    // The cast gives null both for a null result and for an object of another type, so callers
    // have to be ready for an empty reference.
    return scripting::Ref<Texture2D>(dynamic_cast<Texture2D*>(texture));
}

scripting::Ref<AudioClip> WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, int32_t audioType)
{
    scripting::ScriptObject* clip = g_WWWSlots.getAudioClip()(this, threeD, stream, compressed, audioType);
    return scripting::Ref<AudioClip>(dynamic_cast<AudioClip*>(clip));
}

scripting::Ref<Texture2D> WWW::get_texture() { return GetTexture(false); }

// The shorter forms fill in the missing arguments: three-dimensional, not streamed and audio type
// 0. None of them asks for compression.
scripting::Ref<AudioClip> WWW::get_audioClip() { return GetAudioClipInternal(true, false, false, 0); }
scripting::Ref<AudioClip> WWW::GetAudioClip(bool threeD) { return GetAudioClipInternal(threeD, false, false, 0); }
scripting::Ref<AudioClip> WWW::GetAudioClip(bool threeD, bool stream) { return GetAudioClipInternal(threeD, stream, false, 0); }
scripting::Ref<AudioClip> WWW::GetAudioClip(bool threeD, bool stream, int32_t audioType)
{
    return GetAudioClipInternal(threeD, stream, false, audioType);
}

std::string WWW::EscapeForURL(const std::string& text) { return EscapeForURL(text, System::Text::Encoding::get_UTF8()); }

std::string WWW::EscapeForURL(const std::string& text, const scripting::Ref<System::Text::Encoding>& encoding)
{
    // A null encoding gives an empty string rather than an exception, the same as empty text.
    if (text.empty() || !encoding)
        return std::string();
    return WebEscaper::EscapeText(text, encoding);
}

scripting::Ref<scripting::Array<std::string>> WWW::FlattenHeaders(const scripting::Ref<WWWHeaderDictionary>& headers)
{
    if (!headers)
        return nullptr;
    // Two slots per header: names land on even indices and values on the odd ones after them, so A
    // = 1 and B = 2 become "A", "1", "B", "2". The running index relies on ForEach visiting
    // exactly Count() entries.
    auto flattened = scripting::Array<std::string>::New(headers->Count() * 2);
    int32_t index = 0;
    headers->ForEach([&](const std::string& name, const std::string& value) {
        (*flattened)[index++] = name;
        (*flattened)[index++] = value;
    });
    return flattened;
}

// Turns raw header text into a dictionary with upper-case names. "HTTP/1.1 200 OK" followed by
// "Content-Type: text/html" gives the whole first line under kStatusKey and "text/html" under
// "CONTENT-TYPE".
scripting::Ref<WWWHeaderDictionary> WWW::ParseResponseHeaders(std::string_view text)
{
    auto headers = WWWHeaderDictionary::New();
    size_t at = 0;
    bool first = true;
    while (at < text.size())
    {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line = text.substr(at, end - at);
        at = end;
        // Accepts CR LF, a lone LF or a lone CR as a line end, stepping over two characters or
        // one. A last line without an ending leaves at equal to the text size, which ends the
        // loop.
        if (at < text.size())
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;

        // Only the very first line can be the status line; the flag is cleared even when that line
        // is something else. A later line starting with HTTP is handled like any other header.
        const bool isFirst = first;
        first = false;
        if (isFirst && line.substr(0, 4) == "HTTP")
        {
            headers->Set(kStatusKey, std::string(line));
            continue;
        }
        // Splits at the first colon followed by a space, so a value may contain further ones.
        // Lines without that pair, blank ones included, are skipped.
        const size_t separator = line.find(": ");
        if (separator == std::string_view::npos)
            continue;
        std::string name(line.substr(0, separator));
        // GetTextEncoding looks up "CONTENT-TYPE" in capitals, so the lookup depends on this step
        // whatever case the server used.
        for (char& c : name)
            c = WWWUpper(c);
        headers->Set(name, std::string(line.substr(separator + 2)));
    }
    return headers;
}

// Picks the encoding named in the content type and falls back to UTF-8 whenever the header, the
// charset word, the equals sign or a known name is missing.
scripting::Ref<System::Text::Encoding> WWW::GetTextEncoding(const scripting::Ref<WWWHeaderDictionary>& responseHeaders)
{
    std::string contentType;
    if (!responseHeaders || !responseHeaders->TryGetValue("CONTENT-TYPE", contentType))
        return System::Text::Encoding::get_UTF8();
    const size_t charset = WWWFindIgnoringCase(contentType, "charset");
    if (charset == std::string::npos)
        return System::Text::Encoding::get_UTF8();
    // Searching from the charset word onwards skips an equals sign that belongs to an earlier
    // parameter.
    const size_t equals = contentType.find('=', charset);
    if (equals == std::string::npos)
        return System::Text::Encoding::get_UTF8();
    // The quote trim comes before the cut at ';': a quoted name followed by another parameter keeps
    // its closing quotation mark and is not found.
    std::string_view name = std::string_view(contentType).substr(equals + 1);
    // Blanks go first so that the quotes are at the ends, then the quotes, then blanks that stood
    // inside them. For "charset=iso-8859-1; a=b" the trims change nothing and the cut below leaves
    // iso-8859-1. The view points into contentType, which has to stay unchanged while name is in
    // use.
    name = WWWTrim(WWWTrim(WWWTrim(name, &WWWIsBlank), &WWWIsQuote), &WWWIsBlank);
    const size_t semicolon = name.find(';');
    if (semicolon != std::string_view::npos)
        name = name.substr(0, semicolon);
    // An unsupported name is logged and not passed on, so get_text still returns something
    // readable for it.
    try
    {
        return System::Text::Encoding::GetEncoding(std::string(name));
    }
    catch (const System::Exception&)
    {
        Debug::Log(scripting::Value("Unsupported encoding: '" + std::string(name) + "'; the text is read as UTF-8."));
        return System::Text::Encoding::get_UTF8();
    }
}

scripting::Ref<System::Text::Encoding> WWW::MarkerEncoding() { return System::Text::Encoding::get_ASCII(); }
} // namespace QuarnEngine

// EscapeForURL is registered twice under one name; the casts select the one-argument and the
// two-argument form.
SCRIPT_REGISTER_CLASS(QuarnEngine::WWW, "QuarnEngine.dll", "QuarnEngine", "WWW")
{
    using QuarnEngine::WWW;
    c.Method<&WWW::Dispose>("Dispose");
    c.Property<&WWW::get_isDone>("isDone");
    c.Property<&WWW::get_error>("error");
    c.Property<&WWW::get_responseHeadersString>("responseHeadersString");
    c.Property<&WWW::get_responseHeaders>("responseHeaders");
    c.Property<&WWW::get_bytes>("bytes");
    c.Property<&WWW::get_text>("text");
    c.Method<&WWW::GetTexture>("GetTexture");
    c.Property<&WWW::get_texture>("texture");
    c.Property<&WWW::get_audioClip>("audioClip");
    c.Method<static_cast<std::string (*)(const std::string&)>(&WWW::EscapeForURL)>("EscapeForURL");
    c.Method<static_cast<std::string (*)(const std::string&, const scripting::Ref<System::Text::Encoding>&)>(&WWW::EscapeForURL)>(
        "EscapeForURL");
}
