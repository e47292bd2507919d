#pragma once
#include "Runtime/BaseClasses/Object.h"

// While alive, scripts cannot destroy objects immediately (their destruction waits); the previous state
// comes back afterwards.
class ImmediateDestroyBlock
{
public:
    ImmediateDestroyBlock() : m_Was(IsImmediateDestroyBlocked()) { SetImmediateDestroyBlocked(true); }
    ~ImmediateDestroyBlock() { SetImmediateDestroyBlocked(m_Was); }
    ImmediateDestroyBlock(const ImmediateDestroyBlock&) = delete;
    ImmediateDestroyBlock& operator=(const ImmediateDestroyBlock&) = delete;

private:
    bool m_Was;
};
