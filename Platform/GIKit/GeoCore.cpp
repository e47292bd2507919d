/*
 * Renders GUIDs as hex text and routes the kit's allocations through one replaceable allocator.
 * GeoAlloc and GeoFree look up the current allocator on every call, falling back to a built-in one
 * that counts its live blocks.
 */
#include "Platform/GIKit/GeoCore.h"

#include <atomic>

#include "Runtime/Memory/Allocation.h"

namespace Geo
{
// Digits follow the GUID's bytes in memory order, high nibble first: a first byte of 0x3A gives
// "3a" at the start.
std::string GeoGuidToString(const GeoGuid& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&guid);
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        text[i * 2] = kDigits[bytes[i] >> 4];
        text[i * 2 + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char* text, int line)
{
    if (alignment < 16)
        alignment = 16;
    // A zero size becomes one byte, so null means only that the allocation failed.
    void* block = AllocateAlignedWithLabel(size == 0 ? 1 : size, alignment, static_cast<MemoryLabel>(m_Label),
                                           kAllocateOptionReturnNullIfOutOfMemory, "", line);
    if (block != nullptr)
        std::atomic_ref<int64_t>(m_LiveBlocks).fetch_add(1);
    return block;
}

void AnsiAllocator::Free(void* pointer, const char* text, int line)
{
    // Null leaves before the decrement, as it was never counted.
    if (pointer == nullptr)
        return;
    std::atomic_ref<int64_t>(m_LiveBlocks).fetch_sub(1);
    FreeWithLabel(pointer, static_cast<MemoryLabel>(m_Label));
}

int64_t AnsiAllocator::GetLiveBlockCount() const
{
    return std::atomic_ref<int64_t>(const_cast<int64_t&>(m_LiveBlocks)).load();
}

namespace
{
// Constant-initialized, so static constructors elsewhere can already allocate.
constinit AnsiAllocator g_GeoBuiltinAllocator(kMemGI);
std::atomic<IGeoMemoryAllocator*> g_GeoInstalledAllocator{nullptr};
} // namespace

// Null restores the built-in allocator. Blocks are freed through whichever allocator is installed
// then, so switch only while none are outstanding.
void SetMemoryAllocator(IGeoMemoryAllocator* allocator) { g_GeoInstalledAllocator.store(allocator); }

IGeoMemoryAllocator* GetMemoryAllocator()
{
    IGeoMemoryAllocator* allocator = g_GeoInstalledAllocator.load();
    return allocator != nullptr ? allocator : &g_GeoBuiltinAllocator;
}

void* GeoAlloc(size_t size, size_t alignment, const char* text) { return GetMemoryAllocator()->Allocate(size, alignment, text, 0); }

void GeoFree(void* pointer, const char* text) { GetMemoryAllocator()->Free(pointer, text, 0); }
} // namespace Geo
