#pragma once
#include <cstddef>
#include "Runtime/Memory/MemoryLabels.h"

// The allocation entries of the engine. Every allocation names a label; callers pass an empty
// file text and their own line number (they only feed the out-of-memory report).

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // the request may fail: null comes back without a report
};

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void* AllocateAlignedWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemoryLabel label);
void FreeWithLabelRecord(void* ptr, MemoryLabel label) noexcept;

void* EngineAlloc(size_t size);
void* EngineAllocArray(size_t size);
void* EngineAllocNoThrow(size_t size) noexcept;
void EngineFree(void* ptr) noexcept;
void EngineFreeArray(void* ptr) noexcept;

// Whether every allocation goes straight to the C heap (the malloc switch for sanitizer builds and
// diagnosis: the QUARN_MALLOC_ONLY build option, or QUARN_MALLOC_ONLY=1 in the environment).
bool IsMallocOnlyMode();

// Per-thread set-up and tear-down of temporary memory; every engine thread brackets its body with them.
void InitializeMemoryForThread();
void CleanupMemoryForThread();
