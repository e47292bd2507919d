#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/HexConversion.h"
#include "Runtime/Core/SpookyHash.h"

namespace
{
// The key-sweep check for a hash function: keys {}, {0}, {0,1}, ... {0..254}, key i hashed with
// seed 256 - i, the 256 results hashed again with seed 0; the first four bytes of that, little-endian.
// It walks every short and long path of a hash and its seeding in one number.
template<class HashFunction>
uint32_t KeySweepValue(size_t hashBytes, HashFunction hash)
{
    std::vector<uint8_t> key(256, 0);
    std::vector<uint8_t> hashes(hashBytes * 256, 0);
    std::vector<uint8_t> final(hashBytes, 0);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        hash(key.data(), i, static_cast<uint32_t>(256 - i), &hashes[i * hashBytes]);
    }
    hash(hashes.data(), static_cast<int>(hashes.size()), 0u, final.data());
    return final[0] | final[1] << 8 | final[2] << 16 | static_cast<uint32_t>(final[3]) << 24;
}

uint32_t Avalanche(uint32_t h)
{
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
}

TEST(Crc32, MatchesCheckValueInOneOrManyPieces)
{
    const char* digits = "123456789";
    EXPECT_EQ(Crc32Finish(Crc32Update(Crc32Init(), digits, 9)), 0xCBF43926u);
    EXPECT_EQ(ComputeCrc32(digits, 9), 0xCBF43926u);

    uint32_t crc = Crc32Init();
    crc = Crc32Update(crc, digits, 4);
    EXPECT_EQ(Crc32Update(crc, digits + 4, 0), crc); // an empty piece changes nothing
    crc = Crc32Update(crc, digits + 4, 5);
    EXPECT_EQ(Crc32Finish(crc), 0xCBF43926u);

    EXPECT_EQ(ComputeCrc32(nullptr, 0), 0u);
}

TEST(HashString, IsFnv1aOfSignExtendedBytesWithAvalanche)
{
    struct Case
    {
        const char* text;
        uint32_t plainFnv1a; // the standard 32-bit FNV-1a of these ASCII texts
    };
    const Case cases[] = {{"", 0x811C9DC5u}, {"a", 0xE40C292Cu}, {"foobar", 0xBF9CF968u}};
    for (const Case& c : cases)
        EXPECT_EQ(HashString(c.text), Avalanche(c.plainFnv1a)) << c.text;

    // A byte of 0x80 or above mixes in sign-extended, so it differs from plain FNV-1a.
    const uint32_t signExtended = (0x811C9DC5u ^ 0xFFFFFFE9u) * 0x01000193u;
    const uint32_t plain = (0x811C9DC5u ^ 0xE9u) * 0x01000193u;
    EXPECT_EQ(HashString("\xE9"), Avalanche(signExtended));
    EXPECT_NE(HashString("\xE9"), Avalanche(plain));
}

TEST(SpookyHash, ShortMessagesMatchPublishedValues)
{
    // Bytes i + 128, both seeds 0; the low 32 bits of the first word for lengths 0 to 15.
    const uint32_t expected[] = {0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e,
                                 0x53fe88a1, 0xf9f1a233, 0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886,
                                 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9};
    uint8_t buffer[16];
    for (int i = 0; i < 16; ++i)
        buffer[i] = static_cast<uint8_t>(i + 128);
    for (int length = 0; length < 16; ++length)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash128(buffer, length, &h1, &h2);
        EXPECT_EQ(static_cast<uint32_t>(h1), expected[length]) << length;
    }
}

TEST(SpookyHash, KeySweepCoversShortAndLongPathsWithSeeds)
{
    // The final pass hashes 4,096 bytes (long path); the keys, up to 255 bytes, cross from the short
    // path (191 bytes) to the long one (192 bytes) with a different seed each.
    struct Case
    {
        size_t bytes; // how much of the 128-bit result each pass keeps
        uint32_t expected;
    };
    const Case cases[] = {{16, 0x893CFCBEu}, {8, 0x972C4BDCu}, {4, 0xA48BE265u}};
    for (const Case& c : cases)
    {
        auto spooky = [&c](const void* key, int length, uint32_t seed, void* out) {
            uint64_t h[2] = {seed, seed};
            SpookyHash128(key, static_cast<size_t>(length), &h[0], &h[1]);
            std::memcpy(out, h, c.bytes);
        };
        EXPECT_EQ(KeySweepValue(c.bytes, spooky), c.expected) << c.bytes;
    }
}

TEST(SpookyHash, ChainingPassesThePreviousResultAsSeeds)
{
    const char first[] = "first field";
    const char second[] = "second field";
    Hash128 chained;
    SpookyHash128(first, sizeof(first), chained);
    const Hash128 afterFirst = chained;
    SpookyHash128(second, sizeof(second), chained);

    uint64_t h1 = 0, h2 = 0;
    SpookyHash128(first, sizeof(first), &h1, &h2);
    EXPECT_EQ(afterFirst.u64[0], h1);
    EXPECT_EQ(afterFirst.u64[1], h2);
    SpookyHash128(second, sizeof(second), &h1, &h2);
    EXPECT_EQ(chained.u64[0], h1);
    EXPECT_EQ(chained.u64[1], h2);

    Hash128 secondAlone;
    SpookyHash128(second, sizeof(second), secondAlone);
    EXPECT_NE(chained, secondAlone);
    EXPECT_TRUE(chained.IsValid());
}

TEST(MurmurHash, KeySweepMatchesPublishedValues)
{
    auto murmur2A = [](const void* key, int length, uint32_t seed, void* out) {
        const uint32_t h = MurmurHash2A(key, static_cast<uint32_t>(length), seed);
        std::memcpy(out, &h, 4);
    };
    auto murmur64A = [](const void* key, int length, uint32_t seed, void* out) {
        const uint64_t h = MurmurHash64A(key, length, seed);
        std::memcpy(out, &h, 8);
    };
    EXPECT_EQ(KeySweepValue(4, murmur2A), 0x7FBD4396u);
    EXPECT_EQ(KeySweepValue(8, murmur64A), 0x1F0D3804u);
}

TEST(MurmurHash, NegativeLengthReadsNoBytes)
{
    // Only the signed length reaches the hash; a null key would crash if any byte were read.
    EXPECT_NE(MurmurHash64A(nullptr, -3, kMurmurHash64ASeed), MurmurHash64A(nullptr, 0, kMurmurHash64ASeed));
}

TEST(HexText, BytesAndHashesBecomeLowerCaseDigits)
{
    const uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    EXPECT_EQ(BytesToHex(bytes, 4), "00ab7f10");
    EXPECT_EQ(BytesToHex(bytes, 0), "");

    Hash128 hash;
    EXPECT_FALSE(hash.IsValid());
    EXPECT_EQ(HashToHexString(hash), std::string(32, '0'));
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(HashToHexString(hash), "00112233445566778899aabbccddeeff");
    ClearHash128(hash);
    EXPECT_FALSE(hash.IsValid());
}

TEST(HexText, HexToBytesDecodesBothCasesAndRejectsOtherCharacters)
{
    struct Case
    {
        const char* text;
        size_t count;
        bool accepted;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"00ab7f", 3, true, {0x00, 0xAB, 0x7F}},
        {"00AB7F", 3, true, {0x00, 0xAB, 0x7F}},
        {"aBcD", 2, true, {0xAB, 0xCD}},
        {"ffzz", 2, false, {}},
        {"0g", 1, false, {}},
        {" 1", 1, false, {}},
        {"abc", 2, false, {}}, // ends before 2 x count characters
        {"", 0, true, {}},
    };
    for (const Case& c : cases)
    {
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(HexToBytes(c.text, c.count, out), c.accepted) << c.text;
        if (c.accepted)
            EXPECT_EQ(std::vector<uint8_t>(out, out + c.count), c.bytes) << c.text;
        else
            EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(4, 0xEE)) << "output changed for " << c.text;
    }
}

TEST(GUID, TextWritesEachWordLowestNibbleFirst)
{
    GUID guid;
    guid.data[0] = 0x0000000A;
    EXPECT_EQ(GUIDToString(guid).substr(0, 8), "a0000000");

    guid.data[0] = 0x12345678;
    guid.data[1] = 0x9ABCDEF0;
    guid.data[2] = 0x00000001;
    guid.data[3] = 0xF0000000;
    EXPECT_EQ(GUIDToString(guid), "876543210fedcba9100000000000000f");
}

TEST(GUID, CreateCopiesARandomSystemUUID)
{
    GUID a, b;
    CreateGUID(a);
    CreateGUID(b);
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    // The UUID's bytes arrive unchanged: its version nibble (4, random) and variant bits stay in place.
    uint8_t bytes[16];
    std::memcpy(bytes, a.data, 16);
    EXPECT_EQ(bytes[6] >> 4, 4);
    EXPECT_EQ(bytes[8] >> 6, 2);
}
