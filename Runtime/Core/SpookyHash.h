#pragma once
#include <cstddef>
#include <cstdint>

struct Hash128;

// SpookyHash V2, 128-bit form. On entry hash1 and hash2 are the seeds, on return the hash. A fresh
// hash starts with both seeds 0; passing one result as the seeds of the next call chains the
// hashes, so hashing fields one after another gives one combined hash.
void SpookyHash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

// The same over a Hash128 that holds the seeds on entry and the hash on return.
void SpookyHash128(const void* message, size_t length, Hash128& hash);
