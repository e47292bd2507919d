/*
 * Routes the process-wide thread start gate through a static function, which finds the living
 * object in an atomic pointer and counts down its allowance.
 */
#include "Tests/Support/RefusedThreadStarts.h"

#include <cstring>

namespace
{
std::atomic<RefusedThreadStarts*> g_Active{nullptr};
}

RefusedThreadStarts::RefusedThreadStarts(const char* name, int allowed)
    : m_Previous(GetThreadStartGate()), m_Every(name == nullptr), m_Name(name != nullptr ? name : ""), m_Allowed(allowed)
{
    g_Active.store(this);
    SetThreadStartGate(&RefusedThreadStarts::Gate);
}

RefusedThreadStarts::~RefusedThreadStarts()
{
    SetThreadStartGate(m_Previous);
    g_Active.store(nullptr);
}

bool RefusedThreadStarts::Gate(const char* name)
{
    RefusedThreadStarts* self = g_Active.load();
    if (self == nullptr)
        return true;
    if (!self->m_Every && (name == nullptr || self->m_Name != name))
        return self->m_Previous == nullptr || self->m_Previous(name);
    // With an allowance of 1, the first matching start takes the count from 1 to 0 and passes; the
    // next one sees 0 and is refused.
    if (self->m_Allowed.fetch_sub(1) > 0)
        return true;
    self->m_Refused.fetch_add(1);
    return false;
}
