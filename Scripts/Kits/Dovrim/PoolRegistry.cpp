/*
 * Keeps the spawn pools by name and tells callbacks when a pool of their name registers.
 * Dovrim::Pools gives out the one shared registry; Register and Unregister are what add and remove
 * single entries, while the dictionary-style methods near the end refuse. Created callbacks live
 * in a separate map keyed by name, so they can be added before their pool exists and stay for a
 * later pool of the same name.
 */
#include "Scripts/Kits/Dovrim/PoolRegistry.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

namespace ObjectPool
{
namespace
{
std::string RemoveAll(std::string text, const std::string& part)
{
    // The search resumes at the cut, where the following text has moved up: "PoolPool" loses both
    // words and becomes empty.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}
} // namespace

// Gives "[A, B]" for the names A and B, and "[]" for an empty list.
std::string FormatNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            joined += Texts::kNameSeparator;
        joined += names[i];
    }
    return std::string(Texts::kNamesFormatLead) + joined + Texts::kNamesFormatTail;
}

void PoolLog(int32_t level, const std::string& text)
{
    QuarnEngine::Debug::Internal_Log(level, text, nullptr);
}

// Has to throw on every path: callers with a return type, such as Remove and Keys, have no return
// statement after it.
void RefuseChange(const char* message)
{
    throw System::NotImplementedException(message);
}

// "EnemyPool(Clone)" becomes "Enemy(Clone)" and then "Enemy".
std::string PoolNameFromGroupName(const std::string& groupName)
{
    return RemoveAll(RemoveAll(groupName, Texts::kPoolWord), Texts::kCloneSuffix);
}

PoolRegistry::PoolRegistry() : pools(PoolMap::New()) {}
PoolRegistry::~PoolRegistry() = default;

const scripting::Ref<PoolRegistry>& Dovrim::Pools()
{
    // Made on the first call and shared by all callers afterwards.
    static const scripting::Ref<PoolRegistry> s_Pools = scripting::MakeRef<PoolRegistry>();
    return s_Pools;
}

scripting::Ref<SpawnPool> PoolRegistry::Create(const std::string& poolName)
{
    // For "Enemy" the object is called "EnemyPool", which PoolNameFromGroupName turns back into
    // "Enemy". CheckPoolName is not run here, unlike in the overload that takes an owner.
    scripting::Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(poolName + Texts::kPoolWord);
    return owner->AddComponent<SpawnPool>();
}

scripting::Ref<SpawnPool> PoolRegistry::Create(const std::string& poolName, const scripting::Ref<QuarnEngine::GameObject>& owner)
{
    // Tested before the owner is touched, so a refused name leaves it without a new component or a
    // changed name.
    if (!CheckPoolName(poolName))
        return nullptr;
    const std::string ownerName = owner->get_name();
    // The owner carries the pool's name only while the component is added, so that a pool naming
    // itself after its object gets poolName and not the owner's name.
    owner->set_name(poolName);
    scripting::Ref<SpawnPool> pool;
    try
    {
        pool = owner->AddComponent<SpawnPool>();
    }
    catch (...)
    {
        // The owner gets its name back on failure too, before the exception goes on to the caller.
        owner->set_name(ownerName);
        throw;
    }
    owner->set_name(ownerName);
    return pool;
}

// False only when the cleaned name is taken. A name containing the word is logged but accepted,
// and the caller's string is not changed: "EnemyPool" is checked as "Enemy".
bool PoolRegistry::CheckPoolName(const std::string& poolName)
{
    const std::string cleaned = RemoveAll(poolName, Texts::kPoolWord);
    if (cleaned != poolName)
        PoolLog(1, "The pool name \"" + poolName + "\" has the word \"Pool\" taken out: the pool is named \"" + cleaned + "\".");
    if (pools->ContainsKey(cleaned))
    {
        PoolLog(0, "A pool named \"" + cleaned + "\" exists already.");
        return false;
    }
    return true;
}

bool PoolRegistry::Destroy(const std::string& poolName)
{
    scripting::Ref<SpawnPool> pool;
    if (!pools->TryGetValue(poolName, pool))
    {
        PoolLog(2, "Cannot destroy the pool \"" + poolName + "\": no pool of that name is registered.");
        return false;
    }
    // Destroys the whole game object, not just the pool component. The entry is not removed here;
    // that is left to Unregister.
    QuarnEngine::Object::Destroy(scripting::Ref<QuarnEngine::Object>(pool->get_gameObject()), 0.0f);
    return true;
}

void PoolRegistry::DestroyAll()
{
    // Only the SpawnPool components are destroyed, so their game objects remain, unlike in
    // Destroy.
    for (const scripting::Ref<SpawnPool>& pool : pools->Values())
        QuarnEngine::Object::Destroy(scripting::Ref<QuarnEngine::Object>(pool), 0.0f);
    pools->Clear();
}

void PoolRegistry::AddCreatedCallback(const std::string& poolName, const scripting::Ref<PoolCreatedCallback>& callback)
{
    auto found = createdCallbacks.find(poolName);
    // A second callback for a name is combined with the first, so both are called.
    if (found == createdCallbacks.end())
        createdCallbacks.emplace(poolName, callback);
    else
        found->second = PoolCreatedCallback::Combine(found->second, callback);
}

void PoolRegistry::RemoveCreatedCallback(const std::string& poolName, const scripting::Ref<PoolCreatedCallback>& callback)
{
    auto found = createdCallbacks.find(poolName);
    if (found == createdCallbacks.end())
        throw System::Collections::Generic::KeyNotFoundException("No pool-created callbacks are registered for the pool \"" + poolName + "\".");
    // The entry stays even when the last callback leaves and the delegate becomes null. Register
    // therefore tests the delegate as well as the entry, and a further removal under this name
    // does not throw.
    found->second = PoolCreatedCallback::Remove(found->second, callback);
}

void PoolRegistry::Register(const scripting::Ref<SpawnPool>& pool)
{
    const std::string& name = pool->poolName;
    // The first pool of a name keeps it; the refused one triggers no callbacks.
    if (pools->ContainsKey(name))
    {
        PoolLog(2, "A pool named \"" + name + "\" is registered already; the new pool of that name stays unregistered.");
        return;
    }
    // Added before the callbacks run, so a callback can already find the pool by its name.
    pools->Add(name, pool);
    auto found = createdCallbacks.find(name);
    if (found != createdCallbacks.end() && found->second)
    {
        // A copy: a callback may change the entry while it runs.
        const scripting::Ref<PoolCreatedCallback> callback = found->second;
        callback->Invoke(pool);
    }
}

bool PoolRegistry::Unregister(const scripting::Ref<SpawnPool>& pool)
{
    const std::string& name = pool->poolName;
    scripting::Ref<SpawnPool> registered;
    // Only the pool's own entry leaves: a pool refused at registration, or one torn down after its
    // name was taken over, must not remove the pool that holds the name now. Removing by name alone
    // would drop a living pool out of the registry: it could no longer be found by name, a second pool
    // of its name would then register beside it, and its own teardown would log a false error.
    if (!pools->TryGetValue(name, registered) || registered.Get() != pool.Get())
    {
        // Outside play mode a mismatch counts as success and is not logged; the map is left as it
        // is.
        if (!QuarnEngine::Application::get_isPlaying())
            return true;
        PoolLog(2, "Cannot unregister the pool \"" + name + "\": it is not the pool registered under that name.");
        return false;
    }
    pools->Remove(name);
    return true;
}

// Names are compared as given, with no word taken out: a pool registered as "Enemy" is not found
// under "EnemyPool".
bool PoolRegistry::Contains(const std::string& poolName) const
{
    return pools->ContainsKey(poolName);
}

bool PoolRegistry::TryGet(const std::string& poolName, scripting::Ref<SpawnPool>& pool) const
{
    return pools->TryGetValue(poolName, pool);
}

scripting::Ref<SpawnPool> PoolRegistry::Get(const std::string& poolName) const
{
    scripting::Ref<SpawnPool> pool;
    // For callers that expect the pool to exist: a miss throws and lists the registered names,
    // where TryGet just returns false.
    if (!pools->TryGetValue(poolName, pool))
        throw System::Collections::Generic::KeyNotFoundException("No pool named \"" + poolName + "\" is registered. Registered pools: " + ToString());
    return pool;
}

std::string PoolRegistry::ToString() const
{
    // Reads the inner map's keys, since the registry's own Keys throws.
    return FormatNames(pools->Keys());
}

// The map interface is refused as a whole, reading calls such as Keys, Values and ContainsPair
// included; entries change through Register, Unregister and DestroyAll instead.
void PoolRegistry::Add(const std::string&, const scripting::Ref<SpawnPool>&) { RefuseChange(Texts::kReadOnlyMap); }
bool PoolRegistry::Remove(const std::string&) { RefuseChange(Texts::kReadOnlyMap); }
void PoolRegistry::Set(const std::string&, const scripting::Ref<SpawnPool>&) { RefuseChange(Texts::kReadOnlyMap); }
void PoolRegistry::Clear() { RefuseChange(Texts::kReadOnlyMap); }
bool PoolRegistry::ContainsPair(const std::string&, const scripting::Ref<SpawnPool>&) const { RefuseChange(Texts::kReadOnlyMap); }
void PoolRegistry::CopyTo(const scripting::Ref<scripting::Array<scripting::Ref<SpawnPool>>>&, int32_t) const { RefuseChange(Texts::kReadOnlyMap); }
std::vector<std::string> PoolRegistry::Keys() const { RefuseChange(Texts::kReadOnlyMap); }
std::vector<scripting::Ref<SpawnPool>> PoolRegistry::Values() const { RefuseChange(Texts::kReadOnlyMap); }
} // namespace ObjectPool

SCRIPT_REGISTER_CLASS(ObjectPool::PoolRegistry, ObjectPool::kObjectPoolLibrary.assembly, ObjectPool::kObjectPoolLibrary.nameSpace, "PoolRegistry")
{
    using ObjectPool::PoolRegistry;
    c.Property<&PoolRegistry::get_Count>("Count");
    c.Property<&PoolRegistry::get_IsReadOnly>("IsReadOnly");
    c.Method<&PoolRegistry::CheckPoolName>("CheckPoolName");
    c.Method<&PoolRegistry::Destroy>("Destroy");
    c.Method<&PoolRegistry::DestroyAll>("DestroyAll");
    c.Method<&PoolRegistry::Contains>("Contains");
    c.Method<&PoolRegistry::Get>("Get");
    c.Method<&PoolRegistry::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(ObjectPool::Dovrim, ObjectPool::kObjectPoolLibrary.assembly, ObjectPool::kObjectPoolLibrary.nameSpace, "Dovrim")
{
    c.Property<&ObjectPool::Dovrim::Pools>("Pools");
}
