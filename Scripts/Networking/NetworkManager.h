#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Transform;
}

namespace QuarnEngine::Networking
{
enum class StartPositionChoice : int32_t
{
    RandomChoice = 0,
    RoundRobinChoice = 1,
};

// The component that runs a multiplayer game from a few settings. Here: the start positions that
// markers register and the choice of one for a new player.
class NetworkManager : public ScriptBehaviour
{
public:
    NetworkManager();
    ~NetworkManager() override;

    static const std::vector<scripting::Ref<Transform>>& StartPositions();
    static void AddStartPosition(const scripting::Ref<Transform>& position);
    static void RemoveStartPosition(const scripting::Ref<Transform>& position);
    static void ClearStartPositions();
    // Destroyed positions are dropped first; none without positions.
    scripting::Ref<Transform> PickStartPosition();

    StartPositionChoice get_playerSpawnMethod() const { return m_StartPositionChoice; }
    void set_playerSpawnMethod(StartPositionChoice value) { m_StartPositionChoice = value; }

    StartPositionChoice m_StartPositionChoice = StartPositionChoice::RandomChoice;
};
} // namespace QuarnEngine::Networking
