/*
 * Supplies the default integration step, which reports no work left, and the state store.
 */
#include "Runtime/Player/PreloadManagerOperation.h"

bool PreloadManagerOperation::IntegrateStep(int32_t) { return true; }

void PreloadManagerOperation::SetState(int32_t state)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_State.store(state, std::memory_order_seq_cst);
}
