#include "Platform/Shell/ShellPaths.h"

#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <unistd.h>

namespace
{
std::mutex g_Lock;
std::string g_Bundle;
bool g_HasBundle = false;
std::string g_Caches;
bool g_HasCaches = false;

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
}

const char* BundlePath()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (!g_HasBundle)
    {
        g_Bundle = FromEnvironment("QUARN_BUNDLE_PATH");
        if (g_Bundle.empty())
            g_Bundle = ExecutableFolder();
        g_HasBundle = true;
    }
    return g_Bundle.c_str();
}

const char* CachesDirectory()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (!g_HasCaches)
    {
        g_Caches = FromEnvironment("QUARN_CACHES_PATH");
        if (g_Caches.empty())
        {
            std::string xdg = FromEnvironment("XDG_CACHE_HOME");
            std::string home = FromEnvironment("HOME");
            if (!xdg.empty())
                g_Caches = xdg + "/quarn";
            else if (!home.empty())
                g_Caches = home + "/.cache/quarn";
        }
        g_HasCaches = true;
    }
    return g_Caches.c_str();
}

void SetBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Bundle = path;
    g_HasBundle = true;
}

void SetCachesDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Caches = path;
    g_HasCaches = true;
}
