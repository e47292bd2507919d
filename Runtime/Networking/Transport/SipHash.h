#pragma once
#include <cstddef>
#include <cstdint>

// SipHash-2-4: a 64-bit keyed hash that nobody without the 16-byte key can predict or steer, used
// where the transport answers strangers (the sessions of its handshake answers).
uint64_t SipHash24(const uint8_t key[16], const void* data, size_t length);
