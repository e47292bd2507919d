#include "Runtime/Serialize/ObjectReferenceHooks.h"

#include <atomic>

namespace
{
// Two tables so that a reader on another thread never sees a half-written one.
ObjectReferenceHooks g_Tables[2];
std::atomic<int> g_Active{-1};
const ObjectReferenceHooks g_None;
}

void SetObjectReferenceHooks(const ObjectReferenceHooks* hooks)
{
    if (hooks == nullptr)
    {
        g_Active.store(-1);
        return;
    }
    int next = g_Active.load() == 0 ? 1 : 0;
    g_Tables[next] = *hooks;
    g_Active.store(next);
}

const ObjectReferenceHooks& GetObjectReferenceHooks()
{
    int active = g_Active.load();
    return active < 0 ? g_None : g_Tables[active];
}
