#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"

#include <atomic>
#include <map>
#include <string>

#include "Runtime/Threads/Mutex.h"

namespace
{
struct KitFailurePlan
{
    int skip = 0;
    int count = 0;
};

Mutex& KitFailureLock()
{
    static Mutex lock;
    return lock;
}

std::map<std::string, KitFailurePlan>& KitFailurePlans()
{
    static std::map<std::string, KitFailurePlan> plans;
    return plans;
}

// Kept apart from the map so that calls pay no lock while nothing is armed.
std::atomic<int> g_KitFailuresArmed{0};
} // namespace

void substanceTestFailCall(const char* callName, int skip, int count)
{
    if (callName == nullptr || count <= 0)
        return;
    Mutex::AutoLock lock(KitFailureLock());
    KitFailurePlans()[callName] = KitFailurePlan{skip < 0 ? 0 : skip, count};
    g_KitFailuresArmed.store(int(KitFailurePlans().size()), std::memory_order_release);
}

void substanceTestClearFailures()
{
    Mutex::AutoLock lock(KitFailureLock());
    KitFailurePlans().clear();
    g_KitFailuresArmed.store(0, std::memory_order_release);
}

bool substanceTestShouldFail(const char* callName)
{
    if (g_KitFailuresArmed.load(std::memory_order_acquire) == 0)
        return false;
    Mutex::AutoLock lock(KitFailureLock());
    auto& plans = KitFailurePlans();
    auto found = plans.find(callName);
    if (found == plans.end())
        return false;
    if (found->second.skip > 0)
    {
        --found->second.skip;
        return false;
    }
    const bool fail = found->second.count > 0;
    if (--found->second.count <= 0)
        plans.erase(found);
    g_KitFailuresArmed.store(int(plans.size()), std::memory_order_release);
    return fail;
}
