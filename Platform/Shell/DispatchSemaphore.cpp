/*
 * Wraps a heap-allocated POSIX semaphore behind the holder's untyped pointer, which Create must
 * fill before Wait or Signal uses it.
 */
#include "Platform/Shell/DispatchSemaphore.h"

#include <cerrno>
#include <semaphore.h>

void DispatchSemaphore::Create(Holder& holder)
{
    sem_t* semaphore = new sem_t;
    sem_init(semaphore, 0, 0);
    holder.semaphore = semaphore;
}

void DispatchSemaphore::Wait(Holder& holder)
{
    sem_t* semaphore = static_cast<sem_t*>(holder.semaphore);
    // Retrying on EINTR keeps an interrupted sem_wait from ending the wait without a count taken.
    while (sem_wait(semaphore) == -1 && errno == EINTR)
    {
    }
}

void DispatchSemaphore::Signal(Holder& holder)
{
    sem_post(static_cast<sem_t*>(holder.semaphore));
}

void DispatchSemaphore::Release(Holder& holder)
{
    sem_t* semaphore = static_cast<sem_t*>(holder.semaphore);
    // A second Release finds null and does nothing.
    if (semaphore == nullptr)
        return;
    sem_destroy(semaphore);
    delete semaphore;
    holder.semaphore = nullptr;
}

void DispatchSemaphore::Reset(Holder& holder)
{
    Release(holder);
    Create(holder);
}
