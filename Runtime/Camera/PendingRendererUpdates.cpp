/*
 * Holds one process-wide function pointer: setting it replaces the previous one, and flushing
 * calls it unless it is null.
 */
#include "Runtime/Camera/PendingRendererUpdates.h"

namespace
{
PendingRendererFlushFunction g_PendingRendererFlush = nullptr;
}

void SetPendingRendererFlush(PendingRendererFlushFunction flush) { g_PendingRendererFlush = flush; }

PendingRendererFlushFunction GetPendingRendererFlush() { return g_PendingRendererFlush; }

void FlushPendingRendererUpdates()
{
    if (g_PendingRendererFlush != nullptr)
        g_PendingRendererFlush();
}
