#pragma once
#include "Scripts/Engine/YieldInstruction.h"

namespace QuarnEngine
{
// The script side's handle on a running coroutine. Only the native side makes one; it holds one
// reference on the native coroutine (handlePtr), given back when the handle goes. Yielding the
// handle waits for that coroutine to end, or goes on at once when it already has.
class Coroutine : public YieldInstruction
{
public:
    struct Flat
    {
        void* handle;
    };

    Coroutine() = default;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() override;

    // Gives back the handle's reference on the native coroutine.
    void ReleaseCoroutine();

    Flat ToFlat() const { return Flat{handlePtr}; }
    static void ReleaseFlat(Flat&) {}
};
} // namespace QuarnEngine
