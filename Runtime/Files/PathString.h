#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Pure string operations on paths. '/' is the only separator; nothing here touches the file
// system except GetCacheFolder.

// The two joined with one '/'; either alone when the other is empty.
std::string JoinPath(const std::string& path, const std::string& part);
// path + "." + extension; the path alone when the extension is empty.
std::string AppendPathExtension(const std::string& path, const std::string& extension);
// The text after the last '.' of the last component; empty when that component has none.
std::string GetPathExtension(const std::string& path);
// The path without the last component's extension and its '.'.
std::string DeletePathExtension(const std::string& path);
// The text before the last '/'; empty when there is none.
std::string DirectoryOfPath(const std::string& path);
// The text after the last '/'; the whole path when there is none.
std::string LastPathComponent(const std::string& path);
// Drops the first character when the path starts with exactly one '/' followed by something else.
std::string StripLeadingSlash(const std::string& path);
// Turns every '\' of a NUL-terminated text into '/', in place.
void ConvertBackslashesToSlashes(char* path);
// Points just after the prefix and the '/' that follow it. With atStartOnly the prefix must begin
// the path; otherwise its first occurrence anywhere counts. Nothing is skipped when it is absent.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStartOnly);
// True when the path is the folder or lies inside it, ignoring ASCII case.
bool IsSameOrChildPath(const std::string& path, const std::string& folder);
// '\' becomes '/', and Windows device, UNC and drive prefixes are removed.
std::string StripWindowsPathPrefix(const std::string& path);
// Removes "." and ".." components and repeated '/'; the result never leaves its root.
std::string NormalizeRelativePath(const std::string& path);
// The non-empty runs between separators, in order.
std::vector<std::string> SplitString(const char* text, size_t length, char separator);

// The platform's caches folder when it exists or can be created with its parents, else "".
std::string GetCacheFolder();
