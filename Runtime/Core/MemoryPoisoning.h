#pragma once
#include <cstddef>
#include "Runtime/Core/Sanitizers.h"

// Marks memory that an allocator holds but has not handed out (free blocks, the unused part of a
// buffer) so that AddressSanitizer reports any access to it, as it does for the C heap. Without
// the sanitizer both calls compile to nothing. An allocator unpoisons memory before it touches its
// own bookkeeping there, hands it out, or gives it back to where it came from.

#if defined(QUARN_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
// Part of every sanitizer runtime, though not every compiler ships its header.
extern "C" int __sanitizer_get_ownership(const volatile void* address);
inline void PoisonMemoryRegion(const void* address, size_t size) { ASAN_POISON_MEMORY_REGION(address, size); }
inline void UnpoisonMemoryRegion(const void* address, size_t size) { ASAN_UNPOISON_MEMORY_REGION(address, size); }
// Whether an access to the address would be reported; always false without the sanitizer.
inline bool IsMemoryPoisoned(const void* address) { return __asan_address_is_poisoned(address) != 0; }
// Whether the address starts a live block of the C heap; always false without the sanitizer.
inline bool IsLiveCHeapBlock(const void* address) { return __sanitizer_get_ownership(address) != 0; }
#else
inline void PoisonMemoryRegion(const void*, size_t) {}
inline void UnpoisonMemoryRegion(const void*, size_t) {}
inline bool IsMemoryPoisoned(const void*) { return false; }
inline bool IsLiveCHeapBlock(const void*) { return false; }
#endif
