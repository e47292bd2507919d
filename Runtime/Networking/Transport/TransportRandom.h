#pragma once
#include <cstddef>
#include <cstdint>

// The xorshift generator with four 32-bit words behind session ids, packet-id starts and host tags.
class XorShiftRandom
{
public:
    // x = t, y = t * 1812433253 + 1, z = t * 88293849 + 1812433254, w = t * 1790253981 + 1900727103.
    void Seed(uint32_t t);
    // All four words from the system's random source (never all zero, which the generator cannot leave).
    void SeedFromSystem();
    uint32_t Next();

private:
    uint32_t m_X = 0;
    uint32_t m_Y = 0;
    uint32_t m_Z = 0;
    uint32_t m_W = 0;
};

// Fills the bytes from the system's random source (getrandom, else /dev/urandom). When neither can be
// read it says so once and mixes the clock, the process id and an address instead.
void FillSystemRandom(void* bytes, size_t size);

// A draw from the process's generator, seeded once from the system's random source, so that processes
// started together draw different session ids. Both the script thread and the worker draw, so draws
// are serialised.
uint32_t TransportRandom();
// A fresh session id: a 16-bit draw with its lowest bit set, so it is never 0.
uint16_t NewTransportSessionId();
// Seeds the process's generator again, for tests that want known draws.
void SeedTransportRandom(uint32_t seed);
