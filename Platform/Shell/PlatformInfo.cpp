#include "Platform/Shell/PlatformInfo.h"

#include <atomic>
#include <sched.h>
#include <unistd.h>

namespace
{
std::atomic<int> g_Override{0};

// The processors the calling thread may run on: a process started under taskset or in a container
// with a cpuset runs on those alone, however many the machine has online. A mask the system will not
// hand over in a cpu_set_t (a machine of more than 1024 processors) leaves the online count.
int SystemProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online < 1 ? 1 : static_cast<int>(online);
}
}

int ProcessorCount()
{
    int forced = g_Override.load();
    return forced > 0 ? forced : SystemProcessorCount();
}

void SetProcessorCountOverride(int count) { g_Override.store(count); }
