/*
 * Follows one reference-counted record shared by two holders: clearing its target is seen by both,
 * and the record is destroyed only when the second reference is dropped.
 */
#include <gtest/gtest.h>

#include "Runtime/Utilities/WeakPtrSharedData.h"

namespace
{
struct Voice
{
    int id = 0;
};

// Counts its destruction, to show when the last reference goes.
class CountedRecord : public WeakPtrSharedDataTpl<Voice>
{
public:
    CountedRecord(MemoryLabel label, Voice* target, int* destroyed)
        : WeakPtrSharedDataTpl<Voice>(label, target), m_Destroyed(destroyed) {}

protected:
    // Protected, so a test cannot delete a record directly and has to go through DropReference.
    ~CountedRecord() override { ++*m_Destroyed; }

private:
    // Points to a counter in the test, which must outlive the record because the destructor writes
    // to it.
    int* m_Destroyed;
};
}

TEST(WeakPtrSharedData, SharesTheTargetUntilTheLastReferenceGoes)
{
    Voice voice{7};
    int destroyed = 0;
    CountedRecord* record = NewThreadShared<CountedRecord>(kMemAudio, &voice, &destroyed);
    EXPECT_EQ(record->GetReferenceCount(), 1);
    EXPECT_EQ(record->GetMemoryLabel(), kMemAudio);
    EXPECT_EQ(record->GetTarget(), &voice);

    WeakPtrSharedData* shared = record;
    shared->AddReference();
    EXPECT_EQ(shared->GetReferenceCount(), 2);

    record->SetTarget(nullptr); // the owner goes away first
    EXPECT_EQ(shared->GetTarget(), nullptr);
    // Drops the reference the record was created with; the one added through the base pointer
    // keeps it alive.
    record->DropReference();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared->DropReference();
    EXPECT_EQ(destroyed, 1);
}
