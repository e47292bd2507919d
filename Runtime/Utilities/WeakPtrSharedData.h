#pragma once
#include "Runtime/Threads/ThreadSharedObject.h"

// The record that weak pointers to an object share: a reference count (1 at creation; the last
// DropReference destroys the record and frees it under its memory label) and the object, which its
// owner sets and clears. The owner allocates the record under the label it passes in
// (NewThreadShared). Nothing here locks: the owner orders its target changes against the readers.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : ThreadSharedObject(label) {}

    // The object the weak pointers refer to, or null once the owner has cleared it.
    virtual void* GetTarget() const = 0;

protected:
    ~WeakPtrSharedData() override;
};

template<class T>
class WeakPtrSharedDataTpl : public WeakPtrSharedData
{
public:
    explicit WeakPtrSharedDataTpl(MemoryLabel label, T* target = nullptr) : WeakPtrSharedData(label), m_Target(target) {}

    void* GetTarget() const override { return m_Target; }
    T* Get() const { return m_Target; }
    void SetTarget(T* target) { m_Target = target; }

protected:
    ~WeakPtrSharedDataTpl() override = default;

private:
    T* m_Target;
};
