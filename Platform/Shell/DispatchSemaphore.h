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

    struct Holder
    {
        void* semaphore = nullptr;
    };
};
