/*
 * Splits an address into scheme, authority, path, query and fragment, merges a reference with a
 * base part by part, and writes the result back as text. Resolve drives this: SplitUri cuts both
 * texts, RemoveDotSegments reduces the chosen path and JoinUri puts the parts together. Characters
 * are neither decoded nor escaped on the way.
 */
#include "Platform/ScriptRuntime/Uri.h"

#include <cctype>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace System
{
namespace
{
// The five parts of a reference; the flags tell an empty part from a missing one.
struct UriParts
{
    std::string scheme, authority, path, query, fragment;
    bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

size_t UriSchemeLength(const std::string& text)
{
    if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0)
        return 0;
    for (size_t i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == ':')
            return i;
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

UriParts SplitUri(const std::string& text)
{
    UriParts parts;
    size_t at = 0;
    if (const size_t scheme = UriSchemeLength(text); scheme != 0)
    {
        parts.scheme = text.substr(0, scheme);
        parts.hasScheme = true;
        at = scheme + 1;
    }
    if (text.compare(at, 2, "//") == 0)
    {
        const size_t end = text.find_first_of("/?#", at + 2);
        parts.authority = text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        parts.hasAuthority = true;
        at = end == std::string::npos ? text.size() : end;
    }
    const size_t pathEnd = std::min(text.find_first_of("?#", at), text.size());
    parts.path = text.substr(at, pathEnd - at);
    at = pathEnd;
    // The path stops at the first ? or #, so in "a#b?c" the fragment is b?c and there is no query.
    if (at < text.size() && text[at] == '?')
    {
        const size_t end = std::min(text.find('#', at), text.size());
        parts.query = text.substr(at + 1, end - at - 1);
        parts.hasQuery = true;
        at = end;
    }
    if (at < text.size() && text[at] == '#')
    {
        parts.fragment = text.substr(at + 1);
        parts.hasFragment = true;
    }
    return parts;
}

// Moves one segment at a time from input to output; each pass shortens input, so the loop ends.
// "/a/b/../c" builds /a/b, drops /b at "/../" and ends as /a/c.
std::string RemoveDotSegments(std::string input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            // The slash stays in input to start the next segment. With output already empty
            // nothing is removed, so "/../a" becomes /a.
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// Delimiters follow the flags, not the text, so the empty query of "a?" keeps its question mark.
std::string JoinUri(const UriParts& parts)
{
    std::string text;
    if (parts.hasScheme)
        text += parts.scheme + ":";
    if (parts.hasAuthority)
        text += "//" + parts.authority;
    text += parts.path;
    if (parts.hasQuery)
        text += "?" + parts.query;
    if (parts.hasFragment)
        text += "#" + parts.fragment;
    return text;
}
} // namespace

bool Uri::IsAbsolute(const std::string& text)
{
    const size_t scheme = UriSchemeLength(text);
    return scheme != 0 && scheme + 1 < text.size();
}

std::string Uri::Resolve(const std::string& base, const std::string& relative)
{
    if (!IsAbsolute(base))
        throw InvalidOperationException("This operation is not supported for a relative URI.");
    const UriParts b = SplitUri(base);
    const UriParts r = SplitUri(relative);
    UriParts t;
    if (r.hasScheme)
    {
        t = r;
        t.path = RemoveDotSegments(r.path);
    }
    else
    {
        if (r.hasAuthority)
        {
            t.authority = r.authority;
            t.hasAuthority = true;
            t.path = RemoveDotSegments(r.path);
            t.query = r.query;
            t.hasQuery = r.hasQuery;
        }
        else
        {
            if (r.path.empty())
            {
                t.path = b.path;
                t.query = r.hasQuery ? r.query : b.query;
                t.hasQuery = r.hasQuery || b.hasQuery;
            }
            else
            {
                if (r.path[0] == '/')
                    t.path = RemoveDotSegments(r.path);
                else if (b.hasAuthority && b.path.empty())
                    t.path = RemoveDotSegments("/" + r.path);
                else
                {
                    // The reference replaces what follows the last slash: base path /a/b with ../c
                    // merges to /a/../c and reduces to /c.
                    const size_t slash = b.path.rfind('/');
                    t.path = RemoveDotSegments((slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + r.path);
                }
                t.query = r.query;
                t.hasQuery = r.hasQuery;
            }
            t.authority = b.authority;
            t.hasAuthority = b.hasAuthority;
        }
        t.scheme = b.scheme;
        t.hasScheme = true;
    }
    // The fragment comes from the reference alone; that of the base is dropped.
    t.fragment = r.fragment;
    t.hasFragment = r.hasFragment;
    return JoinUri(t);
}

// Resolve checks that the base is absolute. An empty relative text is accepted and gives the base
// without its fragment.
Uri::Uri(const scripting::Ref<Uri>& baseUri, const std::string& relative)
{
    if (baseUri == nullptr)
        throw InvalidOperationException("This operation is not supported for a relative URI.");
    m_Text = Resolve(baseUri->m_Text, relative);
}
} // namespace System

// Resolve and IsAbsolute are not registered here; scripts reach resolution through the
// two-argument constructor.
SCRIPT_REGISTER_CLASS(System::Uri, "corlib.dll", "System", "Uri")
{
    c.Constructor<std::string>();
    c.Constructor<scripting::Ref<System::Uri>, std::string>();
    c.Property<&System::Uri::get_OriginalString>("OriginalString");
    c.Property<&System::Uri::get_IsAbsoluteUri>("IsAbsoluteUri");
    c.Method<&System::Uri::ToString>("ToString");
}
