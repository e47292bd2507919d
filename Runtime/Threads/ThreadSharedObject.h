#pragma once
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Memory/Allocation.h"

// An object shared between threads through an atomic reference count, 1 at creation. The last
// DropReference destroys it and frees it under the label it was made with (NewThreadShared): the
// object keeps that label rather than taking one from the caller, since a drop that freed under
// another label than the allocation's would leave both labels' memory counts wrong.
class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label) : m_Label(label) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }
    void DropReference();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_seq_cst); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    std::atomic<int32_t> m_ReferenceCount{1};
    MemoryLabel m_Label;
};

// Allocates under the label and constructs with (label, args...).
template<class T, class... Args>
T* NewThreadShared(MemoryLabel label, Args&&... args)
{
    void* memory = AllocateWithLabel(sizeof(T), label, alignof(T) > 16 ? alignof(T) : 16, "", __LINE__);
    return new (memory) T(label, std::forward<Args>(args)...);
}
