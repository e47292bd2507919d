#pragma once
#include <cstddef>
#include <cstdint>

// The reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320), used to check downloaded and cached
// data. Feed the data in as many pieces as is convenient:
//   uint32_t crc = Crc32Init(); crc = Crc32Update(crc, data, size); ...; crc = Crc32Finish(crc);
inline uint32_t Crc32Init() { return 0xFFFFFFFFu; }
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t Crc32Finish(uint32_t crc) { return ~crc; }

// Init, one update and finish.
uint32_t ComputeCrc32(const void* data, size_t size);
