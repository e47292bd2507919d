/*
 * Fills the table that is not active and only then switches the atomic index to it.
 */
#include "Runtime/Serialize/ObjectReferenceHooks.h"

void SetObjectReferenceHooks(const ObjectReferenceHooks* hooks)
{
    using namespace ObjectReferenceHookTables;
    if (hooks == nullptr)
    {
        active.store(-1);
        return;
    }
    int next = active.load() == 0 ? 1 : 0;
    tables[next] = *hooks;
    active.store(next);
}
