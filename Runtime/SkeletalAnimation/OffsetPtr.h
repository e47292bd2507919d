#pragma once
#include <cstdint>

// A pointer stored as the signed distance from its own address to the pointee (0: null), so that a block
// holding a family of records can be copied or moved as a whole. The plain pointer beside it follows the
// offset whenever the offset is set; the offset alone locates the pointee.
template<class T>
class OffsetPtr
{
public:
    T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    void Set(T* pointee)
    {
        m_Offset = pointee == nullptr ? 0 : static_cast<int64_t>(reinterpret_cast<intptr_t>(pointee) - reinterpret_cast<intptr_t>(this));
        m_Pointer = pointee;
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    int64_t m_Offset = 0;
    T* m_Pointer = nullptr;
};

// A variable array inside a relocatable block: the element count and the elements.
template<class T>
struct OffsetArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;

    T* begin() const { return data.Get(); }
    T* end() const { return data.Get() + count; }
    T& operator[](uint32_t index) const { return data.Get()[index]; }
};
