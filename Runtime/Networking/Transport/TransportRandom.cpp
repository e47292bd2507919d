/*
 * Supplies the transport's random numbers from one xorshift generator, shared by the process and
 * guarded by a lock. The first draw seeds it from the system, trying getrandom, then the device
 * file, and finally a mix of clock, process id and stack address. Seeding it explicitly takes the
 * place of that step and makes the following draws repeatable.
 */
#include "Runtime/Networking/Transport/TransportRandom.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>
#include <unistd.h>

#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Threads/Mutex.h"

// The products wrap modulo 2^32. No seed gives an all-zero state: when t is 0, m_Y is 1.
void XorShiftRandom::Seed(uint32_t t)
{
    m_X = t;
    m_Y = t * 1812433253u + 1u;
    m_Z = t * 88293849u + 1812433254u;
    m_W = t * 1790253981u + 1900727103u;
}

void XorShiftRandom::SeedFromSystem()
{
    uint32_t words[4] = {};
    // From an all-zero state Next would return 0 forever, so such a draw is repeated.
    do
        FillSystemRandom(words, sizeof(words));
    while ((words[0] | words[1] | words[2] | words[3]) == 0);
    m_X = words[0];
    m_Y = words[1];
    m_Z = words[2];
    m_W = words[3];
}

uint32_t XorShiftRandom::Next()
{
    // From the state 1, 0, 0, 0, s is 2049 and the result is 2049 ^ 8 = 2057.
    const uint32_t s = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ s ^ (s >> 8);
    return m_W;
}

namespace
{
bool ReadTransportRandomCall(uint8_t* out, size_t size)
{
    while (size > 0)
    {
        // The call may be interrupted or deliver fewer bytes than asked, so the loop continues
        // behind those already written.
        const ssize_t got = ::getrandom(out, size, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool ReadTransportRandomDevice(uint8_t* out, size_t size)
{
    std::FILE* file = std::fopen("/dev/urandom", "rbe");
    if (file == nullptr)
        return false;
    const size_t got = std::fread(out, 1, size, file);
    std::fclose(file);
    // A short read counts as failure; the next source then refills the buffer from its start.
    return got == size;
}

// Not random: only what keeps two processes apart when the system offers no random source at all.
void MixTransportRandomFromClock(uint8_t* out, size_t size)
{
    static std::atomic<bool> s_Told{false};
    // The exchange lets only the first caller print, even when threads race.
    if (!s_Told.exchange(true))
        TransportPrint("Error: the system's random source cannot be read; session ids are drawn from the clock\n");
    uint64_t state = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&state);
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        out[i] = static_cast<uint8_t>(state >> 56);
    }
}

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

void FillSystemRandom(void* bytes, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(bytes);
    if (ReadTransportRandomCall(out, size) || ReadTransportRandomDevice(out, size))
        return;
    MixTransportRandomFromClock(out, size);
}

uint32_t TransportRandom()
{
    TransportRandomState& state = GetTransportRandomState();
    Mutex::AutoLock lock(state.lock);
    if (!state.seeded)
    {
        state.generator.SeedFromSystem();
        state.seeded = true;
    }
    return state.generator.Next();
}

// Setting the lowest bit keeps the id from being 0: a draw of 0x12340000 gives 1.
uint16_t NewTransportSessionId() { return static_cast<uint16_t>(TransportRandom() | 1u); }

void SeedTransportRandom(uint32_t seed)
{
    TransportRandomState& state = GetTransportRandomState();
    Mutex::AutoLock lock(state.lock);
    state.generator.Seed(seed);
    // Keeps the next draw from replacing this seed with a system one.
    state.seeded = true;
}
