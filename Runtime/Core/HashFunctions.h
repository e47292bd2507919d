#pragma once
#include <cstdint>

// Small fixed hash functions. Their values end up in cache files, cache keys and on the wire, so
// every constant, byte order and signedness here is part of the format.

// 32-bit FNV-1a over the text's bytes, each byte sign-extended before it is mixed in, followed by
// an avalanche. Name lookups (input axes and the like) use it.
uint32_t HashString(const char* text);

// MurmurHash64A. The length is a byte count; a negative length hashes no bytes.
uint64_t MurmurHash64A(const void* key, int32_t length, uint64_t seed);
// The seed the engine's 12-byte-key hash maps use.
constexpr uint64_t kMurmurHash64ASeed = 0xDEADBEEF186726FEull;

// The incremental variant of 32-bit MurmurHash2.
uint32_t MurmurHash2A(const void* key, uint32_t length, uint32_t seed);
// The seed every caller passes.
constexpr uint32_t kMurmurHash2ASeed = 0x9747B28Cu;
