/*
 * Checks that the guard releases an already held mutex when its scope ends, unless it was
 * dismissed first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Threads/ScopedMutexUnlock.h"

namespace
{
// Probes from a second thread because the mutex is recursive: the owner's own TryLock would
// succeed either way.
bool LockableFromAnotherThread(Mutex& mutex)
{
    bool locked = false;
    std::thread other([&] {
        locked = mutex.TryLock();
        if (locked)
            mutex.Unlock();
    });
    other.join();
    return locked;
}

TEST(ScopedMutexUnlock, UnlocksAtTheEndOfTheScopeUnlessDismissed)
{
    Mutex mutex;
    mutex.Lock();
    {
        ScopedMutexUnlock unlock(mutex);
        EXPECT_FALSE(LockableFromAnotherThread(mutex));
    }
    EXPECT_TRUE(LockableFromAnotherThread(mutex));

    mutex.Lock();
    {
        ScopedMutexUnlock unlock(mutex);
        unlock.Dismiss();
    }
    EXPECT_FALSE(LockableFromAnotherThread(mutex));
    mutex.Unlock();
}
}
