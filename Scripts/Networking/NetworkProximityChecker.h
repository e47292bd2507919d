#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Networking/NetworkBehaviour.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::Networking
{
enum class ProximityCheckMethod : int32_t
{
    Physics3D = 0,
    Physics2D = 1,
};

// Limits the observers of its object to the connections whose player is within the visibility range,
// found with the physics overlap queries, and hides the object's renderers where it is not seen.
class NetworkProximityChecker : public NetworkBehaviour
{
public:
    NetworkProximityChecker();
    ~NetworkProximityChecker() override;

    bool CheckObserver(NetworkPeerConnection* connection) override;
    bool CollectObservers(NetworkConnectionSet& connections, bool initialize) override;
    void HandleLocalVisibility(bool visible) override;
    // The engine's per-frame message: the observers rebuilt at the update interval, on the server.
    void Update();

    int32_t m_VisibilityRange = 10;
    float m_UpdateInterval = 1.0f;
    ProximityCheckMethod m_CheckMethod = ProximityCheckMethod::Physics3D;
    bool m_ForceHidden = false;

private:
    float m_LastUpdateTime = 0.0f;
};

// A place where the network manager may spawn players.
class NetworkStartPosition : public ScriptBehaviour
{
public:
    NetworkStartPosition();
    ~NetworkStartPosition() override;
    void Awake();
    void OnDestroy();
};
} // namespace QuarnEngine::Networking
