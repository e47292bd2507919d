/*
 * Decides which connections observe an object by how near their players are, and registers spawn
 * points with the network manager. On an active server, Update asks the object's identity for a
 * rebuild at an interval. CollectObservers answers with a physics overlap query around the object,
 * while CheckObserver tests one connection by plain distance. Both obey the force-hidden flag, and
 * HandleLocalVisibility switches renderers rather than the object itself.
 */
#include "Scripts/Networking/NetworkProximityChecker.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
bool ProximityAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

// The connection to the client of the collider's object, when it is a networked object.
NetworkPeerConnection* ProximityClientOf(const scripting::Ref<GameObject>& object)
{
    // Gives null for a destroyed object, for one without a NetworkIdentity and for one no client
    // owns, so callers need a single test.
    if (!ProximityAlive(scripting::Ref<Object>(object)))
        return nullptr;
    const scripting::Ref<NetworkIdentity> identity = object->GetComponent<NetworkIdentity>();
    return identity != nullptr ? identity->ConnectionToClient().Get() : nullptr;
}

// Walks the whole hierarchy below the transform, depth first. It sets each renderer's enabled
// state to the given value, without remembering what it was before.
void ProximitySetRenderers(const scripting::Ref<Transform>& transform, bool visible)
{
    const scripting::Ref<ComponentArray<Renderer>> renderers = transform->get_gameObject()->GetComponents<Renderer>();
    for (int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        (*renderers)[i]->set_enabled(visible);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ProximitySetRenderers(transform->GetChild(i), visible);
}
} // namespace

NetworkProximityChecker::NetworkProximityChecker() = default;
NetworkProximityChecker::~NetworkProximityChecker() = default;

void NetworkProximityChecker::Update()
{
    if (!NetworkServerHub::Active())
        return;
    const float now = NetworkTimeNow();
    // The comparison is strict: with the default interval of 1.0 and a last update at 5.0, the
    // next rebuild comes in the first frame later than 6.0.
    if (now - m_LastUpdateTime > m_UpdateInterval)
    {
        if (NetworkIdentity* identity = Identity())
            identity->RebuildObservers(false);
        // Set to the current time rather than advanced by the interval, so a long pause leads to
        // one rebuild and not to several in a row.
        m_LastUpdateTime = now;
    }
}

// The first slot with a living player object decides alone; later slots are not looked at. A
// connection without such a slot is refused.
bool NetworkProximityChecker::CheckObserver(NetworkPeerConnection* connection)
{
    if (m_ForceHidden || connection == nullptr)
        return false;
    for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
    {
        if (slot == nullptr || !ProximityAlive(scripting::Ref<Object>(slot->gameObject)))
            continue;
        const float distance = Vector3::Distance(slot->gameObject->get_transform()->get_position(), get_transform()->get_position());
        // A player exactly at the range is outside: with range 10, a distance of 9.9 passes and
        // 10.0 does not.
        return distance < static_cast<float>(m_VisibilityRange);
    }
    return false;
}

// Adds to the given set and returns true once a known check method or the hidden case has been
// handled. The queries find colliders, so a player whose collider reaches into the range counts
// even if its position lies beyond it.
bool NetworkProximityChecker::CollectObservers(NetworkConnectionSet& connections, bool)
{
    if (m_ForceHidden)
    {
        // A hidden object is still shown to the client that owns it, if there is one.
        if (const scripting::Ref<NetworkPeerConnection> owner = ConnectionToClient(); owner != nullptr)
            connections.insert(owner.Get());
        return true;
    }
    const Vector3 position = get_transform()->get_position();
    const float range = static_cast<float>(m_VisibilityRange);
    switch (m_CheckMethod)
    {
    case ProximityCheckMethod::Physics2D:
    {
        // The circle lies in the x-y plane and the z coordinate is dropped. The infinite bounds
        // keep depth from excluding a hit.
        const scripting::Ref<Collider2DArray> hits = Physics2D::OverlapCircleAll(Vector2(position.x, position.y), range, -5,
                                                                                 -std::numeric_limits<float>::infinity(),
                                                                                 std::numeric_limits<float>::infinity());
        for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
            if (NetworkPeerConnection* client = (*hits)[i] != nullptr ? ProximityClientOf((*hits)[i]->get_gameObject()) : nullptr)
                connections.insert(client);
        return true;
    }
    case ProximityCheckMethod::Physics3D:
    {
        // Uses the full 3D position, so height separates players here.
        const scripting::Ref<ColliderArray> hits = Physics::OverlapSphere(position, range, -1);
        for (int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
            if (NetworkPeerConnection* client = (*hits)[i] != nullptr ? ProximityClientOf((*hits)[i]->get_gameObject()) : nullptr)
                connections.insert(client);
        return true;
    }
    }
    return false;
}

void NetworkProximityChecker::HandleLocalVisibility(bool visible) { ProximitySetRenderers(get_transform(), visible); }

NetworkStartPosition::NetworkStartPosition() = default;
NetworkStartPosition::~NetworkStartPosition() = default;

// Awake and OnDestroy form a pair over the same transform, so the manager's list does not keep a
// start position whose object is gone.
void NetworkStartPosition::Awake() { NetworkManager::AddStartPosition(get_transform()); }

void NetworkStartPosition::OnDestroy() { NetworkManager::RemoveStartPosition(get_transform()); }
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::ProximityCheckMethod, kNetworkingAssembly, kNetworkingNamespace, "ProximityCheckMethod")
{
    using QuarnEngine::Networking::ProximityCheckMethod;
    c.Item("Physics3D", ProximityCheckMethod::Physics3D).Item("Physics2D", ProximityCheckMethod::Physics2D);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkProximityChecker, kNetworkingAssembly, kNetworkingNamespace, "NetworkProximityChecker")
{
    using QuarnEngine::Networking::NetworkProximityChecker;
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkProximityChecker");
    // Scripts see these fields under other names than the C++ members, so renaming a member must
    // leave the strings alone.
    c.Field("visRange", &NetworkProximityChecker::m_VisibilityRange).Field("visUpdateInterval", &NetworkProximityChecker::m_UpdateInterval);
    c.Field("checkMethod", &NetworkProximityChecker::m_CheckMethod).Field("forceHidden", &NetworkProximityChecker::m_ForceHidden);
    c.Method<&NetworkProximityChecker::Update>("Update");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkStartPosition, kNetworkingAssembly, kNetworkingNamespace, "NetworkStartPosition")
{
    using QuarnEngine::Networking::NetworkStartPosition;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkStartPosition");
    c.Method<&NetworkStartPosition::Awake>("Awake").Method<&NetworkStartPosition::OnDestroy>("OnDestroy");
}
