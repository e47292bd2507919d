#pragma once
#include <cstddef>
#include <cstdint>

// The MD5 digest of the data into 16 bytes; answers 1. A null data pointer counts as no data.
int ComputeMD5(const void* data, size_t length, uint8_t digest[16]);
