#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
// A loading operation that the native side runs: the script object holds one reference on the
// native operation (handlePtr), which the native side fills when it makes the object and which is
// given back when the object goes. Yielding it from a coroutine waits until it is done (a done
// operation still waits for the next frame).
class AsyncOperation : public ScriptingHandleObject
{
public:
    struct Flat
    {
        void* handle;
    };

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    ~AsyncOperation() override;

    // Without a native operation each of these raises System.NullReferenceException "GetRef".
    void InternalDestroy();
    bool get_isDone();
    // 0 to 1.
    float get_progress();
    // Whether a loaded scene may be activated when loading completes.
    void set_allowSceneActivation(bool allow);

    Flat ToFlat() const { return Flat{handlePtr}; }
    static void ReleaseFlat(Flat&) {}
};
} // namespace QuarnEngine
