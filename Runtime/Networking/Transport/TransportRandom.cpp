#include "Runtime/Networking/Transport/TransportRandom.h"

#include <ctime>

#include "Runtime/Threads/Mutex.h"

void XorShiftRandom::Seed(uint32_t t)
{
    m_X = t;
    m_Y = t * 1812433253u + 1u;
    m_Z = t * 88293849u + 1812433254u;
    m_W = t * 1790253981u + 1900727103u;
}

uint32_t XorShiftRandom::Next()
{
    const uint32_t s = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ s ^ (s >> 8);
    return m_W;
}

namespace
{
struct TransportRandomState
{
    Mutex lock;
    XorShiftRandom generator;
    bool seeded = false;
};

// Never destroyed: the process's worker may draw from it while the process's static objects are
// torn down.
TransportRandomState& GetTransportRandomState()
{
    static TransportRandomState* const s_State = new TransportRandomState();
    return *s_State;
}
} // namespace

uint32_t TransportRandom()
{
    TransportRandomState& state = GetTransportRandomState();
    Mutex::AutoLock lock(state.lock);
    if (!state.seeded)
    {
        state.generator.Seed(static_cast<uint32_t>(std::time(nullptr)));
        state.seeded = true;
    }
    return state.generator.Next();
}

uint16_t NewTransportSessionId() { return static_cast<uint16_t>(TransportRandom() | 1u); }

void SeedTransportRandom(uint32_t seed)
{
    TransportRandomState& state = GetTransportRandomState();
    Mutex::AutoLock lock(state.lock);
    state.generator.Seed(seed);
    state.seeded = true;
}
