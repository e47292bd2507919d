/*
 * Keeps the networked objects of one table by object id, and for the whole process the prefabs and
 * callbacks by asset id. RecordObject stores identities rather than game objects, and the lookups
 * go from the identity back to its object. An entry can outlast the object behind it, so readers
 * test for a live object before handing one out. Dead entries stay in the map until they are
 * forgotten or recorded anew.
 */
#include "Scripts/Networking/NetworkObjectTable.h"

#include <map>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// The three maps are independent: adding to one leaves the others alone, so an asset id may have a
// prefab and handlers at once.
struct SpawnHandlers
{
    std::map<NetworkAssetId, scripting::Ref<GameObject>, NetworkAssetIdLess> prefabs;
    std::map<NetworkAssetId, scripting::Ref<SpawnHandler>, NetworkAssetIdLess> spawn;
    std::map<NetworkAssetId, scripting::Ref<UnspawnHandler>, NetworkAssetIdLess> unspawn;
};

// Shared by both sides for the whole process.
SpawnHandlers& ProcessSpawnHandlers()
{
    // Made on first use and never deleted, so no static destructor releases the held references
    // while the process exits.
    static auto* handlers = new SpawnHandlers();
    return *handlers;
}

// A reference can be non-null although its engine object has been destroyed, so a null test alone
// is not enough.
bool TableAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

NetworkObjectTable::NetworkObjectTable() = default;
NetworkObjectTable::~NetworkObjectTable() = default;

void NetworkObjectTable::RecordObject(NetworkObjectId id, const scripting::Ref<GameObject>& object, bool client, bool server)
{
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Object table: recording " + id.ToString() + " " + (object != nullptr ? object->get_name() : std::string("(none)")));
    if (object == nullptr)
    {
        // The id stays in the map without an identity: lookups report it as not found, while
        // ForgetObject still returns true for it.
        m_Objects[id] = nullptr;
        return;
    }
    // A new id gets a null entry here, and the reference lets the code below fill it in place.
    scripting::Ref<NetworkIdentity>& entry = m_Objects[id];
    // A live identity is kept when the same id is recorded again; only its side flags are updated.
    // A destroyed one is replaced from the object given now.
    if (entry == nullptr || !TableAlive(scripting::Ref<Object>(entry)))
        entry = object->GetComponent<NetworkIdentity>();
    // An object without an identity keeps an entry that holds none.
    if (entry != nullptr)
        entry->MarkClientServer(client, server);
}

scripting::Ref<GameObject> NetworkObjectTable::FindGameObject(NetworkObjectId id) const
{
    // Searching with find keeps a lookup from adding an empty entry, which operator[] would do.
    const auto found = m_Objects.find(id);
    if (found == m_Objects.end() || found->second == nullptr || !TableAlive(scripting::Ref<Object>(found->second)))
        return nullptr;
    return found->second->get_gameObject();
}

bool NetworkObjectTable::TryGetIdentity(NetworkObjectId id, scripting::Ref<NetworkIdentity>& identity) const
{
    // Cleared first, so a failed lookup never leaves the caller holding its earlier value.
    identity = nullptr;
    const auto found = m_Objects.find(id);
    if (found == m_Objects.end() || found->second == nullptr || !TableAlive(scripting::Ref<Object>(found->second)))
        return false;
    identity = found->second;
    return true;
}

bool NetworkObjectTable::ForgetObject(NetworkObjectId id) { return m_Objects.erase(id) != 0; }
void NetworkObjectTable::ForgetAllObjects() { m_Objects.clear(); }

void NetworkObjectTable::DestroyAllObjects()
{
    // Destroying may reach this table again (an identity's destroy message), so the entries are taken first.
    const NetworkObjectMap objects = m_Objects;
    for (const auto& [id, identity] : objects)
    {
        // Tested at each entry's turn, so an object that went away earlier in the loop is skipped
        // too.
        if (identity == nullptr || !TableAlive(scripting::Ref<Object>(identity)))
            continue;
        const scripting::Ref<GameObject> object = identity->get_gameObject();
        if (!TableAlive(scripting::Ref<Object>(object)))
            continue;
        if (!identity->SceneId().IsEmpty())
            object->SetActive(false);
        else
            Object::Destroy(scripting::Ref<Object>(object));
    }
    // Also drops the skipped entries and any that were added while the loop ran.
    ForgetAllObjects();
}

void NetworkObjectTable::AddPrefab(const scripting::Ref<GameObject>& prefab)
{
    // A null prefab and one without an identity take the same path: an error if errors are logged,
    // and no registration.
    const scripting::Ref<NetworkIdentity> identity = prefab != nullptr ? prefab->GetComponent<NetworkIdentity>() : nullptr;
    if (identity == nullptr)
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Prefab " + (prefab != nullptr ? prefab->get_name() : std::string("(null)")) + " has no NetworkIdentity");
        return;
    }
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote("Registered prefab " + prefab->get_name() + " as " + identity->AssetId().ToString());
    // Registering an asset id again replaces the earlier prefab.
    ProcessSpawnHandlers().prefabs[identity->AssetId()] = prefab;
}

bool NetworkObjectTable::TryGetPrefab(const NetworkAssetId& assetId, scripting::Ref<GameObject>& prefab)
{
    prefab = nullptr;
    if (!assetId.IsValid())
        return false;
    const auto& prefabs = ProcessSpawnHandlers().prefabs;
    const auto found = prefabs.find(assetId);
    // A prefab destroyed since its registration counts as not found, though its entry remains.
    if (found == prefabs.end() || !TableAlive(scripting::Ref<Object>(found->second)))
        return false;
    prefab = found->second;
    return true;
}

void NetworkObjectTable::AddSpawnHandler(const NetworkAssetId& assetId, const scripting::Ref<SpawnHandler>& spawn,
                                         const scripting::Ref<UnspawnHandler>& unspawn)
{
    // Both maps get an entry even when a delegate is null, and an earlier pair for the asset id is
    // replaced as a whole.
    ProcessSpawnHandlers().spawn[assetId] = spawn;
    ProcessSpawnHandlers().unspawn[assetId] = unspawn;
}

bool NetworkObjectTable::TryGetSpawnHandler(const NetworkAssetId& assetId, scripting::Ref<SpawnHandler>& handler)
{
    const auto& spawn = ProcessSpawnHandlers().spawn;
    const auto found = spawn.find(assetId);
    handler = found != spawn.end() ? found->second : nullptr;
    // True means the asset id was registered; the handler handed out may still be null if null was
    // registered.
    return found != spawn.end();
}

bool NetworkObjectTable::RunUnspawnHandler(const NetworkAssetId& assetId, const scripting::Ref<GameObject>& object)
{
    const auto& unspawn = ProcessSpawnHandlers().unspawn;
    const auto found = unspawn.find(assetId);
    // A null unspawn delegate counts as none, so false tells the caller that nothing was run for
    // the object.
    if (found == unspawn.end() || found->second == nullptr)
        return false;
    // This reference keeps the delegate alive during the call, even if the callback replaces its
    // own entry or clears the handlers.
    const scripting::Ref<UnspawnHandler> handler = found->second;
    handler->Invoke(object);
    return true;
}

void NetworkObjectTable::ClearPrefabs()
{
    // Only the process-wide maps are emptied; objects already recorded in a table stay there.
    SpawnHandlers& handlers = ProcessSpawnHandlers();
    handlers.prefabs.clear();
    handlers.spawn.clear();
    handlers.unspawn.clear();
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkObjectTable, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkObjectTable")
{
    using QuarnEngine::Networking::NetworkObjectTable;
    // Only the methods named here are registered by name; others, such as TryGetPrefab and
    // AddSpawnHandler, are left out.
    c.Method<&NetworkObjectTable::RecordObject>("RecordObject").Method<&NetworkObjectTable::FindGameObject>("FindGameObject");
    c.Method<&NetworkObjectTable::ForgetObject>("ForgetObject").Method<&NetworkObjectTable::ForgetAllObjects>("ForgetAllObjects");
    c.Method<&NetworkObjectTable::DestroyAllObjects>("DestroyAllObjects").Method<&NetworkObjectTable::AddPrefab>("AddPrefab");
}
