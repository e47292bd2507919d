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

// For what the caller builds at: a request that cannot be served is reported and then ends the
// program as ExitForMissingMemory does ("the engine"). A caller that can do without the memory asks
// AllocateAlignedWithLabel, which reports a failure (unless the options say it may fail) and gives null.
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

// For memory the program cannot go on without (asked for by a library that cannot take a failed
// allocation, or an out-of-memory exception that nothing caught): ends the process at once, from any
// thread, with exit status 1 after one line on standard error, "Out of memory: <what> asked for
// <size> bytes and got none; the program ends." (a size of 0 leaves the amount out). Allocates nothing.
[[noreturn]] void ExitForMissingMemory(const char* what, size_t size);
// Ends the process at once, from any thread, with exit status 1 after what standard output holds and
// then the first `length` bytes of the line on standard error (cut to the buffer's size, keeping its
// newline; a negative length writes nothing). Runs no exit handlers or destructors: other threads may be
// using what they free. For failures that leave nothing to run on; allocates nothing.
[[noreturn]] void ExitWithLine(char* line, size_t capacity, int length);
// What an operator new does with a request it could not serve: keeps the size for the calling thread
// and throws std::bad_alloc. A class's own operator new goes this way too, as one that returned null
// would have the object built at null.
[[noreturn]] void ThrowOutOfMemory(size_t size);
// The size of the last request an operator new could not serve on the calling thread; 0 when none
// failed (and for global new with the malloc switch built in, which leaves it to the C library).
size_t LastFailedNewSize();

// Whether every allocation goes straight to the C heap (the malloc switch for sanitizer builds and
// diagnosis: the QUARN_MALLOC_ONLY build option, or QUARN_MALLOC_ONLY=1 in the environment).
bool IsMallocOnlyMode();

// Per-thread set-up and tear-down of temporary memory; every engine thread brackets its body with them.
void InitializeMemoryForThread();
void CleanupMemoryForThread();
