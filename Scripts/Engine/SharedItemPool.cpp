/*
 * Passes one fixed message about a repeated release to the engine's log, without naming pool or
 * item.
 */
#include "Scripts/Engine/SharedItemPool.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine::shared_item_pool_detail
{
void ReportRepeatedRelease()
{
    Debug::Internal_Log(2, "An item was released into a shared pool that already holds it; the pool keeps one copy.", nullptr);
}
} // namespace QuarnEngine::shared_item_pool_detail
