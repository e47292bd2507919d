#pragma once

// The platform's blocking counting semaphore, created with a count of 0.
class DispatchSemaphore
{
public:
    struct Holder;

    static void Create(Holder& holder);
    static void Wait(Holder& holder);
    static void Signal(Holder& holder);
    // Releases the semaphore kept in the holder and clears the holder's reference.
    static void Release(Holder& holder);
    // Releases the semaphore and stores a new one with a count of 0: pending signals are dropped.
    // No thread may be waiting on the old one.
    static void Reset(Holder& holder);

    struct Holder
    {
        void* semaphore = nullptr;
    };
};
