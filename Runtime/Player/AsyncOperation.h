#pragma once
#include <atomic>
#include <cstdint>

class Object;

// The reference-counted base of the player's asynchronous operations, with the completion registration
// through which a waiting script coroutine is resumed. The creator holds the first reference.
class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* waiting, void* userData);
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual ~AsyncOperation();
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int32_t GetPriority() { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain();
    // The last release destroys the operation.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(); }

    // The waiting object is kept by instance ID (0 for none). All four empty unregisters.
    void SetCompletionCallback(CompletionCallback callback, Object* waiting, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_Completion != nullptr; }
    // Calls back once with the waiting object when it still exists, then the cleanup; clears the callback.
    void InvokeCompletion();
    // The cleanup only; the callback is not called.
    void CancelCompletion();

protected:
    std::atomic<int32_t> m_ReferenceCount{1};

private:
    CompletionCallback m_Completion = nullptr;
    CleanupCallback m_Cleanup = nullptr;
    void* m_UserData = nullptr;
    int32_t m_WaitingInstanceID = 0;
};
