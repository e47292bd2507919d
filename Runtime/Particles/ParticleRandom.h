#pragma once
#include <cstdint>

// The xorshift-128 generator every particle system, module and legacy component draws from. A
// per-particle value needs no stored generator: seed a fresh one with the particle's seed plus the
// stream offset of the use and take its k-th output, which gives the same value every frame.
struct ParticleRandom
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    ParticleRandom() = default;
    explicit ParticleRandom(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t NextUInt()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // In [0, 1]: the low 23 bits times the float one step above 2^-23, so the largest masked value
    // gives exactly 1.
    float NextFloat() { return ParticleRandom::ToFloat(NextUInt()); }

    static float ToFloat(uint32_t bits) { return float(bits & 0x7FFFFFu) * 1.1920930376e-07f; }
    // Bits 15 to 22 of an output: floor(value x 256) of its float draw.
    static uint32_t ToByte(uint32_t bits) { return (bits >> 15) & 0xFFu; }
};

// The k-th (from 1) float of the stream that starts at seed + offset.
inline float ParticleStreamFloat(uint32_t seed, uint32_t offset, int k = 1)
{
    ParticleRandom random(seed + offset);
    uint32_t bits = 0;
    for (int i = 0; i < k; ++i)
        bits = random.NextUInt();
    return ParticleRandom::ToFloat(bits);
}

// The random byte of the first draw of the stream.
inline uint32_t ParticleStreamByte(uint32_t seed, uint32_t offset)
{
    ParticleRandom random(seed + offset);
    return ParticleRandom::ToByte(random.NextUInt());
}

// Stream offsets of the per-particle draws.
namespace ParticleStreams
{
constexpr uint32_t kStartSpeed = 0x96AA4DE3u;
constexpr uint32_t kClampVelocity = 0x13371337u;
constexpr uint32_t kColor = 0x591BC05Cu;
constexpr uint32_t kColorBySpeed = 0x40EB95E4u;
constexpr uint32_t kForce = 0x12460F3Bu;
constexpr uint32_t kRotation = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeed = 0xDEC4AEA1u;
constexpr uint32_t kSize = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeed = 0xF3857F6Fu;
constexpr uint32_t kUVFrame = 0x13740583u;
constexpr uint32_t kUVRow = 0xAF502044u;
constexpr uint32_t kVelocity = 0xE0FBD834u;
// The mesh a mesh particle is drawn with: the seed minus 1135456673.
constexpr uint32_t kMeshChoice = 0u - 1135456673u;
} // namespace ParticleStreams

// A process-wide counter starting at 4919: each call returns the next value (4920 first). Main thread.
uint32_t NextAutoRandomSeed();
// Tests start the counter over.
void ResetAutoRandomSeedForTests();
