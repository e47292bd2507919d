#include "Runtime/Player/AsyncOperation.h"

#include "Runtime/BaseClasses/Object.h"

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* waiting, void* userData,
                                           CleanupCallback cleanup)
{
    m_Completion = callback;
    m_WaitingInstanceID = waiting != nullptr ? waiting->GetInstanceID() : 0;
    m_UserData = userData;
    m_Cleanup = cleanup;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_Completion == nullptr)
        return;
    // Taken and cleared before the call: cleared afterwards, a callback that completes the operation
    // again would be called twice. A registration the callback makes meanwhile is a new one; the
    // cleanup that runs here is the one registered with the callback that ran.
    const CompletionCallback callback = m_Completion;
    const CleanupCallback cleanup = m_Cleanup;
    void* const userData = m_UserData;
    const int32_t waitingInstanceID = m_WaitingInstanceID;
    m_Completion = nullptr;
    if (Object* waiting = ResolvePPtr(waitingInstanceID))
        callback(waiting, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletion()
{
    if (m_Completion == nullptr)
        return;
    m_Completion = nullptr;
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}
