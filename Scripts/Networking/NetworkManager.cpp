#include "Scripts/Networking/NetworkManager.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
struct ManagerStartPositions
{
    std::vector<scripting::Ref<Transform>> positions;
    int32_t roundRobinIndex = 0;
};

// Kept for the whole process.
ManagerStartPositions& StartPositionState()
{
    static auto* state = new ManagerStartPositions();
    return *state;
}

std::string ManagerNameOf(const scripting::Ref<Transform>& position)
{
    return Object::OperatorBool(scripting::Ref<Object>(position)) ? position->get_gameObject()->get_name() : std::string("(none)");
}
} // namespace

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

const std::vector<scripting::Ref<Transform>>& NetworkManager::StartPositions() { return StartPositionState().positions; }

void NetworkManager::AddStartPosition(const scripting::Ref<Transform>& position)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote("AddStartPosition " + ManagerNameOf(position));
    StartPositionState().positions.push_back(position);
}

void NetworkManager::RemoveStartPosition(const scripting::Ref<Transform>& position)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote("RemoveStartPosition " + ManagerNameOf(position));
    std::vector<scripting::Ref<Transform>>& positions = StartPositionState().positions;
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] == position)
        {
            positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void NetworkManager::ClearStartPositions()
{
    StartPositionState().positions.clear();
    StartPositionState().roundRobinIndex = 0;
}

scripting::Ref<Transform> NetworkManager::PickStartPosition()
{
    ManagerStartPositions& state = StartPositionState();
    for (size_t i = state.positions.size(); i-- > 0;)
        if (!Object::OperatorBool(scripting::Ref<Object>(state.positions[i])))
            state.positions.erase(state.positions.begin() + static_cast<std::ptrdiff_t>(i));
    const int32_t count = static_cast<int32_t>(state.positions.size());
    if (count == 0)
        return nullptr;
    if (m_StartPositionChoice == StartPositionChoice::RandomChoice)
        return state.positions[static_cast<size_t>(Random::Range(0, count))];
    if (m_StartPositionChoice == StartPositionChoice::RoundRobinChoice)
    {
        if (state.roundRobinIndex >= count)
            state.roundRobinIndex = 0;
        return state.positions[static_cast<size_t>(state.roundRobinIndex++)];
    }
    return nullptr;
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::StartPositionChoice, kNetworkingAssembly, kNetworkingNamespace, "StartPositionChoice")
{
    using QuarnEngine::Networking::StartPositionChoice;
    c.Item("RandomChoice", StartPositionChoice::RandomChoice).Item("RoundRobinChoice", StartPositionChoice::RoundRobinChoice);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkManager, kNetworkingAssembly, kNetworkingNamespace, "NetworkManager")
{
    using QuarnEngine::Networking::NetworkManager;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkManager");
    c.Field("m_PlayerSpawnMethod", &NetworkManager::m_StartPositionChoice);
}
