#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

// The base layer of the GI kit: object identifiers, the releasable-object interface, the installable
// allocator every kit block comes from, and the stream interface the kit parses its records from.
namespace Geo
{
// The kit's 128-bit object identifier: two 64-bit words, ordered by the first word, then the second.
struct GeoGuid
{
    uint64_t A = 0;
    uint64_t B = 0;

    static GeoGuid Create(uint64_t a, uint64_t b)
    {
        GeoGuid guid;
        guid.A = a;
        guid.B = b;
        return guid;
    }
    static GeoGuid Invalid() { return Create(~0ull, ~0ull); }
    bool IsZero() const { return (A | B) == 0; }

    friend bool operator==(const GeoGuid& x, const GeoGuid& y) { return x.A == y.A && x.B == y.B; }
    friend bool operator!=(const GeoGuid& x, const GeoGuid& y) { return !(x == y); }
    friend bool operator<(const GeoGuid& x, const GeoGuid& y) { return x.A != y.A ? x.A < y.A : x.B < y.B; }
};
static_assert(sizeof(GeoGuid) == 16, "a GUID is the first 16 bytes of a record");

// A GUID as text: its 16 bytes in memory order as 32 lower-case hex digits.
std::string GeoGuidToString(const GeoGuid& guid);

// Every kit object the engine gets back is released through this interface, never deleted.
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() = default;
};

// Where every block the kit owns comes from. Both calls may come from any kit thread.
class IGeoMemoryAllocator
{
public:
    virtual ~IGeoMemoryAllocator() = default;
    // Null when the request cannot be met; alignment is a power of two.
    virtual void* Allocate(size_t size, size_t alignment, const char* text, int line) = 0;
    // Null is ignored.
    virtual void Free(void* pointer, const char* text, int line) = 0;
};

// The kit's allocator over the engine heap: every block under one memory label, with a count of the
// blocks still out (what a test checks for leaks).
class AnsiAllocator : public IGeoMemoryAllocator, public IGeoReleasable
{
public:
    constexpr explicit AnsiAllocator(int memoryLabel) : m_Label(memoryLabel) {}
    ~AnsiAllocator() override = default;
    void* Allocate(size_t size, size_t alignment, const char* text, int line) override;
    void Free(void* pointer, const char* text, int line) override;
    // Nothing to give back: the object's own memory belongs to whoever made it.
    void Release() override {}
    int64_t GetLiveBlockCount() const;

private:
    int m_Label;
    alignas(8) int64_t m_LiveBlocks = 0; // changed with atomic adds
};

// The allocator the kit uses; null installs the kit's built-in one (also under the GI label).
void SetMemoryAllocator(IGeoMemoryAllocator* allocator);
IGeoMemoryAllocator* GetMemoryAllocator();

void* GeoAlloc(size_t size, size_t alignment, const char* text);
void GeoFree(void* pointer, const char* text);

// Constructs a kit object in kit memory; null when the allocation fails.
template<class T, class... Args>
T* GeoNew(const char* text, Args&&... args)
{
    void* memory = GeoAlloc(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, text);
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}
template<class T>
void GeoDelete(T* object, const char* text)
{
    if (object == nullptr)
        return;
    object->~T();
    GeoFree(object, text);
}

// A byte stream the kit reads its records from (and could write them to). Counts are elements.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    virtual size_t Write(const void* source, size_t elementSize, size_t elementCount) = 0;
    virtual size_t Read(void* destination, size_t elementSize, size_t elementCount) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool SetPosition(int64_t position) = 0;
    // Whether the stream has been told its data is in the other byte order; streams of this platform never are.
    virtual bool IsByteSwapped() const = 0;
    virtual bool IsOk() const = 0;
};

// The byte-order fix-up of a record read on this platform: everything is little-endian already.
enum EConvertEndianMode
{
    eConvertToNative = 0,
};
} // namespace Geo
