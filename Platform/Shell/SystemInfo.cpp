/*
 * Answers questions about the machine and hands URLs to the desktop. Physical memory comes from a
 * probe if one is set, else from sysconf, else from /proc/meminfo, and a non-zero answer is kept
 * until the probe is set again. A URL has to pass IsOpenableURL before the replacement opener or a
 * spawned xdg-open gets it.
 */
#include "Platform/Shell/SystemInfo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/WholeFile.h"

namespace
{
int g_PhysicalMemory = 0;
int (*g_MemoryProbe)() = nullptr;
bool (*g_URLOpener)(const char*) = nullptr;

int MachinePhysicalMemory()
{
    int fromPages = PhysicalMemoryFromPages(sysconf(_SC_PHYS_PAGES), sysconf(_SC_PAGESIZE));
    if (fromPages != 0)
        return fromPages;
    std::string text;
    if (!ReadWholeFile("/proc/meminfo", text))
        return 0;
    return PhysicalMemoryFromMeminfo(text);
}

// Runs the opener in a grandchild, so that nobody has to wait for it and no zombie is left behind.
bool SpawnOpener(const char* url)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        if (fork() == 0)
        {
            char program[] = "xdg-open";
            char* const arguments[] = {program, const_cast<char*>(url), nullptr};
            execvp(program, arguments);
            // Reached only if execvp fails; _exit leaves without running the parent's exit
            // handlers or flushing its copied stdio buffers.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again so that the child is still
    // reaped.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // This is the status of the middle child, which does not wait for xdg-open, so it does not
    // tell how the opener fared.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

std::string GetOperatingSystemString()
{
    const char* name = SystemName();
    const char* version = SystemVersion();
    return std::string(name != nullptr ? name : "") + " " + (version != nullptr ? version : "");
}

std::string GetProcessorType()
{
    struct utsname names;
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}

bool SupportsVibration() { return IsIPhone(); }

int PhysicalMemoryFromPages(long pages, long pageSize)
{
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The product is taken in 128 bits, where two 64-bit factors cannot overflow: 4194304 pages of
    // 4096 bytes make 17179869184 bytes, or 16384 MB.
    unsigned __int128 bytes = static_cast<unsigned __int128>(pages) * static_cast<unsigned long>(pageSize);
    unsigned __int128 megabytes = bytes / 1048576;
    return megabytes > INT_MAX ? 0 : static_cast<int>(megabytes);
}

int PhysicalMemoryFromMeminfo(const std::string& meminfo)
{
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("MemTotal:", 0) != 0)
            continue;
        const char* cursor = line.c_str() + 9;
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        // strtoull would accept a minus sign and wrap the value, so a digit is demanded first.
        if (!std::isdigit(static_cast<unsigned char>(*cursor)))
            return 0;
        errno = 0;
        char* end = nullptr;
        unsigned long long kilobytes = std::strtoull(cursor, &end, 10);
        if (errno != 0)
            return 0;
        while (*end == ' ' || *end == '\t')
            ++end;
        if (std::strcmp(end, "kB") != 0 && std::strcmp(end, "kB\r") != 0)
            return 0;
        // Kilobytes to megabytes, rounded down: 16384000 kB gives 16000.
        unsigned long long megabytes = kilobytes >> 10;
        return megabytes > INT_MAX ? 0 : static_cast<int>(megabytes);
    }
    return 0;
}

int PhysicalMemoryMB()
{
    if (g_PhysicalMemory != 0)
        return g_PhysicalMemory;
    g_PhysicalMemory = g_MemoryProbe != nullptr ? g_MemoryProbe() : MachinePhysicalMemory();
    // A negative probe answer becomes 0, which also stands for not known, so the next call asks
    // again.
    if (g_PhysicalMemory < 0)
        g_PhysicalMemory = 0;
    return g_PhysicalMemory;
}

void SetPhysicalMemoryProbe(int (*probe)())
{
    g_MemoryProbe = probe;
    g_PhysicalMemory = 0;
}

bool IsOpenableURL(const char* url)
{
    if (url == nullptr || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    const char* cursor = url;
    while (std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '+' || *cursor == '-' || *cursor == '.')
        ++cursor;
    // The scheme must end in a colon with something after it: "mailto:a" passes, "http:" does not.
    if (*cursor != ':' || cursor[1] == '\0')
        return false;
    // Bytes from 0x80 up pass, so UTF-8 text is let through.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(url); *c != '\0'; ++c)
        if (*c <= 0x20 || *c == 0x7F)
            return false;
    return true;
}

bool OpenURLWithSharedApplication(const char* url)
{
    if (!IsOpenableURL(url))
        return false;
    return g_URLOpener != nullptr ? g_URLOpener(url) : SpawnOpener(url);
}

void SetURLOpener(bool (*opener)(const char* url)) { g_URLOpener = opener; }
