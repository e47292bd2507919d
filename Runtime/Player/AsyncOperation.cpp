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
    // Cleared first, so that a callback that registers again or completes again is not called twice.
    CompletionCallback callback = m_Completion;
    m_Completion = nullptr;
    if (Object* waiting = ResolvePPtr(m_WaitingInstanceID))
        callback(waiting, m_UserData);
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}

void AsyncOperation::CancelCompletion()
{
    if (m_Completion == nullptr)
        return;
    m_Completion = nullptr;
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}
