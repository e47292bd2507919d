/*
 * Looks the named pool up in the registry on scene start and hands it this object's transform; an
 * unregistered name only logs an error.
 */
#include "Scripts/Kits/Dovrim/PreRuntimePoolItem.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

namespace ObjectPool
{
PreRuntimePoolItem::~PreRuntimePoolItem() = default;

void PreRuntimePoolItem::Start()
{
    scripting::Ref<SpawnPool> pool;
    if (!Dovrim::Pools()->TryGet(poolName, pool))
    {
        PoolLog(2, "\"" + get_name() + "\" names the pool \"" + poolName + "\", which is not registered; the object stays as it is.");
        return;
    }
    // The last argument is keepParent turned round: an item left at its defaults passes true for
    // startDespawned and true again here, while keepParent set to true passes false.
    pool->AdoptInstance(get_transform(), sourcePrefabName, startDespawned, !keepParent);
}
} // namespace ObjectPool

SCRIPT_REGISTER_DECLARED_CLASS(ObjectPool::PreRuntimePoolItem, ObjectPool::kObjectPoolLibrary, "PreRuntimePoolItem", PRE_RUNTIME_POOL_ITEM_FIELDS)
{
    using ObjectPool::PreRuntimePoolItem;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(PreRuntimePoolItem::kComponentMenuPath);
    c.Method<&PreRuntimePoolItem::Start>("Start");
}
