#include "Platform/Shell/PlatformInfo.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace
{
std::atomic<int> g_Override{0};

int SystemProcessorCount()
{
    static const int count = [] {
        long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n < 1 ? 1 : static_cast<int>(n);
    }();
    return count;
}
}

int ProcessorCount()
{
    int forced = g_Override.load();
    return forced > 0 ? forced : SystemProcessorCount();
}

void SetProcessorCountOverride(int count) { g_Override.store(count); }
