/*
 * Cuts, joins and compares paths as plain byte strings, without asking whether they exist. Where
 * case is ignored, only ASCII letters are folded. NormalizeRelativePath combines several steps:
 * StripWindowsPathPrefix turns backslashes into '/' and cuts device, share and drive prefixes,
 * then SplitString yields the components that are resolved and joined again. The last function
 * differs in that it asks the platform for a caches folder and creates it.
 */
#include "Runtime/Files/PathString.h"

#include <algorithm>
#include <cstring>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
char PathToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Removes everything before the n-th '/' found from the 1-based position p on, keeping that '/';
// fewer hits use the last one, none removes the first p - 1 bytes.
void CutBeforeSlash(std::string& text, int n, size_t p)
{
    // p counts from 1, so p - 1 is the index where the search starts.
    size_t searchFrom = p - 1;
    size_t lastHit = std::string::npos;
    for (int i = 0; i < n; ++i)
    {
        size_t hit = text.find('/', searchFrom);
        if (hit == std::string::npos)
            break;
        lastHit = hit;
        searchFrom = hit + 1;
    }
    if (lastHit != std::string::npos)
        text.erase(0, lastHit);
    else
        text.erase(0, std::min(p - 1, text.size()));
}
}

std::string JoinPath(const std::string& path, const std::string& part)
{
    std::string result;
    result.reserve(path.size() + part.size() + 1);
    if (path.empty())
        return result.append(part);
    if (part.empty())
        return result.append(path);
    result.append(path);
    // Both strings are non-empty here, so part[0] and back() exist. "a/" with "/b" gives "a/b":
    // one of the two slashes is dropped, but further ones are kept.
    bool partStartsWithSlash = part[0] == '/';
    if (path.back() == '/')
    {
        if (partStartsWithSlash)
            result.append(part, 1, std::string::npos);
        else
            result.append(part);
    }
    else
    {
        if (!partStartsWithSlash)
            result.push_back('/');
        result.append(part);
    }
    return result;
}

std::string AppendPathExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string GetPathExtension(const std::string& path)
{
    // i stays one past the character looked at, so substr(i) starts after the '.'. Stopping at '/'
    // keeps a folder's dot out: "a.b/c" has no extension, while ".cfg" gives "cfg".
    for (size_t i = path.size(); i > 0; --i)
    {
        char c = path[i - 1];
        if (c == '.')
            return path.substr(i);
        if (c == '/')
            break;
    }
    return std::string();
}

std::string DeletePathExtension(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    size_t slash = path.rfind('/');
    // The last '.' belongs to a folder when a '/' follows it: in "a.b/c" the dot is at 1 and the
    // slash at 3, so the path stays whole.
    if (slash != std::string::npos && slash >= dot)
        return path;
    return path.substr(0, dot);
}

std::string DirectoryOfPath(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LastPathComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StripLeadingSlash(const std::string& path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

void ConvertBackslashesToSlashes(char* path)
{
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStartOnly)
{
    const char* cursor = path;
    if (atStartOnly)
    {
        if (std::strncmp(path, prefix, prefixLength) == 0)
            cursor = path + prefixLength;
    }
    else
    {
        const char* found = std::strstr(path, prefix);
        if (found != nullptr)
            cursor = found + prefixLength;
    }
    // Runs even when the prefix was not found, so "/data" also gives "data". The result points
    // into the caller's text and lives only as long as that does.
    while (*cursor == '/')
        ++cursor;
    return cursor;
}

bool IsSameOrChildPath(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (PathToLowerAscii(path[i]) != PathToLowerAscii(folder[i]))
            return false;
    }
    if (path.size() == folder.size() || folder.empty())
        return true;
    // The next byte has to be a separator, which keeps "database" out of "data". A folder ending
    // in '/' has already matched its separator, so "data/a" lies in "data/".
    return path[folder.size()] == '/' || folder.back() == '/';
}

std::string StripWindowsPathPrefix(const std::string& path)
{
    std::string text = path;
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    if (text.compare(0, 4, "//?/") == 0)
    {
        // The position is where the name after the prefix begins, counted from 1. "//?/C:/a" is
        // cut at the first '/' from there and "//?/UNC/server/share/a" at the second, past server
        // and share; both leave "/a".
        size_t position = text.compare(4, 4, "UNC/") == 0 ? 9 : 5;
        bool hasDrive = text.find(':', 3) != std::string::npos;
        CutBeforeSlash(text, hasDrive ? 1 : 2, position);
    }
    if (text.compare(0, 4, "//./") == 0)
        CutBeforeSlash(text, 1, 5);
    if (text.compare(0, 2, "//") == 0)
        CutBeforeSlash(text, 2, 3);
    // Everything up to the first ':' goes, wherever it stands: "C:/a" becomes "/a" and "C:a"
    // becomes "a".
    size_t colon = text.find(':');
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    return text;
}

std::string NormalizeRelativePath(const std::string& path)
{
    std::string text = StripWindowsPathPrefix(path);
    // Erasing one '/' can leave another pair at the same place, so the search repeats: "a///b"
    // becomes "a//b", then "a/b".
    for (size_t doubled = text.find("//"); doubled != std::string::npos; doubled = text.find("//"))
        text.erase(doubled, 1);
    if (text.empty())
        return text;
    bool trailingSlash = text.back() == '/';

    std::vector<std::string> kept;
    for (std::string& component : SplitString(text.data(), text.size(), '/'))
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            // A ".." with nothing left to remove is dropped, so "../a" gives "a".
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }
    // Returns before the trailing '/' is added, so "./" gives an empty text and not "/". A leading
    // '/' is lost in the split: "/a/../b/" gives "b/".
    if (kept.empty())
        return std::string();

    std::string result;
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i != 0)
            result.push_back('/');
        result.append(kept[i]);
    }
    if (trailingSlash)
        result.push_back('/');
    return result;
}

std::vector<std::string> SplitString(const char* text, size_t length, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // The extra pass at i == length closes the last piece; the length is tested first, so
    // text[length] is not read.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::string GetCacheFolder()
{
    std::string folder = CachesDirectory();
    if (folder.empty())
        return folder;
    // Callers have to test for an empty result, which covers both an unknown folder and one that
    // could not be created.
    return CreateDirectoryAndParents(folder) ? folder : std::string();
}
